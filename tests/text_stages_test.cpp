#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/loops/paths.h"
#include "conversion/text_operations.h"
#include "conversion/text_stages.h"
#include "conversion/utf8.h"
#include "tests/cpu_paths.h"
#include "tests/random_text.h"

namespace velmora {
namespace {

using MakePipeline = std::function<void(Pipeline&)>;

// The text through the pipeline in pieces cut at `cuts` (byte offsets, ascending). Each stage
// names its own path; the pipeline's own, on which it hands a text that is not UTF-8 on, is
// the walks'.
std::string InPieces(const MakePipeline& make, std::string_view text, const std::vector<std::size_t>& cuts) {
    std::string result;
    Pipeline pipeline([&result](std::string_view piece) { result += piece; }, loops::Walks());
    make(pipeline);
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        pipeline.Feed(text.substr(from, cut - from));
        from = cut;
    }
    pipeline.Feed(text.substr(from));
    pipeline.Finish();
    return result;
}

std::vector<std::size_t> CharacterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) boundaries.push_back(i);
    }
    return boundaries;
}

struct Named {
    const char* name;
    MakePipeline make;
};

// The stages on `path`.
std::vector<Named> Pipelines(const loops::Path& path) {
    const loops::Path* const on = &path;
    auto normalizeLf = [on] { return std::make_unique<LineBreakNormalizer>(LineBreak::Lf, *on); };
    auto normalizeCrLf = [on] { return std::make_unique<LineBreakNormalizer>(LineBreak::CrLf, *on); };
    auto convert = [on] { return std::make_unique<LetterConverter>(Breaks::AsTheyAre, *on); };
    auto cleanLf = [on] {
        return std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, *on);
    };
    auto cleanCrLf = [on] {
        return std::make_unique<Cleaner>(LineBreak::CrLf, Breaks::AsTheyAre, Letters::AsTheyAre, *on);
    };
    auto spaces = [on] { return std::make_unique<SpaceCollapser>(Breaks::AsTheyAre, *on); };
    using Maker = std::function<std::unique_ptr<TextStage>()>;
    auto of = [](std::vector<Maker> makers) -> MakePipeline {
        return [makers](Pipeline& pipeline) {
            for (const Maker& make : makers) pipeline.Add(make());
        };
    };
    return {
        {"normalise to LF", of({normalizeLf})},
        {"normalise to CR LF", of({normalizeCrLf})},
        {"convert", of({convert})},
        {"clean with CR LF", of({cleanCrLf})},
        {"spaces", of({spaces})},
        {"what velmora-cli does",
         [on](Pipeline& pipeline) {
             constexpr Operation operations[] = {Operation::Convert, Operation::Clean, Operation::Spaces};
             AddOperations(pipeline, operations, LineBreak::CrLf, *on);
         }},
        {"what velmora-cli does with --clean --spaces",
         [on](Pipeline& pipeline) {
             constexpr Operation operations[] = {Operation::Clean, Operation::Spaces};
             AddOperations(pipeline, operations, LineBreak::Lf, *on);
         }},
        {"clean before spaces, keeping few blanks in memory",
         [on, spaces](Pipeline& pipeline) {
             auto cleaner = std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, *on, 3);
             cleaner->SpacesFollow();
             pipeline.Add(std::move(cleaner));
             pipeline.Add(spaces());
         }},
        {"clean before convert", of({normalizeLf, cleanLf, convert, spaces})},
        {"clean keeping few blanks in memory",
         of({normalizeLf,
             [on] {
                 return std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, *on, 3);
             }})},
        {"convert folding line breaks", of({[on] { return std::make_unique<LetterConverter>(Breaks::Fold, *on); }})},
        {"clean folding line breaks",
         of({[on] { return std::make_unique<Cleaner>(LineBreak::Lf, Breaks::Fold, Letters::AsTheyAre, *on); }})},
        {"spaces folding line breaks", of({[on] { return std::make_unique<SpaceCollapser>(Breaks::Fold, *on); }})},
    };
}

// Tests of the stages on each path, held to the walks or to what the stages must give.
class TextStagesOnEveryPath : public testing_paths::OnEveryPath {};
INSTANTIATE_ON_EVERY_PATH(TextStagesOnEveryPath);

