// The AVX2 kernels, compiled for AVX2 and called only where the processor has it. Nothing
// here uses an inline function of a library header: a copy compiled for AVX2 could
// otherwise stand in for the one compiled for plain x86-64 everywhere.
#include <immintrin.h>

#include <cstdint>

#include "conversion/letters.h"  // for its tables, as the program is built: nothing of it runs here
#include "conversion/loops/splats.h"
#include "conversion/loops/three_byte_rows.h"
#include "conversion/loops/x86_kernels.h"

namespace velmora::simd {

namespace {

inline __m256i Table(const void* entries) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(entries)));
}

#include "conversion/loops/utf8_check_tables.h"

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
// loops all kernels share (block_loops.h): masks of 64 bits say what each byte is, byte
// shuffles on the whole block find the capitals of the three-byte letters and of the
// two-byte ones up to CF 8F, table lookups one by one those of the few two-byte letter forms
// past it, and a shuffle by a table of the kept bytes compresses.
namespace velmora::simd {

namespace {

#include "conversion/loops/block_masks.h"

// A block of 64 bytes as two halves.
struct V {
    __m256i lo, hi;
};

// Every byte `b`, read from memory. The loops want more constants than there are registers; a
// constant that the compiler makes from its value then costs two instructions at every use, on
// the port that the shuffles need, where a read costs none of its own: it is part of the
// instruction that uses it. The splats are defined in a file of their own (splats.h): this one
// knows that they are never written, and so reads one again where it needs it, instead of
// putting it aside on the stack, but not what they hold, and so cannot make one from its value.
inline __m256i Bytes(int b) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(TheSplats.rows[b & 0xFF])); }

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

// `v`, as a value the compiler cannot tell from any other: what is made from it is made again.
inline V Opaque(V v) {
    asm("" : "+x"(v.lo), "+x"(v.hi));
    return v;
}

inline void Store(Byte* o, const V& v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v.lo);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), v.hi);
}

// The rows of the two-byte table that shuffles look up: CE 80 … CF 8F.
constexpr int ShuffledRows = 5;

// The three-byte table (U+1F00 … U+1FFF: E1 BC 80 … E1 BF BF) in the form that byte shuffles
// look up: by row h (index >> 4) and entry e (index & 15). Each row but row 7 holds letters
// of one capital (its base), maybe letters of one other capital at some entries (its
// exceptions), and code points that are no letters (its holes). Rows share their patterns
// of holes and exceptions, few of them: each pattern pair is a bit (its kind), set in the
// row's kind for the rows that have it and in the entry's letter kinds and exception kinds
// for the entries it makes letters (no holes) and exceptions, so that an entry of a row is a
// letter (an exception) exactly when the two share a bit. Row 7 is looked up as it is, by
// entry: its kind is bit 7, which no entry has, and which picks its capitals in a blend, and
// the kind of the rows without holes, so that its entries count as letters.
struct ThreeByteShuffles {
    Byte base[16], exceptionStep[16];              // by row: the base, and what the other capital differs by from it
    Byte rowKind[16];                              // by row: its kind (and bit 7 for row 7)
    Byte letterEntries[16], exceptionEntries[16];  // by entry: the kinds it is a letter of, an exception of
    Byte row7[16];
    bool fits;  // whether the table has that form
};

