#include "conversion/text_stages.h"

#include <cstring>

#include "conversion/loops/paths.h"
#include "conversion/styled_stages.h"
#include "conversion/utf8.h"

namespace velmora {

namespace {

using walk::Byte;

// Runs `kernel` on `piece`, appending what it writes to `out`.
template <typename Kernel>
void Append(std::string_view piece, TextBuffer& out, Kernel kernel) {
    const auto* p = reinterpret_cast<const Byte*>(piece.data());
    Byte* const o = reinterpret_cast<Byte*>(out.Room(piece.size() + loops::Slack));
    out.Grow(static_cast<std::size_t>(kernel(p, p + piece.size(), o) - o));
}

}  // namespace

void LineBreakNormalizer::Feed(std::string_view piece, TextBuffer& out) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (afterCr_ && p < end) {
        if (*p == '\n') ++p;  // the LF of a CR LF split between two pieces
        afterCr_ = false;
    }
    const std::string_view lineBreak = form_ == LineBreak::CrLf ? "\r\n" : "\n";
    while (p < end) {
        // With LF line breaks an LF stays as it is, so only a CR needs looking at.
        const char* found = form_ == LineBreak::Lf
                                ? static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))
                                : reinterpret_cast<const char*>(path_.findLineBreak(
                                      reinterpret_cast<const Byte*>(p), reinterpret_cast<const Byte*>(end)));
        if (!found) found = end;
        out.append(std::string_view(p, static_cast<std::size_t>(found - p)));
        if (found == end) break;
        out.append(lineBreak);
        p = found + 1;
        if (*found == '\r') {
            if (p == end)
                afterCr_ = true;
            else if (*p == '\n')
                ++p;
        }
    }
}

void LetterConverter::Feed(std::string_view piece, TextBuffer& out) {
    Append(piece, out,
           [this](const Byte* p, const Byte* end, Byte* o) { return path_.convert(p, end, o, state_, breaks_); });
}

void SpaceCollapser::Feed(std::string_view piece, TextBuffer& out) {
    Append(piece, out, [this](const Byte* p, const Byte* end, Byte* o) {
        return path_.collapseSpaces(p, end, o, state_, breaks_);
    });
}

void Pipeline::Add(std::unique_ptr<TextStage> stage) {
    const std::size_t next = stages_.size() + 1;
    stage->SetOverflow([this, next](TextBuffer& out) {
        Run(next, out, false);
        out.clear();
    });
    stages_.push_back(std::move(stage));
    buffers_.emplace_back();
}

bool Pipeline::FeedUnchecked(std::string_view piece) {
    if (stages_.empty() || !stages_[0]->ChecksUtf8()) {
        if (FindInvalidUtf8(piece, path_) != std::string_view::npos) return false;
        Feed(piece);
        return true;
    }
    TextBuffer& out = buffers_[0];
    out.clear();
    stages_[0]->Feed(piece, out);
    if (stages_[0]->MetIllFormed()) return false;
    Run(1, out, false);
    return true;
}

void Pipeline::Run(std::size_t first, std::string_view text, bool finish) {
    for (std::size_t i = first; i < stages_.size(); ++i) {
        TextBuffer& out = buffers_[i];
        out.clear();
        stages_[i]->Feed(text, out);
        if (finish) stages_[i]->Finish(out);
        text = out;
    }
    sink_(text);
}

void AddOperations(Pipeline& pipeline, std::span<const Operation> operations, LineBreak output,
                   const loops::Path& path) {
    AddOperations(pipeline, operations, output, Style::Bare(), path);
}

void AddOperations(Pipeline& pipeline, std::span<const Operation> operations, LineBreak output, const Style& style,
                   const loops::Path& path) {
    if (operations.empty()) pipeline.Add(std::make_unique<LineBreakNormalizer>(LineBreak::Lf));
    Breaks breaks = Breaks::Fold;  // the first operation reads the text as it comes
    auto nextIs = [&](std::size_t i, Operation op) { return i + 1 < operations.size() && operations[i + 1] == op; };
    // Clean may leave out a space that Spaces, next, would.
    auto clean = [&](std::size_t i, Letters letters) {
        auto cleaner = std::make_unique<Cleaner>(LineBreak::Lf, breaks, letters, path);
        if (nextIs(i, Operation::Spaces)) cleaner->SpacesFollow();
        pipeline.Add(std::move(cleaner));
    };
    for (std::size_t i = 0; i < operations.size(); ++i) {
        switch (operations[i]) {
            case Operation::Convert:
                if (!style.IsBare()) {
                    // A style reads the text as it comes whether or not it is the first.
                    pipeline.Add(std::make_unique<StyledConverter>(style));
                    if (style.width) pipeline.Add(std::make_unique<LineFiller>(style.width, style.words));
                } else if (nextIs(i, Operation::Clean)) {
                    // Convert then Clean, the usual order, in one pass.
                    clean(++i, Letters::Capitals);
                } else {
                    pipeline.Add(std::make_unique<LetterConverter>(breaks, path));
                }
                break;
            case Operation::Clean: clean(i, Letters::AsTheyAre); break;
            case Operation::Spaces: pipeline.Add(std::make_unique<SpaceCollapser>(breaks, path)); break;
        }
        breaks = Breaks::AsTheyAre;
    }
    if (output == LineBreak::CrLf) pipeline.Add(std::make_unique<LineBreakNormalizer>(LineBreak::CrLf));
}

}  // namespace velmora