// The search for the next line break, which the line breaks' stage runs on: a CR or an LF at
// every place of a text longer than a vector, among Greek and ASCII, is found where it is.
TEST_P(TextStagesOnEveryPath, FindsTheFirstLineBreakWhereverItIs) {
    std::string text;
    while (text.size() < 100) text += "λόγος ab ";
    const auto* begin = reinterpret_cast<const loops::Byte*>(text.data());
    const auto* end = begin + text.size();
    EXPECT_EQ(Path().findLineBreak(begin, end), end);
    for (const char lineBreak : {'\r', '\n'}) {
        for (std::size_t at = 0; at < text.size(); ++at) {
            std::string with = text;
            with[at] = lineBreak;
            with[std::min(at + 5, with.size() - 1)] = '\n';  // a second one after it is not found
            const auto* p = reinterpret_cast<const loops::Byte*>(with.data());
            EXPECT_EQ(Path().findLineBreak(p, p + with.size()) - p, static_cast<std::ptrdiff_t>(at)) << at;
            // From any place before it.
            for (std::size_t from = at > 20 ? at - 20 : 0; from <= at; ++from)
                ASSERT_EQ(Path().findLineBreak(p + from, p + with.size()) - p, static_cast<std::ptrdiff_t>(at)) << from;
        }
    }
}

TEST_P(TextStagesOnEveryPath, PiecesGiveWhatTheWholeTextGives) {
    std::mt19937 random(42);
    const std::vector<Named> pipelines = Pipelines(Path());
    for (int round = 0; round < 1500; ++round) {
        const std::string text = testing_texts::RandomText(random, 16);
        const std::vector<std::size_t> boundaries = CharacterBoundaries(text);
        for (const Named& named : pipelines) {
            SCOPED_TRACE(testing::Message() << named.name << " of " << testing::PrintToString(text));
            const std::string whole = InPieces(named.make, text, {});
            for (const std::size_t cut : boundaries)
                ASSERT_EQ(InPieces(named.make, text, {cut}), whole) << "cut at " << cut;
            // Every character a piece of its own, and empty pieces between.
            std::vector<std::size_t> each;
            for (const std::size_t cut : boundaries) each.insert(each.end(), {cut, cut});
            ASSERT_EQ(InPieces(named.make, text, each), whole);
        }
    }
}

// Long texts, cut at random character boundaries: the vector paths meet piece edges, and
// every path gives what the walks give.
TEST(TextStages, LongTextsInRandomPiecesGiveWhatTheWholeTextGives) {
    std::mt19937 random(45);
    const std::vector<Named> pipelines = Pipelines(loops::Walks());
    for (int round = 0; round < 60; ++round) {
        const std::string text = testing_texts::RandomText(random, 700);
        const std::vector<std::size_t> boundaries = CharacterBoundaries(text);
        std::vector<std::size_t> cuts;
        std::bernoulli_distribution cut(0.02);
        for (const std::size_t at : boundaries) {
            if (cut(random)) cuts.push_back(at);
        }
        for (std::size_t i = 0; i < pipelines.size(); ++i) {
            const Named& named = pipelines[i];
            const std::string whole = InPieces(named.make, text, {});
            ASSERT_EQ(InPieces(named.make, text, cuts), whole) << named.name;
            for (const loops::Path* const path : loops::AvailablePaths()) {
                const Named on = Pipelines(*path)[i];
                ASSERT_EQ(InPieces(on.make, text, {}), whole) << named.name << " " << path->name;
                ASSERT_EQ(InPieces(on.make, text, cuts), whole) << named.name << " " << path->name;
            }
        }
    }
}

// A CR that ends a piece and the LF that begins the next are one line break, on every path,
// however long the text after them (the vector loops take a text without CRs apart from one
// with them).
TEST(TextStages, ACrLfAcrossPiecesIsOneLineBreak) {
    std::string before, after;
    for (int i = 0; i < 20; ++i) before += "λόγος ";
    for (int i = 0; i < 60; ++i) after += "ἀρχῇ ἦν ὁ λόγος, ";
    const std::string text = before + "\r\n" + after;
    const std::size_t cut = before.size() + 1;  // between the CR and the LF
    const std::string expected = Converted(before + "\n" + after, loops::Walks());
    for (const loops::Path* const path : loops::AvailablePaths()) {
        const std::vector<Named> pipelines = Pipelines(*path);
        for (const Named& named : pipelines) {
            const std::string whole = InPieces(named.make, text, {});
            EXPECT_EQ(InPieces(named.make, text, {cut}), whole) << named.name << " " << path->name;
        }
        auto converting = [path](Pipeline& pipeline) {
            pipeline.Add(std::make_unique<LetterConverter>(Breaks::Fold, *path));
        };
        EXPECT_EQ(InPieces(converting, text, {cut}), expected) << path->name;
    }
}

