// The AVX2 kernels, compiled for AVX2 and called only where the processor has it. Nothing
// here uses an inline function of a library header: a copy compiled for AVX2 could
// otherwise stand in for the plain one everywhere.
#include <immintrin.h>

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
