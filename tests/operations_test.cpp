#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/loops/paths.h"
#include "conversion/memory_text_area.h"
#include "conversion/text_operations.h"
#include "conversion/text_stages.h"
#include "tests/after_spaces.h"
#include "tests/cpu_paths.h"
#include "tests/literal_operations.h"
#include "tests/random_text.h"
#include "tests/text_area_contract.h"
#include "tests/unicode_attaching.h"

namespace velmora {
namespace {

using contract::HoldExactly;

struct Row {
    const char* in;
    const char* out;
};

std::string ConvertOf(std::string_view text, const loops::Path& path) {
    MemoryTextArea input, output;
    HoldExactly(input, text);
    output.WriteText("old output");
    ConvertText(input, output, path);
    return output.ReadText();
}

std::string CleanOf(std::string_view text, const loops::Path& path) {
    MemoryTextArea output;
    HoldExactly(output, text);
    CleanText(output, path);
    return output.ReadText();
}

std::string SpacesOf(std::string_view text, const loops::Path& path) {
    MemoryTextArea output;
    HoldExactly(output, text);
    CollapseSpaces(output, path);
    return output.ReadText();
}

// Two fixed Greek texts of 16 KiB and more, without line breaks, which each example is also
// set between: so that the text around it goes through the byte-pair tables (16 KiB) and the
// vector kernels' blocks, and the example itself where a path would take it there. The first
// ends, and the second begins, with a character that nothing joins to what follows or comes
// before it (a full stop; a letter).
const std::string& Before() {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 16 * 1024) t += "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος. ";
        return t + "οὗτος ἦν ἐν ἀρχῇ πρὸς τὸν θεόν.";
    }();
    return text;
}

const std::string& After() {
    static const std::string text = [] {
        std::string t = "Μῆνιν";
        while (t.size() < 16 * 1024) t += " ἄειδε θεὰ Πηληϊάδεω Ἀχιλῆος οὐλομένην, ἣ μυρί᾽ Ἀχαιοῖς ἄλγε᾽ ἔθηκε·";
        return t;
    }();
    return text;
}

using OperationOf = std::string (*)(std::string_view, const loops::Path&);

// An example of `operation` on `path`: `in` gives `out` alone; set between Before() and After(),
// it gives on `path` what it gives on the walks alone (the reference); and where the operation
// does nothing across the example's edges (`local`: Convert and Spaces), what the walks give for
// the two texts around it with `out` between them.
void ExpectExample(OperationOf operation, std::string_view in, std::string_view out, const loops::Path& path,
                   bool local) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(in)) << " on " << path.name);
    EXPECT_EQ(operation(in, path), out);
    const std::string set = Before() + std::string(in) + After();
    const std::string got = operation(set, path);
    EXPECT_EQ(got, operation(set, loops::Walks())) << "set between the two Greek texts";
    if (local) {
        EXPECT_EQ(got, operation(Before(), loops::Walks()) + std::string(out) + operation(After(), loops::Walks()))
            << "set between the two Greek texts";
    }
}

// The tables of examples, on every path.
class Examples : public testing_paths::OnEveryPath {};

TEST_P(Examples, Convert) {
    // clang-format off
    const Row rows[] = {
        {"", ""},
        {"Καλημέρα σας!", "ΚΑΛΗΜΕΡΑ ΣΑΣ!"},
        {"ἐν ἀρχῇ ἦν ὁ λόγος", "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ"},
        {"τῷ λόγῳ", "ΤΩ ΛΟΓΩ"},                        // ῷ out of order in the table, ῳ appended to it
        {"ῲ ῴ Ὸ Ό Ὼ Ώ ῼ", "Ω Ω Ο Ο Ω Ω Ω"},
        {"α\u0301", "Α"},                               // the accent written apart goes with its letter
        {"\u1FEB\u1FEC", "ΥΡ"},
        {"ΐΰϊϋΪΫ ῒῢ", "ΙΥΙΥΙΥ ΙΥ"},
        {"ϐϑϒϓϔϕϖϰϱϲϴϵϹ", "ΒΘΥΥΥΦΠΚΡΣΘΕΣ"},            // the letter forms of printed editions
        {"ϙϛϝϡϸϻ ͵ʹ ᾿ ῾ · ; ϶", "ϙϛϝϡϸϻ ͵ʹ ᾿ ῾ · ; ϶"},  // archaic letters, numeral signs, accents, symbols
        {"ᾼ\u1FBE", "ΑΙ"},
        {"Latin 123, tab\t!", "Latin 123, tab\t!"},
        {"ἀ\r\nβ\r\nγ", "Α\r\nΒ\r\nΓ"},
        {"ἀ\nβ\rγ", "Α\r\nΒ\r\nΓ"},                     // lone breaks are normalised before converting
        {"ἀ\rὸ\nῦ", "Α\r\nΟ\r\nΥ"},
        {"𝔸ά😀ώ", "𝔸Α😀Ω"},
    };
    // clang-format on
    for (const Row& row : rows) ExpectExample(ConvertOf, row.in, row.out, Path(), true);
}

