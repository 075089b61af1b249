#include <gtest/gtest.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "conversion/attaching.h"
#include "conversion/letters.h"
#include "conversion/loops/three_byte_rows.h"
#include "tests/literal_operations.h"
#include "tests/random_text.h"
#include "tests/unicode_attaching.h"

namespace velmora {
namespace {

UErrorCode status_ = U_ZERO_ERROR;

std::string Utf8(char32_t c) {
    char bytes[4];
    return std::string(bytes, static_cast<std::size_t>(EncodeUtf8(c, bytes)));
}

// What ICU says about `c`: the first code point of its compatibility decomposition.
char32_t DecompositionBase(char32_t c) {
    const icu::UnicodeString decomposed =
        icu_reference::Nfkd().normalize(icu::UnicodeString(static_cast<UChar32>(c)), status_);
    return static_cast<char32_t>(decomposed.char32At(0));
}

bool IsBasicGreekLetter(char32_t c) { return (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x3B1 && c <= 0x3C9); }

// A letter of the two Greek blocks whose compatibility decomposition starts with one of the 24
// letters, small or capital: the accented and polytonic letters, and the letter forms of
// printed editions.
bool IcuSaysTableLetter(char32_t c) {
    return u_isalpha(static_cast<UChar32>(c)) && IsBasicGreekLetter(DecompositionBase(c));
}

std::string CodePointName(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

std::string VersionName(int version) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.%d", version / 100, version % 100);
    return name;
}

// On the code points that the tables' Unicode version had (tests/unicode_attaching.h): with a
// newer ICU, the two blocks' letters added since are no table letters.
TEST(LetterTable, AgreesWithIcuOnEveryCodePointOfBothBlocks) {
    int found = 0;
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0x370, 0x3FF}, {0x1F00, 0x1FFF}}) {
        for (char32_t c = first; c <= last; ++c) {
            SCOPED_TRACE(CodePointName(c));
            const int k = FindLetter(c);
            if (!icu_reference::KnownAsTheTablesKnewIt(c)) {
                EXPECT_EQ(k, 0) << "a letter of the table that its Unicode version did not have";
                continue;
            }
            ASSERT_EQ(k != 0, IcuSaysTableLetter(c));
            const auto capital = static_cast<char32_t>(u_toupper(static_cast<UChar32>(DecompositionBase(c))));
            EXPECT_EQ(UncialOf(c), k ? capital : 0);
            if (!k) continue;
            ++found;
            EXPECT_EQ(AccentedLetters.CodePoint(k), c);
            EXPECT_EQ(UncialLetters.CodePoint(k), capital);
            EXPECT_EQ(FindLetter(Utf8(c)), k);
        }
    }
    EXPECT_EQ(found, LetterCount);
}

TEST(LetterTable, CombiningMarksAreNotLetters) {
    for (char32_t c = 0x300; c <= 0x36F; ++c) EXPECT_EQ(FindLetter(Utf8(c)), 0) << std::hex << static_cast<unsigned>(c);
}

TEST(LetterTable, EntriesKeepTheirPlaces) {
    const struct {
        int index;
        char32_t letter, capital;
    } rows[] = {
        {1, 0x386, 0x391},    {8, 0x390, 0x399},    {9, 0x391, 0x391},    {25, 0x3A1, 0x3A1},   {26, 0x3A3, 0x3A3},
        {32, 0x3A9, 0x3A9},   {35, 0x3AC, 0x391},   {40, 0x3B1, 0x391},   {57, 0x3C2, 0x3A3},   {58, 0x3C3, 0x3A3},
        {64, 0x3C9, 0x3A9},   {69, 0x3CE, 0x3A9},   {70, 0x1F00, 0x391},  {150, 0x1F59, 0x3A5}, {153, 0x1F5F, 0x3A5},
        {154, 0x1F60, 0x3A9}, {155, 0x1FF6, 0x3A9}, {156, 0x1F61, 0x3A9}, {172, 0x1F71, 0x391}, {218, 0x1FA1, 0x3A9},
        {219, 0x1FF7, 0x3A9}, {220, 0x1FA2, 0x3A9}, {271, 0x1FE5, 0x3A1}, {277, 0x1FEB, 0x3A5}, {278, 0x1FEC, 0x3A1},
        {279, 0x1FF2, 0x3A9}, {280, 0x1FF3, 0x3A9}, {281, 0x1FF4, 0x3A9}, {282, 0x1FF8, 0x39F}, {283, 0x1FF9, 0x39F},
        {284, 0x1FFA, 0x3A9}, {285, 0x1FFB, 0x3A9}, {286, 0x1FFC, 0x3A9}, {287, 0x3D0, 0x392},  {288, 0x3D1, 0x398},
        {289, 0x3D2, 0x3A5},  {290, 0x3D3, 0x3A5},  {291, 0x3D4, 0x3A5},  {292, 0x3D5, 0x3A6},  {293, 0x3D6, 0x3A0},
        {294, 0x3F0, 0x39A},  {295, 0x3F1, 0x3A1},  {296, 0x3F2, 0x3A3},  {297, 0x3F4, 0x398},  {298, 0x3F5, 0x395},
        {299, 0x3F9, 0x3A3},  {300, 0x1FBE, 0x399},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(AccentedLetters[row.index], Utf8(row.letter)) << row.index;
        EXPECT_EQ(UncialLetters[row.index], Utf8(row.capital)) << row.index;
    }
}