// Convert followed by Clean is one pass in velmora-cli: a Cleaner that writes capitals. It must
// give what the two stages give, on every path, whole and in pieces, with line breaks folded
// and not.
TEST(TextStages, ConvertAndCleanInOnePassIsConvertThenClean) {
    std::mt19937 random(46);
    for (int round = 0; round < 300; ++round) {
        const std::string text = testing_texts::RandomText(random, round % 3 ? 40 : 700);
        for (const Breaks breaks : {Breaks::Fold, Breaks::AsTheyAre}) {
            const std::string input = breaks == Breaks::Fold ? text : NormalizeLineBreaks(text);
            std::vector<std::size_t> cuts;
            std::bernoulli_distribution cut(0.05);
            for (const std::size_t at : CharacterBoundaries(input)) {
                if (cut(random)) cuts.push_back(at);
            }
            const LineBreak form = breaks == Breaks::Fold ? LineBreak::Lf : LineBreak::CrLf;
            const std::string expected = InPieces(
                [&](Pipeline& pipeline) {
                    pipeline.Add(std::make_unique<LetterConverter>(breaks, loops::Walks()));
                    pipeline.Add(
                        std::make_unique<Cleaner>(form, Breaks::AsTheyAre, Letters::AsTheyAre, loops::Walks()));
                },
                input, {});
            for (const loops::Path* const path : loops::AvailablePaths()) {
                auto onePass = [&](Pipeline& pipeline) {
                    pipeline.Add(std::make_unique<Cleaner>(form, breaks, Letters::Capitals, *path));
                };
                ASSERT_EQ(InPieces(onePass, input, {}), expected) << path->name << testing::PrintToString(input);
                ASSERT_EQ(InPieces(onePass, input, cuts), expected) << path->name << testing::PrintToString(input);
            }
        }
    }
}

// A stage that folds line breaks gives what the same stage gives on the text with its line
// breaks made single LFs first: on every path, whole and in pieces, long texts and short.
TEST(TextStages, FoldingLineBreaksIsNormalisingThem) {
    auto stage = [](int which, Breaks breaks, const loops::Path& path) -> std::unique_ptr<TextStage> {
        if (which == 0) return std::make_unique<LetterConverter>(breaks, path);
        if (which == 1) return std::make_unique<Cleaner>(LineBreak::Lf, breaks, Letters::AsTheyAre, path);
        return std::make_unique<SpaceCollapser>(breaks, path);
    };
    std::mt19937 random(46);
    std::bernoulli_distribution cut(0.05);
    for (int round = 0; round < 400; ++round) {
        std::string text = testing_texts::RandomText(random, round % 4 ? 16 : 600);
        if (round % 8 == 0) text = std::string(round % 64, 'x') + "\r\n\r\r\n\n" + text + "\r";
        const std::vector<std::size_t> boundaries = CharacterBoundaries(text);
        std::vector<std::size_t> cuts;
        for (const std::size_t at : boundaries) {
            if (cut(random)) cuts.push_back(at);
        }
        for (int which = 0; which < 3; ++which) {
            const std::string expected = InPieces(
                [&](Pipeline& pipeline) {
                    pipeline.Add(std::make_unique<LineBreakNormalizer>(LineBreak::Lf, loops::Walks()));
                    pipeline.Add(stage(which, Breaks::AsTheyAre, loops::Walks()));
                },
                text, {});
            for (const loops::Path* const path : loops::AvailablePaths()) {
                auto folding = [&](Pipeline& pipeline) { pipeline.Add(stage(which, Breaks::Fold, *path)); };
                ASSERT_EQ(InPieces(folding, text, {}), expected)
                    << which << " " << path->name << " " << testing::PrintToString(text);
                ASSERT_EQ(InPieces(folding, text, cuts), expected)
                    << which << " " << path->name << " " << testing::PrintToString(text);
            }
        }
    }
}

