// Kernels for the vector units of x86-64 processors, each in a file of its own compiled for
// its instruction set, and how to tell whether the processor has it.
#pragma once

namespace velmora::simd {

#if defined(__x86_64__)
inline bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Checks [p, end), at least 32 bytes, 32 at a time. Returns nullptr when it found
// something ill-formed; else how far it checked: up to the start of a character cut at
// the end of what it saw, from where the caller checks on.
const unsigned char* CheckUtf8Avx2(const unsigned char* p, const unsigned char* end);
#else
inline bool HaveAvx2() { return false; }
inline const unsigned char* CheckUtf8Avx2(const unsigned char* p, const unsigned char*) { return p; }
#endif

}  // namespace velmora::simd
