#include "memory_text_area.h"

#include <algorithm>

#include "text_operations.h"
#include "utf8.h"

namespace velmora {

std::int64_t MemoryTextArea::Size() const { return static_cast<std::int64_t>(CountCodePoints(text_)); }

void MemoryTextArea::WriteText(std::string_view text) {
    if (text == text_) return;
    std::string normalized = NormalizeLineBreaks(ToValidUtf8(text));
    if (normalized == text_) return;
    text_ = std::move(normalized);
    start_ = length_ = 0;
}

void MemoryTextArea::SetSelectionStart(std::int64_t position) {
    start_ = std::clamp<std::int64_t>(position, 0, Size());
    length_ = 0;
}

void MemoryTextArea::SetSelectionLength(std::int64_t length) {
    length_ = std::clamp<std::int64_t>(length, 0, Size() - start_);
}

std::string MemoryTextArea::ReadSelection() const {
    const std::size_t from = OffsetOfCodePoint(text_, static_cast<std::size_t>(start_));
    const std::size_t to = from + OffsetOfCodePoint(std::string_view(text_).substr(from), static_cast<std::size_t>(length_));
    return text_.substr(from, to - from);
}

void MemoryTextArea::ReplaceSelection(std::string_view text) {
    const std::string inserted = ToValidUtf8(text);
    const std::size_t from = OffsetOfCodePoint(text_, static_cast<std::size_t>(start_));
    const std::size_t to = from + OffsetOfCodePoint(std::string_view(text_).substr(from), static_cast<std::size_t>(length_));
    text_.replace(from, to - from, inserted);
    start_ += static_cast<std::int64_t>(CountCodePoints(inserted));
    length_ = 0;
}

}  // namespace velmora
