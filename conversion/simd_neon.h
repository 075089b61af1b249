// The kernels for the vector unit of AArch64 (NEON, which every AArch64 processor has), as the
// x86-64 kernels in simd.h: 64 bytes at a time, the rest left to the plain walks.
#pragma once

#include "conversion/walks.h"

namespace velmora::simd {

using walk::Byte;

Byte* ConvertNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                  walk::ConvertState& state, walk::Breaks breaks);
Byte* MapBlanksNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    Byte lineBreak, walk::Letters letters, walk::CleanState& state, walk::Breaks breaks);
Byte* CollapseSpacesNeon(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, walk::Breaks breaks);

// Counts a block that an entry point hands to the plain walk (kernels.h).
void NoteBlockForTheWalk();

}  // namespace velmora::simd
