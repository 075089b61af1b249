#include "conversion/loops/byte_pairs.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "conversion/attaching.h"
#include "conversion/letters.h"
#include "conversion/loops/three_byte_rows.h"
#include "conversion/utf8.h"

namespace velmora::pairs {

namespace {

constexpr bool Little = std::endian::native == std::endian::little;

// A table entry: up to three bytes to write, in the order in which storing the entry puts them
// in memory, and how many of them count.
constexpr std::uint32_t Entry(unsigned count, Byte b0 = 0, Byte b1 = 0, Byte b2 = 0) {
    return Little ? (std::uint32_t{b0} | std::uint32_t{b1} << 8 | std::uint32_t{b2} << 16 | count << 30)
                  : (std::uint32_t{b0} << 24 | std::uint32_t{b1} << 16 | std::uint32_t{b2} << 8 | count);
}

// The mark of a pair that the table leaves to the walk (in a bit that no count or byte uses).
constexpr std::uint32_t Hard = Little ? 1u << 29 : 1u << 2;

inline std::size_t Count(std::uint32_t entry) { return Little ? entry >> 30 : entry & 3; }

// The index of a pair: its two bytes, read from memory at once.
constexpr std::size_t Index(Byte before, Byte byte) {
    return Little ? (std::size_t{byte} << 8 | before) : (std::size_t{before} << 8 | byte);
}

using Table = std::array<std::uint32_t, 1 << 16>;

// What an operation writes for each character that the table takes.
struct Writes {
    bool fold;        // line breaks folded: a CR as an LF, the LF of a CR LF dropped
    bool blanks;      // the first half of Clean: a character other than a letter or `lineBreak` as a space
    Byte lineBreak;   // (Clean) the line break that stays
    bool capitals;    // a letter as its capital (Convert, and Clean with Letters::Capitals)
    bool spacesNext;  // (Clean, keeping LFs) Spaces follows: the space of an ASCII byte after an
                      // ASCII byte (which wrote a space, or a line break that Clean follows with
                      // one) is left out
};

// What to write at `byte` after `before`.
std::uint32_t EntryFor(Byte before, Byte byte, const Writes& writes) {
    const auto& letters = letters_detail::TheByteTables;
    if (byte < 0x80) {
        if (writes.fold && byte == '\r') return Entry(1, '\n');
        if (writes.fold && byte == '\n' && before == '\r') return Entry(0);  // the CR wrote it
        if (!writes.blanks || byte == writes.lineBreak) return Entry(1, byte);
        return writes.spacesNext && before < 0x80 ? Entry(0) : Entry(1, ' ');
    }
    // A lead byte writes nothing: its character is written, or left to the walk, at its last byte.
    if (!IsContinuation(byte)) return Entry(0);
    // A letter, by its capital's second byte (0 for none), and its bytes as they are.
    auto letterOr = [&](Byte capital, std::uint32_t asItIs) {
        if (capital) return writes.capitals ? Entry(2, 0xCE, capital) : asItIs;
        return writes.blanks ? Entry(1, ' ') : asItIs;
    };
    if (before >= 0xC2 && before <= 0xDF) {
        if (Attaches(char32_t((before & 0x1F) << 6 | (byte & 0x3F)))) return Hard;
        const bool greek = before == 0xCE || before == 0xCF;
        return letterOr(greek ? letters.twoByte[(before & 1) << 6 | (byte & 0x3F)] : 0, Entry(2, before, byte));
    }
    // The second byte of a three-byte character. A character of the Greek Extended block (E1 BC …
    // E1 BF) is written at its last byte, from its last two; any other one here, from its first
    // two bytes (Convert: the two as they are; Clean: its space), and at its last byte the rest.
    // So a second byte BC … BF after another lead (U+2F00 … U+2FFF, CJK, fullwidth forms and
    // U+FFFD, which Greek text seldom has) goes to the walk: at its last byte it would be taken
    // for a letter's. So does a row that the walk must take (three_byte_rows.h).
    if (before >= 0xE0 && before <= 0xEF) {
        const bool greekExtended = (byte & 0xFC) == 0xBC;
        if (before == 0xE1 && greekExtended) return Entry(0);
        if (greekExtended || rows::ForTheWalk(before, byte)) return Hard;
        return writes.blanks ? Entry(1, ' ') : Entry(2, before, byte);
    }
    // The last byte of a three-byte character (after a continuation byte, in UTF-8 that the
    // table takes: four-byte characters go to the walk at their second byte).
    if ((before & 0xFC) == 0xBC)
        return letterOr(letters.threeByte[(before & 3) << 6 | (byte & 0x3F)], Entry(3, 0xE1, before, byte));
    if (IsContinuation(before)) return writes.blanks ? Entry(0) : Entry(1, byte);
    return Hard;  // after C0, C1 or a lead of four bytes or more
}

std::unique_ptr<const Table> MakeTable(const Writes& writes) {
    std::unique_ptr<Table> table(new Table);  // (not filled with zeros first)
    for (int byte = 0; byte < 256; ++byte) {
        // Only what is written at a continuation byte, at an LF when folding, and at ASCII
        // before Spaces, depends on the byte before.
        const bool alike =
            !IsContinuation(Byte(byte)) && !(writes.fold && byte == '\n') && !(writes.spacesNext && byte < 0x80);
        const std::uint32_t entry = EntryFor(0, Byte(byte), writes);
        for (int before = 0; before < 256; ++before)
            (*table)[Index(Byte(before), Byte(byte))] = alike ? entry : EntryFor(Byte(before), Byte(byte), writes);
    }
    return table;
}

// Each table is made the first time it is needed: Convert's two (folding line breaks or not),
// and the first half of Clean's six (folding, or keeping CRs or LFs; letters as they are or as
// capitals) and four more where Spaces follows (keeping LFs, folding or not).
const Table& TableFor(const Writes& writes) {
    static std::once_flag made[12];
    static std::unique_ptr<const Table> tables[12];
    const int breaks = writes.fold ? 0 : writes.lineBreak == '\r' ? 1 : 2;
    const int which = !writes.blanks      ? writes.fold
                      : writes.spacesNext ? 8 + breaks + writes.capitals  // (breaks 0 or 2)
                                          : 2 + 2 * breaks + writes.capitals;
    std::call_once(made[which], [&] { tables[which] = MakeTable(writes); });
    return *tables[which];
}

inline std::uint64_t Load8(const Byte* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

inline std::size_t Load2(const Byte* p) {
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair;
}

constexpr std::uint64_t High = 0x8080808080808080ULL;

// A word loaded by Load8 with its bytes moved `n` places on in the text, or back.
inline std::uint64_t Later(std::uint64_t word, int n) { return Little ? word << 8 * n : word >> 8 * n; }
inline std::uint64_t Earlier(std::uint64_t word, int n) { return Little ? word >> 8 * n : word << 8 * n; }

// The first character that starts at `at` or after it.
const Byte* NextStart(const Byte* at, const Byte* end) {
    while (at < end && IsContinuation(*at)) ++at;
    return at;
}

// The first character not yet written whole when every byte before `at` has been looked at: the
// character of the byte before `at` when it goes on past it, else the one at `at`. Looks back
// no further than `known`, a character's start.
const Byte* Unwritten(const Byte* at, const Byte* known) {
    if (at == known) return at;
    const Byte* lead = at - 1;
    while (lead > known && IsContinuation(*lead)) --lead;
    return lead + Utf8Length(*lead) > at ? lead : at;
}

// What the table wrote of the character at `from`, cut at `at`, before the walk takes it over:
// a three-byte character other than a letter writes at its second byte too (its first two
// bytes, or Clean's space).
std::size_t WrittenBefore(const Table& table, const Byte* from, const Byte* at) {
    std::size_t count = 0;
    for (const Byte* b = from; b < at; ++b) count += Count(table[Load2(b - 1)]);
    return count;
}

// The character before `at`, which the table wrote: well-formed, and not one that attaches.
std::string_view CharacterBefore(const Byte* at) {
    const Byte* lead = at - 1;
    while (IsContinuation(*lead)) --lead;
    return {reinterpret_cast<const char*>(lead), static_cast<std::size_t>(at - lead)};
}

thread_local std::uint64_t handedToTheWalk = 0;

// The block loop of both operations. `walk(from, to, o)` runs the walk with the operation's state,
// and `stateAt(at)` sets that state as the walk leaves it at `at`, a character's start, when the
// table wrote the characters before it.
template <typename Walk, typename StateAt>
Byte* Blocks(const Byte*& p, const Byte* end, Byte* o, const Table& table, Walk walk, StateAt stateAt) {
    // The first character goes to the walk, so that each byte the table looks at has one before.
    const Byte* known = NextStart(p + 1, end);  // where the state holds
    o = walk(p, known, o);
    const Byte* at = known;
    // Each block checks its UTF-8 a word at a time: its continuation bytes must be those that
    // its lead bytes call for, and no others. `called` holds those that the lead bytes of the
    // last word call for in the next.
    std::uint64_t called = 0;
    // Before a block is found to be no UTF-8, each of its bytes may have written three (a run of
    // stray continuation bytes from BC up): the loop stops while three blocks are left, so that
    // it writes within the room of the piece and four bytes.
    while (end - at >= 3 * 64) {
        Byte* const written = o;
        std::uint64_t wrong = 0;
        std::uint32_t marks = 0;
        for (int w = 0; w < 64; w += 8) {
            const std::uint64_t word = Load8(at + w);
            const std::uint64_t high = word & High, shifted = word << 1;  // bit 6 of each byte in bit 7
            const std::uint64_t continuation = high & ~shifted, leads = high & shifted;
            const std::uint64_t threeLeads = leads & word << 2;  // E0 and up: two continuation bytes
            wrong |= (Later(leads, 1) | Later(threeLeads, 2) | called) ^ continuation;
            called = Earlier(leads, 7) | Earlier(threeLeads, 6);
            for (int k = 0; k < 8; ++k) {
                const std::uint32_t entry = table[Load2(at + w + k - 1)];
                std::memcpy(o, &entry, 4);
                o += Count(entry);
                marks |= entry;
            }
        }
        if (!(wrong | (marks & Hard))) {
            at += 64;
            continue;
        }
        // The walk takes the block: from the first character not written before it to the first
        // that starts after it.
        ++handedToTheWalk;
        const Byte* const from = Unwritten(at, known);
        o = written - WrittenBefore(table, from, at);
        if (from != known) stateAt(from);
        known = NextStart(at + 64, end);
        o = walk(from, known, o);
        at = known;
        called = 0;
    }
    p = Unwritten(at, known);
    o -= WrittenBefore(table, p, at);
    if (p != known) stateAt(p);
    return o;
}

}  // namespace

std::uint64_t BlocksHandedToTheWalk() { return handedToTheWalk; }

Byte* Convert(const Byte*& p, const Byte* end, Byte* o, walk::ConvertState& state, Breaks breaks) {
    if (static_cast<std::size_t>(end - p) < ShortestText) return o;
    const bool fold = breaks == Breaks::Fold;
    return Blocks(
        p, end, o, TableFor({fold, false, 0, true, false}),
        [&](const Byte* from, const Byte* to, Byte* out) { return walk::Convert(from, to, out, state, breaks); },
        [&](const Byte* at) {
            state.afterLetter = FindLetter(CharacterBefore(at)) != 0;
            if (fold) state.afterCr = at[-1] == '\r';
        });
}

Byte* MapBlanks(const Byte*& p, const Byte* end, Byte* o, Byte lineBreak, Letters letters, walk::CleanState& state,
                Breaks breaks, bool spacesNext) {
    if (static_cast<std::size_t>(end - p) < ShortestText) return o;
    const bool fold = breaks == Breaks::Fold;
    if (fold) lineBreak = '\n';                            // as the walk takes it
    if (lineBreak != '\n' && lineBreak != '\r') return o;  // (the tables keep one or the other)
    const bool capitals = letters == Letters::Capitals;
    // After a line break the walk stands at Nothing when it keeps CRs; after an LF, which Clean
    // follows with a space of its own, at Blank.
    const walk::Before afterBreak = lineBreak == '\r' ? walk::Before::Nothing : walk::Before::Blank;
    return Blocks(
        p, end, o, TableFor({fold, true, lineBreak, capitals, spacesNext && lineBreak == '\n'}),
        [&](const Byte* from, const Byte* to, Byte* out) {
            return walk::MapBlanks(from, to, out, lineBreak, letters, state, breaks);
        },
        [&](const Byte* at) {
            const std::string_view before = CharacterBefore(at);
            // (Folding, a CR was an LF, and after either the walk stands at Blank.)
            state.before = FindLetter(before)       ? walk::Before::Letter
                           : before[0] == lineBreak ? afterBreak
                                                    : walk::Before::Blank;
            if (fold) state.afterCr = at[-1] == '\r';
        });
}

}  // namespace velmora::pairs
