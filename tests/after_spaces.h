// What the first half of Clean wrote, keeping LFs, as it leaves Clean (each LF followed by a
// space, by the walks) and then Spaces: where Clean's first half may leave out spaces that
// Spaces would take out, what it writes is held to the walks' after this.
#pragma once

#include <string>

#include "conversion/loops/walks.h"

namespace velmora::testing_texts {

inline std::string AfterSpaces(const std::string& mapped) {
    std::string spread(2 * mapped.size(), '\0'), collapsed(spread.size(), '\0');
    const auto* p = reinterpret_cast<const walk::Byte*>(mapped.data());
    auto* const s = reinterpret_cast<walk::Byte*>(spread.data());
    spread.resize(static_cast<std::size_t>(walk::SpreadBreaks(p, p + mapped.size(), s, '\n', ' ') - s));
    walk::SpacesState spaces;
    auto* const c = reinterpret_cast<walk::Byte*>(collapsed.data());
    collapsed.resize(
        static_cast<std::size_t>(walk::CollapseSpaces(s, s + spread.size(), c, spaces, Breaks::AsTheyAre) - c));
    return collapsed;
}

}  // namespace velmora::testing_texts
