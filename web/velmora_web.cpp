// The page's way into the core: Convert, Clean and Spaces as velmora-cli runs them (the same
// stages, LF line breaks out), over a text that the page writes straight into this module's
// memory, and the check that a file is UTF-8.
//
// The page asks for room (velmora_room), encodes the text of an area into it, runs one
// operation (velmora_run) and decodes the result, once, from velmora_result.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "conversion/text_stage.h"
#include "conversion/text_stages.h"
#include "conversion/utf8.h"

namespace {

velmora::TextBuffer input;   // the text the page wrote
velmora::TextBuffer result;  // what the last operation made of it

// How much the pipeline is given at a time, cut on a character's boundary, as velmora-cli
// gives it what it reads: its stages then hold a few pieces' worth, not a copy of the text.
constexpr std::size_t PieceSize = 256 * 1024;

}  // namespace

extern "C" {

// Room for `size` bytes of text, valid until the next call.
EMSCRIPTEN_KEEPALIVE char* velmora_room(std::size_t size) {
    input.clear();
    input.Reserve(size + 1);
    return input.Room(size + 1);
}

// Runs operation `operation` (0 Convert, 1 Clean, 2 Spaces) on the first `size` bytes of the
// room, which hold UTF-8; returns the result's length in bytes (the result is at
// velmora_result()), or -1 when the text is not UTF-8.
EMSCRIPTEN_KEEPALIVE long velmora_run(int operation, std::size_t size) {
    static constexpr std::array operations = {velmora::Operation::Convert, velmora::Operation::Clean,
                                              velmora::Operation::Spaces};
    if (operation < 0 || operation >= static_cast<int>(operations.size())) return -1;
    result.clear();
    result.Reserve(size + size / 8 + 64);
    velmora::Pipeline pipeline([](std::string_view piece) { result.append(piece); });
    velmora::AddOperations(pipeline, std::span(&operations[static_cast<std::size_t>(operation)], 1),
                           velmora::LineBreak::Lf);
    const std::string_view text(input.data(), size);
    for (std::size_t at = 0; at < text.size();) {
        std::string_view piece = text.substr(at, PieceSize);
        if (at + piece.size() < text.size()) piece = piece.substr(0, velmora::WholeCharacters(piece));
        if (!pipeline.FeedUnchecked(piece)) return -1;
        at += piece.size();
    }
    pipeline.Finish();
    return static_cast<long>(result.size());
}

EMSCRIPTEN_KEEPALIVE const char* velmora_result() { return result.data(); }

// The offset of the first byte of the first `size` bytes of the room that is not part of
// well-formed UTF-8, or -1 when all of them are.
EMSCRIPTEN_KEEPALIVE long velmora_invalid_at(std::size_t size) {
    const std::size_t at = velmora::FindInvalidUtf8(std::string_view(input.data(), size));
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

// Lets go of the memory that the last text took.
EMSCRIPTEN_KEEPALIVE void velmora_release() {
    input = velmora::TextBuffer();
    result = velmora::TextBuffer();
}

}  // extern "C"
