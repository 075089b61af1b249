// The ways of running the inner loops of the text operations, each a table of the same
// operations: the walks alone (walks.h), and the paths: "plain", the walks with the byte-pair
// tables (byte_pairs.h) in portable C++, and the vector paths "avx2", "avx512" and "neon", each
// where the processor has its instructions, whose kernels take whole blocks and leave the rest
// to the walks.
//
// The stages hold the table they run on. The program runs on one path, chosen on first use from
// the environment variable VELMORA_CPU (plain, avx2, avx512 or neon) when it names one this
// processor has, else the best it has; a text that is not UTF-8 goes through the walks alone,
// because the vector kernels and the tables take well-formed UTF-8 for granted. The tests and the
// benchmark hand each path its text themselves.
//
// A new path is one file of kernels and one row in paths.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "conversion/loops/walks.h"

namespace velmora::loops {

using walk::Byte;

// How many bytes more than the piece (or, for spreadBreaks, twice the piece) `o` needs room for:
// a vector step stores whole blocks.
inline constexpr std::size_t Slack = 64;

// Each operation takes [p, end), which begins on a character boundary, and state as the walk of
// the same name does, and returns the end of what it wrote to `o`.
struct Path {
    std::string_view name;
    Byte* (*convert)(const Byte* p, const Byte* end, Byte* o, walk::ConvertState& state, Breaks breaks);
    Byte* (*mapBlanks)(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters,
                       walk::CleanState& state, Breaks breaks);
    // mapBlanks where the text goes on to Spaces next, with LF line breaks (each of which Clean
    // follows with a space): it may leave out a space that would follow a space, as Spaces
    // would. (The plain path does, where it can tell from the byte before; the others are
    // mapBlanks.)
    Byte* (*mapBlanksBeforeSpaces)(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters,
                                   walk::CleanState& state, Breaks breaks);
    Byte* (*collapseSpaces)(const Byte* p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks);
    Byte* (*spreadBreaks)(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after);
    bool (*isUtf8)(const Byte* p, const Byte* end);
    // The first CR or LF in [p, end), or end.
    const Byte* (*findLineBreak)(const Byte* p, const Byte* end);
};

// The walks alone: for text that is not UTF-8, and the reference the paths are held to.
const Path& Walks();

// Every path this build has and this processor can run, plain first and the best last.
std::span<const Path* const> AvailablePaths();

const Path& BestPath();

// The path named by VELMORA_CPU, or the best when it is unset or empty; nothing, with the reason
// in `error`, when it names no path or one that is not available here.
const Path* PathFromEnvironment(std::string* error = nullptr);

// The program's path: VELMORA_CPU's, or the best when it names none that is available. Chosen
// once, on first use.
const Path& ChosenPath();

// How many blocks the vector kernels and the plain path's byte-pair tables have handed to the
// walk on this thread so far: the tests and the benchmark show that they take the texts they
// should by themselves.
std::uint64_t BlocksHandedToTheWalk();

}  // namespace velmora::loops
