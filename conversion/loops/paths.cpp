#include "conversion/loops/paths.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "conversion/letters.h"
#include "conversion/loops/byte_pairs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(VELMORA_X86_KERNELS)
#include "conversion/loops/x86_kernels.h"
#endif
#if defined(VELMORA_NEON_KERNELS)
#include "conversion/loops/neon_kernels.h"
#endif

namespace velmora::simd {

namespace {

thread_local std::uint64_t blocksForTheWalk = 0;

}  // namespace

// (Declared in x86_kernels.h and neon_kernels.h, for the vector kernels' entry points.)
void NoteBlockForTheWalk();
void NoteBlockForTheWalk() { ++blocksForTheWalk; }

}  // namespace velmora::simd

namespace velmora::loops {

namespace {

using walk::CleanState;
using walk::ConvertState;
using walk::SpacesState;

[[maybe_unused]] constexpr const Byte* TwoByte = letters_detail::TheByteTables.twoByte.data();
[[maybe_unused]] constexpr const Byte* ThreeByte = letters_detail::TheByteTables.threeByte.data();

constexpr Path WalksAlone = {"walks",         walk::Convert,        walk::MapBlanks,
                             walk::MapBlanks, walk::CollapseSpaces, walk::SpreadBreaks,
                             walk::IsUtf8,    walk::FindLineBreak};

// The first CR or LF: sixteen bytes at a time where the processor has SSE2, as every x86-64
// processor has (this file is compiled for the plain instruction set), else the walk's.
const Byte* FindLineBreak(const Byte* p, const Byte* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    return walk::FindLineBreak(p, end);
}

// The byte-pair tables as far as they go, then the walks.
constexpr Path Plain = {
    "plain",
    [](const Byte* p, const Byte* end, Byte* o, ConvertState& state, Breaks breaks) {
        o = pairs::Convert(p, end, o, state, breaks);
        return walk::Convert(p, end, o, state, breaks);
    },
    [](const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, CleanState& state, Breaks breaks) {
        o = pairs::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
        return walk::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
    },
    [](const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, CleanState& state, Breaks breaks) {
        o = pairs::MapBlanks(p, end, o, lineBreak, letters, state, breaks, true);
        return walk::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
    },
    walk::CollapseSpaces,
    // (The C library's search and copy of each line do better here than a loop of ours.)
    walk::SpreadBreaks,
    walk::IsUtf8,
    FindLineBreak,
};

// A path of vector kernels: each kernel as far as it goes in whole blocks, then the walks.
template <auto ConvertKernel, auto MapBlanksKernel, auto CollapseSpacesKernel>
struct Kernels {
    static Byte* Convert(const Byte* p, const Byte* end, Byte* o, ConvertState& state, Breaks breaks) {
        o = ConvertKernel(p, end, o, TwoByte, ThreeByte, state, breaks);
        return walk::Convert(p, end, o, state, breaks);
    }
    static Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, CleanState& state,
                           Breaks breaks) {
        o = MapBlanksKernel(p, end, o, TwoByte, ThreeByte, lineBreak, letters, state, breaks);
        return walk::MapBlanks(p, end, o, lineBreak, letters, state, breaks);
    }
    static Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, SpacesState& state, Breaks breaks) {
        o = CollapseSpacesKernel(p, end, o, state, breaks);
        return walk::CollapseSpaces(p, end, o, state, breaks);
    }
};

#if defined(VELMORA_X86_KERNELS)

using Avx2 = Kernels<simd::ConvertAvx2, simd::MapBlanksAvx2, simd::CollapseSpacesAvx2>;
using Avx512 = Kernels<simd::ConvertAvx512, simd::MapBlanksAvx512, simd::CollapseSpacesAvx512>;

