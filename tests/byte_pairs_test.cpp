// The plain path's tables (byte_pairs.h) against the walks, which they must match byte for
// byte, with the walk's state after them, in Convert and the first half of Clean; and the
// blocks they must take by themselves.
#include "conversion/loops/byte_pairs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/loops/walks.h"
#include "tests/after_spaces.h"
#include "tests/random_text.h"

namespace velmora {
namespace {

using walk::Byte;

// Convert, or the first half of Clean, with line breaks folded or as they are.
struct Operation {
    bool clean = false;
    Breaks breaks = Breaks::Fold;
    Byte lineBreak = '\n';  // Clean's, when it does not fold
    Letters letters = Letters::AsTheyAre;
    bool spacesNext = false;  // (Clean keeping LFs) Spaces follows: the table may leave out spaces that Spaces would

    std::string Name() const {
        std::string name = clean ? "clean" : "convert";
        if (breaks == Breaks::Fold) name += ", folding";
        if (clean) name += lineBreak == '\r' ? ", keeping CRs" : ", keeping LFs";
        if (clean && letters == Letters::Capitals) name += ", as capitals";
        if (spacesNext) name += ", before Spaces";
        return name;
    }
};

// Every operation and every way of it that the table serves.
std::vector<Operation> Operations() {
    std::vector<Operation> all = {{false, Breaks::Fold}, {false, Breaks::AsTheyAre}};
    for (const Letters letters : {Letters::AsTheyAre, Letters::Capitals}) {
        all.push_back({true, Breaks::Fold, '\n', letters});
        all.push_back({true, Breaks::Fold, '\r', letters});  // folding, the walk keeps LFs whatever it is told
        all.push_back({true, Breaks::AsTheyAre, '\r', letters});
        all.push_back({true, Breaks::AsTheyAre, '\n', letters});
        all.push_back({true, Breaks::Fold, '\n', letters, true});
        all.push_back({true, Breaks::AsTheyAre, '\n', letters, true});
    }
    return all;
}

struct Result {
    std::string text;
    std::string state;  // the walk's state at the end, in words
    std::uint64_t handedToTheWalk = 0;
};

// `operation` on `pieces` in turn, as the plain path does it (the table, then the walk for the
// rest of each piece), or by the walk alone.
// `afterLetterAndCr`: the state as after a letter and a CR, else as at the start of a text.
Result Operate(const Operation& operation, std::span<const std::string_view> pieces, bool table,
               bool afterLetterAndCr = false) {
    Result result;
    walk::ConvertState converting{afterLetterAndCr, afterLetterAndCr};
    walk::CleanState cleaning{afterLetterAndCr ? walk::Before::Letter : walk::Before::Nothing, afterLetterAndCr};
    const std::uint64_t handedBefore = pairs::BlocksHandedToTheWalk();
    for (const std::string_view piece : pieces) {
        // The room the table asks for, and a guard past it that must stay as it is.
        const std::size_t room = piece.size() + 4;
        const std::string guard(64, '#');
        std::string out = std::string(room, '\0') + guard;
        const auto* p = reinterpret_cast<const Byte*>(piece.data());
        const Byte* const end = p + piece.size();
        auto* const begin = reinterpret_cast<Byte*>(out.data());
        Byte* o = begin;
        if (operation.clean) {
            if (table)
                o = pairs::MapBlanks(p, end, o, operation.lineBreak, operation.letters, cleaning, operation.breaks,
                                     operation.spacesNext);
            o = walk::MapBlanks(p, end, o, operation.lineBreak, operation.letters, cleaning, operation.breaks);
        } else {
            if (table) o = pairs::Convert(p, end, o, converting, operation.breaks);
            o = walk::Convert(p, end, o, converting, operation.breaks);
        }
        result.text.append(out.data(), static_cast<std::size_t>(o - begin));
        EXPECT_EQ(out.substr(room), guard) << "written past the room";
    }
    result.state = operation.clean
                       ? "before " + std::to_string(int(cleaning.before)) + (cleaning.afterCr ? ", after a CR" : "") +
                             (cleaning.illFormed ? ", ill-formed" : "")
                       : std::string(converting.afterLetter ? "after a letter" : "") +
                             (converting.afterCr ? ", after a CR" : "") + (converting.illFormed ? ", ill-formed" : "");
    result.handedToTheWalk = pairs::BlocksHandedToTheWalk() - handedBefore;
    return result;
}

void ExpectSameAsTheWalk(std::span<const std::string_view> pieces, const std::string& what,
                         bool afterLetterAndCr = false) {
    for (const Operation& operation : Operations()) {
        const Result table = Operate(operation, pieces, true, afterLetterAndCr),
                     walked = Operate(operation, pieces, false, afterLetterAndCr);
        const std::string where = what + ", " + operation.Name();
        if (operation.spacesNext)
            ASSERT_EQ(testing_texts::AfterSpaces(table.text), testing_texts::AfterSpaces(walked.text)) << where;
        else
            ASSERT_EQ(table.text, walked.text) << where;
        EXPECT_EQ(table.state, walked.state) << where;
    }
}

void ExpectSameAsTheWalk(std::string_view text, const std::string& what) {
    ExpectSameAsTheWalk(std::span<const std::string_view>(&text, 1), what);
}

// The parts one after another (built by appending: GCC 12 sees overlaps that are not there in
// long chains of +).
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) joined.append(part);
    return joined;
}

