#include <gtest/gtest.h>

#include <unicode/ustring.h>

#include <random>

#include "conversion/utf8.h"
#include "tests/cpu_paths.h"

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
        {"abcdefghijk\x80", 11},  // a stray continuation byte after the fast path
        {"ab\xC0\x80", 2},        // overlong NUL
        {"ab\xC1\xBF", 2},
        {"\xE0\x80\x80", 0},      // overlong three-byte form
        {"x\xED\xA0\x80", 1},     // a surrogate
        {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0},
        {"ά\xCE", 2},  // cut at the end
        {"ά\xE1\xBC", 2},
        {"ά\xE1\xBC"
         "a",
         2},
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", std::string::npos},
    };
    for (const auto& row : rows) EXPECT_EQ(FindInvalidUtf8(row.text), row.at) << row.text;
}

TEST(Utf8, ReplacesEachMaximalIllFormedPartWithOneQuestionMark) {
    const struct {
        std::string in, out;
    } rows[] = {
        {"ἀβγ", "ἀβγ"},
        {"a\xFF"
         "b",
         "a?b"},
        {"\xE1\xBC", "?"},
        {"\xE1\xBC"
         "a",
         "?a"},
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

// ICU's strict conversion as the independent judge of what is well-formed.
bool IcuAccepts(std::string_view bytes) {
    UChar buffer[16];
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, 16, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return U_SUCCESS(status);
}

// On every path the processor has: the vector paths check UTF-8 blocks at a time.
class Utf8OnEveryPath : public testing_paths::OnEveryPath {};

TEST_P(Utf8OnEveryPath, AgreesWithIcuOnEveryShortSequence) {
    std::string bytes;
    const std::string greek = "ἀρχή λόγος ";  // 21 bytes
    auto agree = [&] {
        const bool valid = FindInvalidUtf8(bytes, Path()) == std::string::npos;
        ASSERT_EQ(valid, IcuAccepts(bytes)) << testing::PrintToString(bytes);
        // Behind ASCII, so that the eight-byte steps run into the sequence, and across the
        // edge of the 32-byte blocks of the vector path, behind Greek and ASCII.
        ASSERT_EQ(FindInvalidUtf8("0123456789" + bytes, Path()) == std::string::npos, valid);
        for (const std::string& before : {greek + "0123456789", greek + "012345678", greek + "01234567890"}) {
            const std::string text = before + bytes + greek + greek;
            ASSERT_EQ(FindInvalidUtf8(text, Path()) == std::string::npos, valid) << testing::PrintToString(text);
        }
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            bytes = {static_cast<char>(a), static_cast<char>(b)};
            agree();
            if (a < 0xE0 || a > 0xF4) continue;
            for (int c = 0; c < 256; ++c) {
                bytes = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                agree();
            }
        }
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> lead(0xF0, 0xF4), any(0x70, 0xC0);
    for (int n = 0; n < 200000; ++n) {
        bytes = {static_cast<char>(lead(random)), static_cast<char>(any(random)), static_cast<char>(any(random)),
                 static_cast<char>(any(random))};
        agree();
    }
}

TEST(Utf8, EveryPathAgreesWithTheWalks) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ 𝔸 ascii text; ";
    for (std::size_t at = 0; at < text.size(); at += 7) {
        for (const char* bad : {"\xFF", "\xE1\xBC", "\xF4\x90\x80\x80"}) {
            const std::string wrong = text.substr(0, at) + bad + text.substr(at);
            const std::size_t walked = FindInvalidUtf8(wrong, loops::Walks());
            for (const loops::Path* const path : loops::AvailablePaths())
                ASSERT_EQ(FindInvalidUtf8(wrong, *path), walked) << at << " " << path->name;
        }
    }
}

TEST_P(Utf8OnEveryPath, FindsTheFirstIllFormedByteInLongTexts) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ 𝔸 ascii text; ";
    ASSERT_EQ(FindInvalidUtf8(text, Path()), std::string::npos);
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // within a character
        for (const char* bad : {"\xFF", "\x80", "\xC0\xAF", "\xE1\xBC", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
            const std::string wrong = text.substr(0, at) + bad + text.substr(at);
            ASSERT_EQ(FindInvalidUtf8(wrong, Path()), at) << at << " " << testing::PrintToString(std::string(bad));
        }
    }
}

INSTANTIATE_ON_EVERY_PATH(Utf8OnEveryPath);

}  // namespace
}  // namespace velmora