TEST_P(Examples, ConvertOfNothingEmptiesTheOutput) {
    MemoryTextArea input, output;
    output.WriteText("ΑΒΓ");
    ConvertText(input, output, Path());
    EXPECT_EQ(output.ReadText(), "");
}

TEST_P(Examples, ConvertKeepsTheInputAsItIs) {
    MemoryTextArea input, output;
    HoldExactly(input, "ἀ\nβ");
    ConvertText(input, output, Path());
    EXPECT_EQ(input.ReadText(), "ἀ\nβ");
}

struct Letter {
    std::string letter, capital;
};

// The letters of both Greek blocks as ICU finds them, each with the capital ICU gives it.
std::vector<Letter> IcuLetters() {
    std::vector<Letter> letters;
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x370, 0x3FF}, {0x1F00, 0x1FFF}}) {
        for (char32_t c = first; c <= last; ++c) {
            if (const char32_t capital = icu_reference::GreekCapital(c))
                letters.push_back({icu_reference::Utf8(c), icu_reference::Utf8(capital)});
        }
    }
    return letters;
}

TEST_P(Examples, ConvertMakesEveryTableLetterItsCapital) {
    const std::vector<Letter> letters = IcuLetters();
    ASSERT_EQ(letters.size(), static_cast<std::size_t>(LetterCount));
    std::string text, capitals;
    for (const Letter& letter : letters) {
        EXPECT_EQ(Converted(letter.letter, Path()), letter.capital) << letter.letter;
        text += letter.letter;
        capitals += letter.capital;
    }
    EXPECT_EQ(Converted(text, Path()), capitals);
    EXPECT_EQ(Converted(Before() + text + After(), Path()),
              Converted(Before(), loops::Walks()) + capitals + Converted(After(), loops::Walks()));
    // Every other character of both blocks stays as it is.
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x370, 0x3FF}, {0x1F00, 0x1FFF}}) {
        for (char32_t c = first; c <= last; ++c) {
            if (icu_reference::GreekCapital(c)) continue;
            const std::string other = icu_reference::Utf8(c);
            EXPECT_EQ(Converted("α" + other + "β", Path()), "Α" + other + "Β") << std::hex << static_cast<unsigned>(c);
        }
    }
}

TEST_P(Examples, Clean) {
    // clang-format off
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
        {"α\u0301β", "α\u0301β"},                       // the accent written apart stays with its letter
        {"Ω·Ω;Ω\u1FBEΩ", "Ω Ω Ω\u1FBEΩ"},
        {"Α😀Β", "Α Β"},
        {"λόγῳ,", "λόγῳ"},
    };
    // clang-format on
    for (const Row& row : rows) ExpectExample(CleanOf, row.in, row.out, Path(), false);
}

TEST_P(Examples, Spaces) {
    // clang-format off
    const Row rows[] = {
        {"Α  Β     Γ", "Α Β Γ"},
        {"Α Β Γ", "Α Β Γ"},
        {"  ", " "},
        {" Α\r\n Β", " Α\r\n Β"},
        {"Α \t  Β", "Α \t Β"},
        {"Α\u00A0\u00A0Β", "Α\u00A0\u00A0Β"},
        {"Α  \r  \nΒ", "Α \r\n \r\nΒ"},                  // line breaks are normalised on writing
    };
    // clang-format on
    for (const Row& row : rows) ExpectExample(SpacesOf, row.in, row.out, Path(), true);
}

