#include "window/Controls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "conversion/text_operations.h"
#include "conversion/utf8.h"
#include "window/QtText.h"

void TButton::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace {

bool IsUndo(const QKeyEvent* event) { return event->matches(QKeySequence::Undo); }

bool IsRedo(const QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    // The area keeps the history itself: the document would record a whole text replaced
    // character by character, seconds for a book.
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::OnContentsChange);
    // The user moves the caret or selects: the area's selection follows, worked out when
    // it is next needed; typing goes on in the same step only where the last one ended.
    auto followUser = [this] {
        const QTextCursor cursor = textCursor();
        view_.anchor = cursor.anchor();
        view_.position = cursor.position();
        if (activity_.mode != Mode::User) return;
        selectionFromDocument_ = true;
        if (cursor.hasSelection() || cursor.position() != typingEnd_) joinTyping_ = false;
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, followUser);
    connect(this, &QPlainTextEdit::selectionChanged, this, followUser);
}

TMemo::~TMemo() = default;

std::string TMemo::ReadText() const { return lines_.Text(); }

QString TMemo::TextWithLfBreaks() const { return lines_.TextWithLfBreaks(); }

// ---- Changes of the document

void TMemo::Show(PackedText packed) {
    // The old text goes first, then the new one goes into the document at once: a book is
    // never held three times over here.
    {
        Doing loading(this, Mode::Loading);
        lines_.Drop();
        clear();
        lines_.Take(std::move(packed));
        QTextCursor(document()).insertText(lines_.Taken());
        setTextCursor(QTextCursor(document()));
    }
    selectionStart_ = selectionLength_ = 0;
    selectionFromDocument_ = false;
    joinTyping_ = false;
}

void TMemo::OnContentsChange(int position, int removed, int added) {
    if (activity_.mode == Mode::Loading) return;
    const auto total = static_cast<std::int64_t>(lines_.Units());
    // The document counts the paragraph mark after its last block in some changes and not
    // in others: what came in follows from the size before and after.
    const std::int64_t now = document()->characterCount() - 1;
    removed = static_cast<int>(std::min<std::int64_t>(removed, total - position));
    added = static_cast<int>(now - (total - removed));
    if (added < 0 || removed < 0 || position + added > now) {
        qWarning("TMemo: the document changed in a way the area cannot follow; its history is dropped");
        std::vector<Line> lines;
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
            lines.push_back({b.text(), BreakKind::CrLf, b.position()});
        }
        lines_.Rebuild(std::move(lines), static_cast<std::size_t>(now));
        ClearUndo();
        return;
    }
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    LinesChange change = lines_.Apply(position, removed, cursor.selectedText(), activity_.breakKinds);

    if (activity_.mode == Mode::Walking || change.removed == change.inserted) return;  // a change of format only
    const bool typing = activity_.mode == Mode::User;
    if (typing) typingEnd_ = position + added;
    // Typing in a row joins the step before, up to the end of a word; so does deleting in a row.
    if (typing && joinTyping_ && history_.JoinTyping(position, change.removed, change.inserted)) return;
    HistoryStep step{EditHistory::NewOrder(),
                     Edit{position, std::move(change.removed), std::move(change.inserted),
                          std::move(change.removedKinds), std::move(change.insertedKinds), typing},
                     view_, AreaView{}};
    step.before.scroll = verticalScrollBar()->value();
    history_.Record(std::move(step), lines_.Units(), lines_.Units());
    joinTyping_ = typing;
}

void TMemo::ClearUndo() {
    history_.Clear();
    joinTyping_ = false;
}

AreaView TMemo::CurrentView() const {
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position(), verticalScrollBar()->value()};
}

void TMemo::Restore(const AreaView& view) {
    const int end = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(view.anchor, 0, end));
    cursor.setPosition(std::clamp(view.position, 0, end), QTextCursor::KeepAnchor);
    {
        Doing changing(this, Mode::Changing);
        setTextCursor(cursor);
        verticalScrollBar()->setValue(view.scroll);
    }
    view_ = CurrentView();
}

