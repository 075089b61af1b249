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

// How many bytes of the block at `p` to take: all but a character cut at its end. Worked out
// from the last three bytes alone, apart from the vector work, so that the next block's address
// is known early. (On bytes that are not UTF-8 it still takes 61 at least.)
inline int Taken(const Byte* p) {
    const Byte last = p[63], second = p[62], third = p[61];
    return last >= 0xC0 ? 63 : second >= 0xE0 ? 62 : third >= 0xF0 ? 61 : 64;
}

// Inlined: a block returned through memory costs more than the work itself.
[[gnu::always_inline]] inline Block Look(const Tables& t, __m512i in, int taken) {
    // Well-formed UTF-8 is taken for granted: a byte after a lead is a continuation byte, so
    // one bound of a range is enough.
    Block k;
    const __m512i prev1 = _mm512_permutexvar_epi8(t.before1, in);  // byte i - 1 at i
    const __m512i prev2 = _mm512_permutexvar_epi8(t.before2, in);  // byte i - 2 at i
    const Mask continuation = _mm512_cmplt_epi8_mask(in, Bytes(0xC0));  // as signed bytes: 0x80 … 0xBF
    k.starts = ~continuation;

    // The table index: the low six bits of the byte, and above them the low bit (two-byte
    // letters) or the low two bits (three-byte letters) of the byte before, which the shift
    // puts in place; the permutes look at seven bits of the index, the three-byte one at eight.
    const __m512i shifted = _mm512_slli_epi16(prev1, 6);
    const __m512i index2 = _mm512_ternarylogic_epi32(Bytes(0x40), shifted, in, 0xCA);  // 0x40 ? shifted : in
    const __m512i index3 = _mm512_ternarylogic_epi32(Bytes(0xC0), shifted, in, 0xCA);  // 0xC0 ? shifted : in
    const __m512i capital2 = _mm512_permutex2var_epi8(t.two0, index2, t.two1);  // bit 6 picks the table half
    const Mask upper = _mm512_movepi8_mask(index3);  // bit 7 of the index
    const __m512i capital3 = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(t.three0, index3, t.three1),
                                                    _mm512_permutex2var_epi8(t.three2, index3, t.three3));

    const Mask afterCE = _mm512_cmpeq_epi8_mask(_mm512_and_si512(prev1, Bytes(0xFE)), Bytes(0xCE));
    const Mask afterE1 = _mm512_cmpeq_epi8_mask(prev2, Bytes(0xE1));
    const Mask afterBx = _mm512_cmpge_epu8_mask(prev1, Bytes(0xBC));
    // A character ends at byte 0 or 1 only if it began in the block before, which the block
    // never cuts.
    const Mask ends2 = afterCE & continuation & _mm512_test_epi8_mask(capital2, capital2) & ~Mask{1};
    const Mask ends3 = afterE1 & afterBx & continuation & _mm512_test_epi8_mask(capital3, capital3) & ~Mask{3};
    k.ends = ends2 | ends3;
    k.letters = ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2);
    k.shrink = ends3 >> 1;
    k.capital = _mm512_mask_blend_epi8(ends3, capital2, capital3);

    // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF.
    const Mask afterCD = _mm512_cmpeq_epi8_mask(prev1, Bytes(0xCD));
    const Mask markEnds = continuation & ~Mask{1} &
                          (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xCC)) | (afterCD & _mm512_cmplt_epu8_mask(in, Bytes(0xB0))));
    k.marks = markEnds | (markEnds >> 1);

    // The characters whose blocks of the code hold nothing that attaches to the character
    // before: U+0000 … U+047F (leads up to D1), U+1E00 … U+1FFF (E1 B8 … E1 BF) and
    // U+2000 … U+20BF (E2 80 … E2 82). Any other lead byte needs the plain walk.
    const Mask simpleSecond = (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xE1)) & _mm512_cmpge_epu8_mask(in, Bytes(0xB8))) |
                              (_mm512_cmpeq_epi8_mask(prev1, Bytes(0xE2)) & _mm512_cmple_epu8_mask(in, Bytes(0x82)));
    k.hard = _mm512_cmpge_epu8_mask(in, Bytes(0xD2)) & ~(simpleSecond >> 1);

    k.taken = taken;
    k.take = taken == 64 ? ~Mask{0} : (Mask{1} << taken) - 1;
    return k;
}

