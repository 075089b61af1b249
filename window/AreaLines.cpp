#include "window/AreaLines.h"

#include <algorithm>

#include "window/QtText.h"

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

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Calls add(line, kind of its break) for each line of `text`, a long line in pieces.
template <typename Add>
void ForEachLine(std::string_view text, Add add) {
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
            add(line.substr(0, cut), BreakKind::Continued);
            line.remove_prefix(cut);
        }
        add(line, kind);
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::size_t length = 0;  // of a line break at i
        BreakKind kind = BreakKind::CrLf;
        if (c == '\r') {
            const bool pair = i + 1 < text.size() && text[i + 1] == '\n';
            length = pair ? 2 : 1;
            kind = pair ? BreakKind::CrLf : BreakKind::LoneCr;
        } else if (c == '\n') {
            length = 1;
            kind = BreakKind::LoneLf;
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
    addLine(text.substr(start), BreakKind::CrLf);
}

}  // namespace

std::string_view BreakText(BreakKind kind) {
    switch (kind) {
        case BreakKind::CrLf: return "\r\n";
        case BreakKind::LoneCr: return "\r";
        case BreakKind::LoneLf: return "\n";
        case BreakKind::Continued: return "";
    }
    return "";
}

void PackedText::Add(QStringView text, BreakKind kind) {
    if (!lines.empty()) {
        const bool newBlock = lines.back().kind == BreakKind::Continued || block + 1 + text.size() > MaxBlockUnits;
        raw += newBlock ? BlockBreak : LineBreak;
        block = newBlock ? 0 : block + 1;
    }
    lines.push_back({QString(), kind, static_cast<int>(raw.size())});
    raw += text;
    block += text.size();
}

// ---- Texts into lines and back

PackedText AreaLines::Pack(std::string_view text) {
    PackedText packed;
    packed.raw.reserve(static_cast<qsizetype>(text.size()) + 1);  // a code unit takes a byte or more
    packed.lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    ForEachLine(text, [&packed](std::string_view piece, BreakKind kind) { packed.Add(FromUtf8(piece), kind); });
    return packed;
}

std::vector<Line> AreaLines::SplitIntoLines(std::string_view text) {
    std::vector<Line> lines;
    ForEachLine(text, [&lines](std::string_view piece, BreakKind kind) { lines.push_back({FromUtf8(piece), kind}); });
    return lines;
}

PackedText AreaLines::Repacked(std::vector<Line> lines) {
    PackedText packed;
    for (Line& line : lines) {
        packed.Add(line.text, line.kind);
        line.text = QString();
    }
    return packed;
}

QString AreaLines::Joined(const std::vector<Line>& lines, std::vector<BreakKind>* kinds) {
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

std::vector<Line> AreaLines::Split(const QString& raw, const std::vector<BreakKind>& kinds) {
    std::vector<Line> lines;
    lines.reserve(kinds.size() + 1);
    qsizetype start = 0;
    for (std::size_t i = 0;; ++i) {
        const qsizetype end = raw.indexOf(BlockBreak, start);
        lines.push_back({raw.mid(start, end < 0 ? -1 : end - start), i < kinds.size() ? kinds[i] : BreakKind::CrLf});
        if (end < 0) break;
        start = end + 1;
    }
    return lines;
}

// ---- The lines held

void AreaLines::Take(PackedText packed) {
    packed.raw.squeeze();
    text_ = std::move(packed.raw);
    lines_ = std::move(packed.lines);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const int end = i + 1 < lines_.size() ? lines_[i + 1].start - 1 : static_cast<int>(text_.size());
        lines_[i].text = QString::fromRawData(text_.constData() + lines_[i].start, end - lines_[i].start);
    }
    units_ = static_cast<std::size_t>(text_.size());
}

void AreaLines::Drop() {
    lines_.clear();
    text_ = QString();
    units_ = 0;
}

void AreaLines::Rebuild(std::vector<Line> lines, std::size_t units) {
    lines_ = std::move(lines);
    units_ = units;
}

