// The AVX-512 kernels (with the byte permutes of VBMI and the byte compress of VBMI2),
// compiled for those and called only where the processor has them. Nothing here uses an
// inline function of a library header: a copy compiled for AVX-512 could otherwise stand
// in for the one compiled for plain x86-64 everywhere.
#include <immintrin.h>

#include <cstdint>

#include "conversion/loops/three_byte_rows.h"
#include "conversion/loops/x86_kernels.h"

namespace velmora::simd {

namespace {

#include "conversion/loops/block_masks.h"
#include "conversion/loops/utf8_check_tables.h"

inline __m512i Bytes(int b) { return _mm512_set1_epi8(static_cast<char>(b)); }

inline bool Ascii(__m512i in) { return _mm512_movepi8_mask(in) == 0; }

struct Isa {
    using V = __m512i;

    // A constant that the compiler cannot make again at each use (it would, with a
    // broadcast that takes the port the permutes and compares need).
    static __m512i Constant(Byte b) {
        __m512i v = Bytes(b);
        asm("" : "+v"(v));
        return v;
    }

    struct Tables {
        __m512i two0, two1, three0, three1, three2, three3, before1;
        __m512i rowLead, rowHigh, rowLow;  // the classes of three_byte_rows.h, in each 16 bytes
        __m512i x40 = Constant(0x40), xC0 = Constant(0xC0), xFE = Constant(0xFE), xCE = Constant(0xCE),
                xE1 = Constant(0xE1), xBC = Constant(0xBC), xCC = Constant(0xCC), xD2 = Constant(0xD2);
    };

    // What a block holds, the capitals of its letters looked up.
    struct Look {
        Mask continuation, leads, threeLeads, overlong, marks, hard;
        Mask ends2, ends3;  // the last byte of a two-byte and of a three-byte letter
        __m512i capital;    // at the last byte of each letter: its capital's second byte
    };

    static Tables LoadTables(const Byte* twoByte, const Byte* threeByte) {
        alignas(64) Byte before1[64];
        for (int i = 0; i < 64; ++i) before1[i] = static_cast<Byte>(i > 0 ? i - 1 : 0);
        auto sixteen = [](const Byte* entries) {
            return _mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
        };
        return {_mm512_loadu_si512(twoByte),         _mm512_loadu_si512(twoByte + 64),
                _mm512_loadu_si512(threeByte),       _mm512_loadu_si512(threeByte + 64),
                _mm512_loadu_si512(threeByte + 128), _mm512_loadu_si512(threeByte + 192),
                _mm512_load_si512(before1),          sixteen(rows::TheClasses.lead),
                sixteen(rows::TheClasses.high),      sixteen(rows::TheClasses.low)};
    }

    static V Load(const Byte* p) { return _mm512_loadu_si512(p); }
    static bool Ascii(const V& in) { return simd::Ascii(in); }
    static Mask Equal(const V& in, const V& b) { return _mm512_cmpeq_epi8_mask(in, b); }
    static V Where(Mask mask, const V& yes, const V& no) { return _mm512_mask_blend_epi8(mask, no, yes); }
    static V WhereEqual(const V& in, const V& b, const V& yes, const V& no) { return Where(Equal(in, b), yes, no); }

    // Compressed into a register, then stored whole: the compress that stores straight to
    // memory is no faster on the Intel Xeon it was measured on, and on AMD
    // (Zen 4) it is microcoded and many times slower.
    static constexpr bool CompressesBytes = true;
    static Byte* WriteWhole(const V& v, Byte* o) {
        _mm512_storeu_si512(o, v);
        return o + 64;
    }
    static Byte* Write(const V& v, Mask keep, Byte* o) {
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, v));
        return o + __builtin_popcountll(keep);
    }

