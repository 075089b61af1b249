// The plain path's table (byte_pairs.h) against the walk, which it must match byte for byte,
// with the walk's state after it; and the blocks it must take by itself.
#include "conversion/byte_pairs.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/walks.h"

namespace velmora {
namespace {

using walk::Breaks;
using walk::Byte;

struct Result {
    std::string text;
    walk::ConvertState state;
    std::uint64_t handedToTheWalk = 0;
};

// Convert of `pieces` in turn, as the plain path does it (the table, then the walk for the
// rest of each piece), or by the walk alone.
Result Converted(std::span<const std::string_view> pieces, Breaks breaks, bool table) {
    Result result;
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
        if (table) o = pairs::Convert(p, end, o, result.state, breaks);
        o = walk::Convert(p, end, o, result.state, breaks);
        result.text.append(out.data(), static_cast<std::size_t>(o - begin));
        EXPECT_EQ(out.substr(room), guard) << "written past the room";
    }
    result.handedToTheWalk = pairs::BlocksHandedToTheWalk() - handedBefore;
    return result;
}

void ExpectSameAsTheWalk(std::span<const std::string_view> pieces, const std::string& what) {
    for (const Breaks breaks : {Breaks::Fold, Breaks::AsTheyAre}) {
        const Result table = Converted(pieces, breaks, true), walked = Converted(pieces, breaks, false);
        const std::string where = what + (breaks == Breaks::Fold ? ", folding" : "");
        ASSERT_EQ(table.text, walked.text) << where;
        EXPECT_EQ(table.state.afterLetter, walked.state.afterLetter) << where;
        EXPECT_EQ(table.state.afterCr, walked.state.afterCr) << where;
        EXPECT_EQ(table.state.illFormed, walked.state.illFormed) << where;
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
    // A long run of stray continuation bytes, for each of which the table writes three bytes
    // before it finds them out, after a lead byte that lets the block before them pass.
    "\xE1\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF"
    "\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF\xBF",
};

// Each fragment at every place of a block of 64 bytes (a pad of ASCII before the text moves
// it), at the text's start and at its end, and two of them close together.
TEST(BytePairs, EveryFragmentAtEveryPlaceOfABlock) {
    // (Greek twice: as long as the table needs.)
    const std::string greek = Greek(pairs::ShortestText / 2), ascii(pairs::ShortestText, 'x');
    for (const std::string_view fragment : Fragments) {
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

// Long random texts, given in pieces cut between characters, the walk's state carried on.
TEST(BytePairs, RandomTextsInPieces) {
    std::mt19937 random(1215);
    const std::string_view words[] = {"λόγος ", "ἀνθρώπων ", "Ὀδυσσεύς", "ᾠδή", ", ", "\n", "\r\n", "ab "};
    std::uniform_int_distribution<std::size_t> fragment(0, std::size(Fragments) - 1), word(0, std::size(words) - 1);
    for (int round = 0; round < 60 && !HasFatalFailure(); ++round) {
        std::string text;
        const int rare = 1 + round % 40;  // one fragment in `rare` words
        while (text.size() < 3 * pairs::ShortestText)
            text += random() % rare ? words[word(random)] : Fragments[fragment(random)];
        std::vector<std::string_view> pieces;
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t cut =
                std::min<std::size_t>(rest.size(), pairs::ShortestText + random() % (2 * pairs::ShortestText));
            while (cut < rest.size() && (static_cast<Byte>(rest[cut]) & 0xC0) == 0x80) ++cut;
            pieces.push_back(rest.substr(0, cut));
            rest.remove_prefix(cut);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSameAsTheWalk(pieces, "round " + std::to_string(round)));
    }
}

// The table takes Greek by itself, on either kind of line break; a block with a character it
// leaves goes to the walk, and the table goes on after it.
TEST(BytePairs, TakesGreekByItselfAndHandsOnOnlyWhatItMust) {
    std::string crLf;
    for (const char c : Greek(4 * pairs::ShortestText)) crLf.append(c == '\n' ? "\r\n" : std::string(1, c));
    for (const std::string& text : {Greek(4 * pairs::ShortestText), crLf}) {
        for (const Breaks breaks : {Breaks::Fold, Breaks::AsTheyAre}) {
            const std::string_view whole = text;
            EXPECT_EQ(Converted(std::span(&whole, 1), breaks, true).handedToTheWalk, 0U);
        }
    }
    const std::string greek = Greek(pairs::ShortestText);
    const std::string twoMarks = Join({greek, "α\u0301", greek, "ω\u0342", greek});
    const std::string_view marked = twoMarks;
    const std::uint64_t handed = Converted(std::span(&marked, 1), Breaks::Fold, true).handedToTheWalk;
    EXPECT_GE(handed, 2U);
    EXPECT_LE(handed, 4U);  // each mark's block, and the next when the walk ends past it
}

// Texts too short for the table are the walk's alone.
TEST(BytePairs, LeavesShortTextsToTheWalk) {
    const std::string text = Greek(100).substr(0, 100);
    walk::ConvertState state;
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    const Byte* const start = p;
    Byte out[200];
    EXPECT_EQ(pairs::Convert(p, p + text.size(), out, state, Breaks::Fold), out);
    EXPECT_EQ(p, start);
}

}  // namespace
}  // namespace velmora
