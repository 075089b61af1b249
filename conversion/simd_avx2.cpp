// The AVX2 kernels, compiled for AVX2 and called only where the processor has it. Nothing
// here uses an inline function of a library header: a copy compiled for AVX2 could
// otherwise stand in for the plain one everywhere.
#include <immintrin.h>

#include <cstdint>

#include "simd.h"

namespace velmora::simd {

namespace {

inline __m256i Table(const char* entries) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}

inline int Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

}  // namespace

// After Keiser and Lemire, "Validating UTF-8 in less than one instruction per byte" (2021):
// three table lookups, on the high and low halves of the byte before and the high half of
// each byte, flag every ill-formed pair, and a byte that must be the third or fourth of a
// sequence is checked against the bytes two and three before it.
const Byte* CheckUtf8Avx2(const Byte* p, const Byte* end) {
    constexpr char TooShort = 1 << 0, TooLong = 1 << 1, Overlong3 = 1 << 2, TooLarge = 1 << 3, Surrogate = 1 << 4,
                   Overlong2 = 1 << 5, TooLarge1000 = 1 << 6, Overlong4 = 1 << 6, TwoConts = static_cast<char>(1 << 7),
                   Carry = TooShort | TooLong | TwoConts;
    const char large = Carry | TooLarge | TooLarge1000;
    const char conts8 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4;
    const char conts9 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge;
    const char contsAB = TooLong | Overlong2 | TwoConts | Surrogate | TooLarge;
    // By the high half of the byte before, its low half, and the high half of the byte.
    const char firstHighTable[16] = {TooLong,  TooLong,  TooLong,  TooLong,  TooLong,  TooLong,
                                     TooLong,  TooLong,  TwoConts, TwoConts, TwoConts, TwoConts,
                                     TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
                                     TooShort | TooLarge | TooLarge1000 | Overlong4};
    const char firstLowTable[16] = {Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry,
                                    Carry | TooLarge, large, large, large, large, large, large, large, large,
                                    large | Surrogate, large, large};
    const char secondHighTable[16] = {TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort,
                                      conts8,   conts9,   contsAB,  contsAB,  TooShort, TooShort, TooShort, TooShort};
    const __m256i firstHigh = Table(firstHighTable), firstLow = Table(firstLowTable), secondHigh = Table(secondHighTable);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i incompleteAbove = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xEF),
                                                     static_cast<char>(0xDF), static_cast<char>(0xBF));
    __m256i previous = _mm256_setzero_si256(), error = _mm256_setzero_si256(), incomplete = _mm256_setzero_si256();
    for (; end - p >= 32; p += 32) {
        const __m256i input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        if (_mm256_movemask_epi8(input) == 0) {
            error = _mm256_or_si256(error, incomplete);  // a sequence cut by ASCII
            incomplete = _mm256_setzero_si256();
        } else {
            const __m256i before = _mm256_permute2x128_si256(previous, input, 0x21);
            const __m256i prev1 = _mm256_alignr_epi8(input, before, 15);
            const __m256i prev2 = _mm256_alignr_epi8(input, before, 14);
            const __m256i prev3 = _mm256_alignr_epi8(input, before, 13);
            const __m256i special = _mm256_and_si256(
                _mm256_and_si256(
                    _mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), lowNibble)),
                    _mm256_shuffle_epi8(firstLow, _mm256_and_si256(prev1, lowNibble))),
                _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(input, 4), lowNibble)));
            const __m256i third = _mm256_subs_epu8(prev2, _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
            const __m256i fourth = _mm256_subs_epu8(prev3, _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
            const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
            error = _mm256_or_si256(error, _mm256_xor_si256(must23, special));
            incomplete = _mm256_subs_epu8(input, incompleteAbove);
        }
        previous = input;
    }
    if (!_mm256_testz_si256(error, error)) return nullptr;
    // Go back to the start of a character cut at the end, if there is one.
    for (int back = 1; back <= 3; ++back) {
        const unsigned char b = p[-back];
        if ((b & 0xC0) != 0x80) return Length(b) > back ? p - back : p;
    }
    return p;
}


}  // namespace velmora::simd

