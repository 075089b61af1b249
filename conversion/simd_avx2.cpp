// The AVX2 kernels, compiled for AVX2 and called only where the processor has it. Nothing
// here uses an inline function of a library header: a copy compiled for AVX2 could
// otherwise stand in for the plain one everywhere.
#include <immintrin.h>

#include <cstdint>

#include "conversion/simd.h"

namespace velmora::simd {

namespace {

inline __m256i Table(const char* entries) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}

#include "conversion/utf8_check_tables.h"

inline int Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

}  // namespace

// After Keiser and Lemire (utf8_check_tables.h), 32 bytes at a time.
const Byte* CheckUtf8Avx2(const Byte* p, const Byte* end) {
    const __m256i firstHigh = Table(Utf8Check.firstHigh), firstLow = Table(Utf8Check.firstLow),
                  secondHigh = Table(Utf8Check.secondHigh);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i incompleteAbove =
        _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, static_cast<char>(0xEF), static_cast<char>(0xDF), static_cast<char>(0xBF));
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
            const __m256i must23 =
                _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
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

// Convert, Clean's first half and Spaces, 64 bytes at a time in two halves of 32, by the
// loops all kernels share (kernel_loops.h): masks of 64 bits say what each byte is, byte
// shuffles on the whole block find the capitals of the common two-byte letters and table
// lookups one by one those of the others, and a shuffle by a table of the kept bytes compresses.
namespace velmora::simd {

namespace {

#include "conversion/kernel_blocks.h"

// A block of 64 bytes as two halves.
struct V {
    __m256i lo, hi;
};

inline __m256i Bytes(int b) { return _mm256_set1_epi8(static_cast<char>(b)); }

template <typename F>
inline V Each(const V& a, F f) {
    return {f(a.lo), f(a.hi)};
}

template <typename F>
inline V Each(const V& a, const V& b, F f) {
    return {f(a.lo, b.lo), f(a.hi, b.hi)};
}

template <typename F>
inline V Each(const V& a, const V& b, const V& c, F f) {
    return {f(a.lo, b.lo, c.lo), f(a.hi, b.hi, c.hi)};
}

inline Mask ToMask(const V& v) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v.lo)) |
           Mask{static_cast<std::uint32_t>(_mm256_movemask_epi8(v.hi))} << 32;
}

inline __m256i AtLeast(__m256i x, int b) { return _mm256_cmpeq_epi8(_mm256_max_epu8(x, Bytes(b)), x); }
inline __m256i AtMost(__m256i x, int b) { return _mm256_cmpeq_epi8(_mm256_min_epu8(x, Bytes(b)), x); }

// Byte i - n of the block at i (zero before the block).
template <int N>
inline V Back(const V& in) {
    return {_mm256_alignr_epi8(in.lo, _mm256_permute2x128_si256(in.lo, in.lo, 0x08), 16 - N),
            _mm256_alignr_epi8(in.hi, _mm256_permute2x128_si256(in.lo, in.hi, 0x21), 16 - N)};
}

// Byte i + 1 of the block at i (zero after the block).
inline V Ahead1(const V& in) {
    return {_mm256_alignr_epi8(_mm256_permute2x128_si256(in.lo, in.hi, 0x21), in.lo, 1),
            _mm256_alignr_epi8(_mm256_permute2x128_si256(in.hi, in.hi, 0x81), in.hi, 1)};
}

// Each bit of `mask` as a byte: 0xFF where it is set.
inline V Expand(Mask mask) {
    const __m256i select = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                            3, 3, 3, 3, 3, 3, 3);
    const __m256i bits = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
    auto half = [&](std::uint32_t m) {
        const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(m)), select);
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bits), bits);
    };
    return {half(static_cast<std::uint32_t>(mask)), half(static_cast<std::uint32_t>(mask >> 32))};
}

inline V Blend(const V& no, const V& yes, const V& where) {
    return {_mm256_blendv_epi8(no.lo, yes.lo, where.lo), _mm256_blendv_epi8(no.hi, yes.hi, where.hi)};
}

inline void Store(Byte* o, const V& v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v.lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), v.hi);
}

// The rows of the two-byte table that shuffles look up: CE 80 … CF 8F.
constexpr int ShuffledRows = 5;

struct Isa {
    using V = simd::V;

    // The capitals' second bytes, by the last two bytes of a letter and its length: a two-byte
    // letter (CE or CF, then x) at 128 + ((lead & 3) << 6 | (x & 0x3F)), a three-byte one (E1,
    // then BC … BF, then x) at 256 + ((middle & 3) << 6 | (x & 0x3F)); zero where no letter is.
    // And the two-byte letters up to CF 8F, which all but a few uncommon letter forms are, for
    // lookups by byte shuffles: sixteen entries to a shuffle, each row of sixteen kept as what
    // it differs by from the row before (see LookAt).
    struct Tables {
        Byte capitals[512];
        Byte twoByteSteps[ShuffledRows][16];
    };