LinesChange AreaLines::Apply(int position, int removed, const QString& inserted, const std::vector<BreakKind>* kinds) {
    LinesChange change;
    change.inserted = inserted;
    // What went out: from the line of the change, at `offset`, `removed` units on.
    const std::size_t first = LineAt(position);
    const int offset = position - lines_[first].start;
    std::size_t last = first;
    qsizetype at = offset;
    for (int left = removed; left > 0;) {
        const QString& text = lines_[last].text;
        const qsizetype take = std::min<qsizetype>(left, text.size() - at);
        change.removed += QStringView(text).mid(at, take);
        left -= static_cast<int>(take);
        at += take;
        if (left > 0) {
            change.removed += BlockBreak;
            change.removedKinds.push_back(lines_[last].kind);
            --left;
            ++last;
            at = 0;
        }
    }

    // What came in, and the lines it makes with what is left of the old ones around it.
    std::vector<Line> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = inserted.indexOf(BlockBreak, start);
        if (end < 0) break;
        const std::size_t k = change.insertedKinds.size();
        const BreakKind kind = kinds && k < kinds->size() ? (*kinds)[k] : BreakKind::CrLf;
        change.insertedKinds.push_back(kind);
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
    const int added = static_cast<int>(inserted.size());
    for (std::size_t i = first + count; i < lines_.size(); ++i) lines_[i].start += added - removed;
    units_ = units_ + static_cast<std::size_t>(added) - static_cast<std::size_t>(removed);
    return change;
}

int AreaLines::BreakLength(std::size_t i) const {
    return i + 1 < lines_.size() ? static_cast<int>(BreakText(lines_[i].kind).size()) : 0;
}

std::string AreaLines::Text() const {
    // Built anew each time rather than kept: a book's text would stay in memory twice.
    std::string text;
    std::size_t size = 0;
    for (const Line& line : lines_) size += static_cast<std::size_t>(line.text.size()) + 2;
    text.reserve(size * 3 / 2);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        AppendUtf8(lines_[i].text, text);
        text += BreakAfter(i);
    }
    return text;
}

QString AreaLines::TextWithLfBreaks() const {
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

std::int64_t AreaLines::TextSize() const {
    std::int64_t size = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) size += CodePoints(lines_[i].text) + BreakLength(i);
    return size;
}

bool AreaLines::Holds(std::string_view text) const {
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const QByteArray line = lines_[i].text.toUtf8();
        if (text.substr(at, static_cast<std::size_t>(line.size())) != std::string_view(line.constData(), line.size())) {
            return false;
        }
        at += static_cast<std::size_t>(line.size());
        const std::string_view mark = BreakAfter(i);
        if (text.substr(at, mark.size()) != mark) return false;
        at += mark.size();
    }
    return at == text.size();
}

// ---- Positions

std::size_t AreaLines::LineAt(int position) const {
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), position,
                                        [](int at, const Line& line) { return at < line.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

int AreaLines::DocumentPosition(std::int64_t position) const {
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
    return static_cast<int>(units_);
}

std::int64_t AreaLines::TextPosition(int documentPosition) const {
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

AreaLines::Region AreaLines::RegionOf(std::int64_t start, std::int64_t end) const {
    Region region;
    auto length = [this](std::size_t i) { return CodePoints(lines_[i].text) + BreakLength(i); };
    while (region.first + 1 < lines_.size() && region.textStart + length(region.first) <= start) {
        region.textStart += length(region.first);
        region.documentStart += static_cast<int>(lines_[region.first].text.size()) + 1;
        ++region.first;
    }
    region.last = region.first;
    std::int64_t lastEnd = region.textStart + length(region.first);
    region.documentEnd = region.documentStart + static_cast<int>(lines_[region.first].text.size());
    while (region.last + 1 < lines_.size() && lastEnd < end) {
        ++region.last;
        lastEnd += length(region.last);
        region.documentEnd += 1 + static_cast<int>(lines_[region.last].text.size());
    }
    if (region.last + 1 < lines_.size()) ++region.documentEnd;  // the break after the last line goes as well
    for (std::size_t i = region.first; i <= region.last; ++i) {
        AppendUtf8(lines_[i].text, region.text);
        region.text += BreakAfter(i);
    }
    return region;
}
