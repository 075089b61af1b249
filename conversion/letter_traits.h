// What the styles need to know of each table letter beyond its bare capital: whether it is a
// vowel, and which marks it carries precomposed (an accent, the diaeresis, the iota subscript),
// and the capital that modern Greek typesetting gives it where that is not the bare one (the
// lunate sigma stays lunate, the upsilon with hook and the capital theta symbol stay what they
// are). The marks follow from the letters' canonical decompositions, which the tests compare
// with ICU's.
#pragma once

#include <array>
#include <cstdint>

#include "conversion/letters.h"

namespace velmora {

struct LetterTraits {
    enum : std::uint8_t {
        Vowel = 1,         // α ε η ι ο υ ω in any form
        Accent = 2,        // acute (tonos, oxia), grave (varia) or circumflex (perispomeni)
        Dialytika = 4,     // the diaeresis
        Ypogegrammeni = 8  // the iota subscript (or, on a capital, written beside it)
    };
    char32_t capital = 0;  // the bare capital; 0 for a character that is not a table letter
    char32_t modern = 0;   // the capital of modern typesetting
    std::uint8_t marks = 0;

    constexpr bool Has(std::uint8_t mark) const { return (marks & mark) != 0; }
};

namespace letter_traits_detail {

constexpr bool IsVowelCapital(char32_t c) {
    return c == 0x391 || c == 0x395 || c == 0x397 || c == 0x399 || c == 0x39F || c == 0x3A5 || c == 0x3A9;
}

// The marks written on `c`, a table letter, as its canonical decomposition has them.
constexpr std::uint8_t MarksOf(char32_t c) {
    using T = LetterTraits;
    switch (c) {
        case 0x0386:
        case 0x0388:
        case 0x0389:
        case 0x038A:
        case 0x038C:
        case 0x038E:
        case 0x038F:
        case 0x03AC:
        case 0x03AD:
        case 0x03AE:
        case 0x03AF:
        case 0x03CC:
        case 0x03CD:
        case 0x03CE:
        case 0x03D3: return T::Accent;
        case 0x0390:
        case 0x03B0: return T::Accent | T::Dialytika;
        case 0x03AA:
        case 0x03AB:
        case 0x03CA:
        case 0x03CB:
        case 0x03D4: return T::Dialytika;
        default: break;
    }
    if (c < 0x1F00) return 0;
    if (c < 0x1F70) return (c & 7) >= 2 ? T::Accent : 0;  // breathing, then grave, acute, circumflex
    if (c < 0x1F80) return T::Accent;                     // grave and acute alone
    if (c < 0x1FB0) return T::Ypogegrammeni | ((c & 7) >= 2 ? T::Accent : 0);
    switch (c) {
        case 0x1FB3:
        case 0x1FBC:
        case 0x1FC3:
        case 0x1FCC:
        case 0x1FF3:
        case 0x1FFC: return T::Ypogegrammeni;
        case 0x1FB2:
        case 0x1FB4:
        case 0x1FB7:
        case 0x1FC2:
        case 0x1FC4:
        case 0x1FC7:
        case 0x1FF2:
        case 0x1FF4:
        case 0x1FF7: return T::Ypogegrammeni | T::Accent;
        case 0x1FB6:
        case 0x1FBA:
        case 0x1FBB:
        case 0x1FC6:
        case 0x1FC8:
        case 0x1FC9:
        case 0x1FCA:
        case 0x1FCB:
        case 0x1FD6:
        case 0x1FDA:
        case 0x1FDB:
        case 0x1FE6:
        case 0x1FEA:
        case 0x1FEB:
        case 0x1FF6:
        case 0x1FF8:
        case 0x1FF9:
        case 0x1FFA:
        case 0x1FFB: return T::Accent;
        case 0x1FD2:
        case 0x1FD3:
        case 0x1FD7:
        case 0x1FE2:
        case 0x1FE3:
        case 0x1FE7: return T::Accent | T::Dialytika;
        default: return 0;  // short and long marks, the breathing on rho, the prosgegrammeni alone
    }
}

// The capital of modern typesetting where it is not the bare one.
constexpr char32_t ModernCapital(char32_t c, char32_t bare) {
    switch (c) {
        case 0x03F2:
        case 0x03F9: return 0x03F9;  // lunate sigma
        case 0x03D2:
        case 0x03D3:
        case 0x03D4: return 0x03D2;  // upsilon with hook
        case 0x03F4: return 0x03F4;  // capital theta symbol
        default: return bare;
    }
}

constexpr LetterTraits Of(char32_t c) {
    const int k = FindLetter(c);
    if (!k) return {};
    const char32_t capital = UncialLetters.CodePoint(k);
    const char32_t modern = ModernCapital(c, capital);
    LetterTraits traits{capital, modern, MarksOf(c)};
    // The upsilon with hook is no vowel to the modern rule: an accent on it makes no hiatus.
    if (IsVowelCapital(capital) && modern == capital) traits.marks |= LetterTraits::Vowel;
    return traits;
}

struct Table {
    std::array<LetterTraits, 0x90> greek{};      // U+0370 … U+03FF
    std::array<LetterTraits, 0x100> extended{};  // U+1F00 … U+1FFF
};

constexpr Table Build() {
    Table table;
    for (char32_t c = 0x370; c < 0x400; ++c) table.greek[c - 0x370] = Of(c);
    for (char32_t c = 0x1F00; c < 0x2000; ++c) table.extended[c - 0x1F00] = Of(c);
    return table;
}

inline constexpr Table TheTable = Build();

}  // namespace letter_traits_detail

// The traits of `c`: a table letter, or the ohm sign, which Convert takes for Ω; empty traits
// (capital 0) for any other character.
constexpr LetterTraits TraitsOf(char32_t c) {
    using namespace letter_traits_detail;
    if (c >= 0x370 && c < 0x400) return TheTable.greek[c - 0x370];
    if (c >= 0x1F00 && c < 0x2000) return TheTable.extended[c - 0x1F00];
    if (c == 0x2126) return {0x3A9, 0x3A9, LetterTraits::Vowel};
    return {};
}

}  // namespace velmora
