#include "conversion/memory_text_area.h"

#include <algorithm>

#include "conversion/text_operations.h"
#include "conversion/utf8.h"

namespace velmora {

std::int64_t MemoryTextArea::Size() const { return static_cast<std::int64_t>(CountCodePoints(text_)); }

void MemoryTextArea::WriteText(std::string_view text) {
    if (text == text_) return;
    std::string normalized = AsAreaText(text);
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

std::string_view MemoryTextArea::Selection() const {
    return CodePointSpan(text_, static_cast<std::size_t>(start_), static_cast<std::size_t>(length_));
}

std::string MemoryTextArea::ReadSelection() const { return std::string(Selection()); }

void MemoryTextArea::ReplaceSelection(std::string_view text) {
    const std::string inserted = ToValidUtf8(text);
    const std::string_view selected = Selection();
    text_.replace(static_cast<std::size_t>(selected.data() - text_.data()), selected.size(), inserted);
    start_ += static_cast<std::int64_t>(CountCodePoints(inserted));
    length_ = 0;
}

}  // namespace velmora
