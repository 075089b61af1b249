// The Greek letters Velmora knows, each with the bare capital that stands for it in
// uncial writing: the letter without accent, breathing, diaeresis, iota subscript or
// adscript, vowel-length mark and lower case.
//
// `AccentedLetters[k]` and `UncialLetters[k]`, k = 1 … LetterCount, are one-character
// UTF-8 strings. Lookup goes through a direct index by code point over the Greek and
// Coptic block and the Greek Extended block, so it costs the same for every letter.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "conversion/utf8.h"

namespace velmora {

inline constexpr int LetterCount = 300;

namespace letters_detail {

// A run of consecutive code points sharing one capital; capital 0 means that each
// letter of the run is a basic letter standing for its own capital.
struct Run {
    char32_t first, last, capital;
};

inline constexpr char32_t Alpha = 0x391, Beta = 0x392, Epsilon = 0x395, Eta = 0x397, Theta = 0x398, Iota = 0x399,
                          Kappa = 0x39A, Omicron = 0x39F, Pi = 0x3A0, Rho = 0x3A1, Sigma = 0x3A3, Upsilon = 0x3A5,
                          Phi = 0x3A6, Omega = 0x3A9;

// The table in index order.
// clang-format off
inline constexpr Run Runs[] = {
    {0x0386, 0x0386, Alpha},   {0x0388, 0x0388, Epsilon}, {0x0389, 0x0389, Eta},     {0x038A, 0x038A, Iota},
    {0x038C, 0x038C, Omicron}, {0x038E, 0x038E, Upsilon}, {0x038F, 0x038F, Omega},   {0x0390, 0x0390, Iota},
    {0x0391, 0x03A1, 0},       {0x03A3, 0x03A9, 0},       {0x03AA, 0x03AA, Iota},    {0x03AB, 0x03AB, Upsilon},
    {0x03AC, 0x03AC, Alpha},   {0x03AD, 0x03AD, Epsilon}, {0x03AE, 0x03AE, Eta},     {0x03AF, 0x03AF, Iota},
    {0x03B0, 0x03B0, Upsilon}, {0x03B1, 0x03C9, 0},       {0x03CA, 0x03CA, Iota},    {0x03CB, 0x03CB, Upsilon},
    {0x03CC, 0x03CC, Omicron}, {0x03CD, 0x03CD, Upsilon}, {0x03CE, 0x03CE, Omega},   {0x1F00, 0x1F0F, Alpha},
    {0x1F10, 0x1F15, Epsilon}, {0x1F18, 0x1F1D, Epsilon}, {0x1F20, 0x1F2F, Eta},     {0x1F30, 0x1F3F, Iota},
    {0x1F40, 0x1F45, Omicron}, {0x1F48, 0x1F4D, Omicron}, {0x1F50, 0x1F57, Upsilon}, {0x1F59, 0x1F59, Upsilon},
    {0x1F5B, 0x1F5B, Upsilon}, {0x1F5D, 0x1F5D, Upsilon}, {0x1F5F, 0x1F5F, Upsilon}, {0x1F60, 0x1F60, Omega},
    {0x1FF6, 0x1FF6, Omega},   {0x1F61, 0x1F6F, Omega},   {0x1F70, 0x1F71, Alpha},   {0x1F72, 0x1F73, Epsilon},
    {0x1F74, 0x1F75, Eta},     {0x1F76, 0x1F77, Iota},    {0x1F78, 0x1F79, Omicron}, {0x1F7A, 0x1F7B, Upsilon},
    {0x1F7C, 0x1F7D, Omega},   {0x1F80, 0x1F8F, Alpha},   {0x1F90, 0x1F9F, Eta},     {0x1FA0, 0x1FA1, Omega},
    {0x1FF7, 0x1FF7, Omega},   {0x1FA2, 0x1FAF, Omega},   {0x1FB0, 0x1FB4, Alpha},   {0x1FB6, 0x1FBC, Alpha},
    {0x1FC2, 0x1FC4, Eta},     {0x1FC6, 0x1FC7, Eta},     {0x1FC8, 0x1FC9, Epsilon}, {0x1FCA, 0x1FCC, Eta},
    {0x1FD0, 0x1FD3, Iota},    {0x1FD6, 0x1FDB, Iota},    {0x1FE0, 0x1FE3, Upsilon}, {0x1FE4, 0x1FE5, Rho},
    {0x1FE6, 0x1FEB, Upsilon}, {0x1FEC, 0x1FEC, Rho},
    // Omega with ypogegrammeni, capital omicron and omega with varia or oxia, and
    // capital omega with prosgegrammeni: the last row of the Greek Extended block.
    {0x1FF2, 0x1FF4, Omega},   {0x1FF8, 0x1FF9, Omicron}, {0x1FFA, 0x1FFC, Omega},
    // The letter forms of printed editions: curly beta, theta and phi, the upsilon with hook
    // (alone, with acute, with diaeresis), the pi, kappa and rho of the French tradition, the
    // lunate sigma of papyri and inscriptions (small and capital), the capital theta symbol and
    // the lunate epsilon; and the prosgegrammeni, an iota written beside its letter.
    {0x03D0, 0x03D0, Beta},    {0x03D1, 0x03D1, Theta},   {0x03D2, 0x03D4, Upsilon}, {0x03D5, 0x03D5, Phi},
    {0x03D6, 0x03D6, Pi},      {0x03F0, 0x03F0, Kappa},   {0x03F1, 0x03F1, Rho},     {0x03F2, 0x03F2, Sigma},
    {0x03F4, 0x03F4, Theta},   {0x03F5, 0x03F5, Epsilon}, {0x03F9, 0x03F9, Sigma},   {0x1FBE, 0x1FBE, Iota},
};
// clang-format on

constexpr char32_t OwnCapital(char32_t c) {
    if (c < 0x3B1) return c;
    return c == 0x3C2 ? 0x3A3 : c - 0x20;  // final sigma is a sigma
}

// One table entry: a single code point and its UTF-8 bytes.
struct Letter {
    char32_t codePoint = 0;
    char bytes[4] = {};
    int size = 0;

