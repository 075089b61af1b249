// Kernels for the vector units of x86-64 processors, each in a file of its own compiled for
// its instruction set, and how to tell whether the processor has it.
#pragma once

namespace velmora::simd {

#if defined(__x86_64__)
// Not in the kernels' own files: their copies, compiled for the vector units, could stand
// in for these everywhere.
#if !defined(VELMORA_SIMD_KERNELS)
// Whether the vector paths may run at all: tests turn them off to hold the plain paths to
// the same results.
inline bool& VectorsAllowed() {
    static bool allowed = true;
    return allowed;
}

inline bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have && VectorsAllowed();
}

inline bool HaveAvx512() {
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    return have && VectorsAllowed();
}
#endif

// Checks [p, end), at least 32 bytes, 32 at a time. Returns nullptr when it found
// something ill-formed; else how far it checked: up to the start of a character cut at
// the end of what it saw, from where the caller checks on.
const unsigned char* CheckUtf8Avx2(const unsigned char* p, const unsigned char* end);

// The letter tables of these kernels: for a two-byte letter [((lead & 1) << 6) | (second &
// 0x3F)], for a three-byte letter 0xE1 b1 b2 [((b1 & 3) << 6) | (b2 & 0x3F)], the second byte
// of the capital (whose first is 0xCE), or 0 for no letter.
//
// Both go 64 bytes at a time from `p`, which must start a character, while 64 bytes are
// left, taking from each block the characters that start in it up to the last one that
// may run past it; they write to `o`, which needs room for 64 bytes more than they take,
// leave `p` at the start of the first character not taken, and return the end of what
// they wrote. They expect well-formed UTF-8; on other bytes they stay within bounds.

// Convert: every table letter as 0xCE and its capital's second byte, everything else as it is.
unsigned char* ConvertAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                             const unsigned char* twoByte, const unsigned char* threeByte);

// The first half of Clean: every table letter as it is, the byte `lineBreak` as it is, any
// other character as one space.
unsigned char* MapBlanksAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                               const unsigned char* twoByte, const unsigned char* threeByte, unsigned char lineBreak);

// Spaces: every space after a space goes. Takes whole blocks; `afterSpace` carries whether
// the byte before the first block, and then before the next, is a space.
unsigned char* CollapseSpacesAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                                    bool& afterSpace);
#else
inline bool& VectorsAllowed() {
    static bool allowed = true;
    return allowed;
}
inline bool HaveAvx2() { return false; }
inline const unsigned char* CheckUtf8Avx2(const unsigned char* p, const unsigned char*) { return p; }
inline bool HaveAvx512() { return false; }
inline unsigned char* ConvertAvx512(const unsigned char*&, const unsigned char*, unsigned char* o,
                                    const unsigned char*, const unsigned char*) { return o; }
inline unsigned char* MapBlanksAvx512(const unsigned char*&, const unsigned char*, unsigned char* o,
                                      const unsigned char*, const unsigned char*, unsigned char) { return o; }
inline unsigned char* CollapseSpacesAvx512(const unsigned char*&, const unsigned char*, unsigned char* o, bool&) {
    return o;
}
#endif

}  // namespace velmora::simd