constexpr ThreeByteShuffles SplitThreeByte(const Byte* table) {
    ThreeByteShuffles s{};
    s.fits = true;
    // Kind 0: the rows without holes or exceptions (and row 7).
    std::uint16_t holePatterns[7] = {}, exceptionPatterns[7] = {};
    int kinds = 1;
    for (int row = 0; row < 16; ++row) {
        const Byte* entries = table + 16 * row;
        if (row == 7) {
            for (int e = 0; e < 16; ++e) s.row7[e] = entries[e];
            s.rowKind[row] = 0x80 | 1;
            continue;
        }
        // The base: the capital of the first letter of the row; the exception: any other.
        std::uint16_t holes = 0, exceptions = 0;
        Byte exception = 0;
        for (int e = 0; e < 16; ++e) {
            const Byte capital = entries[e];
            if (!capital) {
                holes |= static_cast<std::uint16_t>(1 << e);
            } else if (!s.base[row] || s.base[row] == capital) {
                s.base[row] = capital;
            } else {
                s.fits &= !exception || exception == capital;
                exception = capital;
                exceptions |= static_cast<std::uint16_t>(1 << e);
            }
        }
        s.exceptionStep[row] = static_cast<Byte>(s.base[row] ^ exception);
        if (!exceptions) s.exceptionStep[row] = 0;
        // The bit for the pair, a new one if no row had it before.
        int k = 0;
        while (k < kinds && (holePatterns[k] != holes || exceptionPatterns[k] != exceptions)) ++k;
        if (k == kinds) {
            if (kinds == 7) {
                s.fits = false;
                continue;
            }
            holePatterns[kinds] = holes, exceptionPatterns[kinds] = exceptions, ++kinds;
        }
        s.rowKind[row] = static_cast<Byte>(1 << k);
    }
    for (int e = 0; e < 16; ++e) {
        for (int k = 0; k < kinds; ++k) {
            s.letterEntries[e] |= static_cast<Byte>((((holePatterns[k] >> e) & 1) ^ 1) << k);
            s.exceptionEntries[e] |= static_cast<Byte>(((exceptionPatterns[k] >> e) & 1) << k);
        }
    }
    return s;
}

// The two-byte table's rows up to CF 8F, each as what it differs by from the row after (see
// LookAt).
struct TwoByteSteps {
    Byte rows[ShuffledRows][16];
};

constexpr TwoByteSteps StepsOf(const Byte* table) {
    TwoByteSteps s{};
    for (int row = 0; row < ShuffledRows; ++row) {
        for (int e = 0; e < 16; ++e)
            s.rows[row][e] = table[16 * row + e] ^ (row + 1 < ShuffledRows ? table[16 * (row + 1) + e] : 0);
    }
    return s;
}

// Made once, as the program is built, from the letter tables that the kernels are given.
constexpr TwoByteSteps TheTwoByteSteps = StepsOf(letters_detail::TheByteTables.twoByte.data());
constexpr ThreeByteShuffles TheThreeByteShuffles = SplitThreeByte(letters_detail::TheByteTables.threeByte.data());
static_assert(TheThreeByteShuffles.fits);

// Every capital byte has bit 7 set, so that a vector of capitals is its own mask of them.
constexpr bool CapitalsHaveBit7() {
    for (Byte b : letters_detail::TheByteTables.twoByte)
        if (b && b < 0x80) return false;
    for (Byte b : letters_detail::TheByteTables.threeByte)
        if (b && b < 0x80) return false;
    return true;
}
static_assert(CapitalsHaveBit7());

// The rows of E2 that the blocks take whole without looking them up (LookAt): no character of
// them needs the walk.
constexpr bool PunctuationRowsAreTakenWhole() {
    for (int second = 0x80; second <= 0xBF; ++second) {
        if ((second & 0xC7) == 0x80 && rows::ForTheWalk(0xE2, static_cast<Byte>(second))) return false;
    }
    return true;
}
static_assert(PunctuationRowsAreTakenWhole());

// Compressing's places, for the second eight bytes of sixteen.
constexpr CompressTable BuildCompressHighTable() {
    CompressTable table = Compressing;
    for (std::uint64_t& places : table.places) places += 0x0808080808080808ULL;
    return table;
}

constexpr CompressTable CompressingHigh = BuildCompressHighTable();

struct Isa {
    using V = simd::V;

    // The letter tables: for byte shuffles, the two-byte letters up to CF 8F (all but a few
    // uncommon letter forms) and the three-byte ones, as above; the two-byte table itself, as
    // given, for the rest.
    struct Tables {
        const Byte* twoByte;
        const TwoByteSteps& twoByteSteps;
        const ThreeByteShuffles& three;
    };