    // Inlined: a look returned through memory costs more than the work itself. Well-formed
    // UTF-8 is taken for granted: a byte after a lead is a continuation byte, so one bound of a
    // range is enough. Byte compares into masks share one port of the processor with the
    // permutes, so each lead byte is compared for once, on the block itself: the same mask
    // shifted by one or two says where the byte one or two before is that lead.
    [[gnu::always_inline]] static Look LookAt(const Tables& t, const V& in, const Byte*) {
        Look k;
        // Byte i - 1 at i, and 0 at 0.
        const __m512i prev1 = _mm512_maskz_permutexvar_epi8(~Mask{1}, t.before1, in);
        k.continuation = _mm512_cmplt_epi8_mask(in, t.xC0);  // as signed bytes: 0x80 … 0xBF
        k.leads = _mm512_movepi8_mask(in) & ~k.continuation;
        k.overlong = _mm512_cmpeq_epi8_mask(_mm512_and_si512(in, t.xFE), t.xC0);

        // The table index: the low six bits of the byte, and above them the low bit (two-byte
        // letters) or the low two bits (three-byte letters) of the byte before, which the shift
        // puts in place; the permutes look at seven bits of the index, the three-byte one at eight.
        const __m512i shifted = _mm512_slli_epi16(prev1, 6);
        const __m512i index2 = _mm512_ternarylogic_epi32(t.x40, shifted, in, 0xCA);  // 0x40 ? shifted : in
        const __m512i index3 = _mm512_ternarylogic_epi32(t.xC0, shifted, in, 0xCA);  // 0xC0 ? shifted : in
        const __m512i capital2 = _mm512_permutex2var_epi8(t.two0, index2, t.two1);   // bit 6 picks the table half
        const Mask upper = _mm512_movepi8_mask(index3);                              // bit 7 of the index
        const __m512i capital3 = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.three0, index3, t.three1),
                                                        _mm512_permutex2var_epi8(t.three2, index3, t.three3));

        const Mask ce = _mm512_cmpeq_epi8_mask(_mm512_and_si512(in, t.xFE), t.xCE);
        const Mask e1 = _mm512_cmpeq_epi8_mask(in, t.xE1);
        const Mask fromBC = _mm512_cmpge_epu8_mask(in, t.xBC);
        const Mask afterCE = ce << 1, afterE1Bx = (e1 << 2) & (fromBC << 1);
        // A character ends at byte 0 or 1 only if it began in the block before, which the block
        // never cuts. The two kinds of letters end in different places, so one test of the
        // capitals finds both.
        k.capital = _mm512_mask_blend_epi8(afterE1Bx, capital2, capital3);
        const Mask found = k.continuation & _mm512_test_epi8_mask(k.capital, k.capital);
        k.ends2 = afterCE & found & ~Mask{1};
        k.ends3 = afterE1Bx & found & ~Mask{3};

        // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF; looked at closely only where
        // there is a CC or a CD.
        const Mask ccOrCd = _mm512_cmpeq_epi8_mask(_mm512_and_si512(in, t.xFE), t.xCC);
        k.marks = 0;
        if (ccOrCd) {
            const Mask cd = _mm512_cmpeq_epi8_mask(in, Bytes(0xCD));
            const Mask markEnds =
                k.continuation & ~Mask{1} & (ccOrCd << 1) & ~((cd << 1) & _mm512_cmpge_epu8_mask(in, Bytes(0xB0)));
            k.marks = markEnds | (markEnds >> 1);
        }

        // Taken whole: U+0000 … U+047F (leads up to D1), whose blocks of the code hold nothing
        // that attaches to the character before but the combining diacritical marks, and every
        // three-byte character but those of the rows of three_byte_rows.h, looked up by the
        // classes of their lead and second byte. Any other lead byte (D2 … DF, F0 and up) needs
        // the walk. (Looked at in every block: a branch on whether a block has a lead
        // above D1 but those of Greek letters costs more on printed text, where a third of the
        // blocks have one, than the lookups themselves.)
        const Mask high = _mm512_cmpge_epu8_mask(in, t.xD2);
        k.threeLeads = high;
        {
            const Mask three = _mm512_cmpeq_epi8_mask(_mm512_and_si512(in, Bytes(0xF0)), Bytes(0xE0));
            // Three shuffles within 16 bytes rather than two permutes of the whole block: as fast
            // on the Intel Xeon they were measured on, and cheap on every processor with AVX-512,
            // where a permute across 64 bytes costs more on some.
            const __m512i low = Bytes(0x0F);
            const __m512i classes = _mm512_ternarylogic_epi32(
                _mm512_shuffle_epi8(t.rowLead, _mm512_and_si512(prev1, low)),
                _mm512_shuffle_epi8(t.rowHigh, _mm512_and_si512(_mm512_srli_epi16(in, 4), low)),
                _mm512_shuffle_epi8(t.rowLow, _mm512_and_si512(in, low)), 0x80);  // all three
            const Mask rows = (three << 1) & _mm512_test_epi8_mask(classes, classes);
            k.hard = (high & ~three) | (rows >> 1);
        }
        return k;
    }

    static BlockLetters LettersOf(const Look& k) {
        return {k.ends2 | k.ends3, k.ends2 | (k.ends2 >> 1) | k.ends3 | (k.ends3 >> 1) | (k.ends3 >> 2), k.ends3 >> 1};
    }

    // The letter's last byte becomes the capital's second, its first byte 0xCE (the middle
    // byte of a three-byte letter is left to go).
    static BlockLetters Capitals(const Tables& t, const Look& k, const V& in, const Byte*, V& out) {
        const BlockLetters l = LettersOf(k);
        out = _mm512_mask_blend_epi8(l.letters & ~l.ends & ~l.shrink, _mm512_mask_blend_epi8(l.ends, in, k.capital),
                                     t.xCE);
        return l;
    }

    static BlockLetters Keep(const Tables&, const Look& k, const V& in, const Byte*, V& out) {
        const BlockLetters l = LettersOf(k);
        out = _mm512_mask_blend_epi8(l.letters, out, in);
        return l;
    }
};

#include "conversion/loops/block_loops.h"

}  // namespace