// Convert, Clean's first half and Spaces, 64 bytes at a time in two halves of 32, as the
// AVX-512 kernels do it (simd_avx512.cpp): masks of 64 bits say what each byte is, a byte
// shuffle looks the capitals up, and a shuffle by a table of the kept bytes compresses.
namespace velmora::simd {

namespace {

using Mask = std::uint64_t;

// A block of 64 bytes as two halves.
struct V {
    __m256i lo, hi;
};

inline __m256i Bytes(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }

template <typename F>
inline V Each(V a, F f) {
    return {f(a.lo), f(a.hi)};
}

template <typename F>
inline V Each(V a, V b, F f) {
    return {f(a.lo, b.lo), f(a.hi, b.hi)};
}

inline Mask ToMask(V v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v.lo)) |
           Mask{static_cast<std::uint32_t>(_mm256_movemask_epi8(v.hi))} << 32;
}

inline Mask Equal(V in, int b) {
    return ToMask(Each(in, [b](__m256i x) { return _mm256_cmpeq_epi8(x, Bytes(b)); }));
}

// Byte i - n of the block at i (zero before the block).
template <int N>
inline V Back(V in) {
    return {_mm256_alignr_epi8(in.lo, _mm256_permute2x128_si256(in.lo, in.lo, 0x08), 16 - N),
            _mm256_alignr_epi8(in.hi, _mm256_permute2x128_si256(in.lo, in.hi, 0x21), 16 - N)};
}

// Each bit of `mask` as a byte: 0xFF where it is set.
inline V Expand(Mask mask) {
    const __m256i select = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3,
                                            3, 3, 3, 3, 3, 3);
    const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    auto half = [&](std::uint32_t m) {
        const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(m)), select);
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
    };
    return {half(static_cast<std::uint32_t>(mask)), half(static_cast<std::uint32_t>(mask >> 32))};
}

inline V Blend(V a, V b, V mask) {
    return {_mm256_blendv_epi8(a.lo, b.lo, mask.lo), _mm256_blendv_epi8(a.hi, b.hi, mask.hi)};
}

// For each of the 256 ways to keep bytes of eight, the places of the kept ones, in order.
struct CompressTable {
    std::uint64_t places[256];
};

constexpr CompressTable BuildCompressTable() {
    CompressTable table{};
    for (int m = 0; m < 256; ++m) {
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            if (m & (1 << i)) table.places[m] |= std::uint64_t(i) << (8 * n++);
        }
    }
    return table;
}

constexpr CompressTable Compressing = BuildCompressTable();

// Writes the bytes of `v` that `keep` keeps to `o`, in order; writes up to 8 bytes past them.
inline Byte* Compress(V v, Mask keep, Byte* o) {
    const __m128i quarters[4] = {_mm256_castsi256_si128(v.lo), _mm256_extracti128_si256(v.lo, 1),
                                 _mm256_castsi256_si128(v.hi), _mm256_extracti128_si256(v.hi, 1)};
    for (int q = 0; q < 4; ++q) {
        const unsigned low = (keep >> (16 * q)) & 0xFF, high = (keep >> (16 * q + 8)) & 0xFF;
        const __m128i places = _mm_add_epi8(
            _mm_set_epi64x(static_cast<long long>(Compressing.places[high]), static_cast<long long>(Compressing.places[low])),
            _mm_set_epi64x(0x0808080808080808LL, 0));
        const __m128i kept = _mm_shuffle_epi8(quarters[q], places);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), kept);
        o += __builtin_popcount(low);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(kept, kept));
        o += __builtin_popcount(high);
    }
    return o;
}

inline V Load(const Byte* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
}

inline void Store(Byte* o, V v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v.lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), v.hi);
}

struct Tables {
    const Byte* twoByte;
    const Byte* threeByte;
};

Tables LoadTables(const Byte* twoByte, const Byte* threeByte) { return {twoByte, threeByte}; }

// What a 64-byte block holds, as in the AVX-512 kernels.
// How many bytes of the block at `p` to take: all but a character cut at its end. Worked out
// from the last three bytes alone, apart from the vector work, so that the next block's address
// is known early. (On bytes that are not UTF-8 it still takes 61 at least.)
inline int Taken(const Byte* p) {
    const Byte last = p[63], second = p[62], third = p[61];
    return last >= 0xC0 ? 63 : second >= 0xE0 ? 62 : third >= 0xF0 ? 61 : 64;
}

