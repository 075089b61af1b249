// The kernels for the vector unit of AArch64 (NEON, which every AArch64 processor has), as the
// x86-64 kernels in x86_kernels.h: 64 bytes at a time, the rest left to the walks.
#pragma once

#include "conversion/loops/walks.h"

namespace velmora::simd {

using walk::Byte;

Byte* ConvertNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                  walk::ConvertState& state, Breaks breaks);
Byte* MapBlanksNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    Byte lineBreak, Letters letters, walk::CleanState& state, Breaks breaks);
Byte* CollapseSpacesNeon(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks);

// Counts a block that an entry point hands to the walk (paths.h).
void NoteBlockForTheWalk();

}  // namespace velmora::simd
