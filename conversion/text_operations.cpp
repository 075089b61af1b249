#include "conversion/text_operations.h"

#include "conversion/text_stages.h"
#include "conversion/utf8.h"

namespace velmora {

namespace {

// What `stage` makes of the whole of `text`.
TextBuffer Whole(TextStage&& stage, std::string_view text) {
    TextBuffer result;
    result.Reserve(text.size() + text.size() / 8 + 64);  // Clean may add an LF after each CR
    stage.Feed(text, result);
    stage.Finish(result);
    return result;
}

}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    return std::string(Whole(LineBreakNormalizer(LineBreak::CrLf), text));
}

std::string AsAreaText(std::string_view text) {
    if (FindInvalidUtf8(text) == std::string_view::npos) return NormalizeLineBreaks(text);
    return NormalizeLineBreaks(ToValidUtf8(text));
}

bool HasOnlyCrLfLineBreaks(std::string_view text) {
    for (std::size_t i = text.find_first_of("\r\n"); i != std::string_view::npos;
         i = text.find_first_of("\r\n", i + 2)) {
        if (text[i] == '\n' || i + 1 == text.size() || text[i + 1] != '\n') return false;
    }
    return true;
}

std::string Converted(std::string_view text) { return std::string(Whole(LetterConverter(), text)); }

std::string Cleaned(std::string_view text) { return std::string(Whole(Cleaner(LineBreak::CrLf), text)); }

std::string SpacesCollapsed(std::string_view text) { return std::string(Whole(SpaceCollapser(), text)); }

// The areas take their results as they are made, without a copy: a book's text is tens of
// megabytes.

void ConvertText(const TextArea& input, TextArea& output) {
    const std::string text = input.ReadText();
    if (HasOnlyCrLfLineBreaks(text)) {
        output.WriteText(Whole(LetterConverter(), text));
    } else {
        output.WriteText(Whole(LetterConverter(), NormalizeLineBreaks(text)));
    }
}

void CleanText(TextArea& output) { output.WriteText(Whole(Cleaner(LineBreak::CrLf), output.ReadText())); }

void CollapseSpaces(TextArea& output) { output.WriteText(Whole(SpaceCollapser(), output.ReadText())); }

}  // namespace velmora