inline __m256i AtLeast(__m256i x, int b) { return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Bytes(b)), x); }
inline __m256i AtMost(__m256i x, int b) { return _mm256_cmpeq_epi8(_mm256_min_epu8(x, Bytes(b)), x); }

// Byte i + 1 of the block at i (zero after the block).
inline V Ahead1(V in) {
    return {_mm256_alignr_epi8(_mm256_permute2x128_si256(in.lo, in.hi, 0x21), in.lo, 1),
            _mm256_alignr_epi8(_mm256_permute2x128_si256(in.hi, in.hi, 0x81), in.hi, 1)};
}

// What a block holds, before its letters are looked up.
struct Look {
    Mask continuation, candidates2, candidates3, marks, hard;
    Mask basic;     // the last byte of a basic two-byte letter, Α … Ω or α … ω but ς
    V basicV;       // the same as bytes of 0xFF
    V capitalV;     // at those bytes: the second byte of the capital
};

// Well-formed UTF-8 is taken for granted: a byte after a lead is a continuation byte, so one
// bound of a range is enough.
[[gnu::always_inline]] inline Look LookAt(V in) {
    Look k;
    const V prev1 = Back<1>(in), prev2 = Back<2>(in);
    k.continuation = ToMask(Each(in, [](__m256i x) { return _mm256_cmpgt_epi8(Bytes(-64), x); }));
    const Mask notFirst = ~Mask{1}, notFirstTwo = ~Mask{3};  // letters begun in the block before: none
    k.candidates2 = k.continuation & notFirst & ToMask(Each(prev1, [](__m256i x) {
        return _mm256_cmpeq_epi8(_mm256_and_si256(x, Bytes(0xFE)), Bytes(0xCE));
    }));
    k.candidates3 = k.continuation & notFirstTwo & ToMask(Each(prev1, prev2, [](__m256i x, __m256i y) {
        return _mm256_and_si256(_mm256_cmpeq_epi8(y, Bytes(0xE1)), AtLeast(x, 0xBC));
    }));
    // The basic letters, which most Greek text is made of, by arithmetic: CE 91 … CE A9 stay,
    // CE B1 … CE BF go down by 0x20, CF 80 … CF 89 up by 0x20 (but CF 82, the final sigma).
    k.basicV = Each(prev1, in, [](__m256i lead, __m256i x) {
        const __m256i ce = _mm256_cmpeq_epi8(lead, Bytes(0xCE)), cf = _mm256_cmpeq_epi8(lead, Bytes(0xCF));
        const __m256i capital = _mm256_and_si256(AtLeast(x, 0x91), AtMost(x, 0xA9));
        const __m256i small = AtLeast(x, 0xB1);
        const __m256i sigmaFinalOrPast = _mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes(0x82)), AtLeast(x, 0x8A));
        const __m256i noLetter = _mm256_cmpeq_epi8(x, Bytes(0xA2));
        return _mm256_or_si256(_mm256_and_si256(ce, _mm256_andnot_si256(noLetter, _mm256_or_si256(capital, small))),
                               _mm256_andnot_si256(sigmaFinalOrPast, cf));
    });
    k.basic = ToMask(k.basicV) & k.candidates2;
    k.capitalV = Each(prev1, in, [](__m256i lead, __m256i x) {
        const __m256i down = _mm256_and_si256(AtLeast(x, 0xB1), Bytes(0x20));
        const __m256i up = _mm256_and_si256(_mm256_cmpeq_epi8(lead, Bytes(0xCF)), Bytes(0x20));
        return _mm256_add_epi8(_mm256_sub_epi8(x, down), up);
    });

    // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF.
    const Mask markEnds = k.continuation & notFirst & ToMask(Each(prev1, in, [](__m256i x, __m256i y) {
        return _mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes(0xCC)),
                               _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xCD)), AtMost(y, 0xAF)));
    }));
    k.marks = markEnds | (markEnds >> 1);

    // As in the AVX-512 kernels: leads up to D1, and E1 B8 … E1 BF and E2 80 … E2 82, are
    // taken whole; any other lead byte needs the plain walk.
    const Mask high = ToMask(Each(in, [](__m256i x) { return AtLeast(x, 0xD2); }));
    const Mask simpleSecond = high ? ToMask(Each(prev1, in, [](__m256i x, __m256i y) {
        return _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xE1)), AtLeast(y, 0xB8)),
                               _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xE2)), AtMost(y, 0x82)));
    })) : 0;
    k.hard = high & ~(simpleSecond >> 1);
    return k;
}