// The vector check as far as it goes, then the walks' check of what is left.
template <const Byte* (*Check)(const Byte*, const Byte*), std::ptrdiff_t Shortest>
bool IsUtf8Checked(const Byte* p, const Byte* end) {
    if (end - p >= Shortest && !(p = Check(p, end))) return false;
    return walk::IsUtf8(p, end);
}

Byte* SpreadBreaksAvx512(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after) {
    // The kernel leaves a block with more than two line breaks to the walk.
    for (;;) {
        o = simd::SpreadBreaksAvx512(p, end, o, lineBreak, after);
        if (end - p < 64) break;
        o = walk::SpreadBreaks(p, p + 64, o, lineBreak, after);
        p += 64;
    }
    return walk::SpreadBreaks(p, end, o, lineBreak, after);
}

bool HasAvx2() { return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"); }

bool HasAvx512() {
    return HasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
}

constexpr Path Avx2Path = {"avx2",
                           Avx2::Convert,
                           Avx2::MapBlanks,
                           Avx2::MapBlanks,
                           Avx2::CollapseSpaces,
                           walk::SpreadBreaks,
                           IsUtf8Checked<simd::CheckUtf8Avx2, 32>,
                           FindLineBreak};
constexpr Path Avx512Path = {"avx512",
                             Avx512::Convert,
                             Avx512::MapBlanks,
                             Avx512::MapBlanks,
                             Avx512::CollapseSpaces,
                             SpreadBreaksAvx512,
                             IsUtf8Checked<simd::CheckUtf8Avx512, 64>,
                             FindLineBreak};

#endif

#if defined(VELMORA_NEON_KERNELS)

using Neon = Kernels<simd::ConvertNeon, simd::MapBlanksNeon, simd::CollapseSpacesNeon>;

constexpr Path NeonPath = {"neon",          Neon::Convert,        Neon::MapBlanks,
                           Neon::MapBlanks, Neon::CollapseSpaces, walk::SpreadBreaks,
                           walk::IsUtf8,    FindLineBreak};

#endif

bool Always() { return true; }

// Every path of this build, from plain to the best, and whether the processor can run it.
struct Row {
    const Path* path;
    bool (*runsHere)();
};

constexpr Row Rows[] = {
    {&Plain, Always},
#if defined(VELMORA_X86_KERNELS)
    {&Avx2Path, HasAvx2},
    {&Avx512Path, HasAvx512},
#endif
#if defined(VELMORA_NEON_KERNELS)
    {&NeonPath, Always},  // every AArch64 processor has NEON
#endif
};

const std::vector<const Path*>& Available() {
    static const std::vector<const Path*> paths = [] {
        std::vector<const Path*> available;
        for (const Row& row : Rows) {
            if (row.runsHere()) available.push_back(row.path);
        }
        return available;
    }();
    return paths;
}

}  // namespace

const Path& Walks() { return WalksAlone; }

std::span<const Path* const> AvailablePaths() { return Available(); }

const Path& BestPath() { return *Available().back(); }

const Path* PathFromEnvironment(std::string* error) {
    const char* const value = std::getenv("VELMORA_CPU");
    if (!value || !*value) return &BestPath();
    for (const Path* const path : Available()) {
        if (path->name == value) return path;
    }
    if (error) {
        constexpr std::string_view Known[] = {"plain", "avx2", "avx512", "neon"};
        bool known = false;
        for (const std::string_view name : Known) known = known || name == value;
        *error = known ? "VELMORA_CPU=" + std::string(value) + ": this processor or build has no " + value + " path"
                       : "VELMORA_CPU=" + std::string(value) + ": not a path (plain, avx2, avx512 or neon)";
    }
    return nullptr;
}

const Path& ChosenPath() {
    static const Path& chosen = [] {
        const Path* const path = PathFromEnvironment();
        return path ? *path : BestPath();
    }();
    return chosen;
}

std::uint64_t BlocksHandedToTheWalk() { return simd::blocksForTheWalk + pairs::BlocksHandedToTheWalk(); }

}  // namespace velmora::loops
