// The window's controls: the push button and the multi-line text area.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

#include "text_area.h"

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

// A multi-line text area that meets TextArea.
//
// The document behind it keeps lines as blocks and folds CR LF, a lone CR and a lone LF
// alike into one block break, so the area keeps the kind of each break beside it (in the
// block's user state) and maps positions between the text, where CR and LF count one each,
// and the document. Lines show as lines whatever their break. A paragraph separator
// (U+2029) in a text written to the area becomes a CR LF: the document holds it only as a
// block break.
//
// Undo: the document records typing and ReplaceSelection. WriteText replaces the whole
// document at once, which the document cannot record in good time for a book, so the
// area keeps the texts it replaced itself and Ctrl+Z goes back to them when the document
// has nothing left to undo; Ctrl+Y and Ctrl+Shift+Z go forward again.
class TMemo : public QPlainTextEdit, public velmora::TextArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    std::string ReadText() const override;
    void WriteText(std::string_view text) override;
    void SetSelectionStart(std::int64_t position) override;
    void SetSelectionLength(std::int64_t length) override;
    std::string ReadSelection() const override;
    void ReplaceSelection(std::string_view text) override;

    // Forgets what could be undone, as after the placeholder text is removed.
    void ClearUndo();

    void Undo();
    void Redo();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Line;
    std::string DocumentText() const;
    std::vector<Line> Lines() const;
    int DocumentPosition(const std::vector<Line>& lines, std::int64_t position) const;
    std::int64_t TextPosition(const std::vector<Line>& lines, int documentPosition) const;
    void Load(std::string_view text);
    void ShowSelection();
    void TakeSelectionFromDocument();
    void Remember(std::string text, std::vector<std::string>& texts);
    // Goes back, or forward, to the newest text of `from`, keeping the current one in `to`.
    void Restore(std::vector<std::string>& from, std::vector<std::string>& to);

    std::int64_t selectionStart_ = 0;
    std::int64_t selectionLength_ = 0;
    bool changing_ = false;  // the area itself is changing the document or its cursor
    bool selectionFromDocument_ = false;  // the user moved the cursor since the selection was set
    std::vector<std::string> replaced_;  // texts WriteText replaced, the last one newest
    std::vector<std::string> undone_;    // texts Ctrl+Z went back from
    mutable std::optional<std::string> text_;  // the text while the document is unchanged
};
