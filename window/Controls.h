// The window's controls: the push button and the multi-line text area.
#pragma once

#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "conversion/text_area.h"
#include "window/AreaLines.h"
#include "window/EditHistory.h"

class QMenu;

// A push button that Enter and keypad Enter press while it has the focus, as Space does.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A multi-line text area that meets TextArea.
//
// Lines. The document behind it folds CR LF, a lone CR and a lone LF alike into one break,
// so the area keeps its own copy of the lines, each with the kind of its break (AreaLines),
// and maps positions between the text and the document. Lines show as lines whatever their
// break. A paragraph separator (U+2029) in a text written to the area becomes a CR LF: the
// document holds it only as a block break. A text written to the area goes into the document
// in blocks of several hundred characters (PackedText); breaks that the user types, and those
// that Undo or ReplaceSelection put back, are block breaks; a line separator typed or pasted
// by the user is a character of the text.
//
// Undo. The area keeps one linear history of its own (EditHistory; the document's is off):
// every edit of the user's and every ReplaceSelection is a step that holds what it removed and
// inserted; every WriteText is a step that holds the whole text it replaced (moved, not
// recorded character by character, so a book costs no more than a copy). Undo and Redo walk
// it, with Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the context menu, and put back the caret,
// selection and scroll position of the step.
class TMemo : public QPlainTextEdit, public velmora::TextArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    ~TMemo() override;

    std::string ReadText() const override;
    // The text with every line break as LF.
    QString TextWithLfBreaks() const;
    void WriteText(std::string_view text) override;
    void SetSelectionStart(std::int64_t position) override;
    void SetSelectionLength(std::int64_t length) override;
    std::string ReadSelection() const override;
    void ReplaceSelection(std::string_view text) override;

    // Forgets what could be undone, as after the placeholder text is removed.
    void ClearUndo();

    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    void Undo();
    void Redo();
    // The order of the step that Undo, or Redo, would walk among the steps of every area
    // (greater is newer; 0 when there is none). Steps made together share one.
    std::uint64_t UndoOrder() const { return history_.UndoOrder(); }
    std::uint64_t RedoOrder() const { return history_.RedoOrder(); }
    // Bytes that the history holds.
    std::size_t HistoryBytes() const { return history_.Bytes(); }

    // While one lives, the steps of every area share one order: a change of several areas
    // that Undo takes back as one.
    using StepGroup = EditHistory::Group;

    // The context menu of the area: Qt's, its Undo and Redo walking the area's history.
    QMenu* CreateContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What changes the document or its cursor, besides the user: the changes that the area
    // makes itself are no typing; while the document is filled anew the lines are set apart;
    // Undo and Redo record no step. Where the area inserts block breaks itself, it says of which
    // kinds they are (AreaLines::Apply), else they are taken for CR LF. Set for a scope by Doing,
    // and by nothing else.
    enum class Mode : std::int8_t { User, Changing, Walking, Loading };
    struct Activity {
        Mode mode = Mode::User;
        const std::vector<BreakKind>* breakKinds = nullptr;  // of the block breaks the area inserts
    };
    class Doing {
    public:
        Doing(TMemo* memo, Mode mode, const std::vector<BreakKind>* breakKinds = nullptr)
            : memo_(memo), previous_(memo->activity_) {
            memo->activity_ = {mode, breakKinds};
        }
        ~Doing() { memo_->activity_ = previous_; }
        Doing(const Doing&) = delete;
        Doing& operator=(const Doing&) = delete;

    private:
        TMemo* memo_;
        Activity previous_;
    };

    // Puts a packed text into the document anew.
    void Show(PackedText packed);
    void ShowSelection();
    void TakeSelectionFromDocument();
    // The selection as text positions: the one set, or the document's where the user has moved
    // the cursor since.
    struct Selection {
        std::int64_t start, length;
    };
    Selection CurrentSelection() const;
    void OnContentsChange(int position, int removed, int added);
    void Walk(bool back);
    AreaView CurrentView() const;
    void Restore(const AreaView& view);

    AreaLines lines_;
    EditHistory history_;
    Activity activity_;
    std::int64_t selectionStart_ = 0;
    std::int64_t selectionLength_ = 0;
    bool selectionFromDocument_ = false;  // the user moved the cursor since the selection was set
    bool joinTyping_ = false;             // the caret has stayed where the last typed step ended
    int typingEnd_ = -1;                  // where the caret stands after the last typed change
    AreaView view_;                       // the caret and scroll position before the next change
};
