// Convert, Clean and Spaces done literally: one position at a time through the areas'
// selections, with ICU's word on which characters are Greek letters, what their capitals are
// and which characters attach to the one before them. Slow (quadratic) and obviously right;
// the tests hold the one-pass operations against it on small texts.
#pragma once

#include <string>
#include <string_view>

#include "conversion/letters.h"
#include "conversion/memory_text_area.h"
#include "conversion/utf8.h"
#include "tests/unicode_attaching.h"

namespace velmora::literal {

inline int LinearFind(std::string_view s) {
    for (int k = 1; k <= LetterCount; ++k) {
        if (AccentedLetters[k] == s) return k;
    }
    return 0;
}

// The ohm sign is Ω written with another code point (canonically the same); the operations
// take it for Ω.
inline std::string OhmAsOmega(std::string text) {
    for (std::size_t at = text.find("\u2126"); at != std::string::npos; at = text.find("\u2126", at))
        text.replace(at, 3, "\u03A9");
    return text;
}

// The capital of the one-character string `s` when it is a Greek letter, else 0.
inline char32_t Capital(std::string_view s) { return s.empty() ? 0 : icu_reference::GreekCapital(DecodeUtf8(s)); }

inline bool Attaches(std::string_view s) { return !s.empty() && icu_reference::Attaches(DecodeUtf8(s)); }

inline bool IsDiacritic(std::string_view s) {
    const char32_t c = s.empty() ? 0 : DecodeUtf8(s);
    return c >= 0x300 && c <= 0x36F;
}

inline std::string NormalizedLineBreaks(std::string_view text) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += "\r\n";
            ++i;
        } else if (text[i] == '\r' || text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

inline std::int64_t Length(const TextArea& area) { return static_cast<std::int64_t>(CountCodePoints(area.ReadText())); }

inline std::string Read(TextArea& area, std::int64_t position) {
    area.SetSelectionStart(position);
    area.SetSelectionLength(1);
    return area.ReadSelection();
}

inline void Replace(TextArea& area, std::int64_t position, std::string_view with) {
    area.SetSelectionStart(position);
    area.SetSelectionLength(1);
    area.ReplaceSelection(with);
}

inline void ConvertText(const TextArea& input, TextArea& output) {
    MemoryTextArea source;  // the input with its line breaks normalised
    source.WriteText(OhmAsOmega(input.ReadText()));
    output.WriteText(source.ReadText());
    const std::int64_t length = Length(source);
    bool afterLetter = false;
    for (std::int64_t p = 0, q = 0; p < length; ++p) {  // q: the same character in the output
        const std::string s = Read(source, p);
        if (const char32_t capital = Capital(s)) {
            Replace(output, q++, icu_reference::Utf8(capital));
            afterLetter = true;
        } else if (Attaches(s) && afterLetter && IsDiacritic(s)) {
            Replace(output, q, "");
        } else {
            ++q;
            afterLetter = afterLetter && Attaches(s);
        }
    }
}

inline void CleanText(TextArea& output) {
    enum { Nothing, Letter, Blank } before = Nothing;
    for (std::int64_t p = 0; p < Length(output);) {
        std::string s = Read(output, p);
        if (s == "\u2126") Replace(output, p, s = "\u03A9");  // the ohm sign, written as Ω
        if (Capital(s)) {
            before = Letter;
        } else if (s == "\r") {
            before = Nothing;
        } else if (Attaches(s) && before == Letter) {
        } else if (Attaches(s) && before == Blank) {
            Replace(output, p, "");
            continue;
        } else {
            Replace(output, p, " ");
            before = Blank;
        }
        ++p;
    }
    output.SetSelectionLength(0);
    std::string text = output.ReadText();
    while (!text.empty() && static_cast<unsigned char>(text.front()) < 33) text.erase(0, 1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 33) text.pop_back();
    output.WriteText(NormalizedLineBreaks(text));
}

inline void CollapseSpaces(TextArea& output) {
    std::string text = output.ReadText();
    while (text.find("  ") != std::string::npos) {
        std::string once;
        for (std::size_t i = 0; i < text.size(); ++i) {
            once += text[i];
            if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
        }
        text = once;
    }
    output.WriteText(text);
}

}  // namespace velmora::literal
