#include "conversion/loops/walks.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "conversion/attaching.h"
#include "conversion/letters.h"
#include "conversion/utf8.h"

namespace velmora::walk {

namespace {

constexpr std::uint64_t Ones = 0x0101010101010101ULL, High = Ones * 0x80, Low7 = Ones * 0x7F;
constexpr std::uint64_t Crs = Ones * '\r', Spaces = Ones * ' ';

inline std::uint64_t Load8(const Byte* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline void Store8(Byte* o, std::uint64_t word) { std::memcpy(o, &word, 8); }

// 0x80 in each byte of `word` that is zero, 0 in the others (exact: no carries between bytes).
inline std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & Low7) + Low7) | word | Low7); }

// A combining diacritical mark, U+0300 … U+036F: CC 80 … CD AF.
inline bool IsDiacritic(const Byte* p, const Byte* end) {
    return (p[0] & 0xFE) == 0xCC && end - p >= 2 && IsContinuation(p[1]) && (p[0] == 0xCC || p[1] < 0xB0);
}

// U+2126 OHM SIGN, E2 84 A6: Unicode holds it canonically the same as Ω (U+03A9), which it
// is taken for: a letter, written as Ω. (The only character outside the Greek blocks whose
// canonical decomposition is a Greek letter; the vector kernels hand blocks with it to the
// walks.)
inline bool IsOhmSign(const Byte* p, const Byte* end) {
    return end - p >= 3 && p[0] == 0xE2 && p[1] == 0x84 && p[2] == 0xA6;
}

// A character that the walks look at closely: its length, and whether it attaches to the one
// before it. An ill-formed part is a character of its own that attaches to nothing.
struct Character {
    std::size_t length;
    bool attaches;
    bool wellFormed;
};

Character Look(const Byte* p, const Byte* end) {
    const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    std::size_t valid = 1;
    const std::size_t length = WellFormedPrefix(rest, &valid);
    if (length == 0) return {valid, false, false};
    return {length, Attaches(DecodeUtf8(rest)), true};
}

const auto& Tables = letters_detail::TheByteTables;

// Folding line breaks, one byte `c` after the state `afterCr`: false when it goes (the LF of a
// CR LF), else true with `c` as it is written (a CR as an LF).
inline bool Folded(Byte& c, bool& afterCr) {
    if (c == '\n' && afterCr) {
        afterCr = false;
        return false;
    }
    afterCr = c == '\r';
    if (afterCr) c = '\n';
    return true;
}

// The place, in memory order, of the first byte of a word loaded by Load8 whose bit 7 is set in
// `marks`.
inline int FirstMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little)
        return std::countr_zero(marks) >> 3;
    else
        return std::countl_zero(marks) >> 3;
}

// The place, in memory order, of the last byte of a word loaded by Load8 whose bit 7 is set in
// `marks`.
inline int LastMarked(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little)
        return (63 - std::countl_zero(marks)) >> 3;
    else
        return 7 - (std::countr_zero(marks) >> 3);
}

// The bits of the bytes before `place` (0 … 7), in memory order.
inline std::uint64_t BytesBefore(int place) {
    if constexpr (std::endian::native == std::endian::little)
        return (std::uint64_t{1} << 8 * place) - 1;
    else
        return place == 0 ? 0 : ~(~std::uint64_t{0} >> 8 * place);
}

// The word without its `count` bytes from `place` on (in memory order): those after them move
// up, and zeros fill the last places.
inline std::uint64_t WithoutBytes(std::uint64_t word, int place, int count) {
    const int moved = 8 * (place + count) - 1;  // (a shift by 64 in two steps)
    if constexpr (std::endian::native == std::endian::little)
        return (word & BytesBefore(place)) | ((word >> moved >> 1) << 8 * place);
    else
        return (word & BytesBefore(place)) | ((word << moved << 1) >> 8 * place);
}

// Copies the run of ASCII at `p` (one byte at least), each byte through `map`, eight at a time
// through `map8` where it can; when folding, a CR goes as an LF and the LF right after a CR goes.
// The eight bytes where the run ends are written whole, and `o` moves on only past those of
// the run: the bytes after it are written too, inside the walk's room (there are eight bytes
// to read), and are written over or fall past the end that the walk returns.
template <bool Fold, typename Map8, typename Map1>
inline void AsciiRun(const Byte*& p, const Byte* end, Byte*& o, bool& afterCr, Map8 map8, Map1 map) {
    for (;;) {
        if (!(Fold && afterCr)) {
            while (end - p >= 8) {
                const std::uint64_t word = Load8(p);
                const std::uint64_t stops = (word & High) | (Fold ? ZeroBytes(word ^ Crs) : 0);
                Store8(o, map8(word));
                if (stops) {
                    const int run = FirstMarked(stops);
                    p += run, o += run;
                    break;
                }
                p += 8, o += 8;
            }
        }
        if (p == end || *p >= 0x80) return;
        Byte c = *p++;
        if (Fold && !Folded(c, afterCr)) continue;
        *o++ = map(c);
    }
}

