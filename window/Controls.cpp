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

// A line longer than this, in UTF-8 bytes, is held in blocks of at most this size. A block
// shows as a paragraph of its own, so this is large enough for paragraphs as they come (some
// fifteen hundred letters of polytonic Greek) to show whole; and small enough that the block
// a key is typed into is laid out again in a couple of milliseconds, however long the line.
constexpr std::size_t MaxBlockBytes = 4096;
// Lines share a block up to this many UTF-16 code units: fewer blocks make a book cheaper to
// hold and to take in (the document's structures grow with the number of blocks, a little
// faster than the text), while a key typed into a block of short lines still costs under a
// millisecond.
constexpr qsizetype MaxBlockUnits = 1000;

constexpr QChar BlockBreak = QChar::ParagraphSeparator;
constexpr QChar LineBreak = QChar::LineSeparator;

// Code points in `text`, a pair of surrogates counting once.
std::int64_t CodePoints(QStringView text) {
    std::int64_t count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) count -= text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
    return count;
}

// UTF-16 offset of code point `index` of `text`.
int Utf16Offset(QStringView text, std::int64_t index) {
    qsizetype i = 0;
    for (; i < text.size() && index > 0; --index) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    }
    return static_cast<int>(i);
}

bool IsUndo(const QKeyEvent* event) { return event->matches(QKeySequence::Undo); }

bool IsRedo(const QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
           (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// Orders of history steps, shared by every area.
std::uint64_t lastOrder = 0;
int groupDepth = 0;
std::uint64_t groupOrder = 0;

std::uint64_t NewOrder() { return groupDepth ? groupOrder : ++lastOrder; }

}  // namespace

TMemo::StepGroup::StepGroup() {
    if (groupDepth++ == 0) groupOrder = ++lastOrder;
}

TMemo::StepGroup::~StepGroup() { --groupDepth; }

std::size_t TMemo::Step::Bytes() const {
    return sizeof(Step) + static_cast<std::size_t>(removed.size() + inserted.size()) * sizeof(QChar) +
           removedKinds.size() + insertedKinds.size();
}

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
        if (changing_) return;
        selectionFromDocument_ = true;
        if (cursor.hasSelection() || cursor.position() != typingEnd_) joinTyping_ = false;
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, followUser);
    connect(this, &QPlainTextEdit::selectionChanged, this, followUser);
}

TMemo::~TMemo() = default;

// ---- Lines

std::vector<TMemo::Line> TMemo::SplitIntoLines(std::string_view text) {
    std::vector<Line> lines;
    ForEachLine(text, [&lines](std::string_view piece, BreakKind kind) {
        lines.push_back({QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), kind});
    });
    return lines;
}

TMemo::Packed TMemo::Pack(std::string_view text) {
    Packed packed;
    packed.raw.reserve(static_cast<qsizetype>(text.size()) + 1);  // a code unit takes a byte or more
    packed.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ForEachLine(text, [&packed](std::string_view piece, BreakKind kind) {
        packed.Add(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), kind);
    });
    return packed;
}

void TMemo::Packed::Add(QStringView text, BreakKind kind) {
    if (!lines.empty()) {
        const bool newBlock = lines.back().kind == Continued || block + 1 + text.size() > MaxBlockUnits;
        raw += newBlock ? BlockBreak : LineBreak;
        block = newBlock ? 0 : block + 1;
    }
    lines.push_back({QString(), kind, static_cast<int>(raw.size())});
    raw += text;
    block += text.size();
}

template <typename Add>
void TMemo::ForEachLine(std::string_view text, Add add) {
    // A long line goes into blocks that end after a space where one is near the limit, else
    // between two code points, not before a combining accent (U+0300 to U+036F) unless a
    // run of accents fills the second half of the block.
    auto addLine = [&add](std::string_view line, BreakKind kind) {
        while (line.size() > MaxBlockBytes) {
            std::size_t cut = line.rfind(' ', MaxBlockBytes - 1);
            if (cut == std::string_view::npos || cut < MaxBlockBytes / 2) {
                auto byte = [&line](std::size_t at) {
                    return at < line.size() ? static_cast<unsigned char>(line[at]) : 0;
                };
                auto startsCodePoint = [&byte](std::size_t at) { return (byte(at) & 0xC0) != 0x80; };
                auto startsAccent = [&byte](std::size_t at) {
                    return byte(at) == 0xCC || (byte(at) == 0xCD && byte(at + 1) < 0xB0);
                };
                cut = MaxBlockBytes;
                while (cut > MaxBlockBytes / 2 && !(startsCodePoint(cut) && !startsAccent(cut))) --cut;
                if (cut == MaxBlockBytes / 2) {
                    cut = MaxBlockBytes;
                    while (cut > 1 && !startsCodePoint(cut)) --cut;
                }
            } else {
                ++cut;
            }
            add(line.substr(0, cut), Continued);
            line.remove_prefix(cut);
        }
        add(line, kind);
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::size_t length = 0;  // of a line break at i
        BreakKind kind = CrLf;
        if (c == '\r') {
            const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
            length = pair ? 2 : 1;
            kind = pair ? CrLf : LoneCr;
        } else if (c == '\n') {
            length = 1;
            kind = LoneLf;
        } else if (c == '\xE2' && text.substr(i, 3) == "\u2029") {
            length = 3;  // the paragraph separator: the document holds it only as a block break
        } else if (c == '\xEF' && (text.substr(i, 3) == "\uFDD0" || text.substr(i, 3) == "\uFDD1")) {
            length = 3;  // the document's frame marks break a block as well
        }
        if (length) {
            addLine(text.substr(start, i - start), kind);
            i += length - 1;
            start = i + 1;
        }
    }
    addLine(text.substr(start), CrLf);
}

QString TMemo::Joined(const std::vector<Line>& lines, std::vector<BreakKind>* kinds) {
    qsizetype size = static_cast<qsizetype>(lines.size()) - 1;
    for (const Line& line : lines) size += line.text.size();
    QString raw;
    raw.reserve(size);
    if (kinds) kinds->clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) {
            raw += BlockBreak;
            if (kinds) kinds->push_back(lines[i - 1].kind);
        }
        raw += lines[i].text;
    }
    return raw;
}

std::vector<TMemo::Line> TMemo::Split(const QString& raw, const std::vector<BreakKind>& kinds) {
    std::vector<Line> lines;
    lines.reserve(kinds.size() + 1);
    qsizetype start = 0;
    for (std::size_t i = 0;; ++i) {
        const qsizetype end = raw.indexOf(BlockBreak, start);
        lines.push_back({raw.mid(start, end < 0 ? -1 : end - start), i < kinds.size() ? kinds[i] : CrLf});
        if (end < 0) break;
        start = end + 1;
    }
    return lines;
}

int TMemo::BreakLength(std::size_t line) const {
    if (line + 1 >= lines_.size()) return 0;
    switch (lines_[line].kind) {
        case CrLf: return 2;
        case LoneCr:
        case LoneLf: return 1;
        case Continued: return 0;
    }
    return 0;
}

std::string TMemo::ReadText() const {
    // Built anew each time rather than kept: a book's text would stay in memory twice.
    std::string text;
    std::size_t size = 0;
    for (const Line& line : lines_) size += static_cast<std::size_t>(line.text.size()) + 2;
    text.reserve(size * 3 / 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        AppendUtf8(lines_[i].text, text);
        switch (BreakLength(i) ? lines_[i].kind : Continued) {
            case CrLf: text += "\r\n"; break;
            case LoneCr: text += '\r'; break;
            case LoneLf: text += '\n'; break;
            case Continued: break;
        }
    }
    return text;
}

QString TMemo::TextWithLfBreaks() const {
    qsizetype size = 0;
    for (const Line& line : lines_) size += line.text.size() + 1;
    QString text;
    text.reserve(size);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        text += lines_[i].text;
        if (BreakLength(i)) text += u'\n';
    }
    return text;
}

std::int64_t TMemo::TextSize() const {
    std::int64_t size = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) size += CodePoints(lines_[i].text) + BreakLength(i);
    return size;
}

int TMemo::DocumentPosition(std::int64_t position) const {
    int start = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const QString& text = lines_[i].text;
        const std::int64_t characters = CodePoints(text);
        if (position <= characters) return start + Utf16Offset(text, position);
        position -= characters;
        if (position < BreakLength(i)) return start + static_cast<int>(text.size());
        position -= BreakLength(i);
        start += static_cast<int>(text.size()) + 1;
    }
    return document()->characterCount() - 1;
}

std::int64_t TMemo::TextPosition(int documentPosition) const {
    std::int64_t position = 0;
    int start = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const QString& text = lines_[i].text;
        const int offset = documentPosition - start;
        if (offset <= text.size()) return position + CodePoints(QStringView(text).left(std::max(offset, 0)));
        position += CodePoints(text) + BreakLength(i);
        start += static_cast<int>(text.size()) + 1;
    }
    return position;
}

// ---- Changes of the document

void TMemo::Show(std::vector<Line> lines) {
    Packed packed;
    for (Line& line : lines) {
        packed.Add(line.text, line.kind);
        line.text = QString();
    }
    lines = std::vector<Line>();
    Show(std::move(packed));
}

void TMemo::Show(Packed packed) {
    // The old text goes first, then the new one goes into the document at once: a book is
    // never held three times over here.
    const bool wasChanging = changing_;
    changing_ = loading_ = true;
    lines_.clear();
    clear();
    // The lines are views into the text as the document holds it (see the class's note).
    packed.raw.squeeze();
    text_ = std::move(packed.raw);
    lines_ = std::move(packed.lines);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int end = i + 1 < lines_.size() ? lines_[i + 1].start - 1 : static_cast<int>(text_.size());
        lines_[i].text = QString::fromRawData(text_.constData() + lines_[i].start, end - lines_[i].start);
    }
    QTextCursor(document()).insertText(text_);
    units_ = static_cast<std::size_t>(text_.size());
    setTextCursor(QTextCursor(document()));
    changing_ = wasChanging;
    loading_ = false;
    selectionStart_ = selectionLength_ = 0;
    selectionFromDocument_ = false;
    joinTyping_ = false;
}

void TMemo::OnContentsChange(int position, int removed, int added) {
    if (loading_) return;
    const auto total = static_cast<std::int64_t>(units_);
    // The document counts the paragraph mark after its last block in some changes and not
    // in others: what came in follows from the size before and after.
    const std::int64_t now = document()->characterCount() - 1;
    removed = static_cast<int>(std::min<std::int64_t>(removed, total - position));
    added = static_cast<int>(now - (total - removed));
    if (added < 0 || removed < 0 || position + added > now) {
        qWarning("TMemo: the document changed in a way the area cannot follow; its history is dropped");
        std::vector<Line> lines;
        for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
            lines.push_back({b.text(), CrLf, b.position()});
        }
        lines_ = std::move(lines);
        units_ = static_cast<std::size_t>(now);
        ClearUndo();
        return;
    }
    units_ = static_cast<std::size_t>(now);

    // What went out: from the line of the change, at `offset`, `removed` units on.
    const std::size_t first = LineAt(position);
    const int offset = position - lines_[first].start;
    QString removedText;
    std::vector<BreakKind> removedKinds;
    std::size_t last = first;
    qsizetype at = offset;
    for (int left = removed; left > 0;) {
        const QString& text = lines_[last].text;
        const qsizetype take = std::min<qsizetype>(left, text.size() - at);
        removedText += QStringView(text).mid(at, take);
        left -= static_cast<int>(take);
        at += take;
        if (left > 0) {
            removedText += BlockBreak;
            removedKinds.push_back(lines_[last].kind);
            --left;
            ++last;
            at = 0;
        }
    }

    // What came in, and the lines it makes with what is left of the old ones around it.
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString inserted = cursor.selectedText();
    std::vector<BreakKind> insertedKinds;
    std::vector<Line> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = inserted.indexOf(BlockBreak, start);
        if (end < 0) break;
        const BreakKind kind = pendingKinds_ && insertedKinds.size() < pendingKinds_->size()
                                   ? (*pendingKinds_)[insertedKinds.size()]
                                   : CrLf;
        insertedKinds.push_back(kind);
        lines.push_back({inserted.mid(start, end - start), kind});
        start = end + 1;
    }
    lines.push_back({inserted.mid(start), lines_[last].kind});
    lines.front().text.prepend(QStringView(lines_[first].text).left(offset));
    lines.back().text += QStringView(lines_[last].text).mid(at);
    int lineStart = lines_[first].start;
    for (Line& line : lines) {
        line.start = lineStart;
        lineStart += static_cast<int>(line.text.size()) + 1;
    }
    const auto from = lines_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = lines_.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    const std::size_t count = lines.size();
    if (count == last - first + 1) {
        std::move(lines.begin(), lines.end(), from);
    } else {
        lines_.insert(lines_.erase(from, to), std::make_move_iterator(lines.begin()),
                      std::make_move_iterator(lines.end()));
    }
    for (std::size_t i = first + count; i < lines_.size(); ++i) lines_[i].start += added - removed;

    if (walking_ || removedText == inserted) return;  // a change of format only
    const bool typing = !changing_;
    if (typing) typingEnd_ = position + added;
    // Typing in a row joins the step before, up to the end of a word; so does deleting in a row.
    if (typing && joinTyping_ && !undo_.empty() && redo_.empty()) {
        Step& top = undo_.back();
        const bool plain = !inserted.contains(BlockBreak) && !removedText.contains(BlockBreak);
        bool joined = false;
        if (top.typing && !top.whole && plain && !top.inserted.contains(BlockBreak)) {
            const std::size_t bytes = top.Bytes();
            if (removedText.isEmpty() && !inserted.isEmpty() && top.removed.isEmpty() &&
                position == top.position + top.inserted.size() &&
                !(inserted.front().isSpace() && !top.inserted.back().isSpace())) {
                top.inserted += inserted;
                joined = true;
            } else if (inserted.isEmpty() && top.inserted.isEmpty() && position + removed == top.position) {
                top.removed.prepend(removedText);
                top.position = position;
                joined = true;
            } else if (inserted.isEmpty() && top.inserted.isEmpty() && position == top.position) {
                top.removed += removedText;
                joined = true;
            }
            if (joined) {
                historyBytes_ += top.Bytes() - bytes;
                return;
            }
        }
    }
    Step step{NewOrder(),
              false,
              position,
              std::move(removedText),
              inserted,
              std::move(removedKinds),
              std::move(insertedKinds),
              view_,
              View{},
              typing};
    step.before.scroll = verticalScrollBar()->value();
    Record(std::move(step), units_);
    joinTyping_ = typing;
}

void TMemo::MakeRoom(std::size_t bytes, std::size_t units) {
    for (const Step& undone : redo_) historyBytes_ -= undone.Bytes();
    redo_.clear();
    const std::size_t budget = std::max<std::size_t>(64u << 20, 2 * std::max(units, units_) * sizeof(QChar));
    while (!undo_.empty() && historyBytes_ + bytes > budget) {
        historyBytes_ -= undo_.front().Bytes();
        undo_.pop_front();
    }
}

void TMemo::Record(Step step, std::size_t units) {
    MakeRoom(step.Bytes(), units);
    historyBytes_ += step.Bytes();
    undo_.push_back(std::move(step));
}

std::size_t TMemo::HistoryBytes() const { return historyBytes_; }

std::size_t TMemo::LineAt(int documentPosition) const {
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), documentPosition,
                                        [](int position, const Line& line) { return position < line.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

void TMemo::ClearUndo() {
    undo_.clear();
    redo_.clear();
    historyBytes_ = 0;
    joinTyping_ = false;
}

TMemo::View TMemo::CurrentView() const {
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position(), verticalScrollBar()->value()};
}

void TMemo::Restore(const View& view) {
    const int end = document()->characterCount() - 1;
    QTextCursor cursor(document());
    cursor.setPosition(std::clamp(view.anchor, 0, end));
    cursor.setPosition(std::clamp(view.position, 0, end), QTextCursor::KeepAnchor);
    changing_ = true;
    setTextCursor(cursor);
    verticalScrollBar()->setValue(view.scroll);
    changing_ = false;
    view_ = CurrentView();
}

void TMemo::Walk(std::deque<Step>& from, std::deque<Step>& to, bool back) {
    if (from.empty()) return;
    Step step = std::move(from.back());
    from.pop_back();
    (back ? step.after : step.before) = CurrentView();
    walking_ = changing_ = true;
    if (step.whole) {
        // The step now keeps the text that leaves, which may be larger or smaller than the one
        // that comes back: the history's size follows it.
        const std::size_t kept = step.Bytes();
        std::vector<BreakKind> kinds;
        QString current = Joined(lines_, &kinds);
        Show(Split(step.removed, step.removedKinds));
        step.removed = std::move(current);
        step.removedKinds = std::move(kinds);
        historyBytes_ = historyBytes_ - kept + step.Bytes();
    } else {
        const QString& now = back ? step.inserted : step.removed;
        const QString& then = back ? step.removed : step.inserted;
        QTextCursor cursor(document());
        cursor.setPosition(step.position);
        cursor.setPosition(step.position + static_cast<int>(now.size()), QTextCursor::KeepAnchor);
        pendingKinds_ = back ? &step.removedKinds : &step.insertedKinds;
        if (then.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(then);
        pendingKinds_ = nullptr;
    }
    walking_ = changing_ = false;
    Restore(back ? step.before : step.after);
    to.push_back(std::move(step));
    selectionFromDocument_ = true;
    joinTyping_ = false;
}

void TMemo::Undo() { Walk(undo_, redo_, true); }

void TMemo::Redo() { Walk(redo_, undo_, false); }

bool TMemo::Holds(std::string_view text) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray line = lines_[i].text.toUtf8();
        if (text.substr(at, static_cast<std::size_t>(line.size())) != std::string_view(line.constData(), line.size())) {
            return false;
        }
        at += static_cast<std::size_t>(line.size());
        if (BreakLength(i)) {
            const std::string_view mark = lines_[i].kind == LoneCr ? "\r" : lines_[i].kind == LoneLf ? "\n" : "\r\n";
            if (text.substr(at, mark.size()) != mark) return false;
            at += mark.size();
        }
    }
    return at == text.size();
}

void TMemo::WriteText(std::string_view text) {
    // The lines of the text as the area holds it, without a copy when it is so already.
    std::string normalized;
    if (velmora::FindInvalidUtf8(text) != std::string_view::npos || !velmora::HasOnlyCrLfLineBreaks(text)) {
        normalized = velmora::AsAreaText(text);
        text = normalized;
    }
    if (Holds(text)) return;
    // The oldest steps go before the whole text is copied into the new one, if they must.
    MakeRoom(sizeof(Step) + units_ * sizeof(QChar) + lines_.size(), text.size());
    Step step{NewOrder(), true, 0, QString(), QString(), {}, {}, CurrentView(), View{}, false};
    step.removed = Joined(lines_, &step.removedKinds);
    Record(std::move(step), text.size());
    const bool wasChanging = changing_;
    changing_ = loading_ = true;
    lines_.clear();
    clear();  // the old text goes before the new one comes
    changing_ = wasChanging;
    loading_ = false;
    Show(Pack(text));
}

// ---- Selection

void TMemo::TakeSelectionFromDocument() {
    if (!selectionFromDocument_) return;
    selectionFromDocument_ = false;
    const QTextCursor cursor = textCursor();
    selectionStart_ = TextPosition(cursor.selectionStart());
    selectionLength_ = TextPosition(cursor.selectionEnd()) - selectionStart_;
}

