// UTF-8 helpers shared by the letter table, the text areas and the command-line tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora {

namespace loops {
struct Path;
}

// Whether the eight bytes at `p` are all ASCII.
inline bool AllAscii8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// Writes the UTF-8 form of `c` to `out` (room for 4 bytes) and returns its length.
constexpr int EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Whether `b` continues a sequence (10xxxxxx) rather than starting one.
constexpr bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the sequence that the lead byte `lead` announces (1 for ASCII and for bytes
// that cannot lead a sequence).
constexpr std::size_t Utf8Length(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// How much of `data` holds whole characters: a sequence cut at its end stays out. (Bytes that
// are not UTF-8 count as whole characters of one byte.)
constexpr std::size_t WholeCharacters(std::string_view data) {
    for (std::size_t back = 1; back <= 4 && back <= data.size(); ++back) {
        const auto b = static_cast<unsigned char>(data[data.size() - back]);
        if (!IsContinuation(b)) return Utf8Length(b) > back ? data.size() - back : data.size();
    }
    return data.size();
}

// Length of the well-formed UTF-8 sequence that starts `text`, or 0 when it starts
// with an ill-formed one (overlong forms, surrogates and values past U+10FFFF included).
// `valid` receives the length of the longest prefix that could still begin a well-formed
// sequence: at least 1, so that callers always move forward.
constexpr std::size_t WellFormedPrefix(std::string_view text, std::size_t* valid = nullptr) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead < 0x80) {
        if (valid) *valid = 1;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        if (valid) *valid = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < length && i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const bool ok = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
        if (!ok) break;
    }
    if (valid) *valid = i;
    return i == length ? length : 0;
}

// Byte offset of the first ill-formed sequence of `text`, or npos when all of it is UTF-8: checked
// on the path chosen for this program (loops/paths.h), or on `path`.
std::size_t FindInvalidUtf8(std::string_view text);
std::size_t FindInvalidUtf8(std::string_view text, const loops::Path& path);

// `text` with each maximal ill-formed part replaced by one "?".
std::string ToValidUtf8(std::string_view text);

// The code point that starts well-formed `text` (which must not be empty).
constexpr char32_t DecodeUtf8(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length && i < static_cast<int>(text.size()); ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    return c;
}

// Number of code points of well-formed `text`.
std::size_t CountCodePoints(std::string_view text);

// Byte offset of code point `index` of well-formed `text`, or its size when the text is shorter.
std::size_t OffsetOfCodePoint(std::string_view text, std::size_t index);

// The part of well-formed `text` from code point `start` over `count` code points, cut at
// its end.
std::string_view CodePointSpan(std::string_view text, std::size_t start, std::size_t count);

}  // namespace velmora