inline bool Ascii(__m512i in) { return _mm512_movepi8_mask(in) == 0; }

// The marks of the runs that `heads` begin: runs of mark bytes, each begun by a bit of
// `heads` on its first byte, filled to their ends.
inline Mask Runs(Mask marks, Mask heads) { return ((marks + heads) ^ marks) & marks; }

// The first byte of each run of mark bytes.
inline Mask RunStarts(Mask marks) { return marks & ~(marks << 1); }

inline bool Bit(Mask mask, int i) { return (mask >> i) & 1; }

// Folding line breaks: each CR becomes an LF, and an LF right after a CR (in the block, or
// at the end of the one before) goes.
struct Folded {
    Mask cr, droppedLf;
};

inline Folded Fold(__m512i in, bool afterCr) {
    const Mask cr = _mm512_cmpeq_epi8_mask(in, Bytes('\r'));
    return {cr, _mm512_cmpeq_epi8_mask(in, Bytes('\n')) & ((cr << 1) | Mask{afterCr})};
}

template <bool Folding>
Byte* Convert(const Byte*& p, const Byte* end, Byte* o, const Tables& t, walk::ConvertState& state) {
    bool after = state.afterLetter, afterCr = state.afterCr;
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        if (Ascii(in)) {
            if (f.cr | f.droppedLf) {
                const Mask keep = ~f.droppedLf;
                _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, _mm512_mask_blend_epi8(f.cr, in, Bytes('\n'))));
                o += __builtin_popcountll(keep);
            } else {
                _mm512_storeu_si512(o, in);
                o += 64;
            }
            p += 64;
            after = false, afterCr = Bit(f.cr, 63);
            continue;
        }
        const Block k = Look(t, in, Taken(p));
        if (k.hard & k.take) {
            walk::ConvertState walked{after, afterCr};
            o = walk::Convert(p, p + k.taken, o, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            after = walked.afterLetter, afterCr = walked.afterCr;
            p += k.taken;
            continue;
        }
        // The marks after a letter, or after the last one of the block before, go.
        const Mask dropped = k.marks ? Runs(k.marks, RunStarts(k.marks) & ((k.ends << 1) | Mask{after})) : 0;
        // The letter's last byte becomes the capital's second, its first byte 0xCE, and the
        // middle byte of a three-byte letter goes.
        __m512i out = _mm512_mask_blend_epi8(k.ends, in, k.capital);
        out = _mm512_mask_blend_epi8(k.letters & ~k.ends & ~k.shrink, out, Bytes(0xCE));
        if (Folding) out = _mm512_mask_blend_epi8(f.cr, out, Bytes('\n'));
        const Mask keep = ~k.shrink & ~dropped & ~f.droppedLf & k.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        after = Bit(k.ends | dropped, k.taken - 1), afterCr = Bit(f.cr, k.taken - 1);
        p += k.taken;
    }
    state = {after, afterCr};
    return o;
}

template <bool Folding>
Byte* MapBlanks(const Byte*& p, const Byte* end, Byte* o, const Tables& t, Byte lineBreak, walk::CleanState& state) {
    const __m512i spaces = Bytes(' '), breaks = Bytes(lineBreak);
    const bool crBreaks = lineBreak == '\r';  // a CR stays as it is; an LF is followed by a space
    Before b = state.before;
    bool afterCr = state.afterCr;
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask isBreak = _mm512_cmpeq_epi8_mask(in, breaks) | f.cr;
        if (Ascii(in)) {
            const Mask keep = ~f.droppedLf;
            _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, _mm512_mask_blend_epi8(isBreak, spaces, breaks)));
            o += __builtin_popcountll(keep);
            p += 64;
            b = Bit(isBreak, 63) && crBreaks ? Before::Nothing : Before::Blank;
            afterCr = Bit(f.cr, 63);
            continue;
        }
        const Block k = Look(t, in, Taken(p));
        if (k.hard & k.take) {
            walk::CleanState walked{b, afterCr};
            o = walk::MapBlanks(p, p + k.taken, o, lineBreak, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            b = walked.before, afterCr = walked.afterCr;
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
        const Mask keep = (stays | (k.starts & ~k.marks) | spaced) & ~f.droppedLf & k.take;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        const int last = k.taken - 1;
        b = Bit(stays, last) ? Before::Letter : Bit(isBreak, last) && crBreaks ? Before::Nothing : Before::Blank;
        afterCr = Bit(f.cr, last);
        p += k.taken;
    }
    state = {b, afterCr};
    return o;
}

template <bool Folding>
Byte* CollapseSpaces(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state) {
    const __m512i spaces = Bytes(' ');
    bool afterSpace = state.afterSpace, afterCr = state.afterCr;
    while (end - p >= 64) {
        const __m512i in = _mm512_loadu_si512(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask space = _mm512_cmpeq_epi8_mask(in, spaces);
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace})) & ~f.droppedLf;  // a space after a space goes
        const __m512i out = Folding ? _mm512_mask_blend_epi8(f.cr, in, Bytes('\n')) : in;
        _mm512_storeu_si512(o, _mm512_maskz_compress_epi8(keep, out));
        o += __builtin_popcountll(keep);
        afterSpace = space >> 63, afterCr = Bit(f.cr, 63);
        p += 64;
    }
    state = {afterSpace, afterCr};
    return o;
}

}  // namespace

Byte* ConvertAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    walk::ConvertState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? Convert<true>(p, end, o, t, state) : Convert<false>(p, end, o, t, state);
}

Byte* MapBlanksAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                      Byte lineBreak, walk::CleanState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? MapBlanks<true>(p, end, o, t, '\n', state)
                                        : MapBlanks<false>(p, end, o, t, lineBreak, state);
}

Byte* CollapseSpacesAvx512(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, walk::Breaks breaks) {
    return breaks == walk::Breaks::Fold ? CollapseSpaces<true>(p, end, o, state) : CollapseSpaces<false>(p, end, o, state);
}

// UTF-8 validation after Keiser and Lemire, as in CheckUtf8Avx2 (simd_avx2.cpp), 64 bytes at a
// time: the bytes one, two and three before each come from the block before through a permute.
const Byte* CheckUtf8Avx512(const Byte* p, const Byte* end) {
    constexpr char TooShort = 1 << 0, TooLong = 1 << 1, Overlong3 = 1 << 2, TooLarge = 1 << 3, Surrogate = 1 << 4,
                   Overlong2 = 1 << 5, TooLarge1000 = 1 << 6, Overlong4 = 1 << 6, TwoConts = static_cast<char>(1 << 7),
                   Carry = TooShort | TooLong | TwoConts;
    const char large = Carry | TooLarge | TooLarge1000;
    const char conts8 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4;
    const char conts9 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge;
    const char contsAB = TooLong | Overlong2 | TwoConts | Surrogate | TooLarge;
    alignas(16) const char firstHighTable[16] = {TooLong,  TooLong,  TooLong,  TooLong,  TooLong,  TooLong,
                                                 TooLong,  TooLong,  TwoConts, TwoConts, TwoConts, TwoConts,
                                                 TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
                                                 TooShort | TooLarge | TooLarge1000 | Overlong4};
    alignas(16) const char firstLowTable[16] = {Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
                                                Carry | TooLarge, large, large, large, large, large, large, large, large,
                                                large | Surrogate, large, large};
    alignas(16) const char secondHighTable[16] = {TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                                                  TooShort, TooShort, conts8,   conts9,   contsAB,  contsAB,
                                                  TooShort, TooShort, TooShort, TooShort};
    auto table = [](const char* entries) {
        return _mm512_broadcast_i32x4(_mm_load_si128(reinterpret_cast<const __m128i*>(entries)));
    };
    const __m512i firstHigh = table(firstHighTable), firstLow = table(firstLowTable), secondHigh = table(secondHighTable);
    alignas(64) Byte back1[64], back2[64], back3[64], incompleteBytes[64];
    for (int i = 0; i < 64; ++i) {
        back1[i] = static_cast<Byte>(63 + i), back2[i] = static_cast<Byte>(62 + i), back3[i] = static_cast<Byte>(61 + i);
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
