// The sacred names that the codex style contracts, with the contraction of each form, as the
// Greek Christian scribes wrote them under a line (ΘΕΟΣ → Θ̅Σ̅).
//
// The fifteen words are those of Ludwig Traube, Nomina sacra (Munich 1907), as A. H. R. E. Paap,
// Nomina sacra in the Greek Papyri of the First Five Centuries A.D. (Leiden 1959) extended his
// survey, and as Bruce M. Metzger lists them in Manuscripts of the Greek Bible (New York 1981),
// pp. 36-37. The first four, the nomina divina, are near-universal from the earliest
// manuscripts on; the others are usual but not constant.
//
// Manuscripts vary the forms of a case (ΙΣ and ΙΗΣ for Ἰησοῦς, ΧΣ and ΧΡΣ for Χριστός); Velmora
// writes one contraction a case, the first and the last letter as a rule, with the letters
// Metzger's list gives for its nominative and genitive: the nominative and genitive are his, and
// the other cases take the same shape. Plural forms stand where the lists give them (ἄνθρωποι,
// οὐρανοί, πατέρες). Each word is matched whole, on the bare capitals of its letters, whatever
// its accents, breathings, diaeresis and iota subscript; a form is written here as editions
// print it, and its capitals are worked out from the letter table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/letters.h"
#include "conversion/utf8.h"