TEST(LetterTable, IndexedLookupAgreesWithTheLinearSearch) {
    std::set<std::string> seen;
    for (int k = 1; k <= LetterCount; ++k) {
        EXPECT_TRUE(seen.insert(std::string(AccentedLetters[k])).second) << "duplicate at " << k;
        EXPECT_EQ(FindLetter(AccentedLetters[k]), literal::LinearFind(AccentedLetters[k]));
        EXPECT_EQ(FindLetter(AccentedLetters[k]), k);
    }
}

TEST(LetterTable, OnlySingleWellFormedCharactersAreFound) {
    const std::string rows[] = {"", "αβ", "α\xCC\x81", "\xCE", "\xE1\xBC", "\xCE\xB1\xFF", "A", " ", "\r"};
    for (const std::string& s : rows) EXPECT_EQ(FindLetter(s), 0) << s;
    for (const char* letter : {"ᾧ", "ῥ", "ς"}) ASSERT_NE(FindLetter(letter), 0) << letter;  // index 0 is no entry
    EXPECT_EQ(AccentedLetters.CodePoint(FindLetter("ᾧ")), char32_t{0x1FA7});
    EXPECT_EQ(UncialLetters[FindLetter("ᾧ")], "Ω");
    EXPECT_EQ(UncialLetters[FindLetter("ῥ")], "Ρ");
    EXPECT_EQ(UncialLetters[FindLetter("ς")], "Σ");
    EXPECT_NE(FindLetter("\u1F71"), FindLetter("\u03AC"));
    EXPECT_EQ(UncialOf(0x1F71), char32_t{0x391});  // ά with oxia and with tonos: two letters, one capital
    EXPECT_EQ(UncialOf(0x3AC), char32_t{0x391});
}

// A file of the source tree (README.md, say), each run of whitespace and line breaks read as
// one space.
std::string SourceText(const std::string& name) {
    std::ifstream file(std::string(VELMORA_SOURCE_DIR) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    std::string spaced;
    for (const char c : text.str()) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (!space)
            spaced += c;
        else if (spaced.empty() || spaced.back() != ' ')
            spaced += ' ';
    }
    return spaced;
}

// The numbers written in `text` between `before` and `after`, at every place.
std::vector<std::string> NumbersBetween(const std::string& text, std::string_view before, std::string_view after) {
    std::vector<std::string> numbers;
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        std::size_t end = at + before.size();
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end > at + before.size() && text.compare(end, after.size(), after) == 0)
            numbers.push_back(text.substr(at + before.size(), end - at - before.size()));
    }
    return numbers;
}