TEST_P(Examples, CleanThenSpacesOfThePassage) {
    MemoryTextArea input, output;
    input.WriteText("ἐν ἀρχῇ ἦν ὁ λόγος,\nκαὶ ὁ λόγος ἦν πρὸς τὸν θεόν.");
    ConvertText(input, output, Path());
    CleanText(output, Path());
    CollapseSpaces(output, Path());
    EXPECT_EQ(output.ReadText(), "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ \r\n ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ");
}

// `text` through a pipeline (velmora-cli's way) that `make` sets up, fed whole.
template <typename Make>
std::string ThroughPipeline(std::string_view text, const loops::Path& path, Make make) {
    std::string result;
    Pipeline pipeline([&result](std::string_view piece) { result += piece; }, path);
    make(pipeline);
    pipeline.Feed(text);
    pipeline.Finish();
    return result;
}

template <typename Stage, typename... Arguments>
std::string ThroughStage(std::string_view text, const loops::Path& path, Arguments... arguments) {
    return ThroughPipeline(text, path,
                           [&](Pipeline& pipeline) { pipeline.Add(std::make_unique<Stage>(arguments...)); });
}

// Convert, Clean and Spaces of `text`, in the areas and as velmora-cli's stages, give what the
// literal walk gives.
void ExpectAgreesWithTheLiteralWalk(const std::string& text, const loops::Path& path) {
    SCOPED_TRACE(text);
    const std::string areaText = literal::NormalizedLineBreaks(text);
    ASSERT_EQ(ThroughStage<LineBreakNormalizer>(text, path, LineBreak::CrLf, path), areaText) << "line breaks";

    MemoryTextArea input, fast, slow;
    HoldExactly(input, text);
    ConvertText(input, fast, path);
    literal::ConvertText(input, slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Convert";
    ASSERT_EQ(ThroughStage<LetterConverter>(areaText, path, Breaks::AsTheyAre, path), slow.ReadText())
        << "Convert stage";

    // velmora-cli's --convert --clean --spaces --crlf.
    literal::CleanText(slow);
    literal::CollapseSpaces(slow);
    const std::string chained = ThroughPipeline(text, path, [&path](Pipeline& pipeline) {
        constexpr Operation all[] = {Operation::Convert, Operation::Clean, Operation::Spaces};
        AddOperations(pipeline, all, LineBreak::CrLf, path);
    });
    ASSERT_EQ(chained, slow.ReadText()) << "Convert Clean Spaces stages";

    HoldExactly(fast, text);
    HoldExactly(slow, text);
    CleanText(fast, path);
    literal::CleanText(slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Clean";
    ASSERT_EQ(ThroughStage<Cleaner>(text, path, LineBreak::CrLf, Breaks::AsTheyAre, Letters::AsTheyAre, path),
              slow.ReadText())
        << "Clean stage";
    // velmora-cli's --clean --spaces --crlf (where Clean may leave out spaces that Spaces would),
    // which reads line breaks of any kind.
    HoldExactly(slow, areaText);
    literal::CleanText(slow);
    literal::CollapseSpaces(slow);
    ASSERT_EQ(ThroughPipeline(text, path,
                              [&path](Pipeline& pipeline) {
                                  constexpr Operation cleanSpaces[] = {Operation::Clean, Operation::Spaces};
                                  AddOperations(pipeline, cleanSpaces, LineBreak::CrLf, path);
                              }),
              slow.ReadText())
        << "Clean Spaces stages";

    HoldExactly(fast, text);
    HoldExactly(slow, text);
    CollapseSpaces(fast, path);
    literal::CollapseSpaces(slow);
    ASSERT_EQ(fast.ReadText(), slow.ReadText()) << "Spaces";
    HoldExactly(slow, areaText);
    literal::CollapseSpaces(slow);
    ASSERT_EQ(ThroughStage<SpaceCollapser>(areaText, path, Breaks::AsTheyAre, path), slow.ReadText()) << "Spaces stage";
}

// Long enough for the vector paths, which take 64 bytes at a time; on every path.
class LongTexts : public testing_paths::OnEveryPath {};

TEST_P(LongTexts, AgreeWithTheLiteralWalkOnGeneratedShortTexts) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000 && !HasFatalFailure(); ++round)
        ExpectAgreesWithTheLiteralWalk(testing_texts::RandomText(random), Path());
}

