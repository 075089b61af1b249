// The AVX-512 kernels (with the byte permutes of VBMI and the byte compress of VBMI2),
// compiled for those and called only where the processor has them. Nothing here uses an
// inline function of a library header: a copy compiled for AVX-512 could otherwise stand
// in for the plain one everywhere.
#include <immintrin.h>

#define VELMORA_SIMD_KERNELS
#include "simd.h"

namespace velmora::simd {

namespace {

using Mask = __mmask64;

// Where the table letters of a 64-byte block are. Bit i of each mask stands for byte i.
struct Letters {
    Mask ends2;       // the last byte of a two-byte letter
    Mask ends3;       // the last byte of a three-byte letter
    __m512i capital;  // at the last byte of each letter: its capital's second byte
    Mask starts;      // the first byte of every character
    Mask take;        // the bytes of the characters that start before the last start
    int taken;        // how many bytes those are
};

struct Tables {
    __m512i two0, two1, three0, three1, three2, three3, before1, before2;
};

Tables LoadTables(const unsigned char* twoByte, const unsigned char* threeByte) {
    alignas(64) unsigned char before1[64], before2[64];
    for (int i = 0; i < 64; ++i) {
        before1[i] = static_cast<unsigned char>(i > 0 ? i - 1 : 0);
        before2[i] = static_cast<unsigned char>(i > 1 ? i - 2 : 0);
    }
    return {_mm512_loadu_si512(twoByte),         _mm512_loadu_si512(twoByte + 64),
            _mm512_loadu_si512(threeByte),       _mm512_loadu_si512(threeByte + 64),
            _mm512_loadu_si512(threeByte + 128), _mm512_loadu_si512(threeByte + 192),
            _mm512_load_si512(before1),          _mm512_load_si512(before2)};
}

Letters FindLetters(const Tables& t, __m512i in) {
    Letters l;
    const __m512i prev1 = _mm512_permutexvar_epi8(t.before1, in);  // byte i - 1 at i
    const __m512i prev2 = _mm512_permutexvar_epi8(t.before2, in);  // byte i - 2 at i
    const __m512i low6 = _mm512_and_si512(in, _mm512_set1_epi8(0x3F));
    const Mask continuation =
        _mm512_cmpeq_epi8_mask(_mm512_and_si512(in, _mm512_set1_epi8(static_cast<char>(0xC0))), _mm512_set1_epi8(static_cast<char>(0x80)));
    l.starts = ~continuation;

    const __m512i index2 = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, _mm512_set1_epi8(1)), 6), low6);
    const __m512i capital2 = _mm512_permutex2var_epi8(t.two0, index2, t.two1);  // bit 6 picks the table half
    const __m512i index3 = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, _mm512_set1_epi8(3)), 6), low6);
    const Mask upper = _mm512_movepi8_mask(index3);  // bit 7 of the index
    const __m512i capital3 = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.three0, index3, t.three1),
                                                    _mm512_permutex2var_epi8(t.three2, index3, t.three3));

    const Mask afterLead2 = _mm512_cmpeq_epi8_mask(_mm512_and_si512(prev1, _mm512_set1_epi8(static_cast<char>(0xFE))),
                                                   _mm512_set1_epi8(static_cast<char>(0xCE)));
    const Mask afterE1 = _mm512_cmpeq_epi8_mask(prev2, _mm512_set1_epi8(static_cast<char>(0xE1)));
    const Mask afterBx = _mm512_cmpeq_epi8_mask(_mm512_and_si512(prev1, _mm512_set1_epi8(static_cast<char>(0xFC))),
                                                _mm512_set1_epi8(static_cast<char>(0xBC)));
    // A letter ends at byte 0 or 1 only if it began in the block before, which the block
    // never cuts.
    l.ends2 = afterLead2 & continuation & _mm512_test_epi8_mask(capital2, capital2) & ~Mask{1};
    l.ends3 = afterE1 & afterBx & continuation & _mm512_test_epi8_mask(capital3, capital3) & ~Mask{3};
    l.capital = _mm512_mask_blend_epi8(l.ends3, capital2, capital3);

    // Take the characters that start before the last start among bytes 60 to 63: they end
    // within the block. (Four continuation bytes in a row are ill-formed: take 60 then.)
    const Mask lastStarts = l.starts >> 60;
    l.taken = lastStarts ? 60 + (63 - __builtin_clzll(lastStarts)) : 60;
    l.take = (Mask{1} << l.taken) - 1;
    return l;
}

inline bool Ascii(__m512i in) { return _mm512_movepi8_mask(in) == 0; }

}  // namespace

unsigned char* ConvertAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                             const unsigned char* twoByte, const unsigned char* threeByte) {
    const Tables t = LoadTables(twoByte, threeByte);
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        if (Ascii(in)) {
            _mm512_storeu_si512(o, in);
            o += 64;
            p += 64;
            continue;
        }
        const Letters l = FindLetters(t, in);
        // The letter's last byte becomes the capital's second, its first byte 0xCE, and the
        // middle byte of a three-byte letter goes.
        __m512i out = _mm512_mask_blend_epi8(l.ends2 | l.ends3, in, l.capital);
        out = _mm512_mask_blend_epi8((l.ends2 >> 1) | (l.ends3 >> 2), out, _mm512_set1_epi8(static_cast<char>(0xCE)));
        const Mask keep = ~(l.ends3 >> 1) & l.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        p += l.taken;
    }
    return o;
}

unsigned char* MapBlanksAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                               const unsigned char* twoByte, const unsigned char* threeByte, unsigned char lineBreak) {
    const Tables t = LoadTables(twoByte, threeByte);
    const __m512i spaces = _mm512_set1_epi8(' '), breaks = _mm512_set1_epi8(static_cast<char>(lineBreak));
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Mask isBreak = _mm512_cmpeq_epi8_mask(in, breaks);
        if (Ascii(in)) {
            _mm512_storeu_si512(o, _mm512_mask_blend_epi8(isBreak, spaces, breaks));
            o += 64;
            p += 64;
            continue;
        }
        const Letters l = FindLetters(t, in);
        const Mask letterBytes = l.ends2 | (l.ends2 >> 1) | l.ends3 | (l.ends3 >> 1) | (l.ends3 >> 2);
        // Letters stay; any other character leaves its first byte, as a space or the line break.
        const __m512i out = _mm512_mask_blend_epi8(letterBytes, _mm512_mask_blend_epi8(isBreak, spaces, breaks), in);
        const Mask keep = (letterBytes | l.starts) & l.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        p += l.taken;
    }
    return o;
}

unsigned char* CollapseSpacesAvx512(const unsigned char*& p, const unsigned char* end, unsigned char* o,
                                    bool& afterSpace) {
    const __m512i spaces = _mm512_set1_epi8(' ');
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Mask space = _mm512_cmpeq_epi8_mask(in, spaces);
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace}));  // a space after a space goes
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, in));
        o += __builtin_popcountll(keep);
        afterSpace = space >> 63;
        p += 64;
    }
    return o;
}

}  // namespace velmora::simd
