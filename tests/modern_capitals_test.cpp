// The modern style held to ICU's uppercasing for the Greek locale (tests/icu_greek_capitals.h)
// on real text: Debian's Greek word list, the Greek message catalogues of the installed
// packages, polytonic text as editions print it, every code point of both Greek blocks in the
// places that matter to the rule, and random words with their marks written apart.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uvernum.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "conversion/letter_traits.h"
#include "conversion/loops/paths.h"
#include "conversion/text_operations.h"
#include "tests/icu_greek_capitals.h"

namespace velmora {
namespace {

using icu_reference::GreekLocaleCapitalsOfText;

std::string Utf8(char32_t c) { return icu_reference::Utf8(c); }

std::string Modern(std::string_view text) { return Converted(text, Style::Modern(), loops::Walks()); }

// The ICU whose Greek uppercasing the rule was made from and is held to everywhere: ICU 74
// (ICU-22433) changed how it uppercases letters whose marks are written apart, and on such
// made-up words (several accents and breathings on one letter) a newer ICU may place the
// diaeresis otherwise. Real text is held to every ICU.
constexpr int RuleIcu = 73;

// Holds the modern style to ICU on `text`, line by line, naming the first lines that differ;
// with `newerIcuReported` and an ICU newer than RuleIcu, the lines that differ are reported
// ("Newer than the rule"), not failures.
void ExpectAsIcu(std::string_view text, std::string_view what, bool newerIcuReported = false) {
    const std::string ours = icu_reference::OneOrderOfDisjunctiveEtaMarks(Modern(text)),
                      icu = icu_reference::OneOrderOfDisjunctiveEtaMarks(GreekLocaleCapitalsOfText(text));
    if (ours == icu) return;
    const bool reported = newerIcuReported && U_ICU_VERSION_MAJOR_NUM > RuleIcu;
    std::istringstream a(ours), b(icu), in{std::string(text)};
    std::string x, y, source;
    int lines = 0, differ = 0;
    for (int line = 1; std::getline(b, y) && (reported || differ < 10); ++line) {
        if (!std::getline(a, x)) x = "(missing)";
        std::getline(in, source);
        ++lines;
        if (x == y) continue;
        if (!reported)
            ADD_FAILURE() << what << ", line " << line << ": " << source << "\n  Velmora: " << x
                          << "\n  ICU:     " << y;
        else if (differ < 3)
            std::cout << "Newer than the rule: ICU " << U_ICU_VERSION << ", " << what << ": " << source
                      << "\n  Velmora: " << x << "\n  ICU:     " << y << '\n';
        ++differ;
    }
    if (reported)
        std::cout << "Newer than the rule: ICU " << U_ICU_VERSION << ", " << what << ": " << differ << " of " << lines
                  << " lines as ICU " << RuleIcu << " and earlier had them, not as this ICU\n";
    else if (!differ)
        ADD_FAILURE() << what << ": the texts differ after the last line ICU has";
}

TEST(ModernCapitals, TheExamplesOfGreekTypography) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Νεράιδα", "ΝΕΡΑΪΔΑ"},  // the accent showed the hiatus: the diaeresis it implied
        {"άυλες", "ΑΫΛΕΣ"},
        {"Μάιος", "ΜΑΪΟΣ"},
        {"τρόλεϊ", "ΤΡΟΛΕΪ"},  // a diaeresis written stays
        {"πρωί", "ΠΡΩΙ"},      // an accent on the iota itself makes no diaeresis
        {"ή", "Ή"},            // the disjunctive ή alone keeps its accent
        {"ή ή", "Ή Ή"},
        {"ή,", "Ή,"},
        {"ήταν", "ΗΤΑΝ"},            // an η in a longer word does not
        {"ἢ", "Ή"},                  // polytonic, as ICU does
        {"ᾗ", "ΗΙ"},                 // with an iota subscript it is no disjunctive ή
        {"ᾳ ῳ ῃ ᾼ", "ΑΙ ΩΙ ΗΙ ΑΙ"},  // the iota beside its letter
        {"ϲοφία", "ϹΟΦΙΑ"},          // a lunate sigma stays lunate
        {"άι ά ι", "ΑΪ Α Ι"},        // across words there is no hiatus
        {"κέικ", "ΚΕΪΚ"},
        {"η\u0301", "Ή"},  // written apart, written precomposed
        {"α\u0301ι", "ΑΪ"},
        {"ι\u0308", "Ϊ"},
        {"ά\u0323ι", "ΑΙ"},  // a dot below ends the marks that count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Modern(c.in), c.out) << c.in;
        EXPECT_EQ(GreekLocaleCapitalsOfText(c.in), c.out) << c.in << " (ICU)";
    }
}

TEST(ModernCapitals, TheLettersMarksAreTheirDecompositions) {
    for (char32_t c = 0; c < 0x2200; ++c) {
        if ((c >= 0x400 && c < 0x1F00) || (c >= 0x2000 && c != 0x2126)) continue;
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c));
        const LetterTraits traits = TraitsOf(c);
        ASSERT_EQ(traits.capital, c == 0x2126 ? 0x3A9 : icu_reference::GreekCapital(c));
        if (!traits.capital) continue;
        const std::string decomposed = icu_reference::Nfd(Utf8(c));
        auto has = [&](char32_t mark) { return decomposed.find(Utf8(mark)) != std::string::npos; };
        EXPECT_EQ(traits.Has(LetterTraits::Accent), has(0x300) || has(0x301) || has(0x342));
        EXPECT_EQ(traits.Has(LetterTraits::Dialytika), has(0x308));
        EXPECT_EQ(traits.Has(LetterTraits::Ypogegrammeni), has(0x345));
    }
}

