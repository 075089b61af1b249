// Tests that run on every path the processor has (conversion/loops/paths.h), each held to the
// walks alone.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "conversion/loops/paths.h"

namespace velmora::loops {

// A path by its name in the tests' messages.
inline void PrintTo(const Path* path, std::ostream* os) { *os << path->name; }

}  // namespace velmora::loops

namespace velmora::testing_paths {

// A suite whose tests run once on each available path: each test hands its path, Path(), to
// what it runs, so that no test can leave a path behind for another.
class OnEveryPath : public ::testing::TestWithParam<const loops::Path*> {
protected:
    static const loops::Path& Path() { return *GetParam(); }
};

inline std::string PathTestName(const ::testing::TestParamInfo<const loops::Path*>& info) {
    return std::string(info.param->name);
}

}  // namespace velmora::testing_paths

#define INSTANTIATE_ON_EVERY_PATH(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                      \
        Paths, Suite,                                                                                              \
        ::testing::ValuesIn(::velmora::loops::AvailablePaths().begin(), ::velmora::loops::AvailablePaths().end()), \
        ::velmora::testing_paths::PathTestName)
