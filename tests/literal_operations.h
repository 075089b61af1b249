// Convert, Clean and Spaces done literally: one position at a time through the areas'
// selections, with a linear search of the letter table. Slow (quadratic) and obviously
// right; the tests hold the one-pass operations against it on small texts.
#pragma once

#include <string>
#include <string_view>

#include "letters.h"
#include "memory_text_area.h"
#include "utf8.h"

namespace velmora::literal {

inline int LinearFind(std::string_view s) {
    for (int k = 1; k <= LetterCount; ++k) {
        if (AccentedLetters[k] == s) return k;
    }
    return 0;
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

inline void ConvertText(const TextArea& input, TextArea& output) {
    MemoryTextArea source;  // the input with its line breaks normalised
    source.WriteText(input.ReadText());
    output.WriteText(source.ReadText());
    const std::int64_t length = Length(source);
    for (std::int64_t p = 0; p < length; ++p) {
        source.SetSelectionStart(p);
        source.SetSelectionLength(1);
        if (const int k = LinearFind(source.ReadSelection())) {
            output.SetSelectionStart(p);
            output.SetSelectionLength(1);
            output.ReplaceSelection(UncialLetters[k]);
        }
    }
}

inline void CleanText(TextArea& output) {
    const std::int64_t length = Length(output);
    for (std::int64_t p = 0; p < length; ++p) {
        output.SetSelectionStart(p);
        output.SetSelectionLength(1);
        const std::string s = output.ReadSelection();
        if (LinearFind(s) || s == "\r") continue;
        output.ReplaceSelection(" ");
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
