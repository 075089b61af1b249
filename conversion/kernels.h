// The inner loops of the text operations on the path in use (cpu.h): the vector kernels where
// the path has them, the plain walks for the rest. Arguments and state as in walks.h, but `o`
// needs room for Slack bytes more than the piece: a vector step stores whole blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "conversion/walks.h"

namespace velmora::kernels {

using walk::Breaks;
using walk::Byte;

inline constexpr std::size_t Slack = 64;

// The vector kernels take well-formed UTF-8 for granted; bytes that are not go through the
// plain walks, which copy each stray part as a character of its own. While one of these lives
// with `on` true, this thread's operations use the plain walks only.
class PlainWalksOnly {
public:
    explicit PlainWalksOnly(bool on);
    ~PlainWalksOnly();
    PlainWalksOnly(const PlainWalksOnly&) = delete;
    PlainWalksOnly& operator=(const PlainWalksOnly&) = delete;

private:
    bool before_;
};

// How many blocks the vector kernels and the plain path's byte-pair tables have handed to the
// plain walk on this thread so far: the tests and the benchmark show that they take the texts
// they should by themselves.
std::uint64_t BlocksHandedToTheWalk();

Byte* Convert(const Byte* p, const Byte* end, Byte* o, walk::ConvertState& state, Breaks breaks);
Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, walk::Letters letters, walk::CleanState& state,
                Breaks breaks);
Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks);
// `o` needs room for twice the piece and Slack bytes more.
Byte* SpreadBreaks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after);

}  // namespace velmora::kernels