// Every code point of both blocks, alone and where the rule looks: after a vowel with an
// accent, before an iota, with an accent or a diaeresis written after it, as a word of its
// own between words, and after a letter.
TEST(ModernCapitals, EveryCodePointOfBothGreekBlocksAsIcuHasIt) {
    std::string text;
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x370, 0x3FF}, {0x1F00, 0x1FFF}}) {
        for (char32_t c = first; c <= last; ++c) {
            if (!u_isdefined(static_cast<UChar32>(c))) continue;
            const std::string s = Utf8(c);
            for (const std::string& context :
                 {s, "ά" + s, s + "ι", s + "υ", s + "\u0301ι", s + "\u0308", s + "\u0301", "ή " + s, "κ" + s + "ς",
                  "α" + s + "\u0345", s + "\u0342\u0345", s + "\u0323\u0301ι"})
                text += context + '\n';
        }
    }
    ExpectAsIcu(text, "both Greek blocks");
}

TEST(ModernCapitals, RandomWordsWithTheirMarksWrittenApartAsIcuHasThem) {
    // Letters of the table, and the marks that Greek is written with, in any order, with a dot
    // below among them now and then.
    std::vector<std::string> letters;
    for (int k = 1; k <= LetterCount; ++k) letters.emplace_back(AccentedLetters[k]);
    for (const char* basic : {"α", "ε", "η", "ι", "ο", "υ", "ω", "Α", "Η", "Ι", "Υ", "ρ", "σ", "ς", "τ"}) {
        for (int i = 0; i < 8; ++i) letters.emplace_back(basic);  // the plain vowels, more often
    }
    const char* const marks[] = {"\u0300", "\u0301", "\u0342", "\u0308", "\u0344", "\u0345", "\u0313",
                                 "\u0314", "\u0304", "\u0306", "\u0302", "\u0311", "\u0323", "\u0331"};
    const char* const between[] = {" ", "\n", ", ", "·", "’", "-", "1", "a"};
    std::mt19937 random(30);
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1), mark(0, std::size(marks) - 1),
        gap(0, std::size(between) - 1), size(1, 6), markCount(0, 3), coin(0, 1);
    std::string text;
    for (int word = 0; word < 40000; ++word) {
        for (std::size_t n = size(random); n > 0; --n) {
            text += letters[letter(random)];
            if (coin(random)) {
                for (std::size_t m = markCount(random); m > 0; --m) text += marks[mark(random)];
            }
        }
        text += between[gap(random)];
    }
    ExpectAsIcu(text, "random words", true);
}

// Debian's Greek word list (hunspell-el), in ISO-8859-7: every word, each on a line of its own.
TEST(ModernCapitals, TheWordsOfDebiansGreekWordListAsIcuHasThem) {
    const char* const path = "/usr/share/hunspell/el_GR.dic";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path << " is missing: apt-get install hunspell-el (scripts/setup installs it)";
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decoded(bytes.data(), static_cast<int32_t>(bytes.size()), "ISO-8859-7");
    std::string utf8;
    decoded.toUTF8String(utf8);
    ASSERT_TRUE(U_SUCCESS(status));
    // The first line is the count; a word may carry "/flags" of the affix file.
    std::istringstream lines(utf8);
    std::string line, words;
    std::getline(lines, line);
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        words += line.substr(0, line.find('/'));
        words += '\n';
        ++count;
    }
    EXPECT_GT(count, 100000u);
    ExpectAsIcu(words, "el_GR.dic");
}

// The Greek translations of the installed packages' messages (/usr/share/locale/el), which
// mix Greek with commands, names and placeholders.
TEST(ModernCapitals, TheGreekMessagesOfTheInstalledPackagesAsIcuHasThem) {
    std::string messages;
    int catalogues = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/locale/el/LC_MESSAGES", error)) {
        if (entry.path().extension() != ".mo") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string mo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto word = [&](std::size_t at) {
            std::uint32_t value = 0;
            if (at + 4 <= mo.size()) std::memcpy(&value, mo.data() + at, 4);
            return value;
        };
        if (word(0) != 0x950412DEu) continue;  // a catalogue in this machine's byte order
        const std::uint32_t count = word(8), translations = word(16);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t length = word(translations + 8 * i), offset = word(translations + 8 * i + 4);
            if (offset + length > mo.size()) break;
            std::string text = mo.substr(offset, length);
            std::replace(text.begin(), text.end(), '\0', '\n');  // the plural forms
            if (FindInvalidUtf8(text, loops::Walks()) == std::string_view::npos) messages += text + '\n';
        }
        ++catalogues;
    }
    ASSERT_GT(catalogues, 0) << "no Greek message catalogue in /usr/share/locale/el/LC_MESSAGES";
    ExpectAsIcu(messages, std::to_string(catalogues) + " catalogues");
}

TEST(ModernCapitals, PolytonicTextAsEditionsPrintItAsIcuHasIt) {
    ExpectAsIcu(bench::PolytonicText(1 << 20), "polytonic text");
    ExpectAsIcu(bench::EditionText(1 << 20), "edition text");
}

}  // namespace
}  // namespace velmora