TEST_P(LongTexts, AgreeWithTheLiteralWalk) {
    std::mt19937 random(2718);
    for (int round = 0; round < 40 && !HasFatalFailure(); ++round)
        ExpectAgreesWithTheLiteralWalk(testing_texts::RandomText(random, 600), Path());
}

// Prose in lines ending in LF alone, as most texts have them: runs of ASCII longer than a
// block, Greek words among them, and now and then a CR LF or a CR after the first lines (the
// vector loops take a text apart while it has no CR, and go on from its first).
TEST_P(LongTexts, AgreeWithTheLiteralWalkOnProseInLines) {
    constexpr std::string_view Words[] = {"the",     "word",  "of",   "Plato's", "dialogue,", "and", "in",
                                          "the end", "λόγος", "ἀρχῇ", "Ἰησοῦς",  "ψυχή.",     "—",   "ὁ"};
    std::mt19937 random(1453);
    std::uniform_int_distribution<std::size_t> word(0, std::size(Words) - 1), english(0, 7);
    std::uniform_int_distribution<int> lineLength(4, 30), breakAfter(0, 12);
    for (int round = 0; round < 16 && !HasFatalFailure(); ++round) {  // each kind of text twice
        const bool greek = round % 2, laterCr = round % 4 >= 2;
        std::string text;
        for (int line = 0; line < 14; ++line) {
            for (int w = lineLength(random); w > 0; --w)
                text.append(greek ? Words[word(random)] : Words[english(random)]).append(" ");
            text += laterCr && line == breakAfter(random) ? (round % 8 < 4 ? "\r\n" : "\r") : "\n";
        }
        ExpectAgreesWithTheLiteralWalk(text, Path());
    }
}

// Every table letter, and the characters next to them in the code, at every offset from
// the edge of a 64-byte block.
TEST_P(LongTexts, ConvertEveryLetterAtEveryPlaceOfABlock) {
    std::string letters, capitals, cleaned;
    for (const Letter& letter : IcuLetters()) {
        // Each followed by a koronis and an ano teleia: Greek that is no letter.
        letters += letter.letter + "\u1FBD\u0387";
        capitals += letter.capital + "\u1FBD\u0387";
        cleaned += (cleaned.empty() ? "" : "  ") + letter.letter;
    }
    for (std::size_t shift = 0; shift < 64; ++shift) {
        const std::string pad(shift, 'x');
        ASSERT_EQ(Converted(pad + letters + pad, Path()), pad + capitals + pad) << shift;
        ASSERT_EQ(Cleaned(pad + letters + pad, Path()), cleaned) << shift;
    }
}

// Every letter written apart, its accents as marks after it, at every offset from the edge
// of a 64-byte block: Convert drops the marks, Clean keeps them with the letter.
TEST_P(LongTexts, MarksAfterEveryLetterAtEveryPlaceOfABlock) {
    std::string apart, capitals, cleaned;
    for (const Letter& letter : IcuLetters()) {
        apart += letter.letter + "\u0313\u0301\u0345, \u0301";
        capitals += letter.capital + ", \u0301";  // a mark after a space stays
        // The mark after the space goes with it.
        cleaned += (cleaned.empty() ? "" : "  ") + letter.letter + "\u0313\u0301\u0345";
    }
    for (std::size_t shift = 0; shift < 64; ++shift) {
        const std::string pad(shift, 'x');
        ASSERT_EQ(Converted(pad + apart + pad, Path()), pad + capitals + pad) << shift;
        ASSERT_EQ(Cleaned(pad + apart + pad, Path()), cleaned) << shift;
        // After a line break, a mark is a space of its own.
        ASSERT_EQ(Cleaned(pad + "α\r\u0301β" + pad, Path()), "α\r\n β") << shift;
    }
}

