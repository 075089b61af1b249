// A text area held in memory: the text operations without a window.
#pragma once

#include <string>

#include "conversion/text_area.h"

namespace velmora {

class MemoryTextArea final : public TextArea {
public:
    std::string ReadText() const override { return text_; }
    void WriteText(std::string_view text) override;
    void SetSelectionStart(std::int64_t position) override;
    void SetSelectionLength(std::int64_t length) override;
    std::string ReadSelection() const override;
    void ReplaceSelection(std::string_view text) override;

    std::int64_t SelectionStart() const { return start_; }
    std::int64_t SelectionLength() const { return length_; }

private:
    std::int64_t Size() const;
    std::string_view Selection() const;

    std::string text_;  // always well-formed UTF-8
    std::int64_t start_ = 0;
    std::int64_t length_ = 0;
};

}  // namespace velmora