VELMORA_KERNELS(Avx512)

// A block at a time, its bytes up to and after its first two line breaks stored apart, each
// part one byte further on than the part before, and `after` in the two gaps: a block with a
// third line break is left to the caller. Nothing that a block holds decides where the next
// one is read, and the only branch is on a third line break, which prose seldom has. (With no
// line break, or one, `after` lands up to three bytes past the block's output, where the next
// block's bytes go.)
Byte* SpreadBreaksAvx512(const Byte*& p, const Byte* end, Byte* o, Byte lineBreak, Byte after) {
    const __m512i breaks = Bytes(lineBreak);
    for (; end - p >= 64; p += 64) {
        const __m512i block = _mm512_loadu_si512(p);
        const Mask found = _mm512_cmpeq_epi8_mask(block, breaks);
        const Mask second = found & (found - 1);
        if (second & (second - 1)) break;  // three or more
        // The first and the second line break (64: none), and the parts they end.
        const unsigned first = found ? static_cast<unsigned>(__builtin_ctzll(found)) : 64,
                       next = second ? static_cast<unsigned>(__builtin_ctzll(second)) : 64;
        const Mask part0 = _bzhi_u64(~Mask{0}, first + 1), part1 = _bzhi_u64(~Mask{0}, next + 1) & ~part0;
        _mm512_mask_storeu_epi8(o, part0, block);
        _mm512_mask_storeu_epi8(o + 1, part1, block);
        _mm512_mask_storeu_epi8(o + 2, ~(part0 | part1), block);
        o[first + 1] = after;
        o[next + 2] = after;
        o += 64 + __builtin_popcountll(found);
    }
    return o;
}

// UTF-8 validation after Keiser and Lemire, as in CheckUtf8Avx2 (avx2.cpp), 64 bytes at a
// time: the bytes one, two and three before each come from the block before through a permute.
const Byte* CheckUtf8Avx512(const Byte* p, const Byte* end) {
    auto table = [](const char* entries) {
        return _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(entries)));
    };
    const __m512i firstHigh = table(Utf8Check.firstHigh), firstLow = table(Utf8Check.firstLow),
                  secondHigh = table(Utf8Check.secondHigh);
    alignas(64) Byte back1[64], back2[64], back3[64], incompleteBytes[64];
    for (int i = 0; i < 64; ++i) {
        back1[i] = static_cast<Byte>(63 + i), back2[i] = static_cast<Byte>(62 + i),
        back3[i] = static_cast<Byte>(61 + i);
        incompleteBytes[i] = i == 61 ? 0xEF : i == 62 ? 0xDF : i == 63 ? 0xBF : 0xFF;
    }
    const __m512i before1 = _mm512_load_si512(back1), before2 = _mm512_load_si512(back2),
                  before3 = _mm512_load_si512(back3), incompleteAbove = _mm512_load_si512(incompleteBytes);
    const __m512i lowNibble = Bytes(0x0F);
    __m512i previous = _mm512_setzero_si512(), error = _mm512_setzero_si512(), incomplete = _mm512_setzero_si512();
    for (; end - p >= 64; p += 64) {
        const __m512i input = _mm512_loadu_si512(p);
        if (Ascii(input)) {
            error = _mm512_or_si512(error, incomplete);  // a sequence cut by ASCII
            incomplete = _mm512_setzero_si512();
        } else {
            const __m512i prev1 = _mm512_permutex2var_epi8(previous, before1, input);
            const __m512i prev2 = _mm512_permutex2var_epi8(previous, before2, input);
            const __m512i prev3 = _mm512_permutex2var_epi8(previous, before3, input);
            const __m512i special = _mm512_and_si512(
                _mm512_and_si512(
                    _mm512_shuffle_epi8(firstHigh, _mm512_and_si512(_mm512_srli_epi16(prev1, 4), lowNibble)),
                    _mm512_shuffle_epi8(firstLow, _mm512_and_si512(prev1, lowNibble))),
                _mm512_shuffle_epi8(secondHigh, _mm512_and_si512(_mm512_srli_epi16(input, 4), lowNibble)));
            const __m512i third = _mm512_subs_epu8(prev2, Bytes(0xE0 - 0x80));
            const __m512i fourth = _mm512_subs_epu8(prev3, Bytes(0xF0 - 0x80));
            const __m512i must23 = _mm512_and_si512(_mm512_or_si512(third, fourth), Bytes(0x80));
            error = _mm512_or_si512(error, _mm512_xor_si512(must23, special));
            incomplete = _mm512_subs_epu8(input, incompleteAbove);
        }
        previous = input;
    }
    if (_mm512_test_epi8_mask(error, error)) return nullptr;
    // Go back to the start of a character cut at the end, if there is one.
    for (int back = 1; back <= 3; ++back) {
        const Byte b = p[-back];
        if ((b & 0xC0) != 0x80) return (b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1) > back ? p - back : p;
    }
    return p;
}

}  // namespace velmora::simd
