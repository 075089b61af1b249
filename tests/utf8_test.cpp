#include <gtest/gtest.h>

#include "utf8.h"

namespace velmora {
namespace {

TEST(Utf8, FindsTheFirstIllFormedSequence) {
    const struct {
        std::string text;
        std::size_t at;
    } rows[] = {
        {"", std::string::npos},
        {"plain ASCII text, longer than eight bytes", std::string::npos},
        {"ἐν ἀρχῇ 𝔸 \x7F", std::string::npos},
        {"\xFF", 0},
        {"abcdefghijk\x80", 11},                    // a stray continuation byte after the fast path
        {"ab\xC0\x80", 2},                          // overlong NUL
        {"ab\xC1\xBF", 2},
        {"\xE0\x80\x80", 0},                        // overlong three-byte form
        {"x\xED\xA0\x80", 1},                       // a surrogate
        {"\xF4\x90\x80\x80", 0},                    // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"ά\xCE", 2},                               // cut at the end
        {"ά\xE1\xBC", 2},
        {"ά\xE1\xBC" "a", 2},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", std::string::npos},
    };
    for (const auto& row : rows) EXPECT_EQ(FindInvalidUtf8(row.text), row.at) << row.text;
}

TEST(Utf8, ReplacesEachMaximalIllFormedPartWithOneQuestionMark) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"ἀβγ", "ἀβγ"},
        {"a\xFF" "b", "a?b"},
        {"\xE1\xBC", "?"},
        {"\xE1\xBC" "a", "?a"},
        {"\xE1\x80\xE1\xBC\x80", "?ἀ"},
        {"\x80\x80", "??"},
        {"\xED\xA0\x80", "???"},
        {"\xF0\x9F\x98", "?"},
    };
    for (const auto& row : rows) EXPECT_EQ(ToValidUtf8(row.in), row.out) << row.in;
}

TEST(Utf8, CountsAndFindsCodePoints) {
    const std::string text = "aά𝔸ἀ";
    EXPECT_EQ(CountCodePoints(text), 4u);
    EXPECT_EQ(OffsetOfCodePoint(text, 0), 0u);
    EXPECT_EQ(OffsetOfCodePoint(text, 1), 1u);
    EXPECT_EQ(OffsetOfCodePoint(text, 2), 3u);
    EXPECT_EQ(OffsetOfCodePoint(text, 3), 7u);
    EXPECT_EQ(OffsetOfCodePoint(text, 4), text.size());
    EXPECT_EQ(OffsetOfCodePoint(text, 99), text.size());
    EXPECT_EQ(DecodeUtf8("𝔸"), char32_t{0x1D538});
    EXPECT_EQ(DecodeUtf8("ῼ"), char32_t{0x1FFC});
}

}  // namespace
}  // namespace velmora
