// Characters that attach to the one before them: combining marks, and the characters that
// Unicode normalization joins to the character before (Hangul vowels and finals, some vowel
// signs). Text written with such a character after a letter may also come precomposed, as one
// character, so the operations treat the letter and what attaches to it as one.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

namespace attaching_detail {

struct Range {
    char32_t first, last;
};

inline constexpr Range Ranges[] = {
#include "conversion/attaching_ranges.inc"
};

// A bit for each code point, in blocks of 256; blocks that are alike are stored once.
inline constexpr int BlockCount = 0x110000 / 256;

struct Bitmap {
    std::array<std::uint8_t, BlockCount> blockOf{};  // index into `blocks`; block 0 is empty
    std::array<std::array<std::uint64_t, 4>, 128> blocks{};
    int used = 1;
};

constexpr Bitmap BuildBitmap() {
    std::array<std::array<std::uint64_t, 4>, BlockCount> all{};
    for (const Range& range : Ranges) {
        for (char32_t c = range.first; c <= range.last; ++c)
            all[c >> 8][(c & 0xFF) >> 6] |= std::uint64_t{1} << (c & 63);
    }
    Bitmap bitmap;
    for (int b = 0; b < BlockCount; ++b) {
        int found = -1;
        for (int k = 0; k < bitmap.used && found < 0; ++k) {
            if (bitmap.blocks[k] == all[b]) found = k;
        }
        if (found < 0) {
            found = bitmap.used < 128 ? bitmap.used++ : 0;  // too many: the assertion below fails
            bitmap.blocks[found] = all[b];
        }
        bitmap.blockOf[b] = static_cast<std::uint8_t>(found);
    }
    return bitmap;
}

inline constexpr Bitmap TheBitmap = BuildBitmap();
static_assert(TheBitmap.used < 128, "room for every kind of block");

}  // namespace attaching_detail

// Whether `c` attaches to the character before it.
constexpr bool Attaches(char32_t c) {
    using namespace attaching_detail;
    if (c >= 0x110000) return false;
    const auto& block = TheBitmap.blocks[TheBitmap.blockOf[c >> 8]];
    return (block[(c & 0xFF) >> 6] >> (c & 63)) & 1;
}

// Whether `c` is one of the combining diacritical marks, U+0300 to U+036F: the marks of
// Greek accents, breathings, diaeresis and iota subscript among them.
constexpr bool IsCombiningDiacritic(char32_t c) { return c >= 0x300 && c <= 0x36F; }

}  // namespace velmora