void TMemo::Walk(bool back) {
    std::unique_ptr<HistoryStep> taken = back ? history_.TakeUndo() : history_.TakeRedo();
    if (!taken) return;
    HistoryStep& step = *taken;
    (back ? step.after : step.before) = CurrentView();
    {
        Doing walking(this, Mode::Walking);
        if (auto* whole = std::get_if<WholeText>(&step.change)) {
            // The step now keeps the text that leaves, which may be larger or smaller than the
            // one that comes back.
            std::vector<BreakKind> kinds;
            QString current = lines_.Joined(&kinds);
            Show(AreaLines::Repacked(AreaLines::Split(whole->text, whole->kinds)));
            whole->text = std::move(current);
            whole->kinds = std::move(kinds);
        } else {
            const Edit& edit = std::get<Edit>(step.change);
            const QString& now = back ? edit.inserted : edit.removed;
            const QString& then = back ? edit.removed : edit.inserted;
            QTextCursor cursor(document());
            cursor.setPosition(edit.position);
            cursor.setPosition(edit.position + static_cast<int>(now.size()), QTextCursor::KeepAnchor);
            Doing inserting(this, Mode::Walking, back ? &edit.removedKinds : &edit.insertedKinds);
            if (then.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertText(then);
        }
    }
    Restore(back ? step.before : step.after);
    if (back)
        history_.Undone(std::move(taken));
    else
        history_.Redone(std::move(taken));
    selectionFromDocument_ = true;
    joinTyping_ = false;
}

void TMemo::Undo() { Walk(true); }

void TMemo::Redo() { Walk(false); }

void TMemo::WriteText(std::string_view text) {
    // The lines of the text as the area holds it, without a copy when it is so already.
    std::string normalized;
    if (velmora::FindInvalidUtf8(text) != std::string_view::npos || !velmora::HasOnlyCrLfLineBreaks(text)) {
        normalized = velmora::AsAreaText(text);
        text = normalized;
    }
    if (lines_.Holds(text)) return;
    // The oldest steps go before the whole text is copied into the new one, if they must.
    history_.MakeRoom(sizeof(HistoryStep) + lines_.Units() * sizeof(QChar) + lines_.Count(), text.size(),
                      lines_.Units());
    WholeText replaced;
    replaced.text = lines_.Joined(&replaced.kinds);
    history_.Record(HistoryStep{EditHistory::NewOrder(), std::move(replaced), CurrentView(), AreaView{}}, text.size(),
                    lines_.Units());
    {
        Doing loading(this, Mode::Loading);
        lines_.Drop();
        clear();  // the old text goes before the new one comes
    }
    Show(AreaLines::Pack(text));
}

// ---- Selection

TMemo::Selection TMemo::CurrentSelection() const {
    if (!selectionFromDocument_) return {selectionStart_, selectionLength_};
    const QTextCursor cursor = textCursor();
    const std::int64_t start = lines_.TextPosition(cursor.selectionStart());
    return {start, lines_.TextPosition(cursor.selectionEnd()) - start};
}

void TMemo::TakeSelectionFromDocument() {
    const Selection selection = CurrentSelection();
    selectionStart_ = selection.start;
    selectionLength_ = selection.length;
    selectionFromDocument_ = false;
}

void TMemo::ShowSelection() {
    QTextCursor cursor(document());
    cursor.setPosition(lines_.DocumentPosition(selectionStart_));
    cursor.setPosition(lines_.DocumentPosition(selectionStart_ + selectionLength_), QTextCursor::KeepAnchor);
    Doing changing(this, Mode::Changing);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TMemo::SetSelectionStart(std::int64_t position) {
    selectionFromDocument_ = false;
    selectionStart_ = std::clamp<std::int64_t>(position, 0, lines_.TextSize());
    selectionLength_ = 0;
    ShowSelection();
}

void TMemo::SetSelectionLength(std::int64_t length) {
    TakeSelectionFromDocument();
    selectionLength_ = std::clamp<std::int64_t>(length, 0, lines_.TextSize() - selectionStart_);
    ShowSelection();
}

std::string TMemo::ReadSelection() const {
    const Selection selection = CurrentSelection();
    const std::string text = ReadText();
    return std::string(velmora::CodePointSpan(text, static_cast<std::size_t>(selection.start),
                                              static_cast<std::size_t>(selection.length)));
}

void TMemo::ReplaceSelection(std::string_view replacement) {
    TakeSelectionFromDocument();
    const std::string inserted = velmora::ToValidUtf8(replacement);
    const std::int64_t start = selectionStart_, end = selectionStart_ + selectionLength_;

    // The lines that the selection touches, each with its line break, are written anew
    // as a whole: the text they hold with the selection replaced, split into lines again.
    AreaLines::Region region = lines_.RegionOf(start, end);
    const std::size_t from =
        velmora::OffsetOfCodePoint(region.text, static_cast<std::size_t>(start - region.textStart));
    const std::size_t to = velmora::OffsetOfCodePoint(region.text, static_cast<std::size_t>(end - region.textStart));
    region.text.replace(from, to - from, inserted);

    // The document breaks the block at every CR LF, CR and LF it takes in.
    std::vector<BreakKind> kinds;
    const QString content = AreaLines::Joined(AreaLines::SplitIntoLines(region.text), &kinds);
    {
        Doing changing(this, Mode::Changing, &kinds);
        QTextCursor cursor(document());
        cursor.setPosition(region.documentStart);
        cursor.setPosition(region.documentEnd, QTextCursor::KeepAnchor);
        if (content.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(content);
    }
    selectionStart_ = start + static_cast<std::int64_t>(velmora::CountCodePoints(inserted));
    selectionLength_ = 0;
    ShowSelection();
}

// ---- Keys and the context menu

bool TMemo::event(QEvent* event) {
    // Tab types a tab into the area; Ctrl+Tab and Ctrl+Shift+Tab move the focus on and back.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
            // QPlainTextEdit's own keeps the focus in an area that takes Tab.
            QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            event->accept();
            return true;
        }
    }
    // Undo and Redo are the area's own while it has the focus, before any shortcut of the window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsUndo(key) || IsRedo(key)) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (IsUndo(event)) {
        Undo();
        event->accept();
        return;
    }
    if (IsRedo(event)) {
        Redo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Shift+Enter: Qt would type a line separator (U+2028), which shows as a new line but
        // is no line break in the text; the user meant one.
        QKeyEvent enter(event->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    // Between the blocks of one long line there is no character: the keys that move across,
    // or delete, one character step over that boundary as if it were not there.
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const std::size_t line = lines_.LineAt(position);
    const bool atStart = position == lines_[line].start && line > 0 && lines_[line - 1].kind == BreakKind::Continued;
    const bool atEnd = position == lines_[line].start + lines_[line].text.size() && line + 1 < lines_.Count() &&
                       lines_[line].kind == BreakKind::Continued;
    const auto mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (modifiers == Qt::NoModifier) {
        const int key = event->key();
        int step = 0;
        if (atStart && (key == Qt::Key_Left || (key == Qt::Key_Backspace && !cursor.hasSelection()))) step = -1;
        if (atEnd && (key == Qt::Key_Right || (key == Qt::Key_Delete && !cursor.hasSelection()))) step = 1;
        if (step) {
            cursor.setPosition(position + step,
                               key == Qt::Key_Left || key == Qt::Key_Right ? mode : QTextCursor::MoveAnchor);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMenu* TMemo::CreateContextMenu() {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        const bool redo = action->objectName() == QLatin1String("edit-redo");
        if (!undo && !redo) continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, undo ? &TMemo::Undo : &TMemo::Redo);
        action->setEnabled(undo ? CanUndo() : CanRedo());
    }
    return menu;
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
