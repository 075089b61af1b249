#include "utf8.h"

#include <cstdint>
#include <cstring>

namespace velmora {

namespace {

inline unsigned char Byte(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
}

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// True when the eight bytes at `p` are all ASCII.
inline bool AllAscii8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::size_t WellFormedPrefix(std::string_view text, std::size_t* valid) {
    const unsigned char lead = Byte(text, 0);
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
        const unsigned char b = Byte(text, i);
        const bool ok = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
        if (!ok) break;
    }
    if (valid) *valid = i;
    return i == length ? length : 0;
}

std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n && AllAscii8(text.data() + i)) {
            i += 8;
            continue;
        }
        const std::size_t length = WellFormedPrefix(text.substr(i));
        if (length == 0) return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string ToValidUtf8(std::string_view text) {
    std::size_t bad = FindInvalidUtf8(text);
    if (bad == std::string_view::npos) return std::string(text);
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (bad != std::string_view::npos) {
        result.append(text, i, bad - i);
        std::size_t skip = 1;
        WellFormedPrefix(text.substr(bad), &skip);
        result.push_back('?');
        i = bad + skip;
        const std::size_t next = FindInvalidUtf8(text.substr(i));
        bad = next == std::string_view::npos ? next : i + next;
    }
    result.append(text, i);
    return result;
}

char32_t DecodeUtf8(std::string_view text) {
    const unsigned char lead = Byte(text, 0);
    if (lead < 0x80) return lead;
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length && i < static_cast<int>(text.size()); ++i) c = (c << 6) | (Byte(text, i) & 0x3F);
    return c;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += !IsContinuation(static_cast<unsigned char>(c));
    return count;
}

std::size_t OffsetOfCodePoint(std::string_view text, std::size_t index) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if (!IsContinuation(Byte(text, i))) {
            if (index == 0) return i;
            --index;
        }
    }
    return i;
}

}  // namespace velmora
