// The page's way into the core: Convert, Clean and Spaces as velmora-cli runs them (the same
// stages, LF line breaks out), Convert in the style the page has chosen, and the check that a
// file is UTF-8.
//
// The page runs this module in a worker of its own and keeps a text there as UTF-8, in a block of
// this module's memory (velmora_alloc): the buttons hand an operation its text a slice at a time
// (velmora_begin, velmora_feed on each slice, velmora_finish), so that the page can say how far it
// has come, and the result stays where it was written, a block that the page then holds. No text
// is copied in or out, and none is turned into a JavaScript string but the part that a text area
// shows.
//
// velmora_run16 takes a text as the browser holds a string, UTF-16, from velmora_room16, and
// leaves its result as UTF-16 (or UTF-8) in one go; velmora_run the same from UTF-8 written into
// velmora_room. The page offers both to its tests (velmora.run), which hold every way in to
// velmora-cli.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "conversion/letters.h"
#include "conversion/style.h"
#include "conversion/text_stage.h"
#include "conversion/text_stages.h"
#include "conversion/utf8.h"

namespace {

using Utf16Buffer = velmora::BasicTextBuffer<char16_t>;

velmora::TextBuffer bytes;    // a text in UTF-8, as the page wrote it (velmora_room)
Utf16Buffer input;            // the text of an area, as the page wrote it
Utf16Buffer result;           // what the last operation made of it
velmora::TextBuffer result8;  // the same, in UTF-8
std::size_t inputBytes;       // the size of the last operation's text in UTF-8
velmora::Style style;         // what Convert writes
std::string styleWords;       // a style as words, to and from the page

std::unique_ptr<velmora::Pipeline> sliced;  // an operation that velmora_feed hands its text a slice at a time
std::size_t finishedSize;                   // the size of its result

// The result of the operation begun, in a block of its own that the page takes over.
struct HeldResult {
    char* data = nullptr;
    std::size_t size = 0, capacity = 0;
    bool failed = false;
    void append(std::string_view piece) {
        if (failed || piece.empty()) return;
        if (capacity - size < piece.size()) {
            const std::size_t grown = std::max(size + piece.size(), capacity + capacity / 2);
            char* const moved = static_cast<char*>(std::realloc(data, grown));
            if (!moved) {
                failed = true;
                return;
            }
            data = moved;
            capacity = grown;
        }
        std::memcpy(data + size, piece.data(), piece.size());
        size += piece.size();
    }
};
HeldResult held;  // the operation begun's

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// What a code unit, or the first two bytes of a UTF-8 sequence, come to: built once, so that
// each character of Greek text, which mixes characters of one, two and three bytes at random,
// is one look-up and no branch the processor could not foresee.
struct Tables {
    // For each code unit: its UTF-8 bytes in the low three bytes, their number in the top byte;
    // 0 for a surrogate.
    std::unique_ptr<std::uint32_t[]> utf8{new std::uint32_t[0x10000]};
    // For each two bytes, the first in the low byte: the bits of the code unit that they carry
    // in the low 16 bits; 1 << 16 where the first starts a character; 1 << 17 where it starts
    // one of four bytes (or cannot start one); in the top byte the mask of the bits that a
    // third byte adds (0x3F where the first starts three bytes).
    std::unique_ptr<std::uint32_t[]> utf16{new std::uint32_t[0x10000]};

    Tables() {
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            char bytes[4] = {};
            const int length = u >= 0xD800 && u <= 0xDFFF ? 0 : velmora::EncodeUtf8(u, bytes);
            utf8[u] = static_cast<std::uint32_t>(length) << 24 | static_cast<unsigned char>(bytes[2]) << 16 |
                      static_cast<unsigned char>(bytes[1]) << 8 | static_cast<unsigned char>(bytes[0]);
            const std::uint32_t first = u & 0xFF, second = (u >> 8) & 0x3F;
            const std::uint32_t starts = velmora::IsContinuation(static_cast<unsigned char>(first)) ? 0 : 1 << 16;
            utf16[u] = first < 0x80   ? starts | first
                       : first < 0xE0 ? starts | (first & 0x1F) << 6 | second
                       : first < 0xF0 ? starts | 0x3Fu << 24 | (first & 0x0F) << 12 | second << 6
                                      : 1 << 17;
        }
    }
};
const Tables tables;

