// The walks' check that a text is UTF-8, a byte at a time (and sixteen at a time over ASCII).
#include <array>
#include <cstdint>
#include <cstring>

#include "conversion/loops/walks.h"
#include "conversion/utf8.h"  // AllAscii8

namespace velmora::walk {

namespace {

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
bool Stepwise(const unsigned char* p, const unsigned char* end) {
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

}  // namespace

bool IsUtf8(const Byte* p, const Byte* end) { return Stepwise(p, end); }

}  // namespace velmora::walk
