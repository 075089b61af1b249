#include <gtest/gtest.h>

#include "conversion/memory_text_area.h"
#include "tests/text_area_contract.h"

namespace velmora {
namespace {

class MemoryTextAreaContract : public testing::TestWithParam<contract::Case> {};

TEST_P(MemoryTextAreaContract, Holds) {
    MemoryTextArea area;
    contract::Check check;
    GetParam().run(area, check);
    EXPECT_TRUE(check.Failures().empty()) << check.Report();
}

INSTANTIATE_TEST_SUITE_P(Cases, MemoryTextAreaContract, testing::ValuesIn(contract::Cases()),
                         [](const testing::TestParamInfo<contract::Case>& info) { return info.param.name; });

}  // namespace
}  // namespace velmora
