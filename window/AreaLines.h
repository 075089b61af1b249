// The text of a text area as lines, beside the document that shows it.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The kind of a line's break. The document folds CR LF, a lone CR and a lone LF alike into
// one block break; the lines keep which it was. A `Continued` line goes on in the next one:
// the break between them is the document's alone and stands for nothing in the text.
enum class BreakKind : std::int8_t { CrLf, LoneCr, LoneLf, Continued };

// The line break that `kind` stands for in the text ("" for Continued).
std::string_view BreakText(BreakKind kind);

struct Line {
    QString text;
    BreakKind kind = BreakKind::CrLf;  // of the break after it; the last line's is not used
    int start = 0;                     // in the document
};

// A text as the document holds it (U+2029 for each block break, U+2028 between lines that
// share a block), and its lines.
//
// Blocks. The document spends about half a kilobyte and real time on each block, and lays
// out a block as a whole, on each key typed into it. So a text goes in blocks of several
// hundred characters: short lines share a block, broken by line separators (U+2028), and a
// longer line is cut into several blocks joined by breaks that stand for nothing in the text.
// A book in lines thus costs a few percent more than its text, and a key typed into a book
// on a single line no more than one typed into a paragraph.
struct PackedText {
    QString raw;
    std::vector<Line> lines;  // their text not filled in: views into `raw` once it is kept
    qsizetype block = 0;      // code units in the last block
    void Add(QStringView text, BreakKind kind);
};

// What a change of the document took out of the lines.
struct LinesChange {
    QString removed;  // as the document held it: U+2029 for each block break
    std::vector<BreakKind> removedKinds;
    QString inserted;
    std::vector<BreakKind> insertedKinds;
};

// The lines of a text area, each with the kind of its break, and the positions between the
// text, where CR and LF count one each and a character is a code point, and the document,
// where a break counts one and a position is a UTF-16 code unit.
class AreaLines {
public:
    // A UTF-8 text cut into lines at CR LF, CR, LF and the document's own block breaks, a long
    // line in pieces.
    static PackedText Pack(std::string_view text);
    static std::vector<Line> SplitIntoLines(std::string_view text);
    // Lines as the document holds them with block breaks only, and the kinds of those breaks;
    // and back.
    static QString Joined(const std::vector<Line>& lines, std::vector<BreakKind>* kinds);
    static std::vector<Line> Split(const QString& raw, const std::vector<BreakKind>& kinds);
    static PackedText Repacked(std::vector<Line> lines);

    // Holds `packed` from now on; its lines are views into its text, which outlives them.
    void Take(PackedText packed);
    // The text as taken last, as the document is to hold it.
    const QString& Taken() const { return text_; }
    // Holds no text at all, not even an empty line (while the document is being filled anew).
    void Drop();
    // Holds the document's blocks as they are, each with a CR LF, when the document changed in
    // a way the lines cannot follow.
    void Rebuild(std::vector<Line> lines, std::size_t units);

    // Follows a change of the document: at `position`, `removed` units went and `inserted`
    // came; the block breaks in it are of `kinds` where given, else CR LF.
    LinesChange Apply(int position, int removed, const QString& inserted, const std::vector<BreakKind>* kinds);

    std::size_t Count() const { return lines_.size(); }
    const Line& operator[](std::size_t i) const { return lines_[i]; }
    // Units of the document: the lines' and one for each break.
    std::size_t Units() const { return units_; }
    // Length of line `i`'s break in the text: 0 after the last line and a Continued one.
    int BreakLength(std::size_t i) const;
    // The line break after line `i` as the text holds it.
    std::string_view BreakAfter(std::size_t i) const { return BreakLength(i) ? BreakText(lines_[i].kind) : ""; }

    std::string Text() const;
    QString TextWithLfBreaks() const;
    QString Joined(std::vector<BreakKind>* kinds) const { return Joined(lines_, kinds); }
    // Characters in the text.
    std::int64_t TextSize() const;
    // Whether the text is `text` (UTF-8, line breaks as they stand).
    bool Holds(std::string_view text) const;

    // The line that document position `position` is in.
    std::size_t LineAt(int position) const;
    // The document position of text position `position`, or -1 past the end.
    int DocumentPosition(std::int64_t position) const;
    std::int64_t TextPosition(int documentPosition) const;

    // Lines `first` to `last` with their breaks as text, and where they start in the text and
    // the document, for the lines that the text positions `start` to `end` touch.
    struct Region {
        std::size_t first = 0, last = 0;
        std::int64_t textStart = 0;
        int documentStart = 0, documentEnd = 0;  // documentEnd takes the break after `last` in
        std::string text;
    };
    Region RegionOf(std::int64_t start, std::int64_t end) const;

private:
    // The text as the document holds it when it was last taken whole: the lines that no change
    // has touched since are views into it.
    QString text_;
    std::vector<Line> lines_{Line{}};
    std::size_t units_ = 0;
};
