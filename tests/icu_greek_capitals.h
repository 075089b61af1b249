// What the modern style is held to: ICU's uppercasing for the Greek locale, word by word, with
// its marks treated as Velmora's Convert treats marks.
//
// The text is cut into words as the styles cut it, by ICU's word on which characters are Greek
// letters (their compatibility decomposition starts with one of the 24 letters; the ohm sign
// is Ω) and which attach to the one before them. Each word goes through
// icu::UnicodeString::toUpper(Locale("el")) alone. From what ICU writes, the combining
// diacritical marks (U+0300 … U+036F) go, as Convert drops them, except the two that the Greek
// rule writes on purpose: the diaeresis (U+0308) wherever it stands, and the acute (U+0301) of
// the disjunctive Ή, that is one written right after an Η (or Η with diaeresis) that begins the
// word. The result is compared in NFC, the form the styles write. Everything between the words
// stays as it is, each line break as an LF.
#pragma once

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

#include "conversion/utf8.h"
#include "tests/unicode_attaching.h"

namespace velmora::icu_reference {

inline bool IsGreekLetter(char32_t c) { return c == 0x2126 || GreekCapital(c) != 0; }

// ICU's capitals of one word (UTF-8), as the modern style is held to them.
inline std::string GreekLocaleCapitals(std::string_view word) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    text.toUpper(icu::Locale("el"));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (c >= 0x300 && c <= 0x36F && c != 0x308) {
            const icu::UnicodeString before(text, 0, i);
            const bool disjunctive = c == 0x301 && (before == icu::UnicodeString(u"\u0397") ||
                                                    before == icu::UnicodeString(u"\u0397\u0308"));
            if (!disjunctive) continue;
        }
        kept.append(c);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::string out;
    Nfc().normalize(kept, status).toUTF8String(out);
    return out;
}

// `text` (NFC) with each disjunctive Ή that has a diaeresis written one way. ICU writes the two
// marks in either order (Ή̈ or Η̈́, by the order they stood in, and ICU 74's change of how it
// writes marks, ICU-22433, changed which); so does Velmora, and the two are compared alike.
inline std::string OneOrderOfDisjunctiveEtaMarks(std::string text) {
    const std::string accentFirst = "\u0389\u0308", diaeresisFirst = "\u0397\u0308\u0301";
    for (std::size_t at = 0; (at = text.find(accentFirst, at)) != std::string::npos; at += diaeresisFirst.size())
        text.replace(at, accentFirst.size(), diaeresisFirst);
    return text;
}

// `text` (well-formed UTF-8) with every word as GreekLocaleCapitals has it.
inline std::string GreekLocaleCapitalsOfText(std::string_view text) {
    std::string out;
    std::string_view rest = text;
    bool afterCr = false;
    while (!rest.empty()) {
        std::size_t length = Utf8Length(static_cast<unsigned char>(rest[0]));
        char32_t c = DecodeUtf8(rest.substr(0, length));
        if (IsGreekLetter(c)) {
            // The word: letters, each with what attaches to it.
            std::size_t size = 0;
            while (size < rest.size()) {
                length = Utf8Length(static_cast<unsigned char>(rest[size]));
                c = DecodeUtf8(rest.substr(size, length));
                if (!IsGreekLetter(c) && !(size > 0 && Attaches(c))) break;
                size += length;
            }
            out += GreekLocaleCapitals(rest.substr(0, size));
            rest.remove_prefix(size);
            afterCr = false;
            continue;
        }
        if (c == '\n' && afterCr) {
            afterCr = false;
        } else if (c == '\r' || c == '\n') {
            out += '\n';
            afterCr = c == '\r';
        } else {
            out += rest.substr(0, length);
            afterCr = false;
        }
        rest.remove_prefix(length);
    }
    return out;
}

}  // namespace velmora::icu_reference
