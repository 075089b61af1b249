// What ICU says about attaching characters and canonical equivalence: the reference the tests
// hold the program's own tables and operations to.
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
// canonical decomposition may put it after another character.
inline bool Attaches(char32_t c) {
    const auto u = static_cast<UChar32>(c);
    return (c >= 0x300 && c <= 0x36F) || u_getCombiningClass(u) != 0 || !Nfc().hasBoundaryBefore(u) ||
           !Nfd().hasBoundaryBefore(u) || DecomposedSecond()[c];
}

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

}  // namespace velmora::icu_reference