// Bytes that are not UTF-8, inside texts long enough for the vector kernels: every path
// copies each stray part as a character of its own, as the walks do.
TEST_P(LongTexts, StrayBytesAsTheWalksTakeThem) {
    const std::string pad(70, 'x'), greek = "ἀρχὴ λόγου ";
    for (const std::string bad : {"\xCF\x41", "\xE1\xCE\x91", "\xCE\xCE\x91", "\xC0\xAF", "\x80", "\xE1\xBC"}) {
        const std::string text = pad + greek + bad + greek + pad;
        const std::string converted = Converted(text, loops::Walks()), cleaned = Cleaned(text, loops::Walks());
        EXPECT_EQ(Converted(text, Path()), converted) << testing::PrintToString(bad);
        EXPECT_EQ(Cleaned(text, Path()), cleaned) << testing::PrintToString(bad);
        EXPECT_NE(Converted(text, Path()).find(bad), std::string::npos) << testing::PrintToString(bad);
        // The stray bytes stay as they are, and so does the capital Α that some of them come before.
        EXPECT_EQ(converted, pad + "ΑΡΧΗ ΛΟΓΟΥ " + bad + "ΑΡΧΗ ΛΟΓΟΥ " + pad) << testing::PrintToString(bad);
    }
}

// Clean's last step, which follows each line break with what it leaves besides itself, on texts
// whose blocks of 64 bytes hold from none to many line breaks, at every place.
TEST_P(LongTexts, SpreadLineBreaksAsTheyCome) {
    std::mt19937 random(1204);
    for (const auto& [lineBreak, after] : {std::pair{'\n', ' '}, std::pair{'\r', '\n'}}) {
        for (const int oneIn : {1000, 70, 30, 12, 4, 1}) {
            for (int round = 0; round < 60; ++round) {
                std::string text(static_cast<std::size_t>(random() % 400), 'x');
                for (char& c : text) {
                    if (random() % oneIn == 0)
                        c = lineBreak;
                    else if (random() % 3 == 0)
                        c = static_cast<char>(0xCE);
                }
                std::string expected;
                for (const char c : text) {
                    expected += c;
                    if (c == lineBreak) expected += after;
                }
                // The room the operation asks for, then bytes that it must leave as they are.
                const std::size_t room = 2 * text.size() + loops::Slack;
                const std::string guard(64, '#');
                std::string spread(room, '\0');
                spread += guard;
                const auto* p = reinterpret_cast<const walk::Byte*>(text.data());
                auto* o = reinterpret_cast<walk::Byte*>(spread.data());
                const auto written = static_cast<std::size_t>(Path().spreadBreaks(p, p + text.size(), o,
                                                                                  static_cast<walk::Byte>(lineBreak),
                                                                                  static_cast<walk::Byte>(after)) -
                                                              o);
                ASSERT_EQ(spread.substr(room), guard) << "one in " << oneIn << ", round " << round;
                ASSERT_EQ(spread.substr(0, written), expected) << "one in " << oneIn << ", round " << round;
            }
        }
    }
}

// The characters of printed Greek and every other three-byte character next to them in the
// code, at every place of a block: inside a word, after a space, before a combining mark
// (which attaches to them), twice over, and before a line break.
TEST_P(LongTexts, PunctuationAtEveryPlaceOfABlock) {
    std::string text;
    auto add = [&text](std::string_view c) {
        for (const std::string_view part :
             {std::string_view("λόγ"), c, std::string_view("ος "), c, std::string_view("\u0301 "), c, c,
              std::string_view("ᾧ"), c, std::string_view("\r\n")})
            text += part;
    };
    for (const std::string_view c : testing_texts::EditionCharacters) add(c);
    for (const std::string_view c : testing_texts::OtherThreeByte) add(c);
    for (std::size_t shift = 0; shift < 64 && !HasFatalFailure(); ++shift)
        ExpectAgreesWithTheLiteralWalk(std::string(shift, 'x') + text, Path());
}

