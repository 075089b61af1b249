// Random short texts made of the pieces that matter to the operations: table letters,
// Greek that is not in the table, combining marks, spaces, tabs, every kind of line break,
// control characters and characters outside the basic plane.
#pragma once

#include <random>
#include <string>

#include "letters.h"

namespace velmora::testing_texts {

inline std::string RandomText(std::mt19937& random, int maxPieces = 24) {
    static const char* const pieces[] = {
        " ", " ", "  ", "\t", "\r", "\n", "\r\n", "a", "Z", "7", ",", ".", "\u0301", "\u0345", "\u1FBE", "\u0387",
        "\u037E", "\u1FBD", "\u03D0", "\u03F5", "\u00A0", "\uFEFF", "𝔸", "😀", "\x01", "ω", "\u0100", "\u2028",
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