// Polytonic Greek with every kind of character the table takes, lines ending in LF.
std::string Greek(std::size_t atLeast) {
    std::string text;
    while (text.size() < atLeast)
        text += "Ἄνδρα μοι ἔννεπε, Μοῦσα, πολύτροπον, ὃς μάλα πολλὰ πλάγχθη· ᾧ δ᾽ ᾗ ῥήματα. Ϲ ϐ ϑ é ё\n";
    return text;
}

// What the table leaves to the walk, and what it takes that sits next to it in the code.
const std::string_view Fragments[] = {
    // Line breaks of every kind, and one cut between blocks by the fragment's place.
    "\r",
    "\n",
    "\r\n",
    "\n\r",
    "\r\r\n",
    "\r\n\r\n",
    // Letters and their neighbours, and a letter after its accents (which attach to nothing).
    "α",
    "ω",
    "ώ",
    "ᾧ",
    "ῼ",
    "\u1FBE",
    "\u1FBD",
    "\u0387",
    "\u037E",
    "\u0374",
    "\u03F9",
    "\u03F4",
    "\u03FF",
    "\u1F16",
    "\u1FFF",
    "\u0301α",
    // Combining marks after letters and after other characters, and other characters that attach.
    "α\u0301",
    "ᾶ\u0313\u0345",
    "α\u1DC0\u0301",
    "\n\u0301",
    "\r\u0301",
    "\r\n\u0301",
    "α\u05B4\u0301",
    "α\u0483\u0301",
    " \u0301",
    "\u0342",
    "\u036F",
    "\u0370",
    // Other characters of two, three and four bytes; the ohm sign, which is an omega.
    "\u00A0",
    "\u00E9",
    "\u02FF",
    "\u0400",
    "\u07FF",
    "\u1E00",
    "\u1EFF",
    "\u2014",
    "\u2126",
    "\u2126\u0301",
    "\uFEFF",
    "\uFFFD",
    "😀",
    "𝔸",
    // Bytes that are not UTF-8: stray continuation bytes, cut characters, overlong forms, surrogates.
    "\x80",
    "\xBF",
    "\xCE",
    "\xCE\x80\x80",
    "\xCF\x41",
    "\xE1",
    "\xE1\xBC",
    "\xE1\xBC\x41",
    "\xE1\xCE\x91",
    "\xC0\xAF",
    "\xC1\xBF",
    "\xE0\x80\x80",
    "\xED\xA0\x80",
    "\xF4\x90\x80\x80",
    "\xF0\x9F\x98",
    "\xF8",
    "\xFF",
    // Three-byte characters cut short, or run into the next (the table writes the first two
    // bytes of one at its second byte, which the walk must take back).
    "\xE2\x80",
    "\xE2\x80\x41",
    "\xE2\x80\xE2\x80\x99",
    "\xE2\xB8\xCE\x91",
    "\xEF\xBC",
    "\xE4\xB8\x80\x80",
    // Printed punctuation with a mark after it, which attaches to it.
    "\u2019\u0301",
    "\u2E02\u0313\u2E03",
    // A long run of stray continuation bytes, for each of which the table writes three bytes
    // before it finds them out, after a lead byte that lets the block before them pass.
    "\xE1\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF",
};

