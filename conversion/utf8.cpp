#include "conversion/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "conversion/cpu.h"
#if defined(VELMORA_X86_KERNELS)
#include "conversion/simd.h"
#endif

namespace velmora {

namespace {

inline unsigned char Byte(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// True when the eight bytes at `p` are all ASCII.
inline bool AllAscii8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// A validating automaton in the shift form: state s is stored as the bit offset 6 * s, and
// Transitions[b] holds at that offset the next state after byte b, so that one step is a
// table load, a shift and a mask.
enum State : unsigned {
    Accept = 0,
    Reject = 6,
    OneMore = 12,    // one continuation byte to go
    TwoMore = 18,    // two to go
    AfterE0 = 24,    // E0: the next byte is A0..BF (no overlong form), then one more
    AfterED = 30,    // ED: the next byte is 80..9F (no surrogate), then one more
    ThreeMore = 36,  // three to go
    AfterF0 = 42,    // F0: the next byte is 90..BF, then two more
    AfterF4 = 48,    // F4: the next byte is 80..8F (nothing past U+10FFFF), then two more
};

constexpr std::array<std::uint64_t, 256> BuildTransitions() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        auto next = [&](State from, State to) { table[b] |= std::uint64_t{to} << from; };
        State fromAccept = Reject;
        // clang-format off
        if (b < 0x80) fromAccept = Accept;
        else if (b >= 0xC2 && b <= 0xDF) fromAccept = OneMore;
        else if (b == 0xE0) fromAccept = AfterE0;
        else if (b == 0xED) fromAccept = AfterED;
        else if (b >= 0xE1 && b <= 0xEF) fromAccept = TwoMore;
        else if (b == 0xF0) fromAccept = AfterF0;
        else if (b >= 0xF1 && b <= 0xF3) fromAccept = ThreeMore;
        else if (b == 0xF4) fromAccept = AfterF4;
        // clang-format on
        const bool continuation = b >= 0x80 && b <= 0xBF;
        next(Accept, fromAccept);
        next(Reject, Reject);
        next(OneMore, continuation ? Accept : Reject);
        next(TwoMore, continuation ? OneMore : Reject);
        next(AfterE0, b >= 0xA0 && b <= 0xBF ? OneMore : Reject);
        next(AfterED, b >= 0x80 && b <= 0x9F ? OneMore : Reject);
        next(ThreeMore, continuation ? TwoMore : Reject);
        next(AfterF0, b >= 0x90 && b <= 0xBF ? TwoMore : Reject);
        next(AfterF4, b >= 0x80 && b <= 0x8F ? TwoMore : Reject);
    }
    return table;
}

constexpr std::array<std::uint64_t, 256> Transitions = BuildTransitions();

// True when [p, end) is well-formed UTF-8, stepping byte by byte through the automaton.
bool IsValidUtf8Stepwise(const unsigned char* p, const unsigned char* end) {
    std::uint64_t state = Accept;
    // Sixteen bytes a round: skipped whole when they are ASCII between characters, else
    // stepped through. Only the low six bits of the state count, as in the shift itself.
    while (end - p >= 16) {
        if ((state & 63) == Accept && AllAscii8(reinterpret_cast<const char*>(p)) &&
            AllAscii8(reinterpret_cast<const char*>(p + 8))) {
            p += 16;
            continue;
        }
        for (int i = 0; i < 16; ++i) state = Transitions[p[i]] >> (state & 63);
        p += 16;
    }
    while (p < end) state = Transitions[*p++] >> (state & 63);
    return (state & 63) == Accept;
}

// True when all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
#if defined(VELMORA_X86_KERNELS)
    const CpuPath path = ActivePath();
    if (path == CpuPath::Avx512 && end - p >= 64)
        p = simd::CheckUtf8Avx512(p, end);
    else if (path == CpuPath::Avx2 && end - p >= 32)
        p = simd::CheckUtf8Avx2(p, end);
    if (!p) return false;
#endif
    return IsValidUtf8Stepwise(p, end);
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

namespace {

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

std::size_t FindInvalidUtf8(std::string_view text) {
    return IsValidUtf8(text) ? std::string_view::npos : FindInvalidUtf8Slowly(text);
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

std::string_view CodePointSpan(std::string_view text, std::size_t start, std::size_t count) {
    text.remove_prefix(OffsetOfCodePoint(text, start));
    return text.substr(0, OffsetOfCodePoint(text, count));
}

}  // namespace velmora
