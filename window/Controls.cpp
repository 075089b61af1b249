#include "Controls.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

#include "QtText.h"
#include "text_operations.h"
#include "utf8.h"

namespace {

// The kind of line break after a block, kept in its user state. A new block (typed by
// the user, or written by WriteText) has state -1: a CR LF.
enum BreakKind : int { CrLf = -1, LoneCr = 1, LoneLf = 2 };

BreakKind KindOf(const QTextBlock& block) {
    const int state = block.userState();
    return state == LoneCr ? LoneCr : state == LoneLf ? LoneLf : CrLf;
}

std::string_view BreakText(BreakKind kind) { return kind == LoneCr ? "\r" : kind == LoneLf ? "\n" : "\r\n"; }

// Code points in `text`, a pair of surrogates counting once.
std::int64_t CodePoints(const QString& text) {
    std::int64_t count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) count -= text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
    return count;
}

// UTF-16 offset of code point `index` of `text`.
int Utf16Offset(const QString& text, std::int64_t index) {
    qsizetype i = 0;
    for (; i < text.size() && index > 0; --index) {
        i += text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    }
    return static_cast<int>(i);
}

// The kinds of the block breaks that the document makes of `text` when it takes it in,
// in order: it breaks the block at every CR LF, CR and LF, and at the paragraph separator
// and the two frame marks (QTextCursor::insertText).
std::vector<BreakKind> BreakKinds(const QString& text) {
    std::vector<BreakKind> kinds;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            const bool pair = i + 1 < text.size() && text[i + 1] == u'\n';
            i += pair;
            kinds.push_back(pair ? CrLf : LoneCr);
        } else if (c == u'\n') {
            kinds.push_back(LoneLf);
        } else if (c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1)) {
            kinds.push_back(CrLf);
        }
    }
    return kinds;
}

}  // namespace

struct TMemo::Line {
    int documentStart;
    QString text;
    std::int64_t characters;  // code points of text
    BreakKind kind;
    int breakLength;  // 0 for the last line
};

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        text_.reset();
        if (!changing_) undone_.clear();  // the user's edit starts a new line of history
    });
    // The user moves the caret or selects: the area's selection follows, worked out when
    // it is next needed.
    auto followUser = [this] {
        if (!changing_) selectionFromDocument_ = true;
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, followUser);
    connect(this, &QPlainTextEdit::selectionChanged, this, followUser);
}

std::vector<TMemo::Line> TMemo::Lines() const {
    std::vector<Line> lines;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const bool last = !block.next().isValid();
        const BreakKind kind = KindOf(block);
        QString text = block.text();
        const std::int64_t characters = CodePoints(text);
        lines.push_back({block.position(), std::move(text), characters, kind, last ? 0 : static_cast<int>(BreakText(kind).size())});
    }
    return lines;
}

std::string TMemo::ReadText() const {
    if (!text_) text_ = DocumentText();
    return *text_;
}

std::string TMemo::DocumentText() const {
    // The document's text has its blocks joined by U+2029, which no block can hold itself:
    // each of them, E2 80 A9 in UTF-8, becomes the line break of its block.
    const QByteArray utf8 = document()->toRawText().toUtf8();
    std::string text;
    text.reserve(static_cast<std::size_t>(utf8.size()));
    const char* p = utf8.constData();
    const char* const end = p + utf8.size();
    QTextBlock block = document()->firstBlock();
    while (p < end) {
        const char* separator = static_cast<const char*>(std::memchr(p, '\xE2', static_cast<std::size_t>(end - p)));
        if (!separator) separator = end;
        if (separator + 2 < end && separator[1] == '\x80' && separator[2] == '\xA9') {
            text.append(p, separator);
            text += BreakText(KindOf(block));
            block = block.next();
            p = separator + 3;
        } else {
            const char* const stop = std::min(separator + 1, end);
            text.append(p, stop);
            p = stop;
        }
    }
    return text;
}

void TMemo::Load(std::string_view text) {
    const QString content = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    changing_ = true;
    setPlainText(content);
    // Every break is a CR LF until marked otherwise.
    if (!velmora::HasOnlyCrLfLineBreaks(text)) {
        const std::vector<BreakKind> kinds = BreakKinds(content);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] != CrLf) document()->findBlockByNumber(static_cast<int>(i)).setUserState(kinds[i]);
        }
    }
    selectionStart_ = selectionLength_ = 0;
    selectionFromDocument_ = false;
    changing_ = false;
    text_ = std::string(text);
}

void TMemo::WriteText(std::string_view text) {
    std::string current = ReadText();
    if (text == current) return;
    std::string normalized = velmora::AsAreaText(text);
    if (normalized == current) return;
    Remember(std::move(current), replaced_);
    undone_.clear();
    Load(normalized);
}

void TMemo::TakeSelectionFromDocument() {
    if (!selectionFromDocument_) return;
    selectionFromDocument_ = false;
    const std::vector<Line> lines = Lines();
    const QTextCursor cursor = textCursor();
    selectionStart_ = TextPosition(lines, cursor.selectionStart());
    selectionLength_ = TextPosition(lines, cursor.selectionEnd()) - selectionStart_;
}

int TMemo::DocumentPosition(const std::vector<Line>& lines, std::int64_t position) const {
    for (const Line& line : lines) {
        if (position <= line.characters) return line.documentStart + Utf16Offset(line.text, position);
        position -= line.characters;
        if (position < line.breakLength) return line.documentStart + static_cast<int>(line.text.size());
        position -= line.breakLength;
    }
    return document()->characterCount() - 1;
}

std::int64_t TMemo::TextPosition(const std::vector<Line>& lines, int documentPosition) const {
    std::int64_t position = 0;
    for (const Line& line : lines) {
        const int offset = documentPosition - line.documentStart;
        if (offset <= line.text.size()) return position + CodePoints(line.text.left(std::max(offset, 0)));
        position += line.characters + line.breakLength;
    }
    return position;
}

void TMemo::ShowSelection() {
    const std::vector<Line> lines = Lines();
    QTextCursor cursor(document());
    cursor.setPosition(DocumentPosition(lines, selectionStart_));
    cursor.setPosition(DocumentPosition(lines, selectionStart_ + selectionLength_), QTextCursor::KeepAnchor);
    changing_ = true;
    setTextCursor(cursor);
    ensureCursorVisible();
    changing_ = false;
}

void TMemo::SetSelectionStart(std::int64_t position) {
    selectionFromDocument_ = false;
    const auto size = static_cast<std::int64_t>(velmora::CountCodePoints(ReadText()));
    selectionStart_ = std::clamp<std::int64_t>(position, 0, size);
    selectionLength_ = 0;
    ShowSelection();
}

void TMemo::SetSelectionLength(std::int64_t length) {
    TakeSelectionFromDocument();
    const auto size = static_cast<std::int64_t>(velmora::CountCodePoints(ReadText()));
    selectionLength_ = std::clamp<std::int64_t>(length, 0, size - selectionStart_);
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
    const std::vector<Line> lines = Lines();
    const std::int64_t start = selectionStart_, end = selectionStart_ + selectionLength_;

    // The lines that the selection touches, each with its line break, are written anew
    // as a whole: the text they hold with the selection replaced, split into lines again.
    std::size_t first = 0;
    std::int64_t firstStart = 0;  // text position of the first line
    while (first + 1 < lines.size() && firstStart + lines[first].characters + lines[first].breakLength <= start) {
        firstStart += lines[first].characters + lines[first].breakLength;
        ++first;
    }
    std::size_t last = first;
    std::int64_t lastEnd = firstStart + lines[first].characters + lines[first].breakLength;
    while (last + 1 < lines.size() && lastEnd < end) {
        ++last;
        lastEnd += lines[last].characters + lines[last].breakLength;
    }
    std::string region;
    for (std::size_t i = first; i <= last; ++i) {
        AppendUtf8(lines[i].text, region);
        if (lines[i].breakLength) region += BreakText(lines[i].kind);
    }
    const std::size_t from = velmora::OffsetOfCodePoint(region, static_cast<std::size_t>(start - firstStart));
    const std::size_t to = velmora::OffsetOfCodePoint(region, static_cast<std::size_t>(end - firstStart));
    region.replace(from, to - from, inserted);

    const BreakKind kindAfter = last + 1 < lines.size() ? lines[last + 1].kind : CrLf;
    const int documentEnd = last + 1 < lines.size() ? lines[last + 1].documentStart
                                                    : lines[last].documentStart + static_cast<int>(lines[last].text.size());
    const QString content = QString::fromUtf8(region.data(), static_cast<qsizetype>(region.size()));

    changing_ = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(lines[first].documentStart);
    cursor.setPosition(documentEnd, QTextCursor::KeepAnchor);
    cursor.insertText(content);
    cursor.endEditBlock();
    // Mark the kinds of the new line breaks; the line after them ends as the old next line did.
    QTextBlock block = document()->findBlockByNumber(static_cast<int>(first));
    for (const BreakKind kind : BreakKinds(content)) {
        block.setUserState(kind);
        block = block.next();
    }
    if (block.isValid()) block.setUserState(kindAfter);
    changing_ = false;

    selectionStart_ = start + static_cast<std::int64_t>(velmora::CountCodePoints(inserted));
    selectionLength_ = 0;
    ShowSelection();
}

void TMemo::Remember(std::string text, std::vector<std::string>& texts) {
    // Keep at most this much text for undo, but always the newest.
    constexpr std::size_t Budget = 64u << 20;
    texts.push_back(std::move(text));
    std::size_t total = 0;
    for (const std::string& kept : texts) total += kept.size();
    while (texts.size() > 1 && total > Budget) {
        total -= texts.front().size();
        texts.erase(texts.begin());
    }
}

void TMemo::ClearUndo() {
    replaced_.clear();
    undone_.clear();
    document()->clearUndoRedoStacks();
}

void TMemo::Restore(std::vector<std::string>& from, std::vector<std::string>& to) {
    if (from.empty()) return;
    std::string now = ReadText();
    const std::string text = std::move(from.back());
    from.pop_back();
    Load(text);
    Remember(std::move(now), to);
}

void TMemo::Undo() {
    if (document()->isUndoAvailable()) undo();
    else Restore(replaced_, undone_);
}

void TMemo::Redo() {
    if (document()->isRedoAvailable()) redo();
    else Restore(undone_, replaced_);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->matches(QKeySequence::Undo)) {
        Undo();
    } else if (event->matches(QKeySequence::Redo) || (event->key() == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
               (event->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        Redo();
    } else {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}