template <bool Fold>
Byte* ConvertWalk(const Byte* p, const Byte* end, Byte* o, ConvertState& state) {
    bool after = state.afterLetter, afterCr = state.afterCr;
    while (p < end) {
        const Byte lead = *p;
        if (lead < 0x80) {
            after = false;
            AsciiRun<Fold>(p, end, o, afterCr, [](std::uint64_t w) { return w; }, [](Byte c) { return c; });
            continue;
        }
        if (Fold) afterCr = false;
        if ((lead & 0xFE) == 0xCE && end - p >= 2 && IsContinuation(p[1])) {
            const Byte capital = Tables.twoByte[((lead & 1) << 6) | (p[1] & 0x3F)];
            o[0] = capital ? 0xCE : lead;
            o[1] = capital ? capital : p[1];
            o += 2, p += 2;
            after = capital != 0;
        } else if (lead == 0xE1 && end - p >= 3 && (p[1] & 0xFC) == 0xBC && IsContinuation(p[2])) {
            const Byte capital = Tables.threeByte[((p[1] & 3) << 6) | (p[2] & 0x3F)];
            if (capital) {
                o[0] = 0xCE, o[1] = capital;
                o += 2;
            } else {
                o[0] = p[0], o[1] = p[1], o[2] = p[2];
                o += 3;
            }
            p += 3;
            after = capital != 0;
        } else if (IsDiacritic(p, end)) {
            if (!after) o[0] = p[0], o[1] = p[1], o += 2;
            p += 2;
        } else if (IsOhmSign(p, end)) {
            o[0] = 0xCE, o[1] = 0xA9;
            o += 2, p += 3;
            after = true;
        } else {
            const Character character = Look(p, end);
            std::memcpy(o, p, character.length);
            o += character.length, p += character.length;
            after = after && character.attaches;
            state.illFormed |= !character.wellFormed;
        }
    }
    state.afterLetter = after, state.afterCr = afterCr;
    return o;
}

template <bool Fold, bool Capitals>
Byte* MapBlanksWalk(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, CleanState& state) {
    const Before afterBreak = lineBreak == '\r' ? Before::Nothing : Before::Blank;
    const std::uint64_t breaks = Ones * lineBreak;
    Before b = state.before;
    bool afterCr = state.afterCr;
    // What attaches to the character before: stays with a letter (but a combining diacritical
    // mark, when the letter becomes its capital), goes with a space, and becomes a space of its
    // own after a line break or at the start.
    auto attached = [&](std::size_t length, bool diacritic) {
        if (b == Before::Letter) {
            if (!(Capitals && diacritic)) {
                std::memcpy(o, p, length);
                o += length;
            }
        } else if (b == Before::Nothing) {
            *o++ = ' ';
            b = Before::Blank;
        }
        p += length;
    };
    // `capital`: the second byte of a letter's capital, 0 for any other character.
    auto letterOrBlank = [&](std::size_t length, Byte capital) {
        const bool letter = capital != 0;
        if (letter && Capitals) {
            o[0] = 0xCE, o[1] = capital;
            o += 2;
        } else if (letter) {
            std::memcpy(o, p, length);
            o += length;
        } else {
            *o++ = ' ';
        }
        p += length;
        b = letter ? Before::Letter : Before::Blank;
    };
    while (p < end) {
        const Byte lead = *p;
        if (lead < 0x80) {
            AsciiRun<Fold>(
                p, end, o, afterCr,
                [breaks](std::uint64_t word) {
                    const std::uint64_t isBreak = (ZeroBytes(word ^ breaks) >> 7) * 0xFF;
                    return (breaks & isBreak) | (Spaces & ~isBreak);
                },
                [lineBreak](Byte c) { return c == lineBreak ? lineBreak : Byte{' '}; });
            b = p[-1] == lineBreak || (Fold && p[-1] == '\r') ? afterBreak : Before::Blank;
            continue;
        }
        if (Fold) afterCr = false;
        if ((lead & 0xFE) == 0xCE && end - p >= 2 && IsContinuation(p[1])) {
            letterOrBlank(2, Tables.twoByte[((lead & 1) << 6) | (p[1] & 0x3F)]);
        } else if (lead == 0xE1 && end - p >= 3 && (p[1] & 0xFC) == 0xBC && IsContinuation(p[2])) {
            letterOrBlank(3, Tables.threeByte[((p[1] & 3) << 6) | (p[2] & 0x3F)]);
        } else if (IsDiacritic(p, end)) {
            attached(2, true);
        } else if (IsOhmSign(p, end)) {
            o[0] = 0xCE, o[1] = 0xA9;  // Ω whether Clean keeps letters as they are or as capitals
            o += 2, p += 3;
            b = Before::Letter;
        } else {
            const Character character = Look(p, end);
            state.illFormed |= !character.wellFormed;
            if (character.attaches)
                attached(character.length, false);
            else
                letterOrBlank(character.length, 0);
        }
    }
    state.before = b, state.afterCr = afterCr;
    return o;
}

