// Random short texts made of the pieces that matter to the operations: table letters,
// Greek that is not in the table, letters written apart from their accents, combining marks
// and other characters that attach to the one before them, spaces, tabs, every kind of line
// break, control characters, printed punctuation and characters outside the basic plane.
#pragma once

#include <random>
#include <string>
#include <string_view>

#include "conversion/letters.h"

namespace velmora::testing_texts {

// Characters that every path takes by itself, without the walk: the punctuation of printed
// Greek (elision, dashes, quotation marks of both kinds, the ellipsis, the crux, the signs of a
// critical apparatus, the middle dot and the ano teleia), and three-byte characters of any lead
// next to the rows that go to the walk (three_byte_rows.h).
inline constexpr std::string_view EditionCharacters[] = {
    "\u2019", "\u2018", "\u201C", "\u201D", "\u00AB", "\u00BB", "\u2013", "\u2014", "\u2026",
    "\u2020", "\u2E00", "\u2E01", "\u2E02", "\u2E03", "\u2E04", "\u2E05", "\u27E6", "\u27E7",
    "\u00B7", "\u0387", "\u2000", "\u20BF", "\u2140", "\u2CBF", "\u2D00", "\u2E80", "\u1E00",
    "\u1EFF", "\u4E00", "\uD7FF", "\uE000", "\uFAFF", "\uFB40", "\uFDFF", "\uFE40",
};

// Three-byte characters that one path or another leaves to the walk: they attach to the
// character before, or share a row or a class with one that does, or are the ohm sign; or
// their second byte is BC … BF after a lead other than E1 (the byte-pair tables). Among them,
// marks of E1 rows whose second byte has the bit pattern of the rows of punctuation that the
// AVX2 blocks take whole after E2 (E1 80, A0, A8, B0).
inline constexpr std::string_view OtherThreeByte[] = {
    "\u20D0", "\u20C0", "\u2126", "\u2CEF", "\u2DE0", "\u302A", "\u3099", "\uA66F",
    "\uFE20", "\uFB1E", "\u0800", "\u1D00", "\u1DBF", "\u3000", "\uA000", "\u2F00",
    "\u2FFF", "\uFF01", "\uFFFD", "\uFFFF", "\u102B", "\u180B", "\u1A17", "\u1C24",
};

inline std::string RandomText(std::mt19937& random, int maxPieces = 24) {
    static const char* const pieces[] = {
        " ",
        " ",
        "  ",
        "\t",
        "\r",
        "\n",
        "\r\n",
        "a",
        "Z",
        "7",
        ",",
        ".",
        "\u0387",
        "\u037E",
        "\u1FBD",
        "\u2126",
        "\u2126\u0301",
        "\u00A0",
        "\uFEFF",
        "𝔸",
        "😀",
        "\x01",
        "\u0100",
        "\u2028",
        "\u03DD",
        "\u0374",
        "\u0385",
        "\u1FEE",
        // Greek written apart: letters with their accents as marks after them.
        "\u03B1\u0313\u0301",
        "\u03C9\u0342\u0345",
        "\u0395\u0314",
        "\u03B9\u0308\u0300",
        "\u03C5\u0306",
        "\u03D2\u0301",
        // Marks alone, in any order, and other characters that attach: the grapheme joiner, a
        // mark from another block, Hangul vowels and finals, the kana voicing mark, Hebrew points.
        "\u0301",
        "\u0313",
        "\u0345",
        "\u0342",
        "\u0308",
        "\u0304",
        "\u0300\u0301",
        "\u0345\u0301",
        "\u034F",
        "\u1DC0",
        "\u1DCE",
        "\u20D7",
        "\u1161",
        "\u11A8",
        "\u3099",
        "\u05B4",
        // Others' letters, whole and written apart: Latin, Hangul, kana, Cyrillic.
        "e\u0301",
        "\u00E9",
        "\u1100",
        "\uAC01",
        "\u304B",
        "\u0438\u0306",
        "\u05D9",
        "\u0F43",
        "\u0F42\u0FB7",
        // Printed punctuation, and a mark after it (which attaches to it).
        "\u2019",
        "\u2014",
        "\u00AB",
        "\u2E02",
        "\u2E03",
        "\u27E6",
        "\u2020",
        "\u2026",
        "\u2019\u0301",
        "\u2E00\u0313",
        "\u2F00",
        "\uFF01",
    };
    std::uniform_int_distribution<int> length(0, maxPieces), piece(0, std::size(pieces) - 1), coin(0, 2),
        letter(1, LetterCount);
    std::string text;
    for (int n = length(random); n > 0; --n) {
        text += coin(random) == 0 ? std::string(AccentedLetters[letter(random)]) : pieces[piece(random)];
    }
    return text;
}

}  // namespace velmora::testing_texts
