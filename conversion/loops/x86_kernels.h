// Kernels for the vector units of x86-64 processors, each in a file of its own compiled for
// its instruction set, called only where the processor has it (see paths.h). They go as far
// as they can in whole blocks and leave the rest to the caller, which finishes with the walks;
// their state is the walks' state.
//
// Declarations only: an inline function here, compiled in a kernel's file, could stand in for
// the one compiled for plain x86-64 everywhere.
#pragma once

#include "conversion/loops/walks.h"

namespace velmora::simd {

using walk::Before;
using walk::Byte;

// Checks [p, end), at least 32 bytes, 32 at a time. Returns nullptr when it found
// something ill-formed; else how far it checked: up to the start of a character cut at
// the end of what it saw, from where the caller checks on.
const Byte* CheckUtf8Avx2(const Byte* p, const Byte* end);

// The letter tables of these kernels: for a two-byte letter [((lead & 1) << 6) | (second &
// 0x3F)], for a three-byte letter 0xE1 b1 b2 [((b1 & 3) << 6) | (b2 & 0x3F)], the second byte
// of the capital (whose first is 0xCE), or 0 for no letter.
//
// Each goes 64 bytes at a time from `p`, which must start a character, while 64 bytes are
// left, taking from each block the characters that start in it up to the last one that may
// run past it; a block with a character that needs a closer look (an attaching character
// outside the combining diacritical marks, say) goes through the walk. They write to
// `o`, which needs room for 64 bytes more than they take, leave `p` at the start of the first
// character not taken, and return the end of what they wrote. They expect well-formed UTF-8;
// on other bytes they stay within bounds.

// Convert, as walk::Convert.
Byte* ConvertAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    walk::ConvertState& state, Breaks breaks);
Byte* ConvertAvx2(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                  walk::ConvertState& state, Breaks breaks);

// The first half of Clean, as walk::MapBlanks.
Byte* MapBlanksAvx512(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                      Byte lineBreak, Letters letters, walk::CleanState& state, Breaks breaks);
Byte* MapBlanksAvx2(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    Byte lineBreak, Letters letters, walk::CleanState& state, Breaks breaks);

// Spaces, as walk::CollapseSpaces.
Byte* CollapseSpacesAvx512(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks);
Byte* CollapseSpacesAvx2(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks);

// Line breaks spread, as walk::SpreadBreaks, while 64 bytes are left, up to a block with more
// than two. Writes up to three bytes past its output, within the room of twice the input.
Byte* SpreadBreaksAvx512(const Byte*& p, const Byte* end, Byte* o, Byte lineBreak, Byte after);

// Counts a block that an entry point hands to the walk (paths.h).
void NoteBlockForTheWalk();

// UTF-8 validation 64 bytes at a time, as CheckUtf8Avx2.
const Byte* CheckUtf8Avx512(const Byte* p, const Byte* end);

}  // namespace velmora::simd
