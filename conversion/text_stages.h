// The text operations as stages that take a text in pieces (text_stage.h), and the pipeline
// that runs them one after another: what velmora-cli streams a corpus through, and what the
// whole-text operations run on a text in one piece.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/cleaner.h"
#include "conversion/loops/paths.h"
#include "conversion/style.h"
#include "conversion/text_stage.h"

namespace velmora {

// Every CR LF, lone CR and lone LF as one line break of the chosen form.
class LineBreakNormalizer final : public TextStage {
public:
    explicit LineBreakNormalizer(LineBreak form, const loops::Path& path = loops::ChosenPath())
        : form_(form), path_(path) {}
    void Feed(std::string_view piece, TextBuffer& out) override;

private:
    LineBreak form_;
    const loops::Path& path_;
    bool afterCr_ = false;  // the last character was a CR, already written as a line break
};

// Every table letter as its capital; the combining diacritical marks that follow a letter go.
// Folding, it reads the text as it comes: it takes line breaks of any kind and writes each as
// one LF, and checks that the text is UTF-8.
class LetterConverter final : public TextStage {
public:
    explicit LetterConverter(Breaks breaks = Breaks::AsTheyAre, const loops::Path& path = loops::ChosenPath())
        : path_(path), breaks_(breaks) {}
    void Feed(std::string_view piece, TextBuffer& out) override;
    bool ChecksUtf8() const override { return breaks_ == Breaks::Fold; }
    bool MetIllFormed() const override { return state_.illFormed; }

private:
    const loops::Path& path_;
    Breaks breaks_;
    walk::ConvertState state_;
};

// Every run of spaces as one space. Folding, it also takes line breaks of any kind and writes
// each as one LF.
class SpaceCollapser final : public TextStage {
public:
    explicit SpaceCollapser(Breaks breaks = Breaks::AsTheyAre, const loops::Path& path = loops::ChosenPath())
        : path_(path), breaks_(breaks) {}
    void Feed(std::string_view piece, TextBuffer& out) override;

private:
    const loops::Path& path_;
    Breaks breaks_;
    walk::SpacesState state_;
};

// Stages run one after another on a text given in pieces; what comes out of the last one
// goes to the sink, in pieces of a bounded size.
class Pipeline {
public:
    using Sink = std::function<void(std::string_view)>;
    // `path` checks the pieces given unchecked when the first stage does not.
    explicit Pipeline(Sink sink, const loops::Path& path = loops::ChosenPath()) : sink_(std::move(sink)), path_(path) {}
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    void Add(std::unique_ptr<TextStage> stage);
    // A piece of UTF-8.
    void Feed(std::string_view piece) { Run(0, piece, false); }
    // A piece of a text that has not been checked: false, with nothing of the piece handed on,
    // when it is not UTF-8. The first stage checks it on its way when it can (ChecksUtf8).
    bool FeedUnchecked(std::string_view piece);
    // After the last piece.
    void Finish() { Run(0, {}, true); }

private:
    void Run(std::size_t first, std::string_view text, bool finish);

    Sink sink_;
    const loops::Path& path_;
    std::vector<std::unique_ptr<TextStage>> stages_;
    std::vector<TextBuffer> buffers_;  // each stage's output
};

enum class Operation { Convert, Clean, Spaces };

// The stages of velmora-cli: the operations in the order given, the first of them taking line
// breaks of any kind as single LFs (none of the operations depends on their form, and Clean
// treats each LF as it treats a CR LF), and at the end the line breaks in the form `output`.
// With no operation, only the line breaks change.
// The stages run on `path`. Convert writes the capitals in `style` (the bare capitals when none
// is given).
void AddOperations(Pipeline& pipeline, std::span<const Operation> operations, LineBreak output,
                   const loops::Path& path = loops::ChosenPath());
void AddOperations(Pipeline& pipeline, std::span<const Operation> operations, LineBreak output, const Style& style,
                   const loops::Path& path = loops::ChosenPath());

}  // namespace velmora