template <bool Fold>
Byte* CollapseSpacesWalk(const Byte* p, const Byte* end, Byte* o, SpacesState& state) {
    bool after = state.afterSpace, afterCr = state.afterCr;
    while (p < end) {
        if (end - p >= 8 && !(Fold && afterCr)) {
            // Eight bytes at once when, folding, no CR is among them: `spaces` has 0x80 in each
            // byte that is a space, `previous` in each byte whose byte before is one (the bytes
            // lie in the word in the machine's order).
            const std::uint64_t word = Load8(p);
            if (after && word == Spaces) {
                // A long run of spaces after a space, which Clean leaves of English and of
                // other scripts, goes eight at a time.
                do p += 8;
                while (end - p >= 8 && Load8(p) == Spaces);
                continue;
            }
            const std::uint64_t spaces = ZeroBytes(word ^ Spaces);
            constexpr bool little = std::endian::native == std::endian::little;
            const std::uint64_t previous =
                little ? spaces << 8 | std::uint64_t{after} << 7 : spaces >> 8 | std::uint64_t{after} << 63;
            const std::uint64_t dropped = spaces & previous;  // each space after a space
            if (!(Fold && ZeroBytes(word ^ Crs))) {
                if (dropped) {
                    // Each run of spaces after a space taken out of the word, the last first (so
                    // that the places of those before stay): what Clean leaves of punctuation,
                    // and of a line in another script, is mostly such runs.
                    std::uint64_t kept = word;
                    for (std::uint64_t rest = dropped; rest;) {
                        const int last = LastMarked(rest);
                        const std::uint64_t others = ~rest & High & BytesBefore(last);
                        const int first = others ? LastMarked(others) + 1 : 0;
                        kept = WithoutBytes(kept, first, last - first + 1);
                        rest &= BytesBefore(first);
                    }
                    Store8(o, kept);
                    o += 8 - static_cast<int>(((dropped >> 7) * Ones) >> 56);  // (no popcount in plain x86-64)
                } else {
                    Store8(o, word);
                    o += 8;
                }
                p += 8;
                after = (little ? spaces >> 63 : spaces >> 7 & 1) != 0;
                continue;
            }
        }
        for (const Byte* const stop = end - p >= 8 ? p + 8 : end; p < stop; ++p) {
            Byte c = *p;
            if (Fold && !Folded(c, afterCr)) continue;
            const bool space = c == ' ';
            *o = c;
            o += !(space && after);
            after = space;
        }
    }
    state = {after, afterCr};
    return o;
}

}  // namespace

Byte* Convert(const Byte* p, const Byte* end, Byte* o, ConvertState& state, Breaks breaks) {
    return breaks == Breaks::Fold ? ConvertWalk<true>(p, end, o, state) : ConvertWalk<false>(p, end, o, state);
}

Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, CleanState& state,
                Breaks breaks) {
    const bool capitals = letters == Letters::Capitals;
    if (breaks == Breaks::Fold)
        return capitals ? MapBlanksWalk<true, true>(p, end, o, '\n', state)
                        : MapBlanksWalk<true, false>(p, end, o, '\n', state);
    return capitals ? MapBlanksWalk<false, true>(p, end, o, lineBreak, state)
                    : MapBlanksWalk<false, false>(p, end, o, lineBreak, state);
}

Byte* SpreadBreaks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Byte after) {
    while (p < end) {
        const auto* found = static_cast<const Byte*>(std::memchr(p, lineBreak, static_cast<std::size_t>(end - p)));
        const Byte* const stop = found ? found + 1 : end;
        std::memcpy(o, p, static_cast<std::size_t>(stop - p));
        o += stop - p, p = stop;
        if (found) *o++ = after;
    }
    return o;
}

Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, SpacesState& state, Breaks breaks) {
    return breaks == Breaks::Fold ? CollapseSpacesWalk<true>(p, end, o, state)
                                  : CollapseSpacesWalk<false>(p, end, o, state);
}

const Byte* FindLineBreak(const Byte* p, const Byte* end) {
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return p;
}

}  // namespace velmora::walk
