// The AVX-512 kernels (with the byte permutes of VBMI and the byte compress of VBMI2),
// compiled for those and called only where the processor has them. Nothing here uses an
// inline function of a library header: a copy compiled for AVX-512 could otherwise stand
// in for the plain one everywhere.
#include <immintrin.h>

#include "simd.h"

namespace velmora::simd {

namespace {

using Mask = __mmask64;

// What a 64-byte block holds. Bit i of each mask stands for byte i.
struct Block {
    Mask starts;      // the first byte of every character
    Mask ends;        // the last byte of a table letter
    Mask letters;     // every byte of a table letter
    Mask shrink;      // the middle byte of a three-byte letter, which its capital does without
    __m512i capital;  // at the last byte of each letter: its capital's second byte
    Mask marks;       // every byte of a combining diacritical mark (U+0300 … U+036F)
    Mask hard;        // the first byte of a character that the plain walk must look at
    Mask take;        // the bytes of the characters that start before the last start
    int taken;        // how many bytes those are
};

struct Tables {
    __m512i two0, two1, three0, three1, three2, three3, before1, before2;
};

Tables LoadTables(const Byte* twoByte, const Byte* threeByte) {
    alignas(64) Byte before1[64], before2[64];
    for (int i = 0; i < 64; ++i) {
        before1[i] = static_cast<Byte>(i > 0 ? i - 1 : 0);
        before2[i] = static_cast<Byte>(i > 1 ? i - 2 : 0);
    }
    return {_mm512_loadu_si512(twoByte),         _mm512_loadu_si512(twoByte + 64),
            _mm512_loadu_si512(threeByte),       _mm512_loadu_si512(threeByte + 64),
            _mm512_loadu_si512(threeByte + 128), _mm512_loadu_si512(threeByte + 192),
            _mm512_load_si512(before1),          _mm512_load_si512(before2)};
}

inline __m512i Bytes(int b) { return _mm512_set1_epi8(static_cast<char>(b)); }

// Bytes in [low, high].
inline Mask Within(__m512i in, int low, int high) {
    return _mm512_cmple_epu8_mask(_mm512_sub_epi8(in, Bytes(low)), Bytes(high - low));
}

// Inlined: a block returned through memory costs more than the work itself.
[[gnu::always_inline]] inline Block Look(const Tables& t, __m512i in) {
    Block k;
    const __m512i prev1 = _mm512_permutexvar_epi8(t.before1, in);  // byte i - 1 at i
    const __m512i prev2 = _mm512_permutexvar_epi8(t.before2, in);  // byte i - 2 at i
    const __m512i low6 = _mm512_and_si512(in, Bytes(0x3F));
    const Mask continuation = Within(in, 0x80, 0xBF);
    k.starts = ~continuation;

    const __m512i index2 = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, Bytes(1)), 6), low6);
    const __m512i capital2 = _mm512_permutex2var_epi8(t.two0, index2, t.two1);  // bit 6 picks the table half
    const __m512i index3 = _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(prev1, Bytes(3)), 6), low6);
    const Mask upper = _mm512_movepi8_mask(index3);  // bit 7 of the index
    const __m512i capital3 = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.three0, index3, t.three1),
                                                    _mm512_permutex2var_epi8(t.three2, index3, t.three3));

    const Mask afterCE = Within(prev1, 0xCE, 0xCF);
    const Mask afterE1 = _mm512_cmpeq_epi8_mask(prev2, Bytes(0xE1));
    const Mask afterBx = Within(prev1, 0xBC, 0xBF);
    // A character ends at byte 0 or 1 only if it began in the block before, which the block
    // never cuts.
    const Mask ends2 = afterCE & continuation & _mm512_test_epi8_mask(capital2, capital2) & ~Mask{1};
    const Mask ends3 = afterE1 & afterBx & continuation & _mm512_test_epi8_mask(capital3, capital3) & ~Mask{3};
    k.ends = ends2 | ends3;
    k.letters = ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2);
    k.shrink = ends3 >> 1;
    k.capital = _mm512_mask_blend_epi8(ends3, capital2, capital3);

    // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF.
    const Mask markEnds = continuation & ~Mask{1} &
                          (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xCC)) |
                           (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xCD)) & Within(in, 0x80, 0xAF)));
    k.marks = markEnds | (markEnds >> 1);

    // The characters whose blocks of the code hold nothing that attaches to the character
    // before: U+0000 … U+047F (leads up to D1), U+1E00 … U+1FFF (E1 B8 … E1 BF) and
    // U+2000 … U+20BF (E2 80 … E2 82). Any other lead byte needs the plain walk.
    const Mask simpleLead = _mm512_cmplt_epu8_mask(in, Bytes(0xD2));
    const Mask simpleSecond = (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xE1)) & Within(in, 0xB8, 0xBF)) |
                              (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xE2)) & Within(in, 0x80, 0x82));
    k.hard = k.starts & ~(simpleLead & ~Within(in, 0xC0, 0xC1)) & ~(simpleSecond >> 1);

    // Take the characters that start before the last start among bytes 60 to 63: they end
    // within the block. (Four continuation bytes in a row are ill-formed: take 60 then.)
    const Mask lastStarts = k.starts >> 60;
    k.taken = lastStarts ? 60 + (63 - __builtin_clzll(lastStarts)) : 60;
    k.take = (Mask{1} << k.taken) - 1;
    return k;
}