    // What a block holds, before its letters are looked up.
    struct Look {
        Mask continuation, leads, threeLeads, overlong, marks, hard;
        Mask shuffled;    // the last byte of each letter found by shuffles: of every three-byte
                          // letter, and of every two-byte one up to CF 8F
        Mask unshuffled;  // the last byte of each two-byte candidate past CF 8F
        V capitalV;       // at those bytes: the second byte of the capital (bit 7 set); zero elsewhere
        Mask found3;      // the last byte of each three-byte letter
    };

    static Tables LoadTables(const Byte* twoByte, [[maybe_unused]] const Byte* threeByte) {
        return {twoByte, TheTwoByteSteps, TheThreeByteShuffles};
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
    static V WhereEqual(const V& in, const V& b, const V& yes, const V& no) {
        return Blend(no, yes, Each(in, b, [](__m256i x, __m256i y) { return _mm256_cmpeq_epi8(x, y); }));
    }
    static V Set(Byte b) { return {Bytes(b), Bytes(b)}; }
    // A constant that the compiler cannot make again at each use.
    static V Constant(Byte b) {
        V v = Set(b);
        asm("" : "+x"(v.lo), "+x"(v.hi));
        return v;
    }

    // The kept bytes eight at a time, each eight by a shuffle from the table.
    static constexpr bool CompressesBytes = false;
    static Byte* WriteWhole(const V& v, Byte* o) {
        Store(o, v);
        return o + 64;
    }
    static Byte* Write(const V& v, Mask keep, Byte* o) {
        const __m128i quarters[4] = {_mm256_castsi256_si128(v.lo), _mm256_extracti128_si256(v.lo, 1),
                                     _mm256_castsi256_si128(v.hi), _mm256_extracti128_si256(v.hi, 1)};
        for (int q = 0; q < 4; ++q) {
            const unsigned low = (keep >> (16 * q)) & 0xFF, high = (keep >> (16 * q + 8)) & 0xFF;
            const __m128i places = _mm_set_epi64x(static_cast<long long>(CompressingHigh.places[high]),
                                                  static_cast<long long>(Compressing.places[low]));
            const __m128i kept = _mm_shuffle_epi8(quarters[q], places);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(o), kept);
            o += __builtin_popcount(low);
            _mm_storeh_pi(reinterpret_cast<__m64*>(o), _mm_castsi128_ps(kept));
            o += __builtin_popcount(high);
        }
        return o;
    }

