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
// so the area keeps its own copy of the lines, each with the kind of its break, and maps
// positions between the text, where CR and LF count one each, and the document, where a
// break counts one. Lines show as lines whatever their break. A paragraph separator (U+2029)
// in a text written to the area becomes a CR LF: the document holds it only as a block
// break.
//
// Blocks. The document spends about half a kilobyte and real time on each block, and lays
// out a block as a whole, on each key typed into it. So a text written to the area goes in
// blocks of several hundred characters: short lines share a block, broken by line
// separators (U+2028), and a longer line is cut into several blocks joined by breaks that
// stand for nothing in the text. A book in lines thus costs a few percent more than its
// text, and a key typed into a book on a single line no more than one typed into a
// paragraph. Breaks that the user types, and those that Undo or ReplaceSelection put back,
// are block breaks; a line separator typed or pasted by the user is a character of the text.
//
// Undo. The area keeps one linear history of its own (the document's is off): every edit of
// the user's and every ReplaceSelection is a step that holds what it removed and inserted;
// every WriteText is a step that holds the whole text it replaced (moved, not recorded
// character by character, so a book costs no more than a copy). Undo and Redo walk it, with
// Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the context menu, and put back the caret, selection and
// scroll position of the step. The history holds at most max(64 MiB, 2 x the current text)
// in UTF-16, which keeps a few steps of a book; the oldest steps go first, but the newest
// step always stays.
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

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();
    // The order of the step that Undo, or Redo, would walk among the steps of every area
    // (greater is newer; 0 when there is none). Steps made together share one.
    std::uint64_t UndoOrder() const { return undo_.empty() ? 0 : undo_.back().order; }
    std::uint64_t RedoOrder() const { return redo_.empty() ? 0 : redo_.back().order; }
    // Bytes that the history holds.
    std::size_t HistoryBytes() const;

    // While one lives, the steps of every area share one order: a change of several areas
    // that Undo takes back as one.
    class StepGroup {
    public:
        StepGroup();
        ~StepGroup();
        StepGroup(const StepGroup&) = delete;
        StepGroup& operator=(const StepGroup&) = delete;
    };

    // The context menu of the area: Qt's, its Undo and Redo walking the area's history.
    QMenu* CreateContextMenu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum BreakKind : std::int8_t { CrLf, LoneCr, LoneLf, Continued };
    struct Line {
        QString text;
        BreakKind kind;  // of the break after it; the last line's is not used
        int start = 0;   // in the document
    };
    struct View {
        int anchor = 0, position = 0, scroll = 0;
    };
    struct Step {
        std::uint64_t order;
        bool whole;                 // a WriteText: `removed` and `removedKinds` hold the other whole text
        int position;               // in the document
        QString removed, inserted;  // as the document's raw text: U+2029 for each block break
        std::vector<BreakKind> removedKinds, insertedKinds;
        View before, after;
        bool typing;  // the user typed it; the next typed character may join it
        std::size_t Bytes() const;
    };

    // A text as the document holds it, and its lines, their text not yet filled in.
    struct Packed {
        QString raw;
        std::vector<Line> lines;
        qsizetype block = 0;  // code units in the last block
        void Add(QStringView text, BreakKind kind);
    };
    // Calls add(line, kind of its break) for each line of `text`, a long line in pieces.
    template <typename Add>
    static void ForEachLine(std::string_view text, Add add);
    static std::vector<Line> SplitIntoLines(std::string_view text);
    static Packed Pack(std::string_view text);
    static QString Joined(const std::vector<Line>& lines, std::vector<BreakKind>* kinds);
    std::size_t LineAt(int documentPosition) const;
    // True when the area holds `text` (UTF-8, line breaks as they stand).
    bool Holds(std::string_view text) const;
    static std::vector<Line> Split(const QString& raw, const std::vector<BreakKind>& kinds);
    int BreakLength(std::size_t line) const;
    int DocumentPosition(std::int64_t position) const;
    std::int64_t TextPosition(int documentPosition) const;
    // Puts a text into the document anew, the lines given or packed.
    void Show(std::vector<Line> lines);
    void Show(Packed packed);
    void ShowSelection();
    void TakeSelectionFromDocument();
    void OnContentsChange(int position, int removed, int added);
    // Forgets what could be redone and drops the oldest steps until one of `bytes` fits in
    // the budget for a text of `units`.
    void MakeRoom(std::size_t bytes, std::size_t units);
    // Keeps `step` as the newest, making room for it first.
    void Record(Step step, std::size_t units);
    void Walk(std::deque<Step>& from, std::deque<Step>& to, bool back);
    View CurrentView() const;
    void Restore(const View& view);
    std::int64_t TextSize() const;

    // The text as the document holds it when it was last put in whole: the lines that no edit
    // has touched since are views into it, so it outlives them.
    QString text_;
    std::vector<Line> lines_{Line{QString(), CrLf}};
    std::deque<Step> undo_, redo_;
    std::int64_t selectionStart_ = 0;
    std::int64_t selectionLength_ = 0;
    bool changing_ = false;  // the area itself is changing the document or its cursor
    bool loading_ = false;   // the document is being filled anew: the lines are set apart
    const std::vector<BreakKind>* pendingKinds_ = nullptr;  // of the breaks the area inserts
    bool selectionFromDocument_ = false;                    // the user moved the cursor since the selection was set
    bool walking_ = false;                                  // Undo or Redo is changing the document
    bool joinTyping_ = false;                               // the caret has stayed where the last typed step ended
    int typingEnd_ = -1;                                    // where the caret stands after the last typed change
    std::size_t historyBytes_ = 0;
    std::size_t units_ = 0;  // of the document: the lines and one for each break
    View view_;              // the caret and scroll position before the next change
};