// velmora-cli keeps line breaks as single LFs while it works and Clean treats each LF as
// the window's Clean treats a CR LF: the result is the same but for the line breaks' form.
TEST_P(TextStagesOnEveryPath, CleanOnLfLinesIsCleanOnCrLfLines) {
    std::mt19937 random(44);
    for (int round = 0; round < 3000; ++round) {
        const std::string crlf = NormalizeLineBreaks(testing_texts::RandomText(random));
        std::string lf = crlf;
        std::erase(lf, '\r');
        TextBuffer cleanedLf;
        Cleaner cleaner(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, Path());
        cleaner.Feed(lf, cleanedLf);
        cleaner.Finish(cleanedLf);
        std::string expected = Cleaned(crlf, loops::Walks());
        std::erase(expected, '\r');
        ASSERT_EQ(std::string_view(cleanedLf), expected) << testing::PrintToString(crlf);
    }
}

TEST_P(TextStagesOnEveryPath, LongRunsOfBlanksAreWrittenWhenALetterFollows) {
    std::string text = "α", expected = "α";
    for (int i = 0; i < 100000; ++i) {  // lines of many lengths
        text += i % 3 ? std::string(i % 7, ' ') : ",\n";
        expected += i % 3 ? std::string(i % 7, ' ') : " \n ";  // the comma a space, the LF a line break and a space
    }
    std::string tail = text;
    text += "β";
    expected += "β";
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 1000; cut < text.size(); cut += 1000) cuts.push_back(cut);
    auto make = [](Pipeline& pipeline) {
        pipeline.Add(std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, Path()));
    };
    EXPECT_EQ(InPieces(make, text, cuts), expected);
    EXPECT_EQ(InPieces(make, tail, cuts), "α");
    // The same with the blanks waiting in a temporary file.
    auto spilling = [](Pipeline& pipeline) {
        pipeline.Add(std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, Path(), 64));
    };
    EXPECT_EQ(InPieces(spilling, text, cuts), expected);
    EXPECT_EQ(InPieces(spilling, tail, cuts), "α");
}

// A run of blanks costs next to nothing while it waits, and goes on in bounded pieces
// when a letter comes after it.
TEST(TextStages, HandsOnAHugeRunOfBlanksInBoundedPieces) {
    std::size_t total = 0, largest = 0;
    // (On the best path: what is measured is the stages' holding back, the same on every path.)
    Pipeline pipeline(
        [&](std::string_view piece) {
            total += piece.size();
            largest = std::max(largest, piece.size());
        },
        loops::BestPath());
    pipeline.Add(std::make_unique<Cleaner>(LineBreak::Lf, Breaks::AsTheyAre, Letters::AsTheyAre, loops::BestPath()));
    pipeline.Add(std::make_unique<LetterConverter>(Breaks::AsTheyAre, loops::BestPath()));
    pipeline.Feed("α");
    const std::string blanks(1 << 16, ',');
    const std::string lines = "a\nbb\nccc\n";
    for (int i = 0; i < 800; ++i) pipeline.Feed(i % 2 ? blanks : lines);  // 26 MB of spaces, 2,400 lines
    pipeline.Feed("β");
    pipeline.Finish();
    // Each "a\nbb\nccc\n" leaves as " \n   \n    \n ": twelve bytes.
    EXPECT_EQ(total, 2 + 400u * (1 << 16) + 400 * 12 + 2);
    EXPECT_LE(largest, 600u * 1024);
}

// velmora-cli hands its pieces on unchecked: the first operation, folding line breaks, checks
// them as it works (Convert and Clean on the way, in the vector kernels and the walks;
// Spaces beforehand). It must take a piece for UTF-8 exactly when it is, wherever in the piece
// and in a vector block the first bad byte lies, and then give what checked pieces give.
class UncheckedPieces : public testing_paths::OnEveryPath {};

