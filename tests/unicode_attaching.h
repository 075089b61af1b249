// What ICU says about attaching characters, canonical equivalence and the capitals of Greek
// letters: the reference the tests hold the program's own tables and operations to.
#pragma once

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uversion.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::icu_reference {

inline const icu::Normalizer2& Nfc() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFCInstance(status);
}

inline const icu::Normalizer2& Nfd() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFDInstance(status);
}

inline const icu::Normalizer2& Nfkd() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFKDInstance(status);
}

// The characters that come after the first in the canonical decomposition of some character:
// written apart, they belong to the character before them (U+0FB7 in U+0F43, say).
inline const std::vector<bool>& DecomposedSecond() {
    static const std::vector<bool> seconds = [] {
        std::vector<bool> marked(0x110000);
        for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
            icu::UnicodeString decomposition;
            if (!Nfd().getDecomposition(c, decomposition)) continue;
            for (int32_t i = decomposition.moveIndex32(0, 1); i < decomposition.length();
                 i = decomposition.moveIndex32(i, 1))
                marked[static_cast<std::size_t>(decomposition.char32At(i))] = true;
        }
        return marked;
    }();
    return seconds;
}

// Whether normalization may reorder `c` with, or join it to, the character before it, or
// canonical decomposition may put it after another character, in the Unicode version of the
// system's ICU (what tests/make_attaching_ranges.cpp writes the table from).
inline bool AttachesInIcu(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return (c >= 0x300 && c <= 0x36F) || u_getCombiningClass(u) != 0 || !Nfc().hasBoundaryBefore(u) ||
           !Nfd().hasBoundaryBefore(u) || DecomposedSecond()[c];
}

// ---- Unicode versions ----------------------------------------------------------------------
// The program's tables were made from one Unicode version (the attaching table's first line
// names it; cmake/TableFacts.cmake hands it to the tests), and the system's ICU may have
// another. Unicode never changes how an assigned character normalizes, nor takes one back, so
// ICU tells what the table's version said of every character assigned by then, and a newer ICU
// adds only characters the table's version did not have (unassigned there: attaching to
// nothing, no letter). An older ICU knows nothing of the characters added after it.

// A version as one number: 15.1 is 1501; 0 for a code point that ICU holds unassigned.
inline int VersionNumber(const UVersionInfo version) { return version[0] * 100 + version[1]; }

#if !defined(VELMORA_TABLE_UNICODE_MAJOR) || !defined(VELMORA_TABLE_UNICODE_MINOR)
#error "the tests need the Unicode version of the tables (VELMORA_TABLE_UNICODE_MAJOR, _MINOR: cmake/TableFacts.cmake)"
#endif
inline constexpr int TableUnicode = VELMORA_TABLE_UNICODE_MAJOR * 100 + VELMORA_TABLE_UNICODE_MINOR;

// The Unicode version of the system's ICU.
inline int IcuUnicode() {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    return VersionNumber(version);
}

// The version that added `c` (its age), as the system's ICU has it; 0 when unassigned there.
inline int Age(char32_t c) {
    UVersionInfo version;
    u_charAge(static_cast<UChar32>(c), version);
    return VersionNumber(version);
}

// Added after the version the tables were made from (only a newer ICU says so).
inline bool NewerThanTheTables(char32_t c) { return Age(c) > TableUnicode; }

// Held unassigned by an ICU older than the tables: the tables' version may have added it.
inline bool UnknownToIcu(char32_t c) { return Age(c) == 0 && IcuUnicode() < TableUnicode; }

// Whether ICU can tell what the tables' Unicode version said of `c`.
inline bool KnownAsTheTablesKnewIt(char32_t c) { return !NewerThanTheTables(c) && !UnknownToIcu(c); }

// Whether every character of well-formed UTF-8 `text` is known as the tables knew it: only then
// does ICU's normalization of `text` follow the tables' Unicode version.
inline bool AllKnownAsTheTablesKnewThem(std::string_view text) {
    const icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
        if (!KnownAsTheTablesKnewIt(static_cast<char32_t>(s.char32At(i)))) return false;
    return true;
}

// `c` attaches in the Unicode version the tables were made from: as ICU says, for a character
// that version had. (A character ICU older than the tables does not know counts as it says:
// nothing; the tests that walk every code point leave those out.)
inline bool Attaches(char32_t c) { return !NewerThanTheTables(c) && AttachesInIcu(c); }

// `text` (UTF-8) in the normalization form of `form`; ill-formed bytes become U+FFFD.
inline std::string Normalized(const icu::Normalizer2& form, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = form.normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

inline std::string Nfc(std::string_view text) { return Normalized(Nfc(), text); }
inline std::string Nfd(std::string_view text) { return Normalized(Nfd(), text); }

// `c` in UTF-8, as ICU writes it.
inline std::string Utf8(char32_t c) {
    std::string out;
    icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(out);
    return out;
}

// The bare capital of a letter of the Greek and Coptic block or the Greek Extended block (in the
// tables' Unicode version): the first code point of its compatibility decomposition, when that is
// one of the 24 letters (small or capital), in upper case. 0 for every other character, the ohm sign too (it lies
// outside both blocks).
inline char32_t GreekCapital(char32_t c) {
    static const std::vector<char32_t> capitals = [] {
        std::vector<char32_t> table(0x2000);
        for (UChar32 u = 0x370; u < 0x2000; ++u) {
            if ((u >= 0x400 && u < 0x1F00) || !u_isalpha(u) || NewerThanTheTables(static_cast<char32_t>(u))) continue;
            UErrorCode status = U_ZERO_ERROR;
            const UChar32 base = Nfkd().normalize(icu::UnicodeString(u), status).char32At(0);
            if ((base >= 0x391 && base <= 0x3A9 && base != 0x3A2) || (base >= 0x3B1 && base <= 0x3C9))
                table[static_cast<std::size_t>(u)] = static_cast<char32_t>(u_toupper(base));
        }
        return table;
    }();
    return c < capitals.size() ? capitals[c] : 0;
}

}  // namespace velmora::icu_reference
