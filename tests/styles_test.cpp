// The styles of Convert: their names and options, each option on its own, the codex style
// judged by properties of what it writes (lines of its width, no space, no Σ, and the text
// itself, once the contractions are written out, what Convert, Clean and Spaces make of it),
// the table of sacred names against the lists it cites, and a text in pieces giving what it
// gives whole, on every path. The modern rule is held to ICU in modern_capitals_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus.h"
#include "conversion/attaching.h"
#include "conversion/letters.h"
#include "conversion/nomina_sacra.h"
#include "conversion/style.h"
#include "conversion/styled_stages.h"
#include "conversion/text_operations.h"
#include "conversion/text_stages.h"
#include "conversion/utf8.h"
#include "tests/cpu_paths.h"
#include "tests/random_text.h"

namespace velmora {
namespace {

using testing_paths::OnEveryPath;

Style With(Style style, std::initializer_list<std::pair<std::string_view, std::string_view>> options) {
    for (const auto& [name, value] : options) EXPECT_TRUE(SetStyleOption(style, name, value)) << name << "=" << value;
    return style;
}

std::string Styled(std::string_view text, const Style& style) { return Converted(text, style, loops::Walks()); }

// The code points of well-formed `text`, each as its UTF-8.
std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    while (!text.empty()) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(text[0]));
        characters.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return characters;
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', start)) {
        lines.emplace_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// Characters that attach to nothing: a character with its marks counts once.
std::size_t Width(std::string_view line) {
    std::size_t width = 0;
    for (const std::string_view c : Characters(line)) width += !Attaches(DecodeUtf8(c));
    return width;
}

TEST(StyleOptions, NamesAndValuesAreWordsThatReadBackAsTheyWereWritten) {
    for (const std::string_view name : StyleNames) {
        const std::optional<Style> style = NamedStyle(name);
        ASSERT_TRUE(style) << name;
        EXPECT_EQ(StyleName(*style), name);
        // Every option written out and read back into a fresh style gives the same style.
        Style again;
        for (const auto& [option, value] : StyleOptionValues(*style)) EXPECT_TRUE(SetStyleOption(again, option, value));
        EXPECT_EQ(again, *style) << name;
    }
    EXPECT_EQ(NamedStyle("Codex"), std::nullopt);
    EXPECT_EQ(StyleName(With(Style::Codex(), {{"width", "20"}})), "custom");
    EXPECT_EQ(StyleName(With(Style::Codex(), {{"width", "13"}})), "codex");
    EXPECT_TRUE(Style::Bare().IsBare());
    EXPECT_FALSE(Style::Codex().IsBare());
    // Every value of every option is taken, and changes the style away from the default but
    // for the default value itself.
    for (const StyleOption& option : StyleOptions()) {
        for (std::size_t k = 0; k < option.values.size(); ++k) {
            Style style;
            ASSERT_TRUE(SetStyleOption(style, option.name, option.values[k])) << option.name;
            EXPECT_EQ(StyleOptionValue(style, option.name), option.values[k]);
            EXPECT_EQ(style.IsBare(), k == 0) << option.name << "=" << option.values[k];
        }
    }
}

TEST(StyleOptions, AWrongNameOrValueChangesNothing) {
    struct Case {
        const char* name;
        const char* value;
        bool taken;
        int width;  // what the width is after it
    };
    const Case cases[] = {
        {"width", "5", true, 5},
        {"width", "80", true, 80},
        {"width", "off", true, 0},
        {"width", "4", false, 13},
        {"width", "81", false, 13},
        {"width", "13x", false, 13},
        {"width", "", false, 13},
        {"width", "-5", false, 13},
        {"width", " 13", false, 13},
        {"width", "0", false, 13},
        {"sigma", "Lunate", false, 13},
        {"sigma", "", false, 13},
        {"colour", "red", false, 13},
        {"", "", false, 13},
        {"nomina-sacra", "fifteen", false, 13},
    };
    for (const Case& c : cases) {
        Style style = Style::Codex();
        EXPECT_EQ(SetStyleOption(style, c.name, c.value), c.taken) << c.name << "=" << c.value;
        EXPECT_EQ(style.width, c.width) << c.name << "=" << c.value;
        if (!c.taken) {
            EXPECT_EQ(style, Style::Codex()) << c.name << "=" << c.value;
        }
    }
}

// Each option alone, and the named styles, on short texts whose result follows from the
// rules by hand.
TEST(Styles, EachOptionDoesWhatItSays) {
    struct Case {
        Style style;
        const char* in;
        const char* out;
    };
    const Style bare = Style::Bare();
    const Case cases[] = {
        // Sigma: every sigma, in every form, precomposed or not.
        {With(bare, {{"sigma", "lunate"}}), "λόγος σοφὸς Σ ϲ Ϲ σ\u0301 ς", "ΛΟΓΟϹ ϹΟΦΟϹ Ϲ Ϲ Ϲ Ϲ Ϲ"},
        // Iota: beside its letter, for the subscript precomposed or written apart.
        {With(bare, {{"iota", "adscript"}}), "ᾳ ᾼ ᾴ ᾷ ῃ ῳ ῼ ᾀ α\u0345 ω\u0342\u0345 ι",
         "ΑΙ ΑΙ ΑΙ ΑΙ ΗΙ ΩΙ ΩΙ ΑΙ ΑΙ ΩΙ Ι"},
        {bare, "ᾳ ω\u0342\u0345", "Α Ω"},
        // Diaeresis: kept precomposed on Ι and Υ, after any other capital as U+0308.
        {With(bare, {{"diaeresis", "keep"}}), "ϊ ΐ ῒ ῗ ϋ ΰ ῧ Ϊ Ϋ ι\u0308 υ\u0301\u0308 ϔ ε\u0308 προΐστημι",
         "Ϊ Ϊ Ϊ Ϊ Ϋ Ϋ Ϋ Ϊ Ϋ Ϊ Ϋ Ϋ Ε\u0308 ΠΡΟΪΣΤΗΜΙ"},
        {bare, "ϊ ΐ ι\u0308 Ϋ", "Ι Ι Ι Υ"},
        // The sacred names: whole words only, whatever their marks, the iota not written.
        {With(bare, {{"nomina-sacra", "four"}}), "θεός θεοῦ θεῷ θεόν θεέ ΘΕΟΣ θε\u0301ος", "Θ̅Σ̅ Θ̅Υ̅ Θ̅Ω̅ Θ̅Ν̅ Θ̅Ε̅ Θ̅Σ̅ Θ̅Σ̅"},
        {With(bare, {{"nomina-sacra", "four"}}), "κύριε Ἰησοῦ Χριστέ, κυρίῳ", "Κ̅Ε̅ Ι̅Υ̅ Χ̅Ε̅, Κ̅Ω̅"},
        {With(bare, {{"nomina-sacra", "four"}}), "θεόςx θεότης ἀθεός θεό ς υἱός πατρός",
         "Θ̅Σ̅x ΘΕΟΤΗΣ ΑΘΕΟΣ ΘΕΟ Σ ΥΙΟΣ ΠΑΤΡΟΣ"},
        {With(bare, {{"nomina-sacra", "all"}}), "υἱός πατρός ἀνθρώπων Ἱερουσαλήμ Δαυείδ οὐρανοῖς",
         "Υ̅Σ̅ Π̅Ρ̅Σ̅ Α̅Ν̅Ω̅Ν̅ Ι̅Λ̅Η̅Μ̅ Δ̅Α̅Δ̅ Ο̅Υ̅Ν̅Ο̅Ι̅Σ̅"},
        {With(bare, {{"nomina-sacra", "all"}, {"overline", "none"}, {"sigma", "lunate"}}), "θεὸς καὶ σωτήρ",
         "ΘϹ ΚΑΙ ϹΗΡ"},
        {With(bare, {{"nomina-sacra", "all"}, {"iota", "adscript"}}), "θεῷ σταυρῷ ᾠδῇ", "Θ̅Ω̅ Σ̅Τ̅Ω̅ ΩΙΔΗΙ"},
        // A word with a mark that Convert keeps is left as it is.
        {With(bare, {{"nomina-sacra", "four"}}), "θεο\u20D7ς", "ΘΕΟ\u20D7Σ"},
        // Word spaces: spaces and tabs go, other characters stay.
        {With(bare, {{"words", "continuous"}}), "ὁ λόγος,\tκαὶ\u00A0ὁ\u2009θεός —\nἐν", "ΟΛΟΓΟΣ,ΚΑΙΟΘΕΟΣ—\nΕΝ"},
        // Non-letters: each a space, with its marks, the line breaks kept.
        {With(bare, {{"non-letters", "drop"}}), "λόγος, καὶ 12 θεός.\r\n«ἐν»", "ΛΟΓΟΣ  ΚΑΙ    ΘΕΟΣ \n ΕΝ "},
        {With(bare, {{"non-letters", "drop"}}), "a\u0301b ’\u0301", "    "},
        {With(bare, {{"non-letters", "drop"}, {"words", "continuous"}}), "λόγος, καὶ 12 θεός.\n«ἐν»",
         "ΛΟΓΟΣΚΑΙΘΕΟΣ\nΕΝ"},
        // Line width: each paragraph's lines joined and broken anew.
        {With(bare, {{"width", "5"}}), "ἐν ἀρχῇ ἦν\nὁ λόγος\n\nκαὶ", "ΕΝ ΑΡ\nΧΗ ΗΝ\n Ο ΛΟ\nΓΟΣ\n\nΚΑΙ"},
        {With(bare, {{"width", "5"}, {"words", "continuous"}}), "ἐν ἀρχῇ ἦν\nὁ λόγος\n\n\nκαὶ\n",
         "ΕΝΑΡΧ\nΗΗΝΟΛ\nΟΓΟΣ\n\n\nΚΑΙ\n"},
        // The modern rule, and what the other options do to it.
        {Style::Modern(), "Νεράιδα ή άυλες, ᾳ ϲ", "ΝΕΡΑΪΔΑ Ή ΑΫΛΕΣ, ΑΙ Ϲ"},
        {With(Style::Modern(), {{"diaeresis", "drop"}, {"iota", "drop"}}), "Νεράιδα ή ᾳ", "ΝΕΡΑΙΔΑ Ή Α"},
        {With(Style::Modern(), {{"sigma", "lunate"}}), "ϲοφὸς σοφός", "ϹΟΦΟϹ ϹΟΦΟϹ"},
        // The named styles.
        {Style::Codex(), "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.",
         "ΕΝΑΡΧΗΗΝΟΛΟΓΟ\nϹΚΑΙΟΛΟΓΟϹΗΝΠ\nΡΟϹΤΟΝΘ̅Ν̅ΚΑΙΘ̅Ϲ̅\nΗΝΟΛΟΓΟϹ"},
        {Style::Codex(), "Ἰησοῦς Χριστὸς ἀνθρώπων προΐστημι", "Ι̅Ϲ̅Χ̅Ϲ̅ΑΝΘΡΩΠΩΝΠ\nΡΟΪϹΤΗΜΙ"},
    };
    for (const Case& c : cases) EXPECT_EQ(Styled(c.in, c.style), c.out) << c.in << " in " << StyleName(c.style);
}

TEST(Styles, TheBareCapitalsAreConvertByteForByte) {
    std::mt19937 random(7);
    std::vector<std::string> texts = {bench::PolytonicText(1 << 18), bench::EditionText(1 << 18),
                                      bench::MixedText(1 << 18)};
    for (int i = 0; i < 500; ++i) texts.push_back(testing_texts::RandomText(random, 40));
    Style custom;  // a custom style that has every default
    ASSERT_TRUE(SetStyleOption(custom, "sigma", "normal"));
    for (const std::string& text : texts) {
        const std::string converted = Converted(text, loops::Walks());
        ASSERT_EQ(Converted(text, Style::Bare(), loops::Walks()), converted);
        ASSERT_EQ(Converted(text, custom, loops::Walks()), converted);
    }
}

// The table of sacred names against the lists it cites: the nominative and genitive of each of
// the fifteen words as Metzger's list (Manuscripts of the Greek Bible, pp. 36-37) gives them.
TEST(NominaSacra, TheTableHasTheFormsOfTheListsItCites) {
    struct Listed {
        const char* nominative;
        const char* contraction;
        const char* genitive;  // "" where the list gives none
        const char* genitiveContraction;
    };
    const Listed metzger[] = {
        {"θεός", "ΘΣ", "θεοῦ", "ΘΥ"},
        {"κύριος", "ΚΣ", "κυρίου", "ΚΥ"},
        {"Ἰησοῦς", "ΙΣ", "Ἰησοῦ", "ΙΥ"},
        {"Χριστός", "ΧΣ", "Χριστοῦ", "ΧΥ"},
        {"υἱός", "ΥΣ", "υἱοῦ", "ΥΥ"},
        {"πνεῦμα", "ΠΝΑ", "πνεύματος", "ΠΝΣ"},
        {"Δαυίδ", "ΔΑΔ", "", ""},
        {"σταυρός", "ΣΤΣ", "σταυροῦ", "ΣΤΥ"},
        {"μήτηρ", "ΜΗΡ", "μητρός", "ΜΗΣ"},
        {"πατήρ", "ΠΗΡ", "πατρός", "ΠΡΣ"},
        {"Ἰσραήλ", "ΙΗΛ", "", ""},
        {"σωτήρ", "ΣΗΡ", "σωτῆρος", "ΣΡΣ"},
        {"ἄνθρωπος", "ΑΝΟΣ", "ἀνθρώπου", "ΑΝΟΥ"},
        {"Ἰερουσαλήμ", "ΙΛΗΜ", "", ""},
        {"οὐρανός", "ΟΥΝΟΣ", "οὐρανοῦ", "ΟΥΝΟΥ"},
    };
    const Style all = With(Style::Bare(), {{"nomina-sacra", "all"}, {"overline", "none"}});
    const Style four = With(all, {{"nomina-sacra", "four"}});
    for (std::size_t i = 0; i < std::size(metzger); ++i) {
        const Listed& word = metzger[i];
        EXPECT_EQ(Styled(word.nominative, all), word.contraction) << word.nominative;
        if (*word.genitive) {
            EXPECT_EQ(Styled(word.genitive, all), word.genitiveContraction) << word.genitive;
        }
        // The first four alone are the four.
        EXPECT_EQ(Styled(word.nominative, four) == word.contraction, i < 4) << word.nominative;
    }
    // Every form of the table: a contraction of its word, which keeps the word's first letter
    // and the last letter (the case ending), and the rest of its letters in the word's order.
    std::set<std::string> nominatives;
    for (const NomenSacrum& form : NominaSacra) {
        const std::string capitals = Converted(form.written, loops::Walks());
        const std::vector<std::string_view> word = Characters(capitals), contraction = Characters(form.contraction);
        SCOPED_TRACE(form.written);
        ASSERT_GE(contraction.size(), 2u);
        ASSERT_LT(contraction.size(), word.size());
        EXPECT_EQ(contraction.front(), word.front());
        EXPECT_EQ(contraction.back(), word.back());
        std::size_t at = 0;
        for (const std::string_view letter : contraction) {
            while (at < word.size() && word[at] != letter) ++at;
            EXPECT_LT(at, word.size()) << "a letter that is not in the word, or out of its order";
            ++at;
        }
        EXPECT_EQ(Styled(form.written, all), form.contraction);
    }
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Contractions written out again: a run of letters under the line, read as contractions of the
// four (each two letters, in any sigma), as the words they stand for.
std::string WrittenOut(std::string_view text) {
    std::map<std::string, std::string> words;
    for (const NomenSacrum& form : NominaSacra) {
        if (form.set == NomenSacrum::Four)
            words[std::string(form.contraction)] = Converted(form.written, loops::Walks());
    }
    std::string out, run;
    const std::vector<std::string_view> characters = Characters(text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i + 1 < characters.size() && characters[i + 1] == "\u0305") {
            run += characters[i];
            ++i;
            continue;
        }
        run = Replaced(run, "Ϲ", "Σ");
        for (std::size_t at = 0; at < run.size(); at += 4) out += words.at(run.substr(at, 4));
        run.clear();
        out += characters[i];
    }
    run = Replaced(run, "Ϲ", "Σ");
    for (std::size_t at = 0; at < run.size(); at += 4) out += words.at(run.substr(at, 4));
    return out;
}

std::string Without(std::string text, std::initializer_list<std::string_view> gone) {
    for (const std::string_view part : gone) {
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
            text.erase(at, part.size());
    }
    return text;
}

TEST(Styles, TheCodexWritesLinesOfItsWidthWithNoSpaceAndNoSigmaAndLosesNoLetter) {
    const std::string texts[] = {bench::PolytonicText(1 << 18), bench::EditionText(1 << 18), bench::MixedText(1 << 18)};
    for (const std::string& text : texts) {
        const std::string codex = Styled(text, Style::Codex());
        // Paragraphs are runs of lines between empty lines: each line of one but its last has
        // 13 letters, the last 1 to 13.
        const std::vector<std::string> lines = Lines(codex);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool last = i + 1 == lines.size() || lines[i + 1].empty();
            if (lines[i].empty()) continue;
            if (last) {
                ASSERT_LE(Width(lines[i]), 13u) << "line " << i;
            } else {
                ASSERT_EQ(Width(lines[i]), 13u) << "line " << i << ": " << lines[i];
            }
        }
        for (const std::string_view space : {" ", "\t", "\u00A0", "\u2009"})
            EXPECT_EQ(codex.find(space), std::string::npos);
        EXPECT_EQ(codex.find("Σ"), std::string::npos);
        // What is left is what Convert, Clean and Spaces leave, with no space and no line break.
        std::string expected = Cleaned(Converted(text, loops::Walks()), loops::Walks());
        expected = Without(SpacesCollapsed(expected, loops::Walks()), {" ", "\r", "\n"});
        // (A contraction may be broken across two lines.)
        std::string got = WrittenOut(Without(codex, {"\n"}));
        got = Replaced(Replaced(Replaced(got, "Ϲ", "Σ"), "Ϊ", "Ι"), "Ϋ", "Υ");
        ASSERT_EQ(got, expected);
        EXPECT_NE(codex.find("Θ̅"), std::string::npos) << "the texts name God";
    }
}