namespace velmora {

struct NomenSacrum {
    enum Set : unsigned char { Four, All };
    std::string_view written;      // a form as editions print it
    std::string_view contraction;  // its contraction, in bare capitals
    Set set;                       // Four: one of the nomina divina; All: one of the others
};

// clang-format off
inline constexpr NomenSacrum NominaSacra[] = {
    // θεός, God
    {"θεός", "ΘΣ", NomenSacrum::Four},   {"θεοῦ", "ΘΥ", NomenSacrum::Four},  {"θεῷ", "ΘΩ", NomenSacrum::Four},
    {"θεόν", "ΘΝ", NomenSacrum::Four},   {"θεέ", "ΘΕ", NomenSacrum::Four},
    // κύριος, Lord
    {"κύριος", "ΚΣ", NomenSacrum::Four}, {"κυρίου", "ΚΥ", NomenSacrum::Four}, {"κυρίῳ", "ΚΩ", NomenSacrum::Four},
    {"κύριον", "ΚΝ", NomenSacrum::Four}, {"κύριε", "ΚΕ", NomenSacrum::Four},
    // Ἰησοῦς, Jesus (Ἰησοῦ is genitive, dative and vocative)
    {"Ἰησοῦς", "ΙΣ", NomenSacrum::Four}, {"Ἰησοῦ", "ΙΥ", NomenSacrum::Four}, {"Ἰησοῦν", "ΙΝ", NomenSacrum::Four},
    // Χριστός, Christ
    {"Χριστός", "ΧΣ", NomenSacrum::Four}, {"Χριστοῦ", "ΧΥ", NomenSacrum::Four}, {"Χριστῷ", "ΧΩ", NomenSacrum::Four},
    {"Χριστόν", "ΧΝ", NomenSacrum::Four}, {"Χριστέ", "ΧΕ", NomenSacrum::Four},
    // υἱός, Son
    {"υἱός", "ΥΣ", NomenSacrum::All},    {"υἱοῦ", "ΥΥ", NomenSacrum::All},   {"υἱῷ", "ΥΩ", NomenSacrum::All},
    {"υἱόν", "ΥΝ", NomenSacrum::All},    {"υἱέ", "ΥΕ", NomenSacrum::All},
    // πνεῦμα, Spirit
    {"πνεῦμα", "ΠΝΑ", NomenSacrum::All}, {"πνεύματος", "ΠΝΣ", NomenSacrum::All}, {"πνεύματι", "ΠΝΙ", NomenSacrum::All},
    // ἄνθρωπος, man
    {"ἄνθρωπος", "ΑΝΟΣ", NomenSacrum::All},   {"ἀνθρώπου", "ΑΝΟΥ", NomenSacrum::All},
    {"ἀνθρώπῳ", "ΑΝΩ", NomenSacrum::All},     {"ἄνθρωπον", "ΑΝΟΝ", NomenSacrum::All},
    {"ἄνθρωπε", "ΑΝΕ", NomenSacrum::All},     {"ἄνθρωποι", "ΑΝΟΙ", NomenSacrum::All},
    {"ἀνθρώπων", "ΑΝΩΝ", NomenSacrum::All},   {"ἀνθρώποις", "ΑΝΟΙΣ", NomenSacrum::All},
    {"ἀνθρώπους", "ΑΝΟΥΣ", NomenSacrum::All},
    // οὐρανός, heaven
    {"οὐρανός", "ΟΥΝΟΣ", NomenSacrum::All},   {"οὐρανοῦ", "ΟΥΝΟΥ", NomenSacrum::All},
    {"οὐρανῷ", "ΟΥΝΩ", NomenSacrum::All},     {"οὐρανόν", "ΟΥΝΟΝ", NomenSacrum::All},
    {"οὐρανέ", "ΟΥΝΕ", NomenSacrum::All},     {"οὐρανοί", "ΟΥΝΟΙ", NomenSacrum::All},
    {"οὐρανῶν", "ΟΥΝΩΝ", NomenSacrum::All},   {"οὐρανοῖς", "ΟΥΝΟΙΣ", NomenSacrum::All},
    {"οὐρανούς", "ΟΥΝΟΥΣ", NomenSacrum::All},
    // Δαυίδ, David, as the critical editions, Westcott and Hort, and the Byzantine text spell him
    {"Δαυίδ", "ΔΑΔ", NomenSacrum::All},  {"Δαυείδ", "ΔΑΔ", NomenSacrum::All}, {"Δαβίδ", "ΔΑΔ", NomenSacrum::All},
    // Ἰερουσαλήμ, Jerusalem (Ἱερουσαλήμ, with the rough breathing, has the same capitals)
    {"Ἰερουσαλήμ", "ΙΛΗΜ", NomenSacrum::All},
    // Ἰσραήλ, Israel
    {"Ἰσραήλ", "ΙΗΛ", NomenSacrum::All},
    // μήτηρ, mother (μῆτερ, the vocative, is contracted as the nominative)
    {"μήτηρ", "ΜΗΡ", NomenSacrum::All},  {"μητρός", "ΜΗΣ", NomenSacrum::All}, {"μητρί", "ΜΡΙ", NomenSacrum::All},
    {"μητέρα", "ΜΡΑ", NomenSacrum::All}, {"μῆτερ", "ΜΗΡ", NomenSacrum::All},
    // πατήρ, father
    {"πατήρ", "ΠΗΡ", NomenSacrum::All},     {"πατρός", "ΠΡΣ", NomenSacrum::All},   {"πατρί", "ΠΡΙ", NomenSacrum::All},
    {"πατέρα", "ΠΡΑ", NomenSacrum::All},    {"πάτερ", "ΠΕΡ", NomenSacrum::All},    {"πατέρες", "ΠΡΕΣ", NomenSacrum::All},
    {"πατέρων", "ΠΡΩΝ", NomenSacrum::All},  {"πατράσι", "ΠΡΑΣΙ", NomenSacrum::All},
    {"πατράσιν", "ΠΡΑΣΙΝ", NomenSacrum::All}, {"πατέρας", "ΠΡΑΣ", NomenSacrum::All},
    // σωτήρ, saviour
    {"σωτήρ", "ΣΗΡ", NomenSacrum::All},  {"σωτῆρος", "ΣΡΣ", NomenSacrum::All}, {"σωτῆρι", "ΣΡΙ", NomenSacrum::All},
    {"σωτῆρα", "ΣΡΑ", NomenSacrum::All}, {"σῶτερ", "ΣΕΡ", NomenSacrum::All},
    // σταυρός, cross
    {"σταυρός", "ΣΤΣ", NomenSacrum::All}, {"σταυροῦ", "ΣΤΥ", NomenSacrum::All}, {"σταυρῷ", "ΣΤΩ", NomenSacrum::All},
    {"σταυρόν", "ΣΤΝ", NomenSacrum::All},
};
// clang-format on

namespace nomina_sacra_detail {

// A word as the styles match it: the bare capital of each letter, each written as the second of
// its two bytes in UTF-8 (every bare capital is 0xCE and one byte from 0x91 to 0xA9).
inline constexpr std::size_t LongestWord = 12;
struct Key {
    std::array<unsigned char, LongestWord> letters{};
    std::size_t size = 0;
    bool valid = true;  // every character is a table letter, and there are at most LongestWord
};

constexpr Key KeyOf(std::string_view written) {
    Key key;
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(written[at]));
        const int k = FindLetter(DecodeUtf8(written.substr(at, length)));
        if (!k || key.size == LongestWord) {
            key.valid = false;
            return key;
        }
        key.letters[key.size++] = static_cast<unsigned char>(UncialLetters[k][1]);
        at += length;
    }
    return key;
}

struct Entry {
    Key key;
    std::string_view contraction;
    NomenSacrum::Set set;
};

