// Tests that run on every code path the processor has (cpu.h), each held to the plain one.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "conversion/cpu.h"

namespace velmora::testing_paths {

// Runs on `path` while it lives, then on the path that ran before.
class UsingPath {
public:
    explicit UsingPath(CpuPath path) : before_(ActivePath()) { EXPECT_TRUE(UsePath(path)) << PathName(path); }
    ~UsingPath() { UsePath(before_); }
    UsingPath(const UsingPath&) = delete;
    UsingPath& operator=(const UsingPath&) = delete;

private:
    CpuPath before_;
};

// A suite whose tests run once on each available path, and leave the path that ran before
// (the one VELMORA_CPU picked, say) to the tests after them.
class OnEveryPath : public ::testing::TestWithParam<CpuPath> {
protected:
    void SetUp() override {
        before_ = ActivePath();
        ASSERT_TRUE(UsePath(GetParam())) << PathName(GetParam());
    }
    void TearDown() override { UsePath(before_); }

private:
    CpuPath before_ = CpuPath::Plain;
};

inline std::string PathTestName(const ::testing::TestParamInfo<CpuPath>& info) {
    return std::string(PathName(info.param));
}

}  // namespace velmora::testing_paths

#define INSTANTIATE_ON_EVERY_PATH(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                      \
        Paths, Suite, ::testing::ValuesIn(::velmora::AvailablePaths().begin(), ::velmora::AvailablePaths().end()), \
        ::velmora::testing_paths::PathTestName)