TEST_P(UncheckedPieces, AreTakenExactlyWhenTheyAreUtf8) {
    std::string text;  // Greek with marks, CR LF, and ASCII: long enough for many vector blocks
    while (text.size() < 400) text += "ἐν ἀρχῇ ἦν ὁ λόγος,\r\nκαὶ ὁ λό\xCC\x81γος ἦν «πρὸς» τὸν ⸂θεόν⸃’ ";
    const std::string bad[] = {"\xFF",
                               "\x80",
                               "\xCE",
                               "\xE1\xBC",
                               "\xF0\x9F\x98",
                               "\xC0\xAF",
                               "\xED\xA0\x80",
                               "\xF4\x90\x80\x80",
                               "\xE1\x41",
                               "\xE2\x80",
                               "\xE2\x41",
                               "\xE4\xB8",
                               "\xEF\xBF",
                               "\xE0\x80\x80",
                               "\xE2\x80\x99\x99"};
    using Make = std::function<void(Pipeline&)>;
    const Make firsts[] = {
        [](Pipeline& p) {
            constexpr Operation ops[] = {Operation::Convert, Operation::Clean, Operation::Spaces};
            AddOperations(p, ops, LineBreak::Lf, Path());
        },
        [](Pipeline& p) {
            constexpr Operation ops[] = {Operation::Clean, Operation::Convert};
            AddOperations(p, ops, LineBreak::CrLf, Path());
        },
        [](Pipeline& p) {
            constexpr Operation ops[] = {Operation::Spaces};
            AddOperations(p, ops, LineBreak::Lf, Path());
        },
    };
    auto run = [](const Make& make, std::string_view piece, bool checked, bool& taken) {
        std::string out;
        Pipeline pipeline([&out](std::string_view part) { out += part; }, Path());
        make(pipeline);
        taken = true;
        if (checked)
            pipeline.Feed(piece);
        else
            taken = pipeline.FeedUnchecked(piece);
        if (taken) pipeline.Finish();
        return out;
    };
    for (const Make& make : firsts) {
        // Two flags: the order in which the two calls run is unspecified.
        bool takenUnchecked = false, takenChecked = false;
        const std::string unchecked = run(make, text, false, takenUnchecked);
        const std::string checked = run(make, text, true, takenChecked);
        ASSERT_TRUE(takenUnchecked);
        ASSERT_EQ(unchecked, checked);
        bool taken = true;
        for (const std::string& wrong : bad) {
            for (std::size_t at = 0; at <= text.size(); at += (at % 64 < 4 || at % 64 > 59) ? 1 : 7) {
                const std::string input = text.substr(0, at) + wrong + text.substr(at);
                const std::string out = run(make, input, false, taken);
                ASSERT_FALSE(taken) << testing::PrintToString(input);
                EXPECT_EQ(out, "");  // nothing of a piece that is not UTF-8 goes on
            }
        }
    }
}

INSTANTIATE_ON_EVERY_PATH(UncheckedPieces);

// Greek as editions print it, on every path: the whole-text operations and velmora-cli's
// stages give what the walks give, and need no walk for a text of its punctuation.
class PrintedGreek : public testing_paths::OnEveryPath {};

// Convert, Clean and Spaces of `text`, and velmora-cli's stages on it, one after another, on `path`.
std::string EveryOperationOf(const std::string& text, const loops::Path& path) {
    std::string all = Converted(text, path) + '|' + Cleaned(text, path) + '|' + SpacesCollapsed(text, path);
    for (const std::vector<Operation>& operations :
         {std::vector{Operation::Convert}, std::vector{Operation::Clean}, std::vector{Operation::Spaces},
          std::vector{Operation::Clean, Operation::Spaces},
          std::vector{Operation::Convert, Operation::Clean, Operation::Spaces}}) {
        all += '|';
        Pipeline pipeline([&all](std::string_view piece) { all += piece; }, path);
        AddOperations(pipeline, operations, LineBreak::Lf, path);
        pipeline.Feed(text);
        pipeline.Finish();
    }
    return all;
}

// `text` shifted to start at every place of a block: the operations on `path` give what the
// walks alone give.
void ExpectTheWalksAtEveryPlaceOfABlock(const std::string& text, const loops::Path& path) {
    for (std::size_t shift = 0; shift < 64; ++shift) {
        const std::string shifted = std::string(shift, 'x') + text;
        ASSERT_EQ(EveryOperationOf(shifted, path), EveryOperationOf(shifted, loops::Walks())) << "shifted by " << shift;
    }
}

