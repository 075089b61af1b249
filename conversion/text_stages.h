// The text operations as stages that take a text in pieces: what velmora-cli streams a
// corpus through, and what the whole-text operations run on a text in one piece.
//
// Each stage appends its output for a piece to `out` and keeps what it needs of the text
// so far (whether the last character was a space, say), so feeding a text in pieces gives
// what feeding it whole gives. Pieces must end on character boundaries.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// How a stage writes a line break.
enum class LineBreak { CrLf, Lf };

class TextStage {
public:
    virtual ~TextStage() = default;
    virtual void Feed(std::string_view piece, std::string& out) = 0;
    // Called once after the last piece.
    virtual void Finish(std::string& /*out*/) {}

    // Where a stage hands on what it has written so far, before its piece is done, when
    // that grows large; the callee empties `out`. Without one, `out` simply grows.
    using Overflow = std::function<void(std::string& out)>;
    void SetOverflow(Overflow overflow) { overflow_ = std::move(overflow); }

protected:
    Overflow overflow_;
};

// Every CR LF, lone CR and lone LF as one line break of the chosen form.
class LineBreakNormalizer final : public TextStage {
public:
    explicit LineBreakNormalizer(LineBreak form) : form_(form) {}
    void Feed(std::string_view piece, std::string& out) override;

private:
    LineBreak form_;
    bool afterCr_ = false;  // the last character was a CR, already written as a line break
};

// Every table letter as its capital.
class LetterConverter final : public TextStage {
public:
    void Feed(std::string_view piece, std::string& out) override;
};

// Every run of spaces as one space.
class SpaceCollapser final : public TextStage {
public:
    void Feed(std::string_view piece, std::string& out) override;

private:
    bool afterSpace_ = false;
};

// Every character that is not a table letter as a space, the line breaks kept, blanks cut
// at both ends. With CR LF line breaks each CR is a line break and every other character,
// LF included, a space: a CR LF leaves as a line break followed by a space. With LF line
// breaks (a text whose line breaks are all single LFs) each LF leaves the same way, as a
// line break followed by a space.
class Cleaner final : public TextStage {
public:
    // Blanks waiting for a letter take at most `keepInMemory` bytes of memory; beyond that
    // they wait in a temporary file.
    explicit Cleaner(LineBreak form, std::size_t keepInMemory = 4 << 20) : form_(form), keepInMemory_(keepInMemory) {}
    void Feed(std::string_view piece, std::string& out) override;
    void Finish(std::string& out) override;

private:
    void AddLineBreak();
    void AddBlanks(std::string_view blanks);
    void Assemble(std::string_view mapped, std::string& out);
    void WriteSpaces(std::uint64_t count, std::string& out);
    void WritePending(std::string& out);
    void WriteLines(std::uint64_t spaces, std::uint64_t count, std::string& out);
    void DropPending();

    // Blanks since the last letter: written when another letter comes, dropped at the end.
    // Kept compactly, so that a long run costs next to nothing: a run of equal lines (the
    // same number of spaces, then a line break) is one record of two numbers, and the
    // records but the newest are stored as variable-length numbers, in memory and, past
    // keepInMemory_ bytes, in a temporary file.
    struct Lines {
        std::uint64_t spaces = 0;  // spaces before the line break
        std::uint64_t count = 0;   // lines of this kind in a row
    };

    LineBreak form_;
    std::size_t keepInMemory_;
    bool started_ = false;  // a letter has been written
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spilled_{nullptr, &std::fclose};  // the oldest records
    std::string pendingRecords_;
    Lines pendingLines_;               // the newest run of lines
    std::uint64_t pendingSpaces_ = 0;  // after the last pending line break
    std::string mapped_;  // the piece with every character but letters and line breaks a space
};

// Stages run one after another on a text given in pieces; what comes out of the last one
// goes to the sink, in pieces of a bounded size.
class Pipeline {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit Pipeline(Sink sink) : sink_(std::move(sink)) {}
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    void Add(std::unique_ptr<TextStage> stage);
    void Feed(std::string_view piece) { Run(0, piece, false); }
    // After the last piece.
    void Finish() { Run(0, {}, true); }

private:
    void Run(std::size_t first, std::string_view text, bool finish);

    Sink sink_;
    std::vector<std::unique_ptr<TextStage>> stages_;
    std::vector<std::string> buffers_;  // each stage's output
};

}  // namespace velmora
