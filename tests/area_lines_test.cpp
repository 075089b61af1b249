// The lines of a text area and their packing into the document's blocks, without a widget.
// Each expectation is written out by hand, or is a property of the text itself (its code
// points, its bytes), never what AreaLines computes.
#include <gtest/gtest.h>

#include <QList>
#include <QStringList>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/AreaLines.h"

namespace {

using Lines = std::vector<std::pair<QString, BreakKind>>;

QString Q(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

Lines Of(const std::vector<Line>& lines) {
    Lines result;
    for (const Line& line : lines) result.emplace_back(line.text, line.kind);
    return result;
}

AreaLines Holding(std::string_view text) {
    AreaLines lines;
    lines.Take(AreaLines::Pack(text));
    return lines;
}

// Code points of a UTF-8 text, counted from its bytes: each byte but a continuation byte
// begins one.
std::int64_t CodePoints(std::string_view text) {
    std::int64_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

constexpr auto CrLf = BreakKind::CrLf;
constexpr auto LoneCr = BreakKind::LoneCr;
constexpr auto LoneLf = BreakKind::LoneLf;

}  // namespace

TEST(AreaLines, SplitsAtEveryKindOfBreakAndKeepsWhichItWas) {
    const struct {
        const char* name;
        std::string_view text;
        Lines lines;
    } cases[] = {
        {"empty", "", {{"", CrLf}}},
        {"one line", "λόγος", {{Q("λόγος"), CrLf}}},
        {"CR LF", "a\r\nb", {{"a", CrLf}, {"b", CrLf}}},
        {"lone CR, lone LF", "a\rb\nc", {{"a", LoneCr}, {"b", LoneLf}, {"c", CrLf}}},
        {"LF CR is two breaks", "\n\r", {{"", LoneLf}, {"", LoneCr}, {"", CrLf}}},
        {"breaks at the end", "a\r\n\r\n", {{"a", CrLf}, {"", CrLf}, {"", CrLf}}},
        {"paragraph separator, as CR LF", "α\u2029β", {{Q("α"), CrLf}, {Q("β"), CrLf}}},
        {"the document's frame marks", "x\uFDD0y\uFDD1z", {{"x", CrLf}, {"y", CrLf}, {"z", CrLf}}},
        {"a line separator is a character", "a\u2028b", {{Q("a\u2028b"), CrLf}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Of(AreaLines::SplitIntoLines(c.text)), c.lines);
        // The lines held give the text back, its size in code points with CR and LF one each.
        const AreaLines held = Holding(c.text);
        EXPECT_EQ(held.Count(), c.lines.size());
        const bool separators =
            c.text.find("\u2029") != std::string_view::npos || c.text.find("\uFDD0") != std::string_view::npos;
        if (!separators) {
            EXPECT_EQ(held.Text(), c.text);
            EXPECT_TRUE(held.Holds(c.text));
            EXPECT_EQ(held.TextSize(), CodePoints(c.text));
        }
        EXPECT_FALSE(held.Holds(std::string(c.text) + "x"));
    }
}

TEST(AreaLines, CutsALongLineIntoBlocksOfAtMost4096BytesAtAGoodPlace) {
    std::string spaced, unspaced, accents;
    for (int i = 0; i < 1500; ++i) spaced += "λόγος ";          // a space within every 11 bytes
    for (int i = 0; i < 3000; ++i) unspaced += "αβγ";           // no space at all
    for (int i = 0; i < 2000; ++i) accents += "α\u0301\u0313";  // a letter and two combining accents
    const struct {
        const char* name;
        const std::string& line;
        bool afterSpace;  // each piece but the last ends with a space
    } cases[] = {
        {"words", spaced, true}, {"no spaces", unspaced, false}, {"letters and their accents", accents, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Line> pieces = AreaLines::SplitIntoLines(c.line + "\r\nβ");
        ASSERT_GT(pieces.size(), 3u);
        std::string joined;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            const QByteArray bytes = pieces[i].text.toUtf8();
            joined.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            const bool last = i + 2 == pieces.size();
            EXPECT_EQ(pieces[i].kind, last ? CrLf : BreakKind::Continued) << i;
            EXPECT_LE(bytes.size(), 4096) << i;
            if (!last) {
                EXPECT_GE(bytes.size(), 2048) << i;
            }
            if (c.afterSpace && !last) {
                EXPECT_EQ(bytes.back(), ' ') << i;
            }
            // No piece begins with a combining accent, which belongs to the letter before.
            const char32_t first = pieces[i].text.isEmpty() ? 0 : pieces[i].text.toUcs4().front();
            EXPECT_FALSE(first >= 0x300 && first <= 0x36F) << i;
        }
        EXPECT_EQ(joined, c.line);
        EXPECT_EQ(pieces.back().text, Q("β"));
        // Held, the pieces' breaks stand for nothing: the text is the line again.
        const AreaLines held = Holding(c.line + "\r\nβ");
        EXPECT_EQ(held.Text(), c.line + "\r\nβ");
        EXPECT_EQ(held.TextSize(), CodePoints(c.line) + 3);
    }
}

TEST(AreaLines, PacksShortLinesIntoBlocksOfAtMostAThousandUnits) {
    std::string text = "ἀρχὴ λόγου";
    for (int i = 1; i < 400; ++i) text += "\r\nἀρχὴ λόγου";  // 400 lines of 10 units
    const PackedText packed = AreaLines::Pack(text);
    const QStringList blocks = packed.raw.split(QChar::ParagraphSeparator);
    EXPECT_GE(blocks.size(), 4);
    EXPECT_LE(blocks.size(), 5);
    for (const QString& block : blocks) {
        EXPECT_LE(block.size(), 1000);
        // Within a block, lines are parted by line separators.
        EXPECT_EQ(block.count(QChar::LineSeparator), (block.size() + 1) / 11 - 1);
    }
    EXPECT_EQ(packed.lines.size(), 400u);
}

TEST(AreaLines, PositionsBetweenTheTextAndTheDocument) {
    // Text positions count CR and LF one each and a character once; document positions count a
    // break once and a UTF-16 code unit once.
    const struct {
        const char* name;
        std::string_view text;
        std::vector<std::pair<std::int64_t, int>> textToDocument;  // every text position
        std::vector<std::pair<int, std::int64_t>> documentToText;  // every document position
    } cases[] = {
        {"breaks of each kind",
         "ab\r\nγδ\rε\n",
         {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {7, 6}, {8, 7}, {9, 8}},
         {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}}},
        {"a character of two code units",
         "a\U0001D538b\nc",
         {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}},
         {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AreaLines held = Holding(c.text);
        for (const auto& [text, document] : c.textToDocument)
            EXPECT_EQ(held.DocumentPosition(text), document) << "text position " << text;
        for (const auto& [document, text] : c.documentToText)
            EXPECT_EQ(held.TextPosition(document), text) << "document position " << document;
        EXPECT_EQ(held.Units(), static_cast<std::size_t>(c.textToDocument.back().second));
    }
    const AreaLines held = Holding("ab\r\nγδ\rε\n");
    const std::pair<int, std::size_t> lineAt[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 3}};
    for (const auto& [position, line] : lineAt) EXPECT_EQ(held.LineAt(position), line) << position;
}

TEST(AreaLines, FollowsAChangeOfTheDocumentWithTheKindsOfItsBreaks) {
    const QString blockBreak(QChar::ParagraphSeparator);
    const std::vector<BreakKind> lf{LoneLf};
    const struct {
        const char* name;
        std::string_view before;
        int position, removed;
        QString inserted;
        const std::vector<BreakKind>* kinds;
        std::string_view after;
        QString removedText;
        std::vector<BreakKind> removedKinds, insertedKinds;
    } cases[] = {
        {"typed", "ab\r\ncd", 1, 0, "X", nullptr, "aXb\r\ncd", "", {}, {}},
        {"a break of a given kind", "ab\r\ncd", 1, 0, "X" + blockBreak + "Y", &lf, "aX\nYb\r\ncd", "", {}, {LoneLf}},
        {"a break of no given kind is CR LF", "ab\ncd", 1, 0, blockBreak, nullptr, "a\r\nb\ncd", "", {}, {CrLf}},
        {"across a break", "ab\rcd", 1, 3, "", nullptr, "ad", "b" + blockBreak + "c", {LoneCr}, {}},
        {"the whole of the last line", "ab\ncd", 3, 2, "e", nullptr, "ab\ne", "cd", {}, {}},
        {"replaced across two breaks",
         "a\nb\r\nc",
         0,
         5,
         Q("λ"),
         nullptr,
         "λ",
         "a" + blockBreak + "b" + blockBreak + "c",
         {LoneLf, CrLf},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AreaLines lines = Holding(c.before);
        const std::size_t units = lines.Units();
        const LinesChange change = lines.Apply(c.position, c.removed, c.inserted, c.kinds);
        EXPECT_EQ(lines.Text(), c.after);
        EXPECT_EQ(change.removed, c.removedText);
        EXPECT_EQ(change.removedKinds, c.removedKinds);
        EXPECT_EQ(change.inserted, c.inserted);
        EXPECT_EQ(change.insertedKinds, c.insertedKinds);
        EXPECT_EQ(lines.Units(),
                  units - static_cast<std::size_t>(c.removed) + static_cast<std::size_t>(c.inserted.size()));
        // Each line starts one unit after the one before ends.
        for (std::size_t i = 1; i < lines.Count(); ++i)
            EXPECT_EQ(lines[i].start, lines[i - 1].start + lines[i - 1].text.size() + 1) << i;
    }
}

TEST(AreaLines, TheRegionOfTheLinesASelectionTouches) {
    const struct {
        std::int64_t start, end;
        std::size_t first, last;
        std::int64_t textStart;
        int documentStart, documentEnd;
        std::string_view text;
    } cases[] = {
        {1, 2, 0, 0, 0, 0, 3, "ab\r\n"}, {4, 5, 1, 1, 4, 3, 6, "cd\r"},         {1, 5, 0, 1, 0, 0, 6, "ab\r\ncd\r"},
        {7, 8, 2, 2, 7, 6, 8, "ef"},     {0, 9, 0, 2, 0, 0, 8, "ab\r\ncd\ref"},
    };
    const AreaLines held = Holding("ab\r\ncd\ref");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " to " << c.end);
        const AreaLines::Region region = held.RegionOf(c.start, c.end);
        EXPECT_EQ(region.first, c.first);
        EXPECT_EQ(region.last, c.last);
        EXPECT_EQ(region.textStart, c.textStart);
        EXPECT_EQ(region.documentStart, c.documentStart);
        EXPECT_EQ(region.documentEnd, c.documentEnd);
        EXPECT_EQ(region.text, c.text);
    }
}

TEST(AreaLines, JoinedAndSplitAgainAreTheSameLines) {
    const std::string_view texts[] = {"", "a", "a\r\nb\rc\nd", "\n\n\r\r", "ὁ λόγος\r\nθεός\n"};
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        const std::vector<Line> lines = AreaLines::SplitIntoLines(text);
        std::vector<BreakKind> kinds;
        const QString raw = AreaLines::Joined(lines, &kinds);
        EXPECT_EQ(raw.count(QChar::ParagraphSeparator), static_cast<qsizetype>(lines.size()) - 1);
        EXPECT_EQ(Of(AreaLines::Split(raw, kinds)), Of(lines));
        AreaLines held;
        held.Take(AreaLines::Repacked(AreaLines::Split(raw, kinds)));
        EXPECT_EQ(held.Text(), text);
    }
}
