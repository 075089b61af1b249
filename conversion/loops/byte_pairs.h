// Convert and the first half of Clean on the plain path, for long texts: a byte at a time,
// without a branch. Each byte and the one before it index a table that says what to write
// there: a two-byte character from its lead and its last byte, a three-byte letter of the
// Greek Extended block from its last two bytes (its lead is always E1), any other three-byte
// character from its first two bytes and its last two, ASCII from itself. The text's UTF-8 is
// checked a word at a time alongside. What a table does not take (a combining mark or any other
// character that attaches, a three-byte character of a row that three_byte_rows.h leaves to the
// walk or with a second byte BC … BF after a lead other than E1, any character of four bytes,
// bytes that are not UTF-8) sends its block of 64 bytes to the walk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/loops/walks.h"

namespace velmora::pairs {

using walk::Byte;

// Texts shorter than this go to the walk: the tables are made the first time they are needed.
inline constexpr std::size_t ShortestText = 16 * 1024;

// Convert, as walk::Convert, on [p, end), which begins on a character boundary, as far as it can
// go in whole blocks: leaves `p` at the start of the first character it did not take, with
// `state` as it stands there, and returns the end of what it wrote. `o` needs room for 4 bytes
// more than the piece. Does nothing on a text shorter than ShortestText.
Byte* Convert(const Byte*& p, const Byte* end, Byte* o, walk::ConvertState& state, Breaks breaks);

// The first half of Clean, as walk::MapBlanks, in the same way. With `spacesNext` (the text goes
// on to Spaces), keeping LFs, it leaves out the space of an ASCII character after an ASCII
// character: what that one wrote ends in a space (or is a line break, which Clean follows with
// one), so Spaces would take this space out anyway. English then leaves one space for each run
// of words, not one for each of their letters.
Byte* MapBlanks(const Byte*& p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, walk::CleanState& state,
                Breaks breaks, bool spacesNext = false);

// How many blocks this thread has handed to the walk so far (the benchmark and the tests show
// that the table takes the texts it should).
std::uint64_t BlocksHandedToTheWalk();

}  // namespace velmora::pairs