// A text in pieces gives what it gives whole, with velmora-cli's stages, on every path: sacred
// names, words held for the disjunctive ή and lines of the width cut across pieces.
class StylesInPieces : public OnEveryPath {};

TEST_P(StylesInPieces, GiveWhatTheWholeTextGives) {
    const Style styles[] = {
        Style::Codex(),
        Style::Modern(),
        With(Style::Codex(), {{"nomina-sacra", "all"}, {"words", "spaced"}, {"width", "7"}, {"iota", "adscript"}}),
        With(Style::Modern(), {{"nomina-sacra", "all"}, {"non-letters", "drop"}, {"width", "80"}}),
    };
    const std::vector<Operation> operationLists[] = {{Operation::Convert},
                                                     {Operation::Convert, Operation::Clean, Operation::Spaces},
                                                     {Operation::Clean, Operation::Convert}};
    std::mt19937 random(11);
    std::vector<std::string> texts = {"ή ή θεοῦ Ἰησοῦς\r\nΧριστός ἢ\n\nκαὶ ᾗ", bench::EditionText(3000),
                                      "ή" + std::string(3000, ' ') + "θεός"};
    for (int i = 0; i < 60; ++i) texts.push_back(testing_texts::RandomText(random, 30) + " θεὸς ή ἀνθρώπων");
    // Every character of the rows that the quick way writes by a table of its own (ASCII,
    // Latin-1, the punctuation of U+2000 … U+207F and the editions' signs of U+2E00 … U+2E7F),
    // after a letter, between letters and before a mark, long enough to be taken the quick way
    // whole; in pieces it is taken the careful way.
    std::string rows;
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x01, 0xFF}, {0x2000, 0x207F}, {0x2E00, 0x2E7F}}) {
        for (char32_t c = first; c <= last; ++c) {
            char bytes[4];
            const std::string character(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes)));
            rows += "ά" + character + "ι θεὸς" + character + "ή " + character + "\u0301ϊ";
        }
    }
    texts.push_back(rows);
    for (const Style& style : styles) {
        for (const std::vector<Operation>& operations : operationLists) {
            auto run = [&](std::string_view text, std::size_t piece) {
                std::string out;
                Pipeline pipeline([&out](std::string_view part) { out += part; }, Path());
                AddOperations(pipeline, operations, LineBreak::Lf, style, Path());
                for (std::size_t at = 0; at < text.size();) {
                    std::size_t cut = std::min(text.size(), at + piece);
                    while (cut < text.size() && IsContinuation(static_cast<unsigned char>(text[cut]))) ++cut;
                    pipeline.Feed(text.substr(at, cut - at));
                    at = cut;
                }
                pipeline.Finish();
                return out;
            };
            for (const std::string& text : texts) {
                const std::string whole = run(text, text.size() + 1);
                for (const std::size_t piece : {1u, 2u, 3u, 5u, 64u})
                    ASSERT_EQ(run(text, piece), whole) << StyleName(style) << ", pieces of " << piece << ": " << text;
            }
        }
    }
}