// Clean's first half before Spaces (keeping LFs, as velmora-cli's Clean does) leaves out no space
// but one that Spaces would take out, at every place of a block: after Clean's last step and
// Spaces, what it writes is what the walks write. The plain path leaves out the spaces of ASCII
// after ASCII, most of what English leaves. (The vector paths need not: their Spaces costs next
// to nothing, and Clean's last step goes faster through blocks with few line breaks.)
TEST_P(LongTexts, CleanBeforeSpacesLeavesOutOnlyWhatSpacesWould) {
    auto map = [](const loops::Path& path, bool beforeSpaces, const std::string& text, Letters letters, Breaks breaks) {
        std::string out(text.size() + loops::Slack, '\0');
        const auto* p = reinterpret_cast<const walk::Byte*>(text.data());
        auto* const o = reinterpret_cast<walk::Byte*>(out.data());
        walk::CleanState state;
        const auto operation = beforeSpaces ? path.mapBlanksBeforeSpaces : path.mapBlanks;
        out.resize(static_cast<std::size_t>(operation(p, p + text.size(), o, '\n', letters, state, breaks) - o));
        return out;
    };
    std::mt19937 random(1216);
    const std::string_view words[] = {"the ", "word", ", ", "λόγος", "ἀνθρώπων ", "\u201C", "\u201D", "\n",
                                      "\r\n", "\r",   "  ", "ab",    "ᾧ",         "\u2019", ". "};
    std::string text;
    while (text.size() < 20000) {
        text += words[random() % std::size(words)];
        if (random() % 200 == 0) text += "\u0301";  // (a block the plain path leaves to the walk)
    }
    for (std::size_t shift = 0; shift < 64 && !HasFatalFailure(); ++shift) {
        const std::string shifted = std::string(shift, 'x') + text;
        for (const Letters letters : {Letters::AsTheyAre, Letters::Capitals}) {
            for (const Breaks breaks : {Breaks::Fold, Breaks::AsTheyAre}) {
                const std::string all = map(Path(), false, shifted, letters, breaks);
                const std::string fewer = map(Path(), true, shifted, letters, breaks);
                ASSERT_EQ(all, map(loops::Walks(), false, shifted, letters, breaks)) << "shifted by " << shift;
                ASSERT_EQ(testing_texts::AfterSpaces(fewer), testing_texts::AfterSpaces(all)) << "shifted by " << shift;
                // (Of the ASCII of the words, about 4 bytes in 10 are spaces after ASCII.)
                if (Path().name == "plain") {
                    ASSERT_LT(fewer.size(), all.size() * 8 / 10) << "shifted by " << shift;
                }
            }
        }
    }
}

INSTANTIATE_ON_EVERY_PATH(LongTexts);

// Greek as it often comes: accents written apart from their letters (decomposed, as from
// macOS, PDFs and many web pages), and the letter forms of printed editions.
TEST_P(Examples, GreekWrittenApartAndPrintedLetterForms) {
    const std::string passage = icu_reference::Nfd("Ἐν ἀρχῇ ἦν ὁ λόγος");
    ASSERT_NE(passage, "Ἐν ἀρχῇ ἦν ὁ λόγος");
    const struct {
        std::string in, converted, cleanedAndSpaced;
    } rows[] = {
        {passage, "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ", "ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ"},
        {"ϲοφία ϑεός ἐϐόηϲε", "ΣΟΦΙΑ ΘΕΟΣ ΕΒΟΗΣΕ", "ΣΟΦΙΑ ΘΕΟΣ ΕΒΟΗΣΕ"},
        // The ohm sign is Ω written with another code point (Unicode holds them the same),
        // the one character outside the Greek blocks whose decomposition is a Greek letter.
        {"\u2126\u0301μέγα, \u2126", "ΩΜΕΓΑ, Ω", "ΩΜΕΓΑ Ω"},
    };
    const OperationOf all = [](std::string_view text, const loops::Path& path) {
        return SpacesOf(CleanOf(ConvertOf(text, path), path), path);
    };
    for (const auto& row : rows) {
        ExpectExample(ConvertOf, row.in, row.converted, Path(), true);
        ExpectExample(all, row.in, row.cleanedAndSpaced, Path(), false);
    }
    // Clean keeps letters as they are, and writes the ohm sign as Ω, with its accent.
    const OperationOf cleanSpaces = [](std::string_view text, const loops::Path& path) {
        return SpacesOf(CleanOf(text, path), path);
    };
    ExpectExample(cleanSpaces, "\u2126\u0301 \u2126", "Ω\u0301 Ω", Path(), false);
}

