#include "text_operations.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "letters.h"

namespace velmora {

namespace {

using Byte = unsigned char;

inline bool IsContinuation(Byte b) { return (b & 0xC0) == 0x80; }

inline bool AllAscii8(const Byte* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// The second byte of the capital of the table letter at `p` (its first byte is 0xCE), or 0;
// `length` receives the length of the letter, or 0 when `p` does not start a table letter's
// lead byte pattern at all.
inline Byte CapitalAt(const Byte* p, const Byte* end, int& length) {
    const auto& tables = letters_detail::TheByteTables;
    const Byte b = *p;
    if ((b & 0xFE) == 0xCE && end - p >= 2 && IsContinuation(p[1])) {
        length = 2;
        return tables.twoByte[((b & 1) << 6) | (p[1] & 0x3F)];
    }
    if (b == 0xE1 && end - p >= 3 && (p[1] & 0xFC) == 0xBC && IsContinuation(p[2])) {
        length = 3;
        return tables.threeByte[((p[1] & 3) << 6) | (p[2] & 0x3F)];
    }
    length = 0;
    return 0;
}

inline const Byte* Begin(std::string_view text) { return reinterpret_cast<const Byte*>(text.data()); }

}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    const std::size_t breaks = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }));
    std::string result(text.size() + breaks, '\0');
    char* out = result.data();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t next = text.find_first_of("\r\n", i);
        const std::size_t stop = next == std::string_view::npos ? text.size() : next;
        std::memcpy(out, text.data() + i, stop - i);
        out += stop - i;
        if (stop == text.size()) break;
        *out++ = '\r';
        *out++ = '\n';
        i = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string Converted(std::string_view text) {
    std::string result(text.size(), '\0');
    const Byte* p = Begin(text);
    const Byte* const end = p + text.size();
    Byte* out = reinterpret_cast<Byte*>(result.data());
    while (p < end) {
        while (end - p >= 8 && AllAscii8(p)) {
            std::memcpy(out, p, 8);
            p += 8;
            out += 8;
        }
        if (p == end) break;
        int length;
        if (const Byte capital = CapitalAt(p, end, length)) {
            out[0] = 0xCE;
            out[1] = capital;
            out += 2;
            p += length;
        } else if (length) {
            std::memcpy(out, p, static_cast<std::size_t>(length));
            out += length;
            p += length;
        } else {
            *out++ = *p++;
        }
    }
    result.resize(static_cast<std::size_t>(out - reinterpret_cast<Byte*>(result.data())));
    return result;
}

std::string Cleaned(std::string_view text) {
    // Leading blanks are never written; trailing ones are cut off after the last letter.
    std::string result(text.size() + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')), '\0');
    const Byte* p = Begin(text);
    const Byte* const end = p + text.size();
    Byte* const first = reinterpret_cast<Byte*>(result.data());
    Byte* out = first;
    Byte* afterLastLetter = first;
    while (p < end) {
        int length;
        if (CapitalAt(p, end, length)) {
            std::memcpy(out, p, static_cast<std::size_t>(length));
            out += length;
            p += length;
            afterLastLetter = out;
            continue;
        }
        const bool carriageReturn = *p == '\r';
        do ++p;
        while (p < end && IsContinuation(*p));
        if (out == first) continue;  // still before the first letter
        if (carriageReturn) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = ' ';
        }
    }
    result.resize(static_cast<std::size_t>(afterLastLetter - first));
    return result;
}

std::string SpacesCollapsed(std::string_view text) {
    std::string result(text.size(), '\0');
    char* out = result.data();
    bool afterSpace = false;
    for (const char c : text) {
        if (c == ' ' && afterSpace) continue;
        afterSpace = c == ' ';
        *out++ = c;
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

void ConvertText(const TextArea& input, TextArea& output) {
    output.WriteText(Converted(NormalizeLineBreaks(input.ReadText())));
}

void CleanText(TextArea& output) { output.WriteText(Cleaned(output.ReadText())); }

void CollapseSpaces(TextArea& output) { output.WriteText(SpacesCollapsed(output.ReadText())); }

}  // namespace velmora