// `units` as UTF-8 appended to `out`; a surrogate that is not one of a pair becomes U+FFFD,
// as the browser's own encoder writes it.
void AppendUtf8(std::span<const char16_t> units, velmora::TextBuffer& out) {
    char* to = out.Room(3 * units.size() + 1);  // each character is written as four bytes
    char* const start = to;
    const std::uint32_t* const table = tables.utf8.get();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const std::uint32_t entry = table[units[i]];
        if (entry == 0) [[unlikely]] {  // a surrogate
            char32_t c = 0xFFFD;
            if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
                c = 0x10000 + ((units[i] - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            to += velmora::EncodeUtf8(c, to);
            continue;
        }
        std::memcpy(to, &entry, 4);  // little-endian, as WebAssembly is
        to += entry >> 24;
    }
    out.Grow(static_cast<std::size_t>(to - start));
}

// Well-formed UTF-8 `text` (whole characters) appended to `out` as UTF-16. Every byte is
// decoded as if it started a character, and the code unit written; only those that do start
// one move the output on. No byte waits for the length of the character before it.
void AppendUtf16(std::string_view text, Utf16Buffer& out) {
    char16_t* to = out.Room(text.size() + 1);  // never more code units than bytes
    char16_t* const start = to;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const std::uint32_t* const table = tables.utf16.get();
    auto slow = [&](std::size_t at) {  // the character at `at`: its length
        const std::size_t length = velmora::Utf8Length(bytes[at]);
        const char32_t c = velmora::DecodeUtf8(text.substr(at, length));
        if (c >= 0x10000) {
            *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
        return length;
    };
    std::size_t at = 0;
    while (at + 4 <= size) {
        std::uint32_t word;  // this byte and the three after it, little-endian as WebAssembly is
        std::memcpy(&word, bytes + at, 4);
        const std::uint32_t entry = table[word & 0xFFFF];
        if (entry & 1 << 17) [[unlikely]] {
            at += slow(at);
            continue;
        }
        *to = static_cast<char16_t>((entry & 0xFFFF) | ((word >> 16) & (entry >> 24)));
        to += (entry >> 16) & 1;
        ++at;
    }
    while (at < size) at += velmora::IsContinuation(bytes[at]) ? 1 : slow(at);
    out.Grow(static_cast<std::size_t>(to - start));
}

// How many code units the pipeline is given at a time (a surrogate pair kept whole), as
// velmora-cli gives it what it reads: its stages then hold a few pieces' worth of the text.
constexpr std::size_t PieceUnits = 64 * 1024;

constexpr std::array Operations = {velmora::Operation::Convert, velmora::Operation::Clean, velmora::Operation::Spaces};

// Runs operation `operation` over the text that `feed` hands to the pipeline; the result goes
// into `result`, or `result8` when `utf8` is set. Returns the length of the result, in code
// units or bytes, or -1 for an operation that does not exist.
template <typename Feed>
long Run(int operation, bool utf8, std::size_t size, Feed feed) {
    if (operation < 0 || operation >= static_cast<int>(Operations.size())) return -1;
    result.clear();
    result8.clear();
    inputBytes = 0;
    if (utf8) {
        result8.Reserve(size + size / 8 + 64);
    } else {
        result.Room(size + size / 8 + 64);
    }
    velmora::Pipeline pipeline([utf8](std::string_view piece) {
        if (utf8) {
            result8.append(piece);
        } else {
            AppendUtf16(piece, result);
        }
    });
    velmora::AddOperations(pipeline, std::span(&Operations[static_cast<std::size_t>(operation)], 1),
                           velmora::LineBreak::Lf, style);
    feed(pipeline);
    pipeline.Finish();
    return static_cast<long>(utf8 ? result8.size() : result.size());
}

}  // namespace

extern "C" {

// Room for `units` UTF-16 code units of text, valid until the next call.
EMSCRIPTEN_KEEPALIVE char16_t* velmora_room16(std::size_t units) {
    input.clear();
    return input.Room(units + 1);
}

// Runs operation `operation` (0 Convert, 1 Clean, 2 Spaces) on the first `units` code units
// of the room; returns the length of the result, in code units at velmora_result16(), or
// with `utf8` set in bytes at velmora_result(); -1 for an operation that does not exist.
EMSCRIPTEN_KEEPALIVE long velmora_run16(int operation, std::size_t units, bool utf8) {
    return Run(operation, utf8, 2 * units, [units](velmora::Pipeline& pipeline) {
        const std::span<const char16_t> text(input.data(), units);
        velmora::TextBuffer piece;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t count = std::min(PieceUnits, text.size() - at);
            if (at + count < text.size() && IsHighSurrogate(text[at + count - 1])) --count;
            piece.clear();
            AppendUtf8(text.subspan(at, count), piece);
            pipeline.Feed(piece);  // UTF-8 by construction
            inputBytes += piece.size();
            at += count;
        }
    });
}

// The same on the first `size` bytes of velmora_room(), which hold UTF-8.
EMSCRIPTEN_KEEPALIVE long velmora_run(int operation, std::size_t size, bool utf8) {
    return Run(operation, utf8, size, [size](velmora::Pipeline& pipeline) {
        const std::string_view text(bytes.data(), size);
        for (std::size_t at = 0; at < text.size();) {
            std::string_view piece = text.substr(at, 4 * PieceUnits);
            if (at + piece.size() < text.size()) piece = piece.substr(0, velmora::WholeCharacters(piece));
            pipeline.Feed(piece);
            at += piece.size();
        }
        inputBytes = size;
    });
}

// The texts the page holds in this module's memory (velmora_alloc, velmora_free): the bytes of a
// block that malloc gave. Memory that a text let go of is there for the next one, whose bytes then
// land on pages that the module has already touched.
EMSCRIPTEN_KEEPALIVE char* velmora_alloc(std::size_t size) { return static_cast<char*>(std::malloc(size ? size : 1)); }
EMSCRIPTEN_KEEPALIVE void velmora_free(char* text) { std::free(text); }

// Starts operation `operation` (0 Convert, 1 Clean, 2 Spaces) on a text that velmora_feed hands it
// a slice at a time; Convert writes the style set now. `expected` bytes of result are made room for
// at once. Returns -1 for an operation that does not exist, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int velmora_begin(int operation, std::size_t expected) {
    if (operation < 0 || operation >= static_cast<int>(Operations.size())) return -1;
    std::free(held.data);
    held = HeldResult{static_cast<char*>(std::malloc(expected ? expected : 1)), 0, expected};
    held.failed = held.data == nullptr;
    inputBytes = 0;
    sliced = std::make_unique<velmora::Pipeline>([](std::string_view piece) { held.append(piece); });
    velmora::AddOperations(*sliced, std::span(&Operations[static_cast<std::size_t>(operation)], 1),
                           velmora::LineBreak::Lf, style);
    return 0;
}

