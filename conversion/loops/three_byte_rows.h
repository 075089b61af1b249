// Which three-byte characters the block kernels and the byte-pair tables take themselves, and
// which they leave to the walk, by rows: the 64 characters that share a lead byte (E0 …
// EF) and a second byte. A row goes to the walk when one of its characters attaches to the one
// before (attaching.h), when it holds the ohm sign (U+2126, a letter), or when its bytes are no
// UTF-8 (E0 80 … E0 9F, overlong; ED A0 … ED BF, surrogates). Any other three-byte character
// (punctuation, dashes, quotation marks, the signs of critical editions, other scripts) is
// taken whole: Convert copies it, Clean writes one space for it.
//
// The vector kernels look a row up by three tables of 16 bytes, each byte a set of eight
// classes: by the low half of the lead byte, the high half of the second byte, its low half; the
// row goes to the walk when the three share a class. The classes cover every row above, and a
// few more where that saves a class: all of E0 (U+0800 … U+0FFF, the scripts of India and
// their neighbours), E3 (U+3000 … U+3FFF, CJK punctuation and kana) and EA (U+A000 … U+AFFF),
// which Greek text seldom has. A static assertion holds the classes to the rows.
//
// Constants only (no function runs outside a constant expression): the vector kernels' files
// include this, and an inline function compiled there could stand in for the one compiled for plain x86-64.
#pragma once

#include <cstdint>

#include "conversion/attaching.h"

namespace velmora::rows {

using Byte = unsigned char;

// Every row's answer, worked out once from the ranges of attaching.h: bit (second & 0x3F) of
// `walk[lead & 0x0F]` for the row of `lead` (E0 … EF) and `second` (80 … BF).
struct Rows {
    std::uint64_t walk[16];
};

constexpr Rows MakeRows() {
    Rows rows{};
    // The row of code point `c` (from U+0800 up: the three-byte ones; below it, the overlong
    // forms E0 80 … E0 9F).
    auto mark = [&rows](char32_t c) { rows.walk[(c >> 12) & 0x0F] |= std::uint64_t{1} << ((c >> 6) & 0x3F); };
    for (const attaching_detail::Range& range : attaching_detail::Ranges) {
        for (char32_t row = range.first >> 6; row <= range.last >> 6; ++row) {
            if (row >= (0x800 >> 6) && row < (0x10000 >> 6)) mark(row << 6);
        }
    }
    mark(0x2126);                                            // the ohm sign
    for (char32_t c = 0; c < 0x800; c += 64) mark(c);        // E0 80 … E0 9F, overlong
    for (char32_t c = 0xD800; c < 0xE000; c += 64) mark(c);  // ED A0 … ED BF, surrogates
    return rows;
}

inline constexpr Rows TheRows = MakeRows();

// Whether the row of `lead` (E0 … EF) and `second` (80 … BF) must go to the walk.
constexpr bool ForTheWalk(Byte lead, Byte second) { return (TheRows.walk[lead & 0x0F] >> (second & 0x3F)) & 1; }

// By lead byte, the rows of its characters that the walk must take, bit (second & 0x3F) for
// the row of each second byte: all of them for the leads from D2 to DF (two-byte characters
// past U+047F, which the kernels leave to the walk), from F0 up, and C0 and C1 (which no UTF-8
// has); none for the other leads below D2.
struct LeadRows {
    std::uint64_t walk[256];
};

constexpr LeadRows MakeLeadRows() {
    LeadRows l{};
    for (int b = 0xD2; b < 256; ++b) l.walk[b] = b >= 0xE0 && b <= 0xEF ? TheRows.walk[b & 0x0F] : ~std::uint64_t{0};
    l.walk[0xC0] = l.walk[0xC1] = ~std::uint64_t{0};
    return l;
}

inline constexpr LeadRows TheLeadRows = MakeLeadRows();

// The three tables: `lead` by lead & 0x0F, `high` by second >> 4 (8 … B), `low` by second & 0x0F.
struct Classes {
    Byte lead[16], high[16], low[16];
    Byte second[64];  // high and low at once, by second & 0x3F
};

constexpr Classes MakeClasses() {
    // Each class: leads, the high halves (of 8 … B) and the low halves of the second byte it holds.
    struct Class {
        std::uint16_t leads;
        std::uint8_t highs;
        std::uint16_t lows;
    };
    constexpr std::uint16_t AllLows = 0xFFFF;
    constexpr Class Taken[8] = {
        {1 << 0x0 | 1 << 0x3 | 1 << 0xA, 0xF, AllLows},  // E0, E3, EA whole
        {1 << 0x1, 0x7, AllLows},                        // E1 80 … E1 AF
        {1 << 0x1, 0x8, 0x00FF},                         // E1 B0 … E1 B7
        {1 << 0x2, 0x1, 1 << 3 | 1 << 4},                // E2 83, E2 84
        {1 << 0x2, 0x8, 1 << 3 | 1 << 5 | 1 << 7},       // E2 B3, E2 B5, E2 B7
        {1 << 0xD, 0xC, AllLows},                        // ED A0 … ED BF
        {1 << 0xF, 0x4, 1 << 0xC},                       // EF AC
        {1 << 0xF, 0x8, 1 << 0x8},                       // EF B8
    };
    Classes c{};
    for (int k = 0; k < 8; ++k) {
        for (int i = 0; i < 16; ++i) {
            if (Taken[k].leads >> i & 1) c.lead[i] |= Byte(1 << k);
            if (Taken[k].lows >> i & 1) c.low[i] |= Byte(1 << k);
            if (i >= 8 && i < 12 && (Taken[k].highs >> (i - 8) & 1)) c.high[i] |= Byte(1 << k);
        }
    }
    for (int i = 0; i < 64; ++i) c.second[i] = c.high[8 + (i >> 4)] & c.low[i & 15];
    return c;
}

inline constexpr Classes TheClasses = MakeClasses();

// Whether the classes send the row of `lead` and `second` to the walk.
constexpr bool ClassesForTheWalk(Byte lead, Byte second) {
    return (TheClasses.lead[lead & 0x0F] & TheClasses.second[second & 0x3F]) != 0;
}

constexpr bool ClassesCoverTheRows() {
    for (int lead = 0xE0; lead <= 0xEF; ++lead) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            if (ForTheWalk(Byte(lead), Byte(second)) && !ClassesForTheWalk(Byte(lead), Byte(second))) return false;
        }
    }
    return true;
}
static_assert(ClassesCoverTheRows(), "every row that the walk must take is in a class");

}  // namespace velmora::rows