inline bool Ascii(__m512i in) { return _mm512_movepi8_mask(in) == 0; }

// The marks of the runs that `heads` begin: runs of mark bytes, each begun by a bit of
// `heads` on its first byte, filled to their ends.
inline Mask Runs(Mask marks, Mask heads) { return ((marks + heads) ^ marks) & marks; }

// The first byte of each run of mark bytes.
inline Mask RunStarts(Mask marks) { return marks & ~(marks << 1); }

inline bool Bit(Mask mask, int i) { return (mask >> i) & 1; }

}  // namespace

Byte* ConvertAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    bool& afterLetter) {
    const Tables t = LoadTables(twoByte, threeByte);
    bool after = afterLetter;
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        if (Ascii(in)) {
            _mm512_storeu_si512(o, in);
            o += 64, p += 64;
            after = false;
            continue;
        }
        const Block k = Look(t, in);
        if (k.hard & k.take) {
            o = walk::Convert(p, p + k.taken, o, after);
            p += k.taken;
            continue;
        }
        // The marks after a letter, or after the last one of the block before, go.
        const Mask dropped = k.marks ? Runs(k.marks, RunStarts(k.marks) & ((k.ends << 1) | Mask{after})) : 0;
        // The letter's last byte becomes the capital's second, its first byte 0xCE, and the
        // middle byte of a three-byte letter goes.
        __m512i out = _mm512_mask_blend_epi8(k.ends, in, k.capital);
        out = _mm512_mask_blend_epi8(k.letters & ~k.ends & ~k.shrink, out, Bytes(0xCE));
        const Mask keep = ~k.shrink & ~dropped & k.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        after = Bit(k.ends | dropped, k.taken - 1);
        p += k.taken;
    }
    afterLetter = after;
    return o;
}

Byte* MapBlanksAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                      Byte lineBreak, Before& before) {
    const Tables t = LoadTables(twoByte, threeByte);
    const __m512i spaces = Bytes(' '), breaks = Bytes(lineBreak);
    const bool crBreaks = lineBreak == '\r';  // a CR stays as it is; an LF is followed by a space
    Before b = before;
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Mask isBreak = _mm512_cmpeq_epi8_mask(in, breaks);
        if (Ascii(in)) {
            _mm512_storeu_si512(o, _mm512_mask_blend_epi8(isBreak, spaces, breaks));
            o += 64, p += 64;
            b = Bit(isBreak, 63) && crBreaks ? Before::Nothing : Before::Blank;
            continue;
        }
        const Block k = Look(t, in);
        if (k.hard & k.take) {
            o = walk::MapBlanks(p, p + k.taken, o, lineBreak, b);
            p += k.taken;
            continue;
        }
        // Marks stay with a letter; after a kept CR, or at the start, the first of them becomes
        // a space; after anything else they go with the space of the character before.
        Mask withLetter = 0, spaced = 0;
        if (k.marks) {
            const Mask runStarts = RunStarts(k.marks);
            withLetter = Runs(k.marks, runStarts & ((k.ends << 1) | Mask{b == Before::Letter}));
            spaced = runStarts & (((crBreaks ? isBreak : 0) << 1) | Mask{b == Before::Nothing});
        }
        const Mask stays = k.letters | withLetter;
        const __m512i out = _mm512_mask_blend_epi8(stays, _mm512_mask_blend_epi8(isBreak, spaces, breaks), in);
        const Mask keep = (stays | (k.starts & ~k.marks) | spaced) & k.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        const int last = k.taken - 1;
        b = Bit(stays, last) ? Before::Letter : Bit(isBreak, last) && crBreaks ? Before::Nothing : Before::Blank;
        p += k.taken;
    }
    before = b;
    return o;
}

Byte* CollapseSpacesAvx512(const Byte*& p, const Byte* end, Byte* o, bool& afterSpace) {
    const __m512i spaces = Bytes(' ');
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