// Hands the operation begun the `size` bytes at `text`: UTF-8, whole characters.
EMSCRIPTEN_KEEPALIVE void velmora_feed(const char* text, std::size_t size) {
    if (!sliced) return;
    for (std::size_t at = 0; at < size;) {  // in velmora-cli's pieces: the stages hold a few of them
        std::string_view piece = std::string_view(text, size).substr(at, 4 * PieceUnits);
        if (at + piece.size() < size) piece = piece.substr(0, velmora::WholeCharacters(piece));
        sliced->Feed(piece);
        at += piece.size();
    }
    inputBytes += size;
}

// Ends the operation begun. Returns its result's block, which the page then holds (and lets go of
// with velmora_free), its size at velmora_finished_size(); null where memory ran out.
EMSCRIPTEN_KEEPALIVE char* velmora_finish() {
    if (!sliced) return nullptr;
    sliced->Finish();
    sliced.reset();
    HeldResult result = held;
    held = HeldResult{};
    if (result.failed) {
        std::free(result.data);
        return nullptr;
    }
    finishedSize = result.size;
    return result.data;
}
EMSCRIPTEN_KEEPALIVE long velmora_finished_size() { return static_cast<long>(finishedSize); }

// The offset of the first byte of the `size` bytes at `text` that is not part of well-formed
// UTF-8, or -1 when all of them are.
EMSCRIPTEN_KEEPALIVE long velmora_invalid_in(const char* text, std::size_t size) {
    const std::size_t at = velmora::FindInvalidUtf8(std::string_view(text, size));
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

EMSCRIPTEN_KEEPALIVE const char16_t* velmora_result16() { return result.data(); }
EMSCRIPTEN_KEEPALIVE const char* velmora_result() { return result8.data(); }

// The size in UTF-8 of the text that the last operation ran on.
EMSCRIPTEN_KEEPALIVE long velmora_input_bytes() { return static_cast<long>(inputBytes); }

// How many letters the table knows, for Help.
EMSCRIPTEN_KEEPALIVE int velmora_letter_count() { return velmora::LetterCount; }

// Room for `size` bytes of text, valid until the next call.
EMSCRIPTEN_KEEPALIVE char* velmora_room(std::size_t size) {
    bytes.clear();
    return bytes.Room(size + 1);
}

// Room for `size` bytes of words for velmora_set_style, valid until the next call.
EMSCRIPTEN_KEEPALIVE char* velmora_style_room(std::size_t size) {
    styleWords.assign(size + 1, '\0');
    return styleWords.data();
}

// Sets what Convert writes from the first `size` bytes of velmora_style_room(): the words of
// velmora-cli's --style and options, separated by spaces, a style's name first and then the
// options over it as NAME=VALUE ("codex width=20 overline=none"). A first word that names no
// style means the bare capitals; an option that does not exist, or a value it does not take, is
// passed over. Returns how many words were passed over.
EMSCRIPTEN_KEEPALIVE int velmora_set_style(std::size_t size) {
    const std::string_view words(styleWords.data(), std::min(size, styleWords.size()));
    int passedOver = 0;
    bool first = true;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string_view word = words.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        if (first) {
            first = false;
            const std::optional<velmora::Style> named = velmora::NamedStyle(word);
            style = named.value_or(velmora::Style::Bare());
            passedOver += !named;
            continue;
        }
        const std::size_t equals = word.find('=');
        passedOver += equals == std::string_view::npos ||
                      !velmora::SetStyleOption(style, word.substr(0, equals), word.substr(equals + 1));
    }
    if (first) style = velmora::Style::Bare();
    return passedOver;
}

// The style that Convert writes, as words: the name of the style it is (or "custom"), then every
// option as NAME=VALUE, in the order they are offered. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* velmora_style() {
    styleWords = velmora::StyleName(style);
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        styleWords.append(" ").append(option.name).append("=");
        styleWords += velmora::StyleOptionValue(style, option.name);
    }
    return styleWords.c_str();
}

// The options of a style as words, one for each in the order they are offered: NAME=VALUE|VALUE...,
// with every number of letters that "width" takes. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* velmora_style_options() {
    styleWords.clear();
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        styleWords.append(styleWords.empty() ? "" : " ").append(option.name);
        for (std::size_t k = 0; k < option.values.size(); ++k)
            styleWords.append(k ? "|" : "=").append(option.values[k]);
        if (option.name != "width") continue;
        for (int width = velmora::Style::MinWidth; width <= velmora::Style::MaxWidth; ++width)
            styleWords.append("|").append(std::to_string(width));
    }
    return styleWords.c_str();
}

}  // extern "C"