    // Well-formed UTF-8 is taken for granted: a byte after a lead is a continuation byte, so
    // one bound of a range is enough.
    [[gnu::always_inline]] static Look LookAt(const Tables& t, const V& in, const Byte* p) {
        Look k;
        // (In an order that keeps few vectors at once, with sixteen registers: the bytes before
        // each byte are used as soon as they are made, and made again on the rare paths that
        // want them later.)
        const V prev1 = Back<1>(in), prev2 = Back<2>(in);
        // The last byte of each character of E1 BC 80 … E1 BF BF, and of those the letters.
        // (In UTF-8, the two bytes after an E1 are continuation bytes, and BC … BF are the
        // highest of them as signed bytes: -68 … -65.)
        const V candidate3 = Each(prev2, prev1, [](__m256i lead, __m256i middle) {
            return _mm256_and_si256(_mm256_cmpeq_epi8(lead, Bytes(0xE1)), _mm256_cmpgt_epi8(middle, Bytes(0xBB)));
        });
        // Those, and the last byte of each character of the rows of punctuation that editions
        // print most (E2 80: dashes, quotation marks, the apostrophe, the dagger, the ellipsis;
        // E2 B8: the signs of the apparatus), with six more rows of the same bit pattern (E2
        // 88, 90, 98, A0, A8, B0), none of them for the walk: the block takes these characters
        // whole without looking their rows up, and so most blocks of an edition have no lead
        // byte to look up (below). (Before a byte that is no continuation byte, such an E2 is no
        // UTF-8, which NotUtf8 finds.)
        const Mask takenWhole = ToMask(Each(prev2, prev1, candidate3, [](__m256i lead, __m256i middle, __m256i letter) {
            const __m256i punctuation =
                _mm256_and_si256(_mm256_cmpeq_epi8(lead, Bytes(0xE2)),
                                 _mm256_cmpeq_epi8(_mm256_and_si256(middle, Bytes(0xC7)), Bytes(0x80)));
            return _mm256_or_si256(letter, punctuation);
        }));
        // After a CE or a CF: the last byte of a two-byte letter, if it is one.
        const V candidate2 =
            Each(prev1, [](__m256i x) { return _mm256_cmpeq_epi8(_mm256_and_si256(x, Bytes(0xFE)), Bytes(0xCE)); });
        // The two-byte letters up to CF 8F (all of the basic ones, the accented ones, final
        // sigma) by shuffles. A shuffle takes sixteen entries, and gives zero where bit 7 of the
        // index is set: with the index raised so that bit 7 is set from row `ShuffledRows` up,
        // and raised by sixteen more for each row before the last, the rows from the letter's
        // own on give their entries and those before it zero (and every row gives zero past
        // the last one), so that the XOR of the differences between rows leaves the entry of
        // the letter's row.
        // index3 = (prev1 & 3) << 6 | (x & 0x3F), the index of the three-byte table (see below);
        // that of the two-byte one is index3 - 0x80 after a CE or a CF (elsewhere no two-byte
        // letter is looked up); x & 0x3F has the entry of both in its low four bits.
        const V low = Each(in, [](__m256i x) { return _mm256_and_si256(x, Bytes(0x3F)); });
        const V index3 = Each(prev1, low, [](__m256i before, __m256i x) {
            return _mm256_or_si256(x, _mm256_slli_epi16(_mm256_and_si256(before, Bytes(3)), 6));
        });
        k.continuation = ToMask(Each(in, [](__m256i x) { return _mm256_cmpgt_epi8(Bytes(-64), x); }));
        const Mask nonAscii = ToMask(in);
        k.leads = nonAscii & ~k.continuation;
        k.overlong = 0;                  // (C0 and C1 are among the leads for the walk below)
        const Mask notFirst = ~Mask{1};  // letters begun in the block before: none
        // The three-byte letters: row h = index >> 4 and entry e = index & 15 of the table,
        // where index = (middle & 3) << 6 | (x & 0x3F).
        const ThreeByteShuffles& three = t.three;
        const V capital3 = Each(index3, low, [&three](__m256i index, __m256i e) {  // (e: its low four bits)
            const __m256i h = _mm256_and_si256(_mm256_srli_epi16(index, 4), Bytes(0x0F));
            // Where a row's kinds and an entry's share a bit, a byte from 1 to 0x7F; zero elsewhere.
            const __m256i kind = _mm256_shuffle_epi8(Table(three.rowKind), h);
            const __m256i letter = _mm256_and_si256(kind, _mm256_shuffle_epi8(Table(three.letterEntries), e));
            const __m256i exception = _mm256_and_si256(kind, _mm256_shuffle_epi8(Table(three.exceptionEntries), e));
            // (_mm256_sign_epi8(a, b): a where b > 0, zero where b is zero.)
            __m256i capital =
                _mm256_xor_si256(_mm256_shuffle_epi8(Table(three.base), h),
                                 _mm256_sign_epi8(_mm256_shuffle_epi8(Table(three.exceptionStep), h), exception));
            capital = _mm256_blendv_epi8(capital, _mm256_shuffle_epi8(Table(three.row7), e), kind);  // row 7
            return _mm256_sign_epi8(capital, letter);
        });
        const V letter3 = Each(candidate3, capital3,
                               [](__m256i candidate, __m256i capital) { return _mm256_and_si256(capital, candidate); });
        // The index of the last row (bit 7 set past it).
        const V last = Each(index3, [](__m256i i) { return _mm256_add_epi8(i, Bytes(-16 * ShuffledRows)); });
        const V capital2 = Each(last, [&t](__m256i i) {
            __m256i capital = _mm256_shuffle_epi8(Table(t.twoByteSteps.rows[ShuffledRows - 1]), i);
            for (int row = ShuffledRows - 2; row >= 0; --row) {
                const __m256i step = Table(t.twoByteSteps.rows[row]);
                capital = _mm256_xor_si256(
                    capital, _mm256_shuffle_epi8(step, _mm256_add_epi8(i, Bytes(16 * (ShuffledRows - 1 - row)))));
            }
            return capital;
        });
        // The capital where a letter ends, zero elsewhere: every capital byte has bit 7 set (it
        // is the second byte of a two-byte character), so the capitals are their own mask.
        const V letter2 = Each(candidate2, capital2,
                               [](__m256i candidate, __m256i capital) { return _mm256_and_si256(capital, candidate); });
        const V past = Each(candidate2, last, [](__m256i candidate, __m256i i) {
            return _mm256_and_si256(i, candidate);  // bit 7: past the shuffled rows
        });

        // A byte is the last of a two-byte letter or of a three-byte one, not both: where it
        // could be both (after E1 CE or E1 CF), the text is no UTF-8, which NotUtf8 finds, and
        // then nothing made from the block is used.
        k.capitalV = Each(letter2, letter3, [](__m256i x, __m256i y) { return _mm256_or_si256(x, y); });
        k.shuffled = ToMask(k.capitalV);

        // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF. Both they and the two-byte letters
        // past the shuffled rows are rare: looked at as masks only where there is a CC or a CD,
        // or such a letter, with one branch for both.
        const V ccOrCd =
            Each(in, [](__m256i x) { return _mm256_cmpeq_epi8(_mm256_and_si256(x, Bytes(0xFE)), Bytes(0xCC)); });
        k.unshuffled = 0, k.marks = 0;
        if (_mm256_movemask_epi8(
                _mm256_or_si256(_mm256_or_si256(past.lo, past.hi), _mm256_or_si256(ccOrCd.lo, ccOrCd.hi)))) {
            k.unshuffled = k.continuation & notFirst & ToMask(past);
            const Mask markEnds =
                k.continuation & notFirst & ToMask(Each(Back<1>(Opaque(in)), in, [](__m256i x, __m256i y) {
                    return _mm256_or_si256(_mm256_cmpeq_epi8(x, Bytes(0xCC)),
                                           _mm256_and_si256(_mm256_cmpeq_epi8(x, Bytes(0xCD)), AtMost(y, 0xAF)));
                }));
            k.marks = markEnds | (markEnds >> 1);
        }

        // As in the AVX-512 kernels: leads up to D1, and every three-byte character but those of
        // the rows of three_byte_rows.h, are taken whole; any other lead byte needs the
        // walk. Most blocks have no lead above D1 but those of the characters of E1 BC … E1 BF,
        // and need no more compares.
        // (D2 and up: the bytes from D2 as signed bytes, -46 … -1, among those from 80. With
        // them C0 and C1, which no UTF-8 has: the walk finds them.)
        const Mask high =
            ToMask(Each(in,
                        [](__m256i x) {
                            return _mm256_or_si256(_mm256_cmpgt_epi8(x, Bytes(0xD1)),
                                                   _mm256_cmpeq_epi8(_mm256_and_si256(x, Bytes(0xFE)), Bytes(0xC0)));
                        })) &
            nonAscii;
        k.threeLeads = high;
        // The last bytes of letters two after a lead byte from D2 up: in UTF-8, of the
        // three-byte ones.
        k.found3 = k.shuffled & (high << 2);
        // (A lead at byte 63 leads a character cut short, which the block does not take.)
        const Mask others = high & ~(takenWhole >> 2) & ~(Mask{1} << 63);
        // With the rows of punctuation taken whole, few blocks of an edition have any (one in 250
        // of make_corpus's, where one in six had two or more before), and the branches on them
        // are seldom guessed wrong: one is looked up by itself (block_masks.h), two or more by
        // the classes. (Without the branch, the lookup of one cost 15 instructions on every block;
        // the classes on every block, or two leads looked up by themselves, cost more.)
        k.hard = 0;
        if (others & (others - 1)) {
            const Mask three = ToMask(
                Each(in, [](__m256i x) { return _mm256_cmpeq_epi8(_mm256_and_si256(x, Bytes(0xF0)), Bytes(0xE0)); }));
            // The row's classes: by the lead's low half, the second byte's high half and low half.
            const Mask noClass = ToMask(Each(Back<1>(Opaque(in)), in, [](__m256i lead, __m256i x) {
                const __m256i byLead =
                    _mm256_shuffle_epi8(Table(rows::TheClasses.lead), _mm256_and_si256(lead, Bytes(0x0F)));
                const __m256i byHigh = _mm256_shuffle_epi8(Table(rows::TheClasses.high),
                                                           _mm256_and_si256(_mm256_srli_epi16(x, 4), Bytes(0x0F)));
                const __m256i byLow =
                    _mm256_shuffle_epi8(Table(rows::TheClasses.low), _mm256_and_si256(x, Bytes(0x0F)));
                return _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_and_si256(byLead, byHigh), byLow),
                                         _mm256_setzero_si256());
            }));
            k.hard = (high & ~three) | (((three << 1) & ~noClass) >> 1);
        } else if (others) {
            k.hard = LeadsForTheWalk(p, others);
        }
        return k;
    }

    // Looks up the two-byte letters that the shuffles leave, one by one (those are uncommon
    // letter forms), and calls letter(i, capital) for each that ends at i. A three-byte
    // letter's capital takes the place of its last two bytes: its lead byte goes.
    template <typename Letter>
    [[gnu::always_inline]] static BlockLetters LookUp(const Tables& t, const Byte* p, const Look& k, Letter letter) {
        Mask ends2 = k.shuffled & ~k.found3;
        for (Mask m = k.unshuffled; m; m &= m - 1) {
            const int i = __builtin_ctzll(m);
            if (const Byte capital = t.twoByte[((p[i - 1] & 1) << 6) | (p[i] & 0x3F)]) {
                ends2 |= Mask{1} << i;
                letter(i, capital);
            }
        }
        const Mask ends3 = k.found3;
        return {ends2 | ends3, ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2), ends3 >> 2};
    }

    // The letters found by shuffles by blends, then the others one by one into a copy of the block.
    static BlockLetters Capitals(const Tables& t, const Look& k, const V& in, const Byte* p, V& out) {
        // Each capital's second byte where a letter ends, and 0xCE before it (-0x32 by the sign
        // of the capital, which is negative as a signed byte), in one blend.
        const V capitals = Each(Ahead1(k.capitalV), k.capitalV, [](__m256i next, __m256i capital) {
            return _mm256_or_si256(capital, _mm256_sign_epi8(Bytes(0x32), next));
        });
        static_assert(Byte(-0x32) == 0xCE);
        const V blended = Blend(in, capitals, capitals);
        if (!k.unshuffled) {
            out = blended;
            return LookUp(t, p, k, [](int, Byte) {});
        }
        alignas(32) Byte block[64];
        Store(block, blended);
        const BlockLetters l =
            LookUp(t, p, k, [&block](int i, Byte capital) { block[i] = capital, block[i - 1] = 0xCE; });
        out = Load(block);
        return l;
    }

    // The letters as they are, on the blanks.
    static BlockLetters Keep(const Tables& t, const Look& k, const V& in, const Byte* p, V& out) {
        const BlockLetters l = LookUp(t, p, k, [](int, Byte) {});
        out = Where(l.letters, in, out);
        return l;
    }
};

#include "conversion/loops/block_loops.h"

}  // namespace

VELMORA_KERNELS(Avx2)

}  // namespace velmora::simd