// The punctuation of printed Greek and the three-byte characters next to it in the code, each
// inside a word, after a space, before a combining mark (which attaches to it), twice over and
// before a line break, at every place of a block; long enough for the byte-pair tables.
TEST_P(PrintedGreek, EveryCharacterAtEveryPlaceOfABlock) {
    std::string text;
    while (text.size() < 17000) {
        for (const std::span<const std::string_view> list :
             {std::span<const std::string_view>(testing_texts::EditionCharacters),
              std::span<const std::string_view>(testing_texts::OtherThreeByte)}) {
            for (const std::string_view c : list) {
                for (const std::string_view part :
                     {std::string_view("λόγ"), c, std::string_view("ος "), c, std::string_view("\u0301 "), c, c,
                      std::string_view("ᾧ"), c, std::string_view("\r\n")})
                    text += part;
            }
        }
    }
    ExpectTheWalksAtEveryPlaceOfABlock(text, Path());
}

// Blocks with one, two or three three-byte characters of other leads among Greek letters of
// E1 (as most blocks of an edition are): each character of both lists, at every place of a
// block, held to the walks; and a text with its punctuation as sparse as that hands no block
// to the walk.
TEST_P(PrintedGreek, FewCharactersInABlockOfGreek) {
    // About thirty bytes each, each ending in a letter: a block holds up to three of the
    // characters put after them.
    constexpr std::string_view Greek[] = {"ἐν ἀρχῇ ἦν ὁ", " λόγος, καὶ ὁ λόγος", " ἦν πρὸς τὸν θεόν"};
    auto spread = [&Greek](std::string_view c, int count) {
        std::string line;
        for (const std::string_view words : Greek) {
            line += words;
            if (count-- > 0) line += c;
        }
        return line + '\n';
    };
    std::string sparse, text;
    for (const std::string_view c : testing_texts::EditionCharacters) {
        for (int count = 1; count <= 3; ++count) text += spread(c, count);
        sparse += spread(c, 1);
    }
    for (const std::string_view c : testing_texts::OtherThreeByte) {
        for (int count = 1; count <= 3; ++count)
            text += spread(c, count) + spread(testing_texts::EditionCharacters[0], 2);
    }
    ExpectTheWalksAtEveryPlaceOfABlock(text, Path());
    while (sparse.size() < 3 * 16384) sparse += sparse;
    const std::uint64_t before = loops::BlocksHandedToTheWalk();
    EXPECT_NE(EveryOperationOf(sparse, Path()), "");
    EXPECT_EQ(loops::BlocksHandedToTheWalk() - before, 0U);
}

// A text of printed Greek goes through every path without a block for the walk: its
// punctuation as much as its letters. A character that attaches (one outside the combining
// diacritical marks) sends the blocks with it to the walk.
TEST_P(PrintedGreek, HandsNoBlockToTheWalk) {
    std::string edition;
    for (std::size_t i = 0; edition.size() < 3 * 16384; ++i) {
        const std::string_view c = testing_texts::EditionCharacters[i % std::size(testing_texts::EditionCharacters)];
        for (const std::string_view part :
             {std::string_view("ἄλγε"), c, std::string_view(" Ἀχαιοῖς "), c, std::string_view("ἔθηκε, ")})
            edition += part;
        if (i % 5 == 4) edition += i % 2 ? "\n" : "\r\n";
    }
    std::string marked = edition;
    for (std::size_t at = 100; at < marked.size(); at += 1000) {
        while ((static_cast<unsigned char>(marked[at]) & 0xC0) == 0x80) ++at;
        marked.insert(at, "\u20D0");
    }
    auto handed = [](const std::string& text) {
        const std::uint64_t before = loops::BlocksHandedToTheWalk();
        EXPECT_NE(EveryOperationOf(text, Path()), "");
        return loops::BlocksHandedToTheWalk() - before;
    };
    EXPECT_EQ(handed(edition), 0U);
    EXPECT_GT(handed(marked), 40U);
}

INSTANTIATE_ON_EVERY_PATH(PrintedGreek);

}  // namespace
}  // namespace velmora