// What people write about the table, held to it (the build writes the count into the package's
// description, the manual pages and the AppStream metadata from LetterCount itself): the
// sentence of each file that gives the count, and every "(N of them)" there.
TEST(LetterTable, TheDocumentsGiveItsCount) {
    const struct {
        const char *file, *before, *after;
    } rows[] = {
        {"README.md", "every Greek letter that Velmora knows (", " of them)"},
        {"HACKING.md", "the letter table (`letters`, ", " letters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string text = SourceText(row.file);
        ASSERT_GT(text.size(), 1000u) << "not read from " VELMORA_SOURCE_DIR;
        const std::vector<std::string> sentence = NumbersBetween(text, row.before, row.after);
        ASSERT_EQ(sentence.size(), 1u) << "the sentence \"" << row.before << "N" << row.after << "\", once";
        EXPECT_EQ(sentence[0], std::to_string(LetterCount));
        for (const std::string& number : NumbersBetween(text, "(", " of them)"))
            EXPECT_EQ(number, std::to_string(LetterCount)) << "(" << number << " of them)";
    }
}

// Every code point that the table's Unicode version had is held to ICU. What a newer ICU adds
// is reported (the table is made again from it as HACKING.md says), not a failure: the table
// cannot know it, and must hold none of it.
TEST(Attaching, AgreesWithIcuOnEveryCodePoint) {
    int attaching = 0, compared = 0;
    std::vector<char32_t> newerAttaching, unknownToIcu;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        attaching += Attaches(c);
        if (icu_reference::NewerThanTheTables(c)) {
            if (Attaches(c)) FAIL() << CodePointName(c) << " attaches, yet came after the table's Unicode version";
            if (icu_reference::AttachesInIcu(c)) newerAttaching.push_back(c);
            continue;
        }
        if (icu_reference::UnknownToIcu(c)) {
            unknownToIcu.push_back(c);
            continue;
        }
        ++compared;
        if (Attaches(c) != icu_reference::Attaches(c)) FAIL() << CodePointName(c);
    }
    const std::string table = VersionName(icu_reference::TableUnicode), icu = VersionName(icu_reference::IcuUnicode());
    if (!newerAttaching.empty()) {
        std::string list;
        for (const char32_t c : newerAttaching) list.append(" ").append(CodePointName(c));
        std::printf(
            "Newer than the table: ICU %s (Unicode %s) has %zu characters that attach, added after the "
            "table's Unicode %s:%s\n",
            U_ICU_VERSION, icu.c_str(), newerAttaching.size(), table.c_str(), list.c_str());
        RecordProperty("newer_than_the_table", list);
    }
    if (!unknownToIcu.empty())
        std::printf(
            "Older than the table: ICU %s (Unicode %s) does not know %zu code points that the table's Unicode "
            "%s may have; left out\n",
            U_ICU_VERSION, icu.c_str(), unknownToIcu.size(), table.c_str());
    EXPECT_GT(compared, 0x100000);  // most of them, whatever the two versions
    EXPECT_GT(attaching, 900);
    EXPECT_TRUE(Attaches(0x301) && Attaches(0x345) && Attaches(0x34F) && Attaches(0x1161) && Attaches(0x3099));
    EXPECT_FALSE(Attaches(0x3B1) || Attaches(0x1FBE) || Attaches(0x1FBD) || Attaches('\n') || Attaches(0x110000));
}

// The vector kernels take whole blocks of text without a closer look when every character
// comes from these parts of the code, which must hold nothing that attaches but the
// combining diacritical marks.
TEST(Attaching, NothingAttachesInThePartsTheKernelsTakeWhole) {
    for (const auto& [first, last] : {std::pair<char32_t, char32_t>{0, 0x47F}, {0x1E00, 0x1FFF}, {0x2000, 0x20BF}}) {
        for (char32_t c = first; c <= last; ++c) {
            EXPECT_EQ(Attaches(c), IsCombiningDiacritic(c)) << std::hex << static_cast<unsigned>(c);
        }
    }
}

// Three-byte characters go to the walk by rows (three_byte_rows.h): a row goes exactly when
// ICU says that one of its characters attaches, or it holds the ohm sign, or its bytes are no
// UTF-8; the kernels' classes take every such row, and none of the punctuation that printed
// Greek has.
TEST(Attaching, ThreeByteRowsForTheWalkAreThoseWithACharacterThatAttaches) {
    int rowsForTheWalk = 0;
    for (int lead = 0xE0; lead <= 0xEF; ++lead) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            const char32_t first = char32_t(lead & 0x0F) << 12 | char32_t(second & 0x3F) << 6;
            bool walk = first < 0x800 || (first >= 0xD800 && first < 0xE000), known = true;
            for (char32_t c = first; c < first + 64 && !walk; ++c) walk = icu_reference::Attaches(c) || c == 0x2126;
            for (char32_t c = first; c < first + 64; ++c) known = known && !icu_reference::UnknownToIcu(c);
            if (!walk && !known) continue;  // (an ICU older than the table may not know what makes it one)
            const auto l = static_cast<rows::Byte>(lead), s = static_cast<rows::Byte>(second);
            EXPECT_EQ(rows::ForTheWalk(l, s), walk) << std::hex << lead << ' ' << second;
            EXPECT_TRUE(!walk || rows::ClassesForTheWalk(l, s)) << std::hex << lead << ' ' << second;
            rowsForTheWalk += walk;
        }
    }
    EXPECT_GT(rowsForTheWalk, 70);
    for (const std::string_view c : testing_texts::EditionCharacters) {
        if (c.size() != 3) continue;
        const auto l = static_cast<rows::Byte>(c[0]), s = static_cast<rows::Byte>(c[1]);
        EXPECT_FALSE(rows::ForTheWalk(l, s) || rows::ClassesForTheWalk(l, s)) << testing::PrintToString(std::string(c));
    }
}

}  // namespace
}  // namespace velmora
