#include "conversion/kernels.h"

#include "conversion/byte_pairs.h"
#include "conversion/cpu.h"
#include "conversion/letters.h"

#if defined(VELMORA_X86_KERNELS)
#include "conversion/simd.h"
#endif
#if defined(VELMORA_NEON_KERNELS)
#include "conversion/simd_neon.h"
#endif

namespace velmora::simd {

namespace {

thread_local std::uint64_t blocksForTheWalk = 0;

}  // namespace

// (Declared in simd.h and simd_neon.h, for the vector kernels' entry points.)
void NoteBlockForTheWalk();
void NoteBlockForTheWalk() { ++blocksForTheWalk; }

}  // namespace velmora::simd

namespace velmora::kernels {

namespace {

thread_local bool plainOnly = false;

CpuPath Path() { return plainOnly ? CpuPath::Plain : ActivePath(); }

[[maybe_unused]] const Byte* const TwoByte = letters_detail::TheByteTables.twoByte.data();
[[maybe_unused]] const Byte* const ThreeByte = letters_detail::TheByteTables.threeByte.data();

}  // namespace

std::uint64_t BlocksHandedToTheWalk() { return simd::blocksForTheWalk + pairs::BlocksHandedToTheWalk(); }

PlainWalksOnly::PlainWalksOnly(bool on) : before_(plainOnly) { plainOnly = plainOnly || on; }

PlainWalksOnly::~PlainWalksOnly() { plainOnly = before_; }

Byte* Convert(const Byte* p, const Byte* end, Byte* o, walk::ConvertState& state, Breaks breaks) {
    switch (Path()) {
#if defined(VELMORA_X86_KERNELS)
        case CpuPath::Avx512: o = simd::ConvertAvx512(p, end, o, TwoByte, ThreeByte, state, breaks); break;
        case CpuPath::Avx2: o = simd::ConvertAvx2(p, end, o, TwoByte, ThreeByte, state, breaks); break;
#endif
#if defined(VELMORA_NEON_KERNELS)
        case CpuPath::Neon: o = simd::ConvertNeon(p, end, o, TwoByte, ThreeByte, state, breaks); break;
#endif
        case CpuPath::Plain:
            if (!plainOnly) o = pairs::Convert(p, end, o, state, breaks);
            break;
        default: break;
    }
    return walk::Convert(p, end, o, state, breaks);
}

Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, walk::Letters letters, walk::CleanState& state,
                Breaks breaks) {
    switch (Path()) {
#if defined(VELMORA_X86_KERNELS)
        case CpuPath::Avx512:
            o = simd::MapBlanksAvx512(p, end, o, TwoByte, ThreeByte, lineBreak, letters, state, breaks);
            break;
        case CpuPath::Avx2:
            o = simd::MapBlanksAvx2(p, end, o, TwoByte, ThreeByte, lineBreak, letters, state, breaks);
            break;
#endif
#if defined(VELMORA_NEON_KERNELS)
        case CpuPath::Neon:
            o = simd::MapBlanksNeon(p, end, o, TwoByte, ThreeByte, lineBreak, letters, state, breaks);
            break;
#endif
        case CpuPath::Plain:
            if (!plainOnly) o = pairs::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
            break;
        default: break;
    }
    return walk::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
}

Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks) {
    switch (Path()) {
#if defined(VELMORA_X86_KERNELS)
        case CpuPath::Avx512: o = simd::CollapseSpacesAvx512(p, end, o, state, breaks); break;
        case CpuPath::Avx2: o = simd::CollapseSpacesAvx2(p, end, o, state, breaks); break;
#endif
#if defined(VELMORA_NEON_KERNELS)
        case CpuPath::Neon: o = simd::CollapseSpacesNeon(p, end, o, state, breaks); break;
#endif
        default: break;
    }
    return walk::CollapseSpaces(p, end, o, state, breaks);
}

Byte* SpreadBreaks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after) {
#if defined(VELMORA_X86_KERNELS)
    if (Path() == CpuPath::Avx512) {
        // The kernel leaves a block with more than two line breaks to the walk.
        for (;;) {
            o = simd::SpreadBreaksAvx512(p, end, o, lineBreak, after);
            if (end - p < 64) break;
            o = walk::SpreadBreaks(p, p + 64, o, lineBreak, after);
            p += 64;
        }
    }
#endif
    // (Elsewhere the C library's search and copy of each line do better than a loop of ours.)
    return walk::SpreadBreaks(p, end, o, lineBreak, after);
}

}  // namespace velmora::kernels