    // What a block holds, before its letters are looked up.
    struct Look {
        Mask continuation, marks, hard, candidates2, candidates3;
        Mask shuffled;    // the last byte of each two-byte letter up to CF 8F
        Mask unshuffled;  // the last byte of each two-byte candidate past CF 8F
        V shuffledV;      // the same as bytes of 0xFF
        V capitalV;       // at those bytes: the second byte of the capital
    };

    static Tables LoadTables(const Byte* twoByte, const Byte* threeByte) {
        Tables t{};
        for (int i = 0; i < 128; ++i) t.capitals[128 + i] = twoByte[i];
        for (int i = 0; i < 256; ++i) t.capitals[256 + i] = threeByte[i];
        for (int row = 0; row < ShuffledRows; ++row) {
            for (int i = 0; i < 16; ++i) {
                t.twoByteSteps[row][i] = twoByte[16 * row + i] ^ (row ? twoByte[16 * (row - 1) + i] : 0);
            }
        }
        return t;
    }

    static V Load(const Byte* p) {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
    }
    static bool Ascii(const V& in) { return _mm256_movemask_epi8(_mm256_or_si256(in.lo, in.hi)) == 0; }
    static Mask Equal(const V& in, const V& b) {
        return ToMask(Each(in, b, [](__m256i x, __m256i y) { return _mm256_cmpeq_epi8(x, y); }));
    }
    static V Where(Mask mask, const V& yes, const V& no) { return Blend(no, yes, Expand(mask)); }
    static V Set(Byte b) { return {Bytes(b), Bytes(b)}; }
    // A constant that the compiler cannot make again at each use.
    static V Constant(Byte b) {
        V v = Set(b);
        asm("" : "+x"(v.lo), "+x"(v.hi));
        return v;
    }