INSTANTIATE_ON_EVERY_PATH(StylesInPieces);

// How far the stages look ahead is bounded: past the bounds they go on as documented.
TEST(Styles, LookAheadIsBounded) {
    const std::size_t limit = StyledConverter::HeldMarksLimit;
    const std::string mark = "\u20D7";  // a mark that Convert keeps, three bytes
    auto marks = [&](std::size_t bytes) {
        std::string text;
        while (text.size() + mark.size() <= bytes) text += mark;
        return text;
    };
    // An ή with as many kept marks as a letter holds is still a word of its own.
    EXPECT_EQ(Styled("ή" + marks(limit), Style::Modern()), "Ή" + marks(limit));
    // With more, it is written before it is known to stand alone, as in a longer word.
    EXPECT_EQ(Styled("ή" + marks(limit + 3), Style::Modern()), "Η" + marks(limit + 3));
    // A line of spaces held past the limit is written as if the line went on.
    const Style five = With(Style::Bare(), {{"width", "5"}});
    EXPECT_EQ(Styled("α    \nβ", five), "Α Β");
    const std::string spaces(LineFiller::HeldSpacesLimit + 1, ' ');
    const std::string filled = Styled("α" + spaces + "\nβ", five);
    EXPECT_EQ(std::count(filled.begin(), filled.end(), ' '), static_cast<std::ptrdiff_t>(spaces.size() + 1));
}

}  // namespace
}  // namespace velmora