// Each fragment, and each of the three-byte characters of the tests' texts (random_text.h), at
// every place of a block of 64 bytes (a pad of ASCII before the text moves it), at the text's
// start and at its end, and two of them close together. In four parts, every fourth fragment
// each, which the test runner can run at once (under the sanitizers, the whole takes 90 s).
class EveryFragment : public testing::TestWithParam<int> {};

TEST_P(EveryFragment, AtEveryPlaceOfABlock) {
    // (Greek twice: as long as the table needs.)
    const std::string greek = Greek(pairs::ShortestText / 2), ascii(pairs::ShortestText, 'x');
    std::vector<std::string_view> all(std::begin(Fragments), std::end(Fragments)), fragments;
    all.insert(all.end(), std::begin(testing_texts::EditionCharacters), std::end(testing_texts::EditionCharacters));
    all.insert(all.end(), std::begin(testing_texts::OtherThreeByte), std::end(testing_texts::OtherThreeByte));
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < all.size(); i += 4) fragments.push_back(all[i]);
    for (const std::string_view fragment : fragments) {
        const std::string what = testing::PrintToString(std::string(fragment));
        for (std::size_t shift = 0; shift < 68; ++shift) {
            const std::string pad(shift, 'x');
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(Join({pad, greek, fragment, greek}), what));
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(Join({pad, greek, fragment, pad, fragment, greek}), what));
            // Last, after ASCII, where what the table writes keeps up with what it reads.
            ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(Join({ascii, pad, fragment}), what + " last after ASCII"));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(Join({fragment, greek, greek}), what + " first"));
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(Join({greek, greek, fragment}), what + " last"));
    }
}

INSTANTIATE_TEST_SUITE_P(BytePairs, EveryFragment, testing::Range(0, 4));

// Long random texts, given in pieces cut between characters, the walk's state carried on.
TEST(BytePairs, RandomTextsInPieces) {
    std::mt19937 random(1215);
    const std::string_view words[] = {"λόγος ", "ἀνθρώπων ", "Ὀδυσσεύς", "ᾠδή", ", ", "\n", "\r\n", "ab "};
    std::uniform_int_distribution<std::size_t> fragment(0, std::size(Fragments) - 1), word(0, std::size(words) - 1),
        printed(0, std::size(testing_texts::EditionCharacters) - 1);
    for (int round = 0; round < 60 && !HasFatalFailure(); ++round) {
        std::string text;
        const int rare = 1 + round % 40;  // one fragment in `rare` words
        while (text.size() < 3 * pairs::ShortestText)
            text += random() % rare     ? words[word(random)]
                    : random() % 2 == 0 ? testing_texts::EditionCharacters[printed(random)]
                                        : Fragments[fragment(random)];
        std::vector<std::string_view> pieces;
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t cut =
                std::min<std::size_t>(rest.size(), pairs::ShortestText + random() % (2 * pairs::ShortestText));
            while (cut < rest.size() && (static_cast<Byte>(rest[cut]) & 0xC0) == 0x80) ++cut;
            pieces.push_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
        }
        // Every other text starts as if after a letter and a CR (a piece of a longer text).
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(pieces, "round " + std::to_string(round), round % 2));
    }
}