    // The kept bytes eight at a time, each eight by a shuffle from the table.
    static Byte* Write(const V& v, Mask keep, Byte* o) {
        if (keep == ~Mask{0}) {
            Store(o, v);
            return o + 64;
        }
        const __m128i quarters[4] = {_mm256_castsi256_si128(v.lo), _mm256_extracti128_si256(v.lo, 1),
                                     _mm256_castsi256_si128(v.hi), _mm256_extracti128_si256(v.hi, 1)};
        for (int q = 0; q < 4; ++q) {
            const unsigned low = (keep >> (16 * q)) & 0xFF, high = (keep >> (16 * q + 8)) & 0xFF;
            const __m128i places = _mm_add_epi8(_mm_set_epi64x(static_cast<long long>(Compressing.places[high]),
                                                               static_cast<long long>(Compressing.places[low])),
                                                _mm_set_epi64x(0x0808080808080808LL, 0));
            const __m128i kept = _mm_shuffle_epi8(quarters[q], places);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), kept);
            o += __builtin_popcount(low);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_unpackhi_epi64(kept, kept));
            o += __builtin_popcount(high);
        }
        return o;
    }

    // After Keiser and Lemire (utf8_check_tables.h), with zeros before the block.
    static void CheckUtf8(const Tables&, const V& in, V& errors) {
        const __m256i firstHigh = Table(Utf8Check.firstHigh), firstLow = Table(Utf8Check.firstLow),
                      secondHigh = Table(Utf8Check.secondHigh), lowNibble = Bytes(0x0F);
        const V prev1 = Back<1>(in), prev2 = Back<2>(in), prev3 = Back<3>(in);
        for (int half = 0; half < 2; ++half) {
            const __m256i x = half ? in.hi : in.lo, p1 = half ? prev1.hi : prev1.lo;
            const __m256i p2 = half ? prev2.hi : prev2.lo, p3 = half ? prev3.hi : prev3.lo;
            const __m256i special = _mm256_and_si256(
                _mm256_and_si256(_mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(p1, 4), lowNibble)),
                                 _mm256_shuffle_epi8(firstLow, _mm256_and_si256(p1, lowNibble))),
                _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(x, 4), lowNibble)));
            const __m256i third = _mm256_subs_epu8(p2, Bytes(0xE0 - 0x80));
            const __m256i fourth = _mm256_subs_epu8(p3, Bytes(0xF0 - 0x80));
            const __m256i must23 = _mm256_and_si256(_mm256_or_si256(third, fourth), Bytes(0x80));
            errors.lo = _mm256_or_si256(errors.lo, _mm256_xor_si256(must23, special));
        }
    }
    static bool Any(const V& errors) { return !_mm256_testz_si256(errors.lo, errors.lo); }

    // Well-formed UTF-8 is taken for granted: a byte after a lead is a continuation byte, so
    // one bound of a range is enough.
    [[gnu::always_inline]] static Look LookAt(const Tables& t, const V& in) {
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
        // The two-byte letters up to CF 8F (all of the basic ones, the accented ones, final
        // sigma) by shuffles. A shuffle takes sixteen entries, and gives zero where bit 7 of the
        // index is set: with the index lowered by sixteen for each row, the rows up to the
        // letter's own give their entries and those after it zero, so that the XOR of the
        // differences between rows leaves the entry of the letter's row.
        const V index = Each(prev1, in, [](__m256i lead, __m256i x) {
            return _mm256_or_si256(_mm256_and_si256(x, Bytes(0x3F)),
                                   _mm256_slli_epi16(_mm256_and_si256(lead, Bytes(1)), 6));
        });
        k.capitalV = Each(index, [&t](__m256i i) {
            __m256i capital = _mm256_setzero_si256();
            for (int row = 0; row < ShuffledRows; ++row) {
                const __m256i step = Table(reinterpret_cast<const char*>(t.twoByteSteps[row]));
                capital = _mm256_xor_si256(capital, _mm256_shuffle_epi8(step, _mm256_sub_epi8(i, Bytes(16 * row))));
            }
            return capital;
        });
        k.shuffledV = Each(prev1, index, k.capitalV, [](__m256i lead, __m256i i, __m256i capital) {
            const __m256i candidate = _mm256_cmpeq_epi8(_mm256_and_si256(lead, Bytes(0xFE)), Bytes(0xCE));
            const __m256i shuffledRow = _mm256_cmpgt_epi8(Bytes(16 * ShuffledRows), i);
            return _mm256_andnot_si256(_mm256_cmpeq_epi8(capital, _mm256_setzero_si256()),
                                       _mm256_and_si256(candidate, shuffledRow));
        });
        k.shuffled = ToMask(k.shuffledV) & notFirst;
        k.unshuffled =
            k.candidates2 &
            ToMask(Each(index, [](__m256i i) { return _mm256_cmpgt_epi8(i, Bytes(16 * ShuffledRows - 1)); }));

        // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF.
        const Mask markEnds =
            k.continuation & notFirst & ToMask(Each(prev1, in, [](__m256i x, __m256i y) {
                return _mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes(0xCC)),
                                       _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xCD)), AtMost(y, 0xAF)));
            }));
        k.marks = markEnds | (markEnds >> 1);

        // As in the AVX-512 kernels: leads up to D1, and E1 B8 … E1 BF and E2 80 … E2 82, are
        // taken whole; any other lead byte needs the plain walk.
        const Mask high = ToMask(Each(in, [](__m256i x) { return AtLeast(x, 0xD2); }));
        const Mask simpleSecond =
            high ? ToMask(Each(prev1, in,
                               [](__m256i x, __m256i y) {
                                   return _mm256_or_si256(
                                       _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xE1)), AtLeast(y, 0xB8)),
                                       _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xE2)), AtMost(y, 0x82)));
                               }))
                 : 0;
        k.hard = high & ~(simpleSecond >> 1);
        return k;
    }

    // Looks up the letters that the shuffles leave, one by one: byte shuffles, the only
    // table lookups AVX2 has, would take one for each sixteen entries of the tables, which
    // costs more than the letters do. Two- and three-byte letters take turns in one loop, so
    // that a block has one loop's end to mispredict, not two. Calls letter(i, capital, three)
    // for each candidate that ends at i, capital 0 where it is no letter.
    template <typename Letter>
    [[gnu::always_inline]] static Letters LookUp(const Tables& t, const Byte* p, const Look& k, Letter letter) {
        Mask found = 0;
        for (Mask m = k.unshuffled | k.candidates3; m; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            const unsigned three = Bit(k.candidates3, i);
            const Byte capital = t.capitals[(three << 8) | ((p[i - 1] & 3u) << 6) | (p[i] & 0x3Fu)];
            found |= Mask{capital != 0} << i;
            letter(i, capital, three);
        }
        const Mask ends3 = found & k.candidates3, ends2 = (found & ~k.candidates3) | k.shuffled;
        return {ends2 | ends3, ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2), ends3 >> 1};
    }

    // The letters found by shuffles by blends, then the others one by one into a copy of the block.
    static Letters Capitals(const Tables& t, const Look& k, const V& in, const Byte* p, V& out) {
        alignas(32) Byte block[64];
        Store(block, Blend(Blend(in, Set(0xCE), Ahead1(k.shuffledV)), k.capitalV, k.shuffledV));
        const Letters l = LookUp(t, p, k, [&block, p](int i, Byte capital, unsigned three) {
            if (capital) block[i] = capital, block[i - 1 - static_cast<int>(three)] = 0xCE;
        });
        out = Load(block);
        return l;
    }

    // The letters as they are, on the blanks.
    static Letters Keep(const Tables& t, const Look& k, const V& in, const Byte* p, V& out) {
        const Letters l = LookUp(t, p, k, [](int, Byte, unsigned) {});
        out = Where(l.letters, in, out);
        return l;
    }
};

#include "conversion/kernel_loops.h"

}  // namespace

VELMORA_KERNELS(Avx2)

}  // namespace velmora::simd