void TMemo::ShowSelection() {
    QTextCursor cursor(document());
    cursor.setPosition(DocumentPosition(selectionStart_));
    cursor.setPosition(DocumentPosition(selectionStart_ + selectionLength_), QTextCursor::KeepAnchor);
    changing_ = true;
    setTextCursor(cursor);
    ensureCursorVisible();
    changing_ = false;
}

void TMemo::SetSelectionStart(std::int64_t position) {
    selectionFromDocument_ = false;
    selectionStart_ = std::clamp<std::int64_t>(position, 0, TextSize());
    selectionLength_ = 0;
    ShowSelection();
}

void TMemo::SetSelectionLength(std::int64_t length) {
    TakeSelectionFromDocument();
    selectionLength_ = std::clamp<std::int64_t>(length, 0, TextSize() - selectionStart_);
    ShowSelection();
}

std::string TMemo::ReadSelection() const {
    const_cast<TMemo*>(this)->TakeSelectionFromDocument();
    const std::string text = ReadText();
    return std::string(velmora::CodePointSpan(text, static_cast<std::size_t>(selectionStart_),
                                              static_cast<std::size_t>(selectionLength_)));
}

void TMemo::ReplaceSelection(std::string_view replacement) {
    TakeSelectionFromDocument();
    const std::string inserted = velmora::ToValidUtf8(replacement);
    const std::int64_t start = selectionStart_, end = selectionStart_ + selectionLength_;

    // The lines that the selection touches, each with its line break, are written anew
    // as a whole: the text they hold with the selection replaced, split into lines again.
    std::size_t first = 0;
    std::int64_t firstStart = 0;  // text position of the first line
    int documentStart = 0;
    auto length = [this](std::size_t i) { return CodePoints(lines_[i].text) + BreakLength(i); };
    while (first + 1 < lines_.size() && firstStart + length(first) <= start) {
        firstStart += length(first);
        documentStart += static_cast<int>(lines_[first].text.size()) + 1;
        ++first;
    }
    std::size_t last = first;
    std::int64_t lastEnd = firstStart + length(first);
    int documentEnd = documentStart + static_cast<int>(lines_[first].text.size());
    while (last + 1 < lines_.size() && lastEnd < end) {
        ++last;
        lastEnd += length(last);
        documentEnd += 1 + static_cast<int>(lines_[last].text.size());
    }
    if (last + 1 < lines_.size()) ++documentEnd;  // the break after the last line goes as well
    std::string region;
    for (std::size_t i = first; i <= last; ++i) {
        AppendUtf8(lines_[i].text, region);
        if (BreakLength(i)) region += lines_[i].kind == LoneCr ? "\r" : lines_[i].kind == LoneLf ? "\n" : "\r\n";
    }
    const std::size_t from = velmora::OffsetOfCodePoint(region, static_cast<std::size_t>(start - firstStart));
    const std::size_t to = velmora::OffsetOfCodePoint(region, static_cast<std::size_t>(end - firstStart));
    region.replace(from, to - from, inserted);

    // The document breaks the block at every CR LF, CR and LF it takes in.
    std::vector<Line> pieces = SplitIntoLines(region);
    std::vector<BreakKind> kinds;
    const QString content = Joined(pieces, &kinds);
    changing_ = true;
    QTextCursor cursor(document());
    cursor.setPosition(documentStart);
    cursor.setPosition(documentEnd, QTextCursor::KeepAnchor);
    pendingKinds_ = &kinds;
    if (content.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(content);
    pendingKinds_ = nullptr;
    changing_ = false;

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
    const std::size_t line = LineAt(position);
    const bool atStart = position == lines_[line].start && line > 0 && lines_[line - 1].kind == Continued;
    const bool atEnd = position == lines_[line].start + lines_[line].text.size() && line + 1 < lines_.size() &&
                       lines_[line].kind == Continued;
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