// Greek as an edition prints it: the table's Greek with printed punctuation after every word.
std::string Edition(std::size_t atLeast) {
    std::string text;
    std::size_t next = 0;
    for (const char c : Greek(atLeast)) {
        text += c;
        if (c == ' ') text += testing_texts::EditionCharacters[next++ % std::size(testing_texts::EditionCharacters)];
    }
    return text;
}

// The table takes Greek by itself, as it is and as an edition prints it, on either kind of line
// break; a block with a character it leaves goes to the walk, and the table goes on after it.
TEST(BytePairs, TakesGreekByItselfAndHandsOnOnlyWhatItMust) {
    std::string crLf;
    for (const char c : Edition(4 * pairs::ShortestText)) crLf.append(c == '\n' ? "\r\n" : std::string(1, c));
    const std::string greek = Greek(pairs::ShortestText);
    const std::string twoMarks = Join({greek, "α\u0301", greek, "ω\u0342", greek});
    for (const Operation& operation : Operations()) {
        for (const std::string& text : {Greek(4 * pairs::ShortestText), Edition(4 * pairs::ShortestText), crLf}) {
            const std::string_view whole = text;
            EXPECT_EQ(Operate(operation, std::span(&whole, 1), true).handedToTheWalk, 0U) << operation.Name();
        }
        const std::string_view marked = twoMarks;
        const std::uint64_t handed = Operate(operation, std::span(&marked, 1), true).handedToTheWalk;
        EXPECT_GE(handed, 2U) << operation.Name();
        EXPECT_LE(handed, 4U) << operation.Name();  // each mark's block, and the next when the walk ends past it
    }
}

// Before Spaces, English leaves a space for each run of words and punctuation, not for each
// character: the table leaves out every space of an ASCII character after one, so that Spaces has
// little left to do.
TEST(BytePairs, BeforeSpacesLeavesOutTheSpacesOfASCII) {
    std::string text;
    while (text.size() < 4 * pairs::ShortestText)
        text += "the word \xE2\x80\x9Cλόγος\xE2\x80\x9D, in Homer.\r\nAttic prose,  \xE1\xBC\x80\xCE\xBD\xCE\xB8\r\n\n";
    const std::string_view whole = text;
    for (const Operation& operation : Operations()) {
        if (!operation.spacesNext) continue;
        const Result table = Operate(operation, std::span(&whole, 1), true);
        const Result walked = Operate(operation, std::span(&whole, 1), false);
        EXPECT_EQ(table.handedToTheWalk, 0U) << operation.Name();
        EXPECT_EQ(testing_texts::AfterSpaces(table.text), testing_texts::AfterSpaces(walked.text)) << operation.Name();
        // Of each line's 62 bytes the walk writes 55 to 58, the table 22 to 24: a space for the
        // opening quotation mark, λόγος (10 bytes, as it is or as capitals), a space for the
        // closing one and one for the comma after it, a line break, ἀνθ (7 bytes, or 6 as
        // capitals), a space for the CR after it when it does not fold, a line break and an LF.
        // The ASCII after a line break goes with its space. (The walk takes the last blocks.)
        const std::size_t lines = text.size() / 62, perLine = operation.breaks == Breaks::Fold ? 23 : 24;
        EXPECT_LE(table.text.size(), perLine * lines + 3 * 64) << operation.Name();
        EXPECT_GE(walked.text.size(), 55 * lines) << operation.Name();
    }
}

// Texts too short for the table are the walk's alone.
TEST(BytePairs, LeavesShortTextsToTheWalk) {
    const std::string text = Greek(100).substr(0, 100);
    const auto* const start = reinterpret_cast<const Byte*>(text.data());
    Byte out[200];
    walk::ConvertState converting;
    const Byte* p = start;
    EXPECT_EQ(pairs::Convert(p, p + text.size(), out, converting, Breaks::Fold), out);
    EXPECT_EQ(p, start);
    walk::CleanState cleaning;
    EXPECT_EQ(pairs::MapBlanks(p, p + text.size(), out, '\n', Letters::AsTheyAre, cleaning, Breaks::Fold), out);
    EXPECT_EQ(p, start);
}

}  // namespace
}  // namespace velmora
