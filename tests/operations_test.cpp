#include <gtest/gtest.h>

#include <random>

#include "literal_operations.h"
#include "memory_text_area.h"
#include "text_area_contract.h"
#include "random_text.h"
#include "simd.h"
#include "text_operations.h"

namespace velmora {
namespace {

using contract::HoldExactly;

struct Row {
    const char* in;
    const char* out;
};

std::string ConvertOf(std::string_view text) {
    MemoryTextArea input, output;
    HoldExactly(input, text);
    output.WriteText("old output");
    ConvertText(input, output);
    return output.ReadText();
}

std::string CleanOf(std::string_view text) {
    MemoryTextArea output;
    HoldExactly(output, text);
    CleanText(output);
    return output.ReadText();
}

std::string SpacesOf(std::string_view text) {
    MemoryTextArea output;
    HoldExactly(output, text);
    CollapseSpaces(output);
    return output.ReadText();
}

TEST(Convert, Examples) {
    const Row rows[] = {
        {"", ""},
        {"Καλημέρα σας!", "ΚΑΛΗΜΕΡΑ ΣΑΣ!"},
        {"ἐν ἀρχῇ ἦν ὁ λόγος", "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ"},
        {"τῷ λόγῳ", "ΤΩ ΛΟΓΩ"},                        // ῷ out of order in the table, ῳ appended to it
        {"ῲ ῴ Ὸ Ό Ὼ Ώ ῼ", "Ω Ω Ο Ο Ω Ω Ω"},
        {"α\u0301", "Α\u0301"},                         // a combining mark passes unchanged
        {"\u1FEB\u1FEC", "ΥΡ"},
        {"ΐΰϊϋΪΫ ῒῢ", "ΙΥΙΥΙΥ ΙΥ"},
        {"ϐϑϕϖϰϱϲϵ ϙϛ ᾿ ῾ · ;", "ϐϑϕϖϰϱϲϵ ϙϛ ᾿ ῾ · ;"},  // symbols, archaic letters, marks
        {"ᾼ\u1FBE", "Α\u1FBE"},
        {"Latin 123, tab\t!", "Latin 123, tab\t!"},
        {"ἀ\r\nβ\r\nγ", "Α\r\nΒ\r\nΓ"},
        {"ἀ\nβ\rγ", "Α\r\nΒ\r\nΓ"},                     // lone breaks are normalised before converting
        {"ἀ\rὸ\nῦ", "Α\r\nΟ\r\nΥ"},
        {"𝔸ά😀ώ", "𝔸Α😀Ω"},
    };
    for (const Row& row : rows) EXPECT_EQ(ConvertOf(row.in), row.out) << row.in;
}

TEST(Convert, EmptyInputEmptiesTheOutput) {
    MemoryTextArea input, output;
    output.WriteText("ΑΒΓ");
    ConvertText(input, output);
    EXPECT_EQ(output.ReadText(), "");
}

TEST(Convert, KeepsTheInputAsItIs) {
    MemoryTextArea input, output;
    HoldExactly(input, "ἀ\nβ");
    ConvertText(input, output);
    EXPECT_EQ(input.ReadText(), "ἀ\nβ");
}

TEST(Convert, EveryTableLetterBecomesItsCapital) {
    std::string text, capitals;
    for (int k = 1; k <= LetterCount; ++k) {
        text += AccentedLetters[k];
        capitals += UncialLetters[k];
    }
    EXPECT_EQ(Converted(text), capitals);
}

TEST(Clean, Examples) {
    const Row rows[] = {
        {"ΕΝ ΑΡΧΗ, ΗΝ!", "ΕΝ ΑΡΧΗ  ΗΝ"},
        {"Latin 123 !?", ""},
        {"", ""},
        {"ΑΒ\r\nΓΔ", "ΑΒ\r\n ΓΔ"},
        {"ἀρχή.", "ἀρχή"},                              // cleaning does not convert
        {"  \t\r\n ΑΒ \r\n", "ΑΒ"},
        {"Α\rΒ", "Α\r\nΒ"},                               // a lone CR stays a line break
        {"Α\nΒ", "Α Β"},                                  // a lone LF is only a character
        {"Α\r\n\r\nΒ", "Α\r\n \r\n Β"},
        {"α\u0301β", "α β"},
        {"Ω·Ω;Ω\u1FBEΩ", "Ω Ω Ω Ω"},
        {"Α😀Β", "Α Β"},
        {"λόγῳ,", "λόγῳ"},
    };
    for (const Row& row : rows) EXPECT_EQ(CleanOf(row.in), row.out) << row.in;
}

TEST(Spaces, Examples) {
    const Row rows[] = {
        {"Α  Β     Γ", "Α Β Γ"},
        {"Α Β Γ", "Α Β Γ"},
        {"  ", " "},
        {" Α\r\n Β", " Α\r\n Β"},
        {"Α \t  Β", "Α \t Β"},
        {"Α\u00A0\u00A0Β", "Α\u00A0\u00A0Β"},
        {"Α  \r  \nΒ", "Α \r\n \r\nΒ"},                  // line breaks are normalised on writing
    };
    for (const Row& row : rows) EXPECT_EQ(SpacesOf(row.in), row.out) << row.in;
}

TEST(Operations, CleanThenSpacesOfThePassage) {
    MemoryTextArea input, output;
    input.WriteText("ἐν ἀρχῇ ἦν ὁ λόγος,\nκαὶ ὁ λόγος ἦν πρὸς τὸν θεόν.");
    ConvertText(input, output);
    CleanText(output);
    CollapseSpaces(output);
    EXPECT_EQ(output.ReadText(), "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ \r\n ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ");
}

// Convert, Clean and Spaces of `text` give what the literal walk gives.
void ExpectAgreesWithTheLiteralWalk(const std::string& text) {
    SCOPED_TRACE(text);
    MemoryTextArea input, fast, slow;
    HoldExactly(input, text);
    ConvertText(input, fast);
    literal::ConvertText(input, slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Convert";

    HoldExactly(fast, text);
    HoldExactly(slow, text);
    CleanText(fast);
    literal::CleanText(slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Clean";

    HoldExactly(fast, text);
    HoldExactly(slow, text);
    CollapseSpaces(fast);
    literal::CollapseSpaces(slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Spaces";
}

TEST(Operations, AgreeWithTheLiteralWalkOnGeneratedTexts) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000 && !HasFatalFailure(); ++round) ExpectAgreesWithTheLiteralWalk(testing_texts::RandomText(random));
}

// Long enough for the vector paths, which take 64 bytes at a time; and the same without them.
class LongTexts : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { simd::VectorsAllowed() = GetParam(); }
    void TearDown() override { simd::VectorsAllowed() = true; }
};

TEST_P(LongTexts, AgreeWithTheLiteralWalk) {
    std::mt19937 random(2718);
    for (int round = 0; round < 40 && !HasFatalFailure(); ++round) ExpectAgreesWithTheLiteralWalk(testing_texts::RandomText(random, 600));
}

// Every table letter, and the characters next to them in the code, at every offset from
// the edge of a 64-byte block.
TEST_P(LongTexts, ConvertEveryLetterAtEveryPlaceOfABlock) {
    std::string letters, capitals, cleaned;
    for (int k = 1; k <= LetterCount; ++k) {
        // Each followed by a koronis and an ano teleia: Greek that is no letter.
        letters += std::string(AccentedLetters[k]) + "\u1FBD\u0387";
        capitals += std::string(UncialLetters[k]) + "\u1FBD\u0387";
        cleaned += std::string(AccentedLetters[k]) + (k < LetterCount ? "  " : "");
    }
    for (std::size_t shift = 0; shift < 64; ++shift) {
        const std::string pad(shift, 'x');
        ASSERT_EQ(Converted(pad + letters + pad), pad + capitals + pad) << shift;
        ASSERT_EQ(Cleaned(pad + letters + pad), cleaned) << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(VectorsOrNot, LongTexts, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Vectors" : "Plain"; });

TEST(Operations, CopyStrayBytesOnTextsThatAreNotUtf8) {
    const struct {
        std::string in, converted, cleaned;
    } rows[] = {
        {"\xCE", "\xCE", ""},
        {"\xE1\xBC", "\xE1\xBC", ""},
        {"\xCE\x41", "\xCE\x41", ""},
        {"\xE1\xBC\x41ά", "\xE1\xBC\x41Α", "ά"},
        {"\x80\x80ά", "\x80\x80Α", "ά"},
        {"ά\xF0\x9F", "Α\xF0\x9F", "ά"},
        {"Α\xFFΒ", "Α\xFFΒ", "Α Β"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Converted(row.in), row.converted) << row.in;
        EXPECT_EQ(Cleaned(row.in), row.cleaned) << row.in;
        EXPECT_EQ(SpacesCollapsed(row.in), row.in);
    }
}

}  // namespace
}  // namespace velmora