constexpr auto BuildEntries() {
    std::array<Entry, std::size(NominaSacra)> entries{};
    for (std::size_t i = 0; i < std::size(NominaSacra); ++i)
        entries[i] = {KeyOf(NominaSacra[i].written), NominaSacra[i].contraction, NominaSacra[i].set};
    return entries;
}

inline constexpr auto Entries = BuildEntries();

constexpr bool EveryFormIsAWord() {
    for (const Entry& entry : Entries) {
        if (!entry.key.valid || entry.key.size < 2) return false;
    }
    return true;
}
static_assert(EveryFormIsAWord(), "every form is two to LongestWord table letters");

constexpr bool NoFormTwice() {
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        for (std::size_t j = i + 1; j < Entries.size(); ++j) {
            const Key &a = Entries[i].key, &b = Entries[j].key;
            bool same = a.size == b.size;
            for (std::size_t k = 0; same && k < a.size; ++k) same = a.letters[k] == b.letters[k];
            if (same) return false;
        }
    }
    return true;
}
static_assert(NoFormTwice(), "each word's capitals stand once");

constexpr std::size_t Longest() {
    std::size_t longest = 0;
    for (const Entry& entry : Entries) longest = entry.key.size > longest ? entry.key.size : longest;
    return longest;
}

// The entries of each length and first letter, so that a word is compared with a few at most:
// the entries in that order, and where each length and first letter's run of them begins.
struct Index {
    std::array<Entry, Entries.size()> sorted{};
    // [four][size]: a bit for each first letter (from 0x90) of a form of the four, or of all; 0
    // for a size past LongestWord
    std::array<std::array<std::uint32_t, LongestWord + 2>, 2> initials{};
    std::array<std::array<unsigned char, 0x20>, LongestWord + 1> first{};  // [size][letter - 0x90]
    std::array<std::array<unsigned char, 0x20>, LongestWord + 1> end{};
};

constexpr Index BuildIndex() {
    Index index;
    std::size_t at = 0;
    for (std::size_t size = 2; size <= LongestWord; ++size) {
        for (unsigned letter = 0x90; letter < 0xB0; ++letter) {
            index.first[size][letter - 0x90] = static_cast<unsigned char>(at);
            for (const Entry& entry : Entries) {
                if (entry.key.size == size && entry.key.letters[0] == letter) {
                    index.sorted[at++] = entry;
                    const std::uint32_t bit = std::uint32_t{1} << (letter - 0x90);
                    index.initials[0][size] |= bit;
                    if (entry.set == NomenSacrum::Four) index.initials[1][size] |= bit;
                }
            }
            index.end[size][letter - 0x90] = static_cast<unsigned char>(at);
        }
    }
    return index;
}

inline constexpr Index TheIndex = BuildIndex();
static_assert(Entries.size() < 256, "the index counts entries in bytes");

}  // namespace nomina_sacra_detail

// The most letters a word has that may be a sacred name.
inline constexpr std::size_t LongestNomenSacrum = nomina_sacra_detail::Longest();

// Whether a word of `size` letters whose bare capitals are `letters` may be a form of the table
// (of the four alone, or of all): a quick test, on its size and first letter, before
// FindNomenSacrum.
constexpr bool MayBeNomenSacrum(const unsigned char* letters, std::size_t size, bool four) {
    using namespace nomina_sacra_detail;
    // (In bits: it is asked at the end of every word, and a branch would be guessed wrong.)
    const std::size_t clamped = size < LongestWord + 1 ? size : LongestWord + 1;
    return (TheIndex.initials[four][clamped] >> ((letters[0] - 0x90) & 31)) & 1;
}

// The contraction of the word whose letters' bare capitals are `letters` (each the second byte
// of the capital in UTF-8), among the names of `set` (Four: the four; All: all fifteen); empty
// when it is none of them.
constexpr std::string_view FindNomenSacrum(const unsigned char* letters, std::size_t size, NomenSacrum::Set set) {
    using namespace nomina_sacra_detail;
    if (size > LongestWord || letters[0] < 0x90 || letters[0] >= 0xB0 ||
        !MayBeNomenSacrum(letters, size, set == NomenSacrum::Four))
        return {};
    const std::size_t first = TheIndex.first[size][letters[0] - 0x90], end = TheIndex.end[size][letters[0] - 0x90];
    for (std::size_t i = first; i < end; ++i) {
        const Entry& entry = TheIndex.sorted[i];
        if (set == NomenSacrum::Four && entry.set != NomenSacrum::Four) continue;
        std::size_t k = 1;
        while (k < size && entry.key.letters[k] == letters[k]) ++k;
        if (k == size) return entry.contraction;
    }
    return {};
}

}  // namespace velmora
