#include "conversion/utf8.h"

#include <cstdint>
#include <cstring>

#include "conversion/loops/paths.h"

namespace velmora {

namespace {

inline unsigned char Byte(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// The first ill-formed sequence, found one sequence at a time.
std::size_t FindInvalidUtf8Slowly(std::string_view text) {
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

}  // namespace

std::size_t FindInvalidUtf8(std::string_view text, const loops::Path& path) {
    const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
    return path.isUtf8(p, p + text.size()) ? std::string_view::npos : FindInvalidUtf8Slowly(text);
}

std::size_t FindInvalidUtf8(std::string_view text) { return FindInvalidUtf8(text, loops::ChosenPath()); }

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

std::string_view CodePointSpan(std::string_view text, std::size_t start, std::size_t count) {
    text.remove_prefix(OffsetOfCodePoint(text, start));
    return text.substr(0, OffsetOfCodePoint(text, count));
}

}  // namespace velmora