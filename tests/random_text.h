// Random short texts made of the pieces that matter to the operations: table letters,
// Greek that is not in the table, letters written apart from their accents, combining marks
// and other characters that attach to the one before them, spaces, tabs, every kind of line
// break, control characters and characters outside the basic plane.
#pragma once

#include <random>
#include <string>

#include "conversion/letters.h"

namespace velmora::testing_texts {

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
