// The walks of Convert, the first half of Clean, Spaces and Clean's last step: one character at
// a time, in portable C++. Every path ends with them: the vector kernels and the byte-pair tables
// hand them what they cannot take themselves. Alone (paths.h, loops::Walks()) they take a text
// that is not UTF-8, and they are the reference that every path is tested against.
//
// Each walk takes [p, end), which begins on a character boundary, writes to `o` (room for
// end - p bytes: no walk writes more than it reads) and returns the end of what it wrote. What a
// walk must know of the text before the piece is carried in its state, so that a text walked
// in pieces gives what it gives walked whole. Bytes that are not UTF-8 go through as
// characters of their own (each maximal ill-formed part is one), so any input is safe.
//
// A walk that folds line breaks takes them of any kind (CR LF, lone CR, lone LF) and writes
// each as one LF: velmora-cli's first operation does, so that the text is read only once.
//
// Convert and the first half of Clean also note, in their state, a part that is not UTF-8:
// velmora-cli's first operation is what finds that its input is not a text.
//
// This header declares functions only: the vector kernels' files include it, and an inline
// function compiled there could stand in for the one compiled for plain x86-64 everywhere. (The
// stage API it takes Breaks and Letters from has inline functions, which no kernel calls.)
#pragma once

#include <cstdint>

#include "conversion/text_stage.h"  // Breaks, Letters

namespace velmora::walk {

using Byte = unsigned char;

// Convert: every table letter as its capital, and the combining diacritical marks (U+0300 …
// U+036F) that follow a letter dropped, also when other attaching characters come between.
struct ConvertState {
    bool afterLetter = false;  // the last character that attached to nothing was a letter, and only
                               // attaching characters followed it
    bool afterCr = false;      // folding: the last byte was a CR, written as an LF (a walk that does
                               // not fold leaves it as it is)
    bool illFormed = false;    // a part that is not UTF-8 has been met
};
Byte* Convert(const Byte* p, const Byte* end, Byte* o, ConvertState& state, Breaks breaks);

// What the first half of Clean last wrote for a character that attaches to nothing.
enum class Before : std::uint8_t {
    Nothing,  // nothing yet, or a line break that stays as it is
    Letter,   // a letter: what attaches to it stays with it
    Blank,    // a space: what attaches to the character it stands for goes with it
};

// The first half of Clean: every table letter, and what attaches to it, as it is; the byte
// `lineBreak` (CR or LF; LF when folding) as it is; any other character, with what attaches to
// it, as one space. After a CR the state is Nothing; after an LF, which Clean follows with a
// space of its own, Blank. With Letters::Capitals it is Convert and that at once: each letter
// as its capital, and the combining diacritical marks that attach to it dropped.
struct CleanState {
    Before before = Before::Nothing;
    bool afterCr = false;
    bool illFormed = false;  // a part that is not UTF-8 has been met
};
Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, CleanState& state,
                Breaks breaks);

// Spaces: every space (U+0020) that follows a space goes.
struct SpacesState {
    bool afterSpace = false;
    bool afterCr = false;
};
Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, SpacesState& state, Breaks breaks);

// Clean's last step: the bytes as they are, and `after` after each byte `lineBreak` (`o` has room
// for twice as many bytes as it is given).
Byte* SpreadBreaks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after);

// Whether [p, end) is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(const Byte* p, const Byte* end);

// The first CR or LF in [p, end), or end.
const Byte* FindLineBreak(const Byte* p, const Byte* end);

}  // namespace velmora::walk