// The letters of a block.
struct Letters {
    Mask ends, letters, shrink;
};

// Looks up the letters that the arithmetic leaves, one by one: byte shuffles, the only table
// lookups AVX2 has, would take one for each sixteen entries of the tables, which costs more
// than the letters do. Calls letter(i, capital, length) for each that ends at byte i.
template <typename Letter>
[[gnu::always_inline]] inline Letters LookUp(const Tables& t, const Byte* p, const Look& k, Letter letter) {
    Mask ends2 = k.basic, ends3 = 0;
    for (Mask m = k.candidates2 & ~k.basic; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        if (const Byte capital = t.twoByte[((p[i - 1] & 1) << 6) | (p[i] & 0x3F)]) {
            ends2 |= Mask{1} << i;
            letter(i, capital, 2);
        }
    }
    for (Mask m = k.candidates3; m; m &= m - 1) {
        const int i = __builtin_ctzll(m);
        if (const Byte capital = t.threeByte[((p[i - 1] & 3) << 6) | (p[i] & 0x3F)]) {
            ends3 |= Mask{1} << i;
            letter(i, capital, 3);
        }
    }
    return {ends2 | ends3, ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2), ends3 >> 1};
}

inline Mask Take(int taken) { return taken == 64 ? ~Mask{0} : (Mask{1} << taken) - 1; }

inline bool Ascii(V in) { return _mm256_movemask_epi8(_mm256_or_si256(in.lo, in.hi)) == 0; }

inline Mask Runs(Mask marks, Mask heads) { return ((marks + heads) ^ marks) & marks; }
inline Mask RunStarts(Mask marks) { return marks & ~(marks << 1); }
inline bool Bit(Mask mask, int i) { return (mask >> i) & 1; }

inline V Set(int b) { return {Bytes(b), Bytes(b)}; }

struct Folded {
    Mask cr, droppedLf;
};

inline Folded Fold(V in, bool afterCr) {
    const Mask cr = Equal(in, '\r');
    return {cr, Equal(in, '\n') & ((cr << 1) | Mask{afterCr})};
}

template <bool Folding>
Byte* ConvertBlocks(const Byte*& p, const Byte* end, Byte* o, const Tables& t, walk::ConvertState& state) {
    bool after = state.afterLetter, afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        if (Ascii(in)) {
            if (f.cr | f.droppedLf) {
                o = Compress(Blend(in, Set('\n'), Expand(f.cr)), ~f.droppedLf, o);
            } else {
                Store(o, in);
                o += 64;
            }
            p += 64;
            after = false, afterCr = Bit(f.cr, 63);
            continue;
        }
        const int taken = Taken(p);
        const Look k = LookAt(in);
        if (k.hard & Take(taken)) {
            walk::ConvertState walked{after, afterCr};
            o = walk::Convert(p, p + taken, o, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            after = walked.afterLetter, afterCr = walked.afterCr;
            p += taken;
            continue;
        }
        // The basic letters by blends, then the others one by one into a copy of the block.
        alignas(32) Byte out[64];
        V converted = Blend(Blend(in, Set(0xCE), Ahead1(k.basicV)), k.capitalV, k.basicV);
        if (Folding && f.cr) converted = Each(converted, in, [](__m256i x, __m256i y) {
            return _mm256_blendv_epi8(x, Bytes('\n'), _mm256_cmpeq_epi8(y, Bytes('\r')));
        });
        Store(out, converted);
        const Letters l = LookUp(t, p, k, [&out](int i, Byte capital, int length) {
            out[i] = capital;
            out[i + 1 - length] = 0xCE;
        });
        const Mask dropped = k.marks ? Runs(k.marks, RunStarts(k.marks) & ((l.ends << 1) | Mask{after})) : 0;
        o = Compress(Load(out), ~l.shrink & ~dropped & ~f.droppedLf & Take(taken), o);
        after = Bit(l.ends | dropped, taken - 1), afterCr = Bit(f.cr, taken - 1);
        p += taken;
    }
    state = {after, afterCr};
    return o;
}