TEST_P(Examples, ConvertMarksAfterLetters) {
    // clang-format off
    const Row rows[] = {
        {"α\u0313\u0301", "Α"},               // as ἄ
        {"ω\u0342\u0345 ῳ\u0301", "Ω Ω"},    // as ᾧ, and a mark after a letter that has one already
        {"ϒ\u0301", "Υ"},
        {"α\u034F\u0301", "Α"},               // the grapheme joiner is one of the marks
        {"α\u20D7\u0301", "Α\u20D7"},         // a mark of another block stays, the accent after it goes
        {"\u0301α", "\u0301Α"},               // a mark before any letter stays
        {"e\u0301 \u0301 ,\u0301", "e\u0301 \u0301 ,\u0301"},  // and after anything else
        {"ϝ\u0301 ͵\u0301", "ϝ\u0301 ͵\u0301"},  // archaic letters and signs are no letters
        {"α\r\n\u0301", "Α\r\n\u0301"},     // a line break ends the letter
    };
    // clang-format on
    for (const Row& row : rows) ExpectExample(ConvertOf, row.in, row.out, Path(), true);
}

TEST_P(Examples, CleanMarksAfterLettersAndAfterBlanks) {
    // clang-format off
    const Row rows[] = {
        {"α\u0313\u0301β", "α\u0313\u0301β"},  // the marks stay with their letter
        {"β a\u0301 γ", "β   γ"},              // a Latin letter and its accent: one space
        {"β,\u0301\u0300γ", "β γ"},
        {"β\r\n\u0301γ", "β\r\n γ"},           // a mark after a line break: the line's first space
        {"β\r\u0301\u0301γ", "β\r\n γ"},
        {"\u0301\u0301β", "β"},
        {"β\u1100\u1161\u11A8γ β각γ", "β γ β γ"},  // Hangul, written apart and whole
        {"β\u304B\u3099γ βがγ", "β γ β γ"},        // kana with the voicing mark, apart and whole
    };
    // clang-format on
    for (const Row& row : rows) ExpectExample(CleanOf, row.in, row.out, Path(), false);
}

// Text written in canonically equivalent forms (accents apart or precomposed, marks in any
// order) gives canonically equivalent results: NFC(op(T)) = NFC(op(NFD(T))) = NFC(op(NFC(T)))
// for every operation and chain of operations.
class CanonicalEquivalence : public testing_paths::OnEveryPath {};

TEST_P(CanonicalEquivalence, OfGeneratedTexts) {
    using Op = std::string (*)(std::string_view, const loops::Path&);
    const struct {
        const char* name;
        std::vector<Op> ops;
    } chains[] = {
        {"Convert", {Converted}},
        {"Clean", {Cleaned}},
        {"Spaces", {SpacesCollapsed}},
        {"Convert Clean Spaces", {Converted, Cleaned, SpacesCollapsed}},
        {"Clean Convert", {Cleaned, Converted}},
        {"Spaces Clean", {SpacesCollapsed, Cleaned}},
    };
    auto run = [](const std::vector<Op>& ops, std::string text) {
        for (const Op op : ops) text = op(text, Path());
        return icu_reference::Nfc(text);
    };
    std::mt19937 random(777);
    for (int round = 0; round < 2500 && !HasFatalFailure(); ++round) {
        const std::string text = NormalizeLineBreaks(testing_texts::RandomText(random, round % 10 ? 24 : 400));
        const std::string nfd = icu_reference::Nfd(text), nfc = icu_reference::Nfc(text);
        for (const auto& chain : chains) {
            const std::string expected = run(chain.ops, nfc);
            ASSERT_EQ(run(chain.ops, nfd), expected) << chain.name << " of " << testing::PrintToString(text);
            ASSERT_EQ(run(chain.ops, text), expected) << chain.name << " of " << testing::PrintToString(text);
        }
    }
}

INSTANTIATE_ON_EVERY_PATH(CanonicalEquivalence);

TEST_P(Examples, CopyStrayBytesOnTextsThatAreNotUtf8) {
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
        ExpectExample(Converted, row.in, row.converted, Path(), true);
        ExpectExample(Cleaned, row.in, row.cleaned, Path(), false);
        ExpectExample(SpacesCollapsed, row.in, row.in, Path(), true);
    }
}

INSTANTIATE_ON_EVERY_PATH(Examples);

}  // namespace
}  // namespace velmora
