// What the text operations need of a multi-line text area.
//
// An area holds one UTF-8 text and a selection. Positions count code points from 0; the
// CR and the LF of a line break count one each. Every text that goes in through WriteText
// has its line breaks stored as CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

class TextArea {
public:
    virtual ~TextArea() = default;

    // The whole text as the area holds it: line breaks as stored, nothing added.
    virtual std::string ReadText() const = 0;

    // Replaces the whole text unless `text` already equals it; otherwise every CR LF, lone
    // CR and lone LF of `text` becomes CR LF, and the text is replaced only if that result
    // differs from the current text.
    virtual void WriteText(std::string_view text) = 0;

    // Empties the selection at `position`; a position at or past the end puts it at the end.
    virtual void SetSelectionStart(std::int64_t position) = 0;

    // Selects `length` code points from the selection start, cut at the end of the text;
    // a negative length counts as 0.
    virtual void SetSelectionLength(std::int64_t length) = 0;

    // The selected code points, empty for an empty selection.
    virtual std::string ReadSelection() const = 0;

    // Replaces the selected code points by `text` as it stands (line breaks untouched);
    // with an empty selection inserts it at the caret. The change can be undone.
    virtual void ReplaceSelection(std::string_view text) = 0;
};

}  // namespace velmora