template <bool Folding>
Byte* MapBlanksBlocks(const Byte*& p, const Byte* end, Byte* o, const Tables& t, Byte lineBreak,
                      walk::CleanState& state) {
    const bool crBreaks = lineBreak == '\r';
    Before b = state.before;
    bool afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const V isBreakV = Each(in, [lineBreak](__m256i x) {
            const __m256i lb = _mm256_cmpeq_epi8(x, Bytes(lineBreak));
            return Folding ? _mm256_or_si256(lb, _mm256_cmpeq_epi8(x, Bytes('\r'))) : lb;
        });
        const Mask isBreak = ToMask(isBreakV);
        const V blanks = Blend(Set(' '), Set(lineBreak), isBreakV);
        if (Ascii(in)) {
            if (f.droppedLf) {
                o = Compress(blanks, ~f.droppedLf, o);
            } else {
                Store(o, blanks);
                o += 64;
            }
            p += 64;
            b = Bit(isBreak, 63) && crBreaks ? Before::Nothing : Before::Blank;
            afterCr = Bit(f.cr, 63);
            continue;
        }
        const int taken = Taken(p);
        const Look k = LookAt(in);
        if (k.hard & Take(taken)) {
            walk::CleanState walked{b, afterCr};
            o = walk::MapBlanks(p, p + taken, o, lineBreak, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            b = walked.before, afterCr = walked.afterCr;
            p += taken;
            continue;
        }
        // The basic letters as they are by a blend, then the others one by one into a copy.
        alignas(32) Byte out[64];
        Store(out, Blend(blanks, in, Each(k.basicV, Ahead1(k.basicV), [](__m256i x, __m256i y) { return _mm256_or_si256(x, y); })));
        const Letters l = LookUp(t, p, k, [&out, p](int i, Byte, int length) {
            out[i] = p[i], out[i - 1] = p[i - 1];
            if (length == 3) out[i - 2] = p[i - 2];
        });
        Mask withLetter = 0, spaced = 0;
        V mapped = Load(out);
        if (k.marks) {
            const Mask runStarts = RunStarts(k.marks);
            withLetter = Runs(k.marks, runStarts & ((l.ends << 1) | Mask{b == Before::Letter}));
            spaced = runStarts & (((crBreaks ? isBreak : 0) << 1) | Mask{b == Before::Nothing});
            mapped = Blend(mapped, in, Expand(withLetter));
        }
        const Mask stays = l.letters | withLetter;
        o = Compress(mapped, (stays | (~k.continuation & ~k.marks) | spaced) & ~f.droppedLf & Take(taken), o);
        const int last = taken - 1;
        b = Bit(stays, last) ? Before::Letter : Bit(isBreak, last) && crBreaks ? Before::Nothing : Before::Blank;
        afterCr = Bit(f.cr, last);
        p += taken;
    }
    state = {b, afterCr};
    return o;
}

template <bool Folding>
Byte* CollapseSpacesBlocks(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state) {
    bool afterSpace = state.afterSpace, afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask space = Equal(in, ' ');
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace})) & ~f.droppedLf;
        const V out = Folding && f.cr ? Blend(in, Set('\n'), Expand(f.cr)) : in;
        if (~keep) {
            o = Compress(out, keep, o);
        } else {
            Store(o, out);
            o += 64;
        }
        afterSpace = space >> 63, afterCr = Bit(f.cr, 63);
        p += 64;
    }
    state = {afterSpace, afterCr};
    return o;
}

}  // namespace

Byte* ConvertAvx2(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                  walk::ConvertState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? ConvertBlocks<true>(p, end, o, t, state) : ConvertBlocks<false>(p, end, o, t, state);
}

Byte* MapBlanksAvx2(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    Byte lineBreak, walk::CleanState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? MapBlanksBlocks<true>(p, end, o, t, '\n', state)
                                        : MapBlanksBlocks<false>(p, end, o, t, lineBreak, state);
}

Byte* CollapseSpacesAvx2(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, walk::Breaks breaks) {
    return breaks == walk::Breaks::Fold ? CollapseSpacesBlocks<true>(p, end, o, state)
                                        : CollapseSpacesBlocks<false>(p, end, o, state);
}

}  // namespace velmora::simd
