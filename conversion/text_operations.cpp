#include "conversion/text_operations.h"

#include <algorithm>

#include "conversion/text_stages.h"
#include "conversion/utf8.h"

namespace velmora {

namespace {

// `path` for `text`, or the walks alone when it is not UTF-8.
const loops::Path& PathFor(std::string_view text, const loops::Path& path) {
    return FindInvalidUtf8(text, path) == std::string_view::npos ? path : loops::Walks();
}

// Convert in `style` on the whole of `text`, as velmora-cli runs it, with LF line breaks out.
TextBuffer StyledWhole(std::string_view text, const Style& style, const loops::Path& path) {
    TextBuffer result;
    result.Reserve(text.size() + text.size() / 8 + 64);
    Pipeline pipeline([&result](std::string_view piece) { result.append(piece); }, path);
    constexpr Operation convert[] = {Operation::Convert};
    AddOperations(pipeline, convert, LineBreak::Lf, style, path);
    constexpr std::size_t PieceSize = 1 << 20;
    while (!text.empty()) {
        std::size_t cut = std::min(text.size(), PieceSize);
        while (cut < text.size() && IsContinuation(static_cast<unsigned char>(text[cut]))) ++cut;
        pipeline.Feed(text.substr(0, cut));
        text.remove_prefix(cut);
    }
    pipeline.Finish();
    return result;
}

// What `stage` makes of the whole of `text`, given to it in pieces of about a megabyte cut
// between characters, so that what a stage keeps of a piece (Clean maps each first) stays small.
TextBuffer Whole(TextStage&& stage, std::string_view text) {
    constexpr std::size_t PieceSize = 1 << 20;
    TextBuffer result;
    result.Reserve(text.size() + text.size() / 8 + 64);  // Clean may add an LF after each CR
    while (!text.empty()) {
        std::size_t cut = std::min(text.size(), PieceSize);
        while (cut < text.size() && IsContinuation(static_cast<unsigned char>(text[cut]))) ++cut;
        stage.Feed(text.substr(0, cut), result);
        text.remove_prefix(cut);
    }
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

std::string Converted(std::string_view text, const loops::Path& path) {
    return std::string(Whole(LetterConverter(Breaks::AsTheyAre, PathFor(text, path)), text));
}

std::string Converted(std::string_view text, const Style& style, const loops::Path& path) {
    if (style.IsBare()) return Converted(text, path);
    return std::string(StyledWhole(text, style, PathFor(text, path)));
}

std::string Cleaned(std::string_view text, const loops::Path& path) {
    return std::string(
        Whole(Cleaner(LineBreak::CrLf, Breaks::AsTheyAre, Letters::AsTheyAre, PathFor(text, path)), text));
}

std::string SpacesCollapsed(std::string_view text, const loops::Path& path) {
    return std::string(Whole(SpaceCollapser(Breaks::AsTheyAre, PathFor(text, path)), text));
}

// The areas take their results as they are made, without a copy, and the text read from an
// area goes before the result is written: a book's text is tens of megabytes.

void ConvertText(const TextArea& input, TextArea& output, const loops::Path& path) {
    TextBuffer converted;
    {
        const std::string text = input.ReadText();
        const loops::Path& used = PathFor(text, path);
        converted = HasOnlyCrLfLineBreaks(text)
                        ? Whole(LetterConverter(Breaks::AsTheyAre, used), text)
                        : Whole(LetterConverter(Breaks::AsTheyAre, used), NormalizeLineBreaks(text));
    }
    output.WriteText(converted);
}

void ConvertText(const TextArea& input, TextArea& output, const Style& style, const loops::Path& path) {
    if (style.IsBare()) {
        ConvertText(input, output, path);
        return;
    }
    TextBuffer converted;
    {
        const std::string text = input.ReadText();
        converted = StyledWhole(text, style, PathFor(text, path));
    }
    output.WriteText(converted);
}

void CleanText(TextArea& output, const loops::Path& path) {
    TextBuffer cleaned;
    {
        const std::string text = output.ReadText();
        cleaned = Whole(Cleaner(LineBreak::CrLf, Breaks::AsTheyAre, Letters::AsTheyAre, PathFor(text, path)), text);
    }
    output.WriteText(cleaned);
}

void CollapseSpaces(TextArea& output, const loops::Path& path) {
    TextBuffer collapsed;
    {
        const std::string text = output.ReadText();
        collapsed = Whole(SpaceCollapser(Breaks::AsTheyAre, PathFor(text, path)), text);
    }
    output.WriteText(collapsed);
}

}  // namespace velmora
