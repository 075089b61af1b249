// The text operations as stages that take a text in pieces: what velmora-cli streams a
// corpus through, and what the whole-text operations run on a text in one piece.
//
// Each stage appends its output for a piece to `out` and keeps what it needs of the text
// so far (whether the last character was a space, say), so feeding a text in pieces gives
// what feeding it whole gives. Pieces must end on character boundaries.
#pragma once

#include <cstdint>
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
    explicit Cleaner(LineBreak form) : form_(form) {}
    void Feed(std::string_view piece, std::string& out) override;
    void Finish(std::string& out) override;

private:
    void AddSpaces(std::uint64_t count);
    void AddLineBreak();
    std::uint64_t PendingBytes() const;
    unsigned char* WritePending(unsigned char* out);

    // Blanks since the last letter: they are written when another letter comes and dropped
    // at the end. Kept as runs of equal lines, so that a long run costs next to nothing.
    struct Lines {
        std::uint64_t spaces;  // spaces before the line break
        std::uint64_t count;   // lines of this kind in a row
    };

    LineBreak form_;
    bool started_ = false;  // a letter has been written
    std::vector<Lines> pendingLines_;
    std::uint64_t pendingSpaces_ = 0;  // after the last pending line break
};

// Stages run one after another on a text given in pieces.
class Pipeline {
public:
    void Add(std::unique_ptr<TextStage> stage) { stages_.push_back(std::move(stage)); }

    // The output for `piece`: valid until the next call.
    std::string_view Feed(std::string_view piece);
    // The output after the last piece.
    std::string_view Finish();

private:
    std::string_view Run(std::string_view piece, bool finish);

    std::vector<std::unique_ptr<TextStage>> stages_;
    std::string buffers_[2];
};

}  // namespace velmora