    constexpr Letter() = default;
    constexpr explicit Letter(char32_t c) : codePoint(c) { size = EncodeUtf8(c, bytes); }
};

struct Table {
    std::array<Letter, LetterCount> accented{};
    std::array<Letter, LetterCount> uncial{};
    int count = 0;  // entries the runs produced, checked against LetterCount
};

constexpr Table BuildTable() {
    Table table;
    for (const Run& run : Runs) {
        for (char32_t c = run.first; c <= run.last; ++c) {
            if (table.count < LetterCount) {
                table.accented[table.count] = Letter(c);
                table.uncial[table.count] = Letter(run.capital ? run.capital : OwnCapital(c));
            }
            ++table.count;
        }
    }
    return table;
}

inline constexpr Table TheTable = BuildTable();

}  // namespace letters_detail

// One column of the letter table, indexed from 1.
class LetterColumn {
public:
    constexpr explicit LetterColumn(const std::array<letters_detail::Letter, LetterCount>& letters)
        : letters_(&letters) {}

    constexpr std::string_view operator[](int index) const {
        const letters_detail::Letter& letter = (*letters_)[index - 1];
        return {letter.bytes, static_cast<std::size_t>(letter.size)};
    }
    constexpr char32_t CodePoint(int index) const { return (*letters_)[index - 1].codePoint; }
    static constexpr int size() { return LetterCount; }

private:
    const std::array<letters_detail::Letter, LetterCount>* letters_;
};

inline constexpr LetterColumn AccentedLetters{letters_detail::TheTable.accented};
inline constexpr LetterColumn UncialLetters{letters_detail::TheTable.uncial};

namespace letters_detail {

inline constexpr char32_t GreekFirst = 0x0370, ExtendedFirst = 0x1F00;

// Index by code point: table index of each code point of the two blocks, 0 when not a letter.
struct CodePointIndex {
    std::array<std::uint16_t, 0x90> greek{};      // U+0370 … U+03FF
    std::array<std::uint16_t, 0x100> extended{};  // U+1F00 … U+1FFF
    bool duplicate = false;
    bool outside = false;  // an entry outside both blocks
};

constexpr CodePointIndex BuildIndex() {
    CodePointIndex index;
    for (int k = 1; k <= LetterCount; ++k) {
        const char32_t c = AccentedLetters.CodePoint(k);
        std::uint16_t* slot = nullptr;
        if (c >= GreekFirst && c < GreekFirst + index.greek.size()) slot = &index.greek[c - GreekFirst];
        if (c >= ExtendedFirst && c < ExtendedFirst + index.extended.size()) slot = &index.extended[c - ExtendedFirst];
        if (!slot) {
            index.outside = true;
            continue;
        }
        if (*slot) index.duplicate = true;
        *slot = static_cast<std::uint16_t>(k);
    }
    return index;
}

inline constexpr CodePointIndex TheIndex = BuildIndex();

// Byte-level tables for the converting loops. Every capital is U+0391 … U+03A9, two bytes
// 0xCE 0x91 … 0xCE 0xA9, so a table letter is replaced by 0xCE and the byte stored here.
//   two-byte letters, lead 0xCE or 0xCF:   [((lead & 1) << 6) | (second & 0x3F)]
//   three-byte letters, 0xE1 0xBC…0xBF:     [((second & 3) << 6) | (third & 0x3F)]
struct ByteTables {
    std::array<unsigned char, 128> twoByte{};
    std::array<unsigned char, 256> threeByte{};
};

constexpr ByteTables BuildByteTables() {
    ByteTables tables;
    for (char32_t c = 0x380; c < 0x400; ++c) {
        if (const int k = TheIndex.greek[c - GreekFirst])
            tables.twoByte[c - 0x380] = static_cast<unsigned char>(UncialLetters[k][1]);
    }
    for (char32_t c = 0x1F00; c < 0x2000; ++c) {
        if (const int k = TheIndex.extended[c - ExtendedFirst])
            tables.threeByte[c - 0x1F00] = static_cast<unsigned char>(UncialLetters[k][1]);
    }
    return tables;
}

inline constexpr ByteTables TheByteTables = BuildByteTables();

constexpr bool CapitalsAreBasic() {
    for (int k = 1; k <= LetterCount; ++k) {
        const char32_t c = UncialLetters.CodePoint(k);
        if (c < 0x391 || c > 0x3A9 || c == 0x3A2) return false;
    }
    return true;
}

constexpr bool EntriesAreSingleCodePoints() {
    for (int k = 1; k <= LetterCount; ++k) {
        for (const std::string_view entry : {AccentedLetters[k], UncialLetters[k]}) {
            if (entry.empty() || Utf8Length(static_cast<unsigned char>(entry[0])) != entry.size()) return false;
        }
    }
    return true;
}

}  // namespace letters_detail

// Index of the letter `c` in the table, 0 when it is not a table letter.
constexpr int FindLetter(char32_t c) {
    using namespace letters_detail;
    if (c >= GreekFirst && c < GreekFirst + TheIndex.greek.size()) return TheIndex.greek[c - GreekFirst];
    if (c >= ExtendedFirst && c < ExtendedFirst + TheIndex.extended.size()) return TheIndex.extended[c - ExtendedFirst];
    return 0;
}

// Index of the one-character string `s` in the table, 0 when it is not a table letter
// (also for the empty string and for strings of more than one character).
constexpr int FindLetter(std::string_view s) {
    if (s.empty() || WellFormedPrefix(s) != s.size()) return 0;
    return FindLetter(DecodeUtf8(s));
}

// The capital of the letter `c`, or 0 when it is not a table letter.
constexpr char32_t UncialOf(char32_t c) {
    const int k = FindLetter(c);
    return k ? UncialLetters.CodePoint(k) : 0;
}

static_assert(letters_detail::TheTable.count == LetterCount, "the runs must give exactly LetterCount letters");
static_assert(!letters_detail::TheIndex.duplicate, "a letter occurs twice in the table");
static_assert(!letters_detail::TheIndex.outside, "every letter lies in the Greek or the Greek Extended block");
static_assert(letters_detail::CapitalsAreBasic(), "every capital is one of the 24 basic capitals");
static_assert(letters_detail::EntriesAreSingleCodePoints(), "every entry is one code point");
static_assert(AccentedLetters.CodePoint(155) == 0x1FF6 && AccentedLetters.CodePoint(219) == 0x1FF7);
static_assert(AccentedLetters.CodePoint(278) == 0x1FEC && AccentedLetters.CodePoint(286) == 0x1FFC);
static_assert(AccentedLetters.CodePoint(287) == 0x03D0 && AccentedLetters.CodePoint(300) == 0x1FBE);

}  // namespace velmora
