// A stage of the text operations that takes a text in pieces: what velmora-cli streams a
// corpus through, and what the whole-text operations run on a text in one piece.
//
// A stage appends its output for a piece to `out` and keeps what it needs of the text so far
// (whether the last character was a space, say), so feeding a text in pieces gives what
// feeding it whole gives. Pieces must end on character boundaries.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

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
    // How much a stage that may write much more than it was given writes before handing it on.
    static constexpr std::size_t HandOnSize = 256 * 1024;

    Overflow overflow_;
};

}  // namespace velmora
