#include "conversion/styled_stages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/attaching.h"
#include "conversion/utf8.h"

namespace velmora {

namespace {

constexpr char32_t Iota = 0x399, Upsilon = 0x3A5, CapitalEta = 0x397, Sigma = 0x3A3, LunateSigma = 0x3F9,
                   UpsilonWithHook = 0x3D2;
constexpr char32_t CombiningDiaeresis = 0x308, DialytikaTonos = 0x344, Ypogegrammeni = 0x345;

// The Greek diacritics that the modern rule counts when they follow a letter directly, as ICU's
// uppercasing for Greek does: accents (and the marks that look like a circumflex), diaeresis,
// iota subscript, breathings, the short and long marks. 0 for any other mark.
constexpr std::uint8_t GreekDiacritic(char32_t c) {
    using T = LetterTraits;
    switch (c) {
        case 0x300:
        case 0x301:
        case 0x302:
        case 0x303:
        case 0x311:
        case 0x342: return T::Accent;
        case 0x308: return T::Dialytika;
        case 0x344: return T::Dialytika | T::Accent;
        case 0x345: return T::Ypogegrammeni;
        case 0x304:
        case 0x306:
        case 0x313:
        case 0x314:
        case 0x343: return 0x80;  // counted, with no effect
        default: return 0;
    }
}

// A space that goes where the words run on: the tab, and the spaces of Unicode (Zs).
constexpr bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

void Put(char32_t c, TextBuffer& out) {
    char* to = out.Room(4);
    out.Grow(static_cast<std::size_t>(EncodeUtf8(c, to)));
}

// Where the glyph of a character is, by its first two bytes: at Base, or at Base + its third
// byte & Mask (for three bytes); and whether a character of these two bytes may attach to the
// one before. In one word.
using Place = std::uint32_t;
constexpr Place PlaceOf(unsigned base, unsigned mask, bool mayAttach) {
    return base | mask << 16 | Place{mayAttach} << 31;
}
constexpr unsigned BaseOf(Place place) { return place & 0xFFFF; }
constexpr unsigned Mask(Place place) { return (place >> 16) & 0xFF; }
constexpr bool MayAttach(Place place) { return place >> 31; }

constexpr std::uint16_t CarefulGlyph = 0x380;  // (StyledConverter::SpecialGlyph)

// The first two bytes of `p`, read at once: the index of Places().
inline std::size_t Pair(const unsigned char* p) {
    std::uint16_t pair;
    std::memcpy(&pair, p, 2);
    return pair;
}

const std::array<Place, 1 << 16>& Places() {
    static const std::unique_ptr<std::array<Place, 1 << 16>> places = [] {
        auto table = std::make_unique<std::array<Place, 1 << 16>>();
        for (unsigned b0 = 0; b0 < 0x100; ++b0) {
            for (unsigned b1 = 0; b1 < 0x100; ++b1) {
                const unsigned char bytes[2] = {static_cast<unsigned char>(b0), static_cast<unsigned char>(b1)};
                const bool continuation = IsContinuation(static_cast<unsigned char>(b1));
                // A character of these two bytes that attaches: the marks, and the three-byte
                // rows that hold one (checked character by character where they come).
                bool mayAttach = b0 >= 0xF0;
                if (b0 >= 0xC2 && b0 <= 0xDF && continuation) {
                    mayAttach = velmora::Attaches(char32_t((b0 & 0x1F) << 6 | (b1 & 0x3F)));
                } else if (b0 >= 0xE0 && b0 <= 0xEF && continuation) {
                    const char32_t row = char32_t((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6);
                    for (char32_t c = row; c < row + 0x40; ++c) mayAttach |= velmora::Attaches(c);
                }
                Place place = PlaceOf(CarefulGlyph, 0, mayAttach);
                if (b0 < 0x80) {
                    place = PlaceOf(0x200 + b0, 0, false);
                } else if ((b0 == 0xCE || b0 == 0xCF) && continuation) {
                    place = PlaceOf((b0 & 1) << 6 | (b1 & 0x3F), 0, false);
                } else if (b0 == 0xE1 && (b1 & 0xFC) == 0xBC) {  // U+1F00 … U+1FFF
                    place = PlaceOf(0x80 + ((b1 & 3) << 6), 0x3F, false);
                } else if (b0 == 0xE2 && (b1 & 0xFE) == 0x80) {  // U+2000 … U+207F
                    place = PlaceOf(0x180 + ((b1 & 1) << 6), 0x3F, mayAttach);
                } else if ((b0 == 0xC2 || b0 == 0xC3) && continuation) {  // U+0080 … U+00FF
                    place = PlaceOf(0x280 + ((b0 & 1) << 6 | (b1 & 0x3F)), 0, mayAttach);
                } else if (b0 == 0xE2 && (b1 & 0xFE) == 0xB8) {  // U+2E00 … U+2E7F
                    place = PlaceOf(0x300 + ((b1 & 1) << 6), 0x3F, mayAttach);
                }
                (*table)[Pair(bytes)] = place;
            }
        }
        return table;
    }();
    return *places;
}

#if !defined(__SSE2__)
// Eight bytes at a time, where the processor has no SSE2.

// A bit for each of the eight bytes of `word` (in memory order) that begins a character: any
// byte but 10xxxxxx.
inline std::uint64_t CharacterStarts(std::uint64_t word) {
    constexpr std::uint64_t High = 0x8080808080808080ULL;
    // Bit 7 of each byte: set for a byte that begins a character (bit 7 clear, or bit 6 set).
    const std::uint64_t begins = (~word | word << 1) & High;
    // Gathered into eight bits, the first byte's lowest.
    if constexpr (std::endian::native == std::endian::little)
        return (begins >> 7) * 0x0102040810204080ULL >> 56;
    else
        return (begins >> 7) * 0x8040201008040201ULL >> 56;
}

// A word loaded from memory with its bytes moved `n` places on in the text, or back.
inline std::uint64_t Later(std::uint64_t word, int n) {
    return std::endian::native == std::endian::little ? word << 8 * n : word >> 8 * n;
}
inline std::uint64_t Earlier(std::uint64_t word, int n) {
    return std::endian::native == std::endian::little ? word >> 8 * n : word << 8 * n;
}

// A bit for each of the eight bytes of `word` (in memory order) that is ASCII but CR and LF.
inline std::uint64_t PlainAsciiBytes(std::uint64_t word) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL, High = Ones * 0x80, Low7 = Ones * 0x7F;
    auto zeroBytes = [](std::uint64_t w) { return ~(((w & Low7) + Low7) | w | Low7); };
    const std::uint64_t plain = ~(word | zeroBytes(word ^ (Ones * '\r')) | zeroBytes(word ^ (Ones * '\n'))) & High;
    if constexpr (std::endian::native == std::endian::little)
        return (plain >> 7) * 0x0102040810204080ULL >> 56;
    else
        return (plain >> 7) * 0x8040201008040201ULL >> 56;
}
#endif

// What the quick way needs to know of the 64 bytes at `p` (and the two after them), a bit for
// each byte, the first byte's lowest: those that begin a character (not 10xxxxxx); those that
// are ASCII but CR and LF; and where the UTF-8 goes wrong as far as the quick way needs it
// checked: its continuation bytes are those that its lead bytes call for, and no others (a
// lead byte that could begin an ill-formed sequence, C0, C1, E0, ED or F0 and up, has a glyph
// of the careful way's, which checks it). The bytes that the last lead bytes call for past the
// 64 are checked too.
inline void ScanBlock(const unsigned char* p, std::uint64_t& starts, std::uint64_t& plain, std::uint64_t& wrong) {
#if defined(__SSE2__)
    // (Every x86-64 has SSE2.)
    std::uint64_t high = 0, continuation = 0, threeLeads = 0, lineBreaks = 0;
    const __m128i belowLead = _mm_set1_epi8(-64), belowThreeLead = _mm_set1_epi8(-33);
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const auto bits = [](__m128i m) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        high |= bits(v) << (16 * k);
        continuation |= bits(_mm_cmplt_epi8(v, belowLead)) << (16 * k);                       // 80 … BF
        threeLeads |= bits(_mm_and_si128(_mm_cmpgt_epi8(v, belowThreeLead), v)) << (16 * k);  // E0 and up
        lineBreaks |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))) << (16 * k);
    }
    const std::uint64_t leads = high & ~continuation;
    const std::uint64_t calledPast = ((leads >> 63 | threeLeads >> 62) & 1) | (threeLeads >> 63) << 1;
    const std::uint64_t continuationPast = ((p[64] & 0xC0) == 0x80) | std::uint64_t{(p[65] & 0xC0) == 0x80} << 1;
    starts = ~continuation;
    plain = ~high & ~lineBreaks;
    wrong = ((leads << 1 | threeLeads << 2) ^ continuation) | (calledPast & ~continuationPast);
#else
    starts = 0, plain = 0, wrong = 0;
    std::uint64_t called = 0;
    for (int w = 0; w < 9; ++w) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * w, 8);
        const std::uint64_t highBits = word & 0x8080808080808080ULL, shifted = word << 1;
        const std::uint64_t continuation = highBits & ~shifted, leads = highBits & shifted;
        if (w == 8) {
            wrong |= called & ~continuation;
            break;
        }
        const std::uint64_t threeLeads = leads & word << 2;  // E0 and up: two continuation bytes
        wrong |= (Later(leads, 1) | Later(threeLeads, 2) | called) ^ continuation;
        called = Earlier(leads, 7) | Earlier(threeLeads, 6);
        starts |= CharacterStarts(word) << (8 * w);
        plain |= PlainAsciiBytes(word) << (8 * w);
    }
#endif
}

// Whether the character that starts well-formed [p, end) attaches to the one before it.
bool Attaches(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = *p;
    if (lead < 0x80 || (lead & 0xFE) == 0xCE) return false;   // no character from U+0380 to U+03FF attaches
    if (lead == 0xCC) return true;                            // U+0300 … U+033F
    if (lead == 0xCD) return p[1] < 0xB0;                     // U+0340 … U+036F
    if (lead == 0xE1 && (p[1] & 0xFC) == 0xBC) return false;  // nor does any of U+1F00 … U+1FFF
    const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    return velmora::Attaches(DecodeUtf8(rest.substr(0, Utf8Length(lead))));
}

}  // namespace

StyledConverter::StyledConverter(const Style& style)
    : style_(style), modern_(style.capitals == Style::Capitals::Modern) {
    // Each letter alone, as Settle and Render write it.
    TextBuffer bytes;
    auto glyph = [&](char32_t c, Glyph& glyph) {
        const LetterTraits traits = TraitsOf(c);
        if (!traits.capital) return;
        Open letter{traits};
        letter.iotas = traits.Has(LetterTraits::Ypogegrammeni);
        bool hiatus = false;
        const Settled alone = Settle(letter, false, false, hiatus);
        bytes.clear();
        Render(alone, {}, bytes);
        glyph.flags = static_cast<std::uint8_t>(bytes.size() | Glyph::Letter | (hiatus ? Glyph::MakesHiatus : 0));
        glyph.letterMask = 0xFF;
        glyph.bytes = 0;
        std::memcpy(&glyph.bytes, bytes.data(), bytes.size());
        glyph.bare = static_cast<unsigned char>(0x80 | (traits.capital & 0x3F));
        bool afterHiatus = false;
        const Settled after = Settle(letter, true, false, afterHiatus);
        if (modern_ && after.diaeresis != alone.diaeresis) {
            bytes.clear();
            Render(after, {}, bytes);
            // Ι or Υ as Ϊ or Ϋ (CE 99, CE A5 as CE AA, CE AB): the second byte alone differs.
            glyph.withDiaeresis = static_cast<unsigned char>(bytes.data()[1]);
            glyph.flags |= Glyph::TakesDiaeresis;
        }
        bool firstHiatus = false;
        if (Settle(letter, false, true, firstHiatus).eta) glyph.flags |= Glyph::Eta;
    };
    static_assert(SpecialGlyph == CarefulGlyph);
    for (Glyph& each : glyphs_) each.flags = Glyph::Special;  // what the careful way takes
    for (char32_t c = 0x380; c < 0x400; ++c) glyph(c, glyphs_[c - 0x380]);
    for (char32_t c = 0x1F00; c < 0x2000; ++c) glyph(c, glyphs_[0x80 + c - 0x1F00]);
    // ASCII but the line breaks, and the punctuation of U+2000 … U+207F (printed Greek's quotation
    // marks, elision, dashes): as it is, as a space, or nothing; the marks among them, and the
    // ohm sign, the careful way.
    const bool continuous = style.words == Style::Words::Continuous, drop = style.nonLetters == Style::NonLetters::Drop;
    auto other = [&](char32_t c, Glyph& glyph) {
        if (c == '\n' || c == '\r' || velmora::Attaches(c) || TraitsOf(c).capital) return;
        glyph.flags = 0;
        if ((IsSpace(c) && continuous) || (drop && continuous)) return;  // written as nothing
        char bytes[4] = {' '};
        const int size = drop ? 1 : EncodeUtf8(c, bytes);
        std::memcpy(&glyph.bytes, bytes, 4);
        glyph.flags = static_cast<std::uint8_t>(drop ? size : size | Glyph::Kept);
    };
    for (char32_t c = 0x2000; c < 0x2080; ++c) other(c, glyphs_[0x180 + c - 0x2000]);
    for (char32_t c = 0; c < 0x80; ++c) other(c, glyphs_[0x200 + c]);
    // An LF as it is, whatever the style, ending a word as any other character that is no
    // letter does (a CR, which may be followed by an LF that goes, the careful way).
    constexpr char Lf[4] = {'\n'};
    std::memcpy(&glyphs_[0x200 + '\n'].bytes, Lf, 4);  // (in memory order, on any machine)
    glyphs_[0x200 + '\n'].flags = 1;
    // And Latin-1 (« » ·, the no-break space) and the editions' signs of U+2E00 … U+2E7F (⸀ ⸂ ⸃):
    // letters among them (µ) as letters.
    for (char32_t c = 0x80; c < 0x100; ++c) glyph(c, glyphs_[0x280 + c - 0x80]), other(c, glyphs_[0x280 + c - 0x80]);
    for (char32_t c = 0x2E00; c < 0x2E80; ++c)
        glyph(c, glyphs_[0x300 + c - 0x2E00]), other(c, glyphs_[0x300 + c - 0x2E00]);
}

void StyledConverter::Feed(std::string_view piece, TextBuffer& out) {
    Resume(out);
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = p + piece.size();
    while (p < end) {
        p = Quick(p, end, out);
        if (p < end) p = Careful(p, end, out);
    }
    // A word that may yet become a contraction, or a disjunctive ή, waits for the next piece.
    if (inWord_ && (matching_ || etaAt_ != NoEta)) {
        held_.assign(out.data() + wordStart_, out.size() - wordStart_);
        if (etaAt_ != NoEta) etaAt_ -= wordStart_;
        out.Shrink(wordStart_);
    }
}

const unsigned char* StyledConverter::Quick(const unsigned char* p, const unsigned char* const end, TextBuffer& out) {
    // (An LF right after a CR goes: the careful way drops it.)
    if (letterOpen_ || afterCr_) return p;
    if (modern_)
        return style_.nominaSacra != Style::NominaSacra::None ? QuickAs<true, true>(p, end, out)
                                                              : QuickAs<true, false>(p, end, out);
    return style_.nominaSacra != Style::NominaSacra::None ? QuickAs<false, true>(p, end, out)
                                                          : QuickAs<false, false>(p, end, out);
}

// One character after another, each by two look-ups (its place, by its first two bytes, and
// its glyph), with no branch that the processor could not foresee but where a word ends in
// something to look at (a sacred name, a disjunctive ή): a text mixes ASCII and letters of two
// and three bytes at random, and a conditional expression, which the compiler may make a branch,
// would be guessed wrong every few letters. The place of the next character is looked up before
// a character is written, so that a letter with a mark after it is left to the careful way. The
// state of the word is kept in local variables and stored back where the quick way ends: written
// through a char pointer, members would be read again after every byte written.
template <bool Modern, bool Sacra>
const unsigned char* StyledConverter::QuickAs(const unsigned char* p, const unsigned char* const end, TextBuffer& out) {
    // Room for all of it: no character is written as more than twice its bytes, and the end of
    // a word adds at most 64.
    char* o = out.Room(2 * static_cast<std::size_t>(end - p) + 64);
    char* const data = o - out.size();
    const Glyph* const glyphs = glyphs_;
    const Place* const places = Places().data();
    unsigned char* const key = key_;
    const bool four = style_.nominaSacra == Style::NominaSacra::Four;
    const bool continuous = style_.words == Style::Words::Continuous;
    const bool drop = style_.nonLetters == Style::NonLetters::Drop;
    std::size_t letters = inWord_ ? wordLetters_ : 0;
    std::size_t wordBytes = inWord_ ? static_cast<std::size_t>(o - data) - wordStart_ : 0;  // the word's so far
    bool matching = inWord_ && matching_;
    // (The modern rule) Glyph::TakesDiaeresis after a vowel with an accent, else 0.
    std::size_t hiatus = hiatus_ ? Glyph::TakesDiaeresis : 0;
    unsigned flags = inWord_ ? Glyph::Letter | (etaAt_ != NoEta && wordLetters_ == 1 ? Glyph::Eta : 0) : 0;
    bool moved = false;
    // The text goes in blocks of 64 bytes. A block's characters are found at once, from the bytes
    // that begin one (not 10xxxxxx), each then taken in turn from a mask: the next character is
    // never waited for. A character whose glyph is the careful way's, or a mark after a letter
    // (the letter is then taken back), ends the quick way. The loop stops 80 bytes short of the
    // end (a character begun in a block goes on past it), which the careful way takes.
    const unsigned char* lastP = nullptr;  // the character last written (a letter is taken back)
    std::size_t lastHiatus = 0;            // (the modern rule) as they were before it
    unsigned lastFlags = 0;
    // Takes the letter last written back: it was written as the size its flags say. What comes
    // before it matters no more under the bare rule (the careful way takes the letter next).
    auto takeBack = [&] {
        const std::size_t size = flags & Glyph::Size;
        wordBytes -= size, o -= size, p = lastP, letters -= 1;
        if constexpr (Modern)
            hiatus = lastHiatus, flags = lastFlags;
        else
            flags = letters ? Glyph::Letter : 0;
    };
    while (end - p >= 80) {
        // And the block's UTF-8 checked as far as the quick way needs it (ScanBlock).
        std::uint64_t starts, plain, wrong;
        ScanBlock(p, starts, plain, wrong);
        if (wrong) goto careful;  // (the block, the careful way)
        const unsigned char* const block = p;
        // Whether the block has a run of eight bytes of ASCII or more (asked a character at a
        // time only where it has: the same answer for the whole block, which the processor sees).
        std::uint64_t eights = plain;
        for (int k = 1; k < 8; ++k) eights &= plain >> k;
        const bool runs = eights != 0 && !(continuous && !drop);
        while (starts) {
            const int at = std::countr_zero(starts);
            const unsigned char* const c = block + at;
            // A run of ASCII, of eight bytes or more: English, between the Greek, as one.
            const int run = runs ? std::countr_one(plain >> at) : 0;
            if (run >= 8) [[unlikely]] {
                if (letters != 0) {
                    // The word before ends here.
                    const std::size_t wordStart = static_cast<std::size_t>(o - data) - wordBytes;
                    inWord_ = true, wordLetters_ = letters, wordStart_ = wordStart, matching_ = matching;
                    etaAt_ = Modern && letters == 1 && (flags & Glyph::Eta) ? wordStart : NoEta;
                    etaWithDiaeresis_ = false;
                    o = data + EndWordIn(data, static_cast<std::size_t>(o - data));
                }
                if (!continuous) {
                    if (drop)
                        std::memset(o, ' ', static_cast<std::size_t>(run));
                    else
                        std::memcpy(o, c, static_cast<std::size_t>(run));
                    o += run;
                }
                letters = 0, wordBytes = 0, hiatus = 0;
                flags = drop ? 0 : Glyph::Kept;
                lastP = c + run - 1;
                starts &= run + at >= 64 ? 0 : ~std::uint64_t{0} << (run + at);
                continue;
            }
            starts &= starts - 1;
            const Place place = places[Pair(c)];
            const Glyph glyph = glyphs[BaseOf(place) + (c[2] & Mask(place))];
            const unsigned f = glyph.flags;
            if (f & Glyph::Special) [[unlikely]] {
                // The careful way from here: from the letter before, where this attaches to it.
                if (lastP && (flags & Glyph::Letter) && MayAttach(place) && Attaches(c, end)) {
                    takeBack();
                } else {
                    p = c;
                }
                goto careful;
            }
            const std::size_t letterMask =
                static_cast<std::size_t>(std::int64_t{static_cast<std::int8_t>(glyph.letterMask)});
            const std::size_t letter = letterMask & 1;
            // The end of a word, where it may be a disjunctive ή or a sacred name.
            if constexpr (Modern || Sacra) {
                const bool ends = !letter & (letters != 0);
                bool look = false;
                if constexpr (Modern) look |= (letters == 1) & ((flags & Glyph::Eta) != 0);
                if constexpr (Sacra) look |= matching & MayBeNomenSacrum(key, letters, four);
                if (ends & look) [[unlikely]] {
                    const std::size_t wordStart = static_cast<std::size_t>(o - data) - wordBytes;
                    inWord_ = true, wordLetters_ = letters, wordStart_ = wordStart, matching_ = matching;
                    etaAt_ = Modern && letters == 1 && (flags & Glyph::Eta) ? wordStart : NoEta;
                    etaWithDiaeresis_ = false;
                    o = data + EndWordIn(data, static_cast<std::size_t>(o - data));
                }
            }
            lastP = c;
            if constexpr (Modern) lastHiatus = hiatus, lastFlags = flags;
            std::memcpy(o, &glyph.bytes, 4);
            if constexpr (Modern) {
                // An ι or υ after a vowel with an accent: the diaeresis that the accent implied.
                const std::size_t implied = hiatus & f;
                if (implied) [[unlikely]]
                    o[1] = static_cast<char>(glyph.withDiaeresis);  // Ι, Υ as Ϊ, Ϋ
                static_assert(Glyph::MakesHiatus << 1 == Glyph::TakesDiaeresis);
                hiatus = (f & Glyph::MakesHiatus) << 1 & ~implied;
            }
            if constexpr (Sacra) {
                key[letters & 0xFF] = glyph.bare;  // (a word of more letters is no sacred name)
                matching |= letters == 0;
            }
            const std::size_t size = f & Glyph::Size;
            letters = (letters + 1) & letterMask;
            wordBytes = (wordBytes + size) & letterMask;
            o += size;
            flags = f;
        }
        // After the block's last character (which may go on past the block).
        if (lastP) {
            moved = true;
            p = lastP + 1 + (lastP[0] >= 0xC0) + (lastP[0] >= 0xE0) + (lastP[0] >= 0xF0);
        }
    }
    // A letter last, whose marks may be in the next block: taken back, for the careful way.
    if (moved && (flags & Glyph::Letter) && lastP && Attaches(p, end)) {
        takeBack();
    }
careful:
    moved |= lastP != nullptr;
    const std::size_t wordStart = static_cast<std::size_t>(o - data) - wordBytes;
    inWord_ = letters > 0;
    wordLetters_ = letters, wordStart_ = wordStart, matching_ = inWord_ && matching, hiatus_ = hiatus != 0;
    etaAt_ = Modern && letters == 1 && (flags & Glyph::Eta) ? wordStart : NoEta;
    if (Modern && etaAt_ != NoEta) etaWithDiaeresis_ = false;
    if (moved) {
        afterCr_ = false;
        base_ = flags & Glyph::Letter ? Base::Letter
                : flags & Glyph::Kept ? Base::Kept
                : *lastP == '\n'      ? Base::LineStart
                                      : Base::Dropped;
    }
    out.Grow(static_cast<std::size_t>(o - data) - out.size());
    return p;
}

const unsigned char* StyledConverter::Careful(const unsigned char* p, const unsigned char* const end, TextBuffer& out) {
    const unsigned char lead = *p;
    if (lead == '\n' || lead == '\r') {
        if (!(lead == '\n' && afterCr_)) {
            EndWord(out);
            out.push_back('\n');
            base_ = Base::LineStart;
        }
        afterCr_ = lead == '\r';
        return p + 1;
    }
    afterCr_ = false;
    if (lead < 0x80) {
        NonLetter(p, 1, lead == ' ' || lead == '\t', out);
        return p + 1;
    }
    const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    std::size_t valid = 1;
    const std::size_t length = WellFormedPrefix(rest, &valid);
    if (length == 0) {
        illFormed_ = true;
        NonLetter(p, valid, false, out);  // a part that is not UTF-8 is a character of its own
        return p + valid;
    }
    Generic(p, length, DecodeUtf8(rest), out);
    return p + length;
}

void StyledConverter::Resume(TextBuffer& out) {
    wordStart_ = out.size();
    if (held_.empty()) return;
    if (etaAt_ != NoEta) etaAt_ += wordStart_;
    out.append(held_);
    held_.clear();
}

void StyledConverter::Generic(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out) {
    const LetterTraits traits = TraitsOf(c);
    if (traits.capital) {
        if (letterOpen_) CloseLetter(out);
        if (!inWord_) StartWord(out.size());
        open_ = Open{traits};
        open_.iotas = traits.Has(LetterTraits::Ypogegrammeni);
        letterOpen_ = true;
        base_ = Base::Letter;
        return;
    }
    if (Attaches(c)) {
        Mark(p, length, c, out);
        return;
    }
    NonLetter(p, length, IsSpace(c), out);
}

void StyledConverter::Mark(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out) {
    const std::string_view bytes(reinterpret_cast<const char*>(p), length);
    switch (base_) {
        case Base::Letter:
            if (!letterOpen_) break;  // (a letter is written at once only where nothing attaches to it)
            if (IsCombiningDiacritic(c)) {
                if (!modern_) {
                    open_.diaeresis |= c == CombiningDiaeresis || c == DialytikaTonos;
                    open_.iotas += c == Ypogegrammeni;
                    return;
                }
                const std::uint8_t greek = GreekDiacritic(c);
                if (greek && !open_.rest) {
                    open_.greek |= greek;
                    open_.iotas += c == Ypogegrammeni;
                    return;
                }
                open_.rest = true;
                if (c != CombiningDiaeresis && c != Ypogegrammeni) return;
            } else {
                open_.rest = open_.keeps = true;
            }
            if (kept_.size() + length > HeldMarksLimit) {
                // Too many to hold: the letter is written as it stands, its word is no sacred
                // name, and a first η in it no disjunctive ή.
                CloseLetter(out);
                matching_ = false;
                etaAt_ = NoEta;
                base_ = Base::Written;
                if (!IsCombiningDiacritic(c)) out.append(bytes);
                return;
            }
            kept_.append(bytes);
            return;
        case Base::Written:
            if (!IsCombiningDiacritic(c)) out.append(bytes);
            return;
        case Base::Kept: out.append(bytes); return;
        case Base::Dropped: return;
        case Base::LineStart: NonLetter(p, length, false, out); return;
    }
    if (!IsCombiningDiacritic(c)) out.append(bytes);
}

StyledConverter::Settled StyledConverter::Settle(const Open& letter, bool afterHiatus, bool first,
                                                 bool& makesHiatus) const {
    const LetterTraits& traits = letter.traits;
    Settled settled;
    settled.iotas = letter.iotas;
    makesHiatus = false;
    if (!modern_) {
        settled.capital = traits.capital;
        settled.diaeresis = traits.Has(LetterTraits::Dialytika) || letter.diaeresis;
        return settled;
    }
    const bool vowel = traits.Has(LetterTraits::Vowel);
    const bool accent = traits.Has(LetterTraits::Accent) || (letter.greek & LetterTraits::Accent);
    settled.capital = traits.modern;
    // The diaeresis that an accent on the vowel before implies; as in ICU, a letter with it, or
    // with a diaeresis of its own precomposed, makes no hiatus with the next.
    const bool implied = vowel && afterHiatus && (settled.capital == Iota || settled.capital == Upsilon);
    makesHiatus = vowel && accent && !implied && !traits.Has(LetterTraits::Dialytika) && !letter.rest;
    settled.diaeresis = implied || traits.Has(LetterTraits::Dialytika) || (letter.greek & LetterTraits::Dialytika);
    const bool subscript = traits.Has(LetterTraits::Ypogegrammeni) || (letter.greek & LetterTraits::Ypogegrammeni);
    settled.eta = settled.capital == CapitalEta && accent && !subscript && first;
    return settled;
}

void StyledConverter::CloseLetter(TextBuffer& out) {
    bool makesHiatus = false;
    const Settled settled = Settle(open_, hiatus_, wordLetters_ == 0, makesHiatus);
    hiatus_ = makesHiatus;
    if (settled.eta) {
        etaAt_ = out.size();
        etaWithDiaeresis_ = settled.diaeresis && style_.diaeresis == Style::Diaeresis::Keep;
    }
    Render(settled, kept_, out);
    if (open_.keeps) matching_ = false;
    AddToWord(static_cast<unsigned char>(0x80 | (open_.traits.capital & 0x3F)), out.size());
    kept_.clear();
    letterOpen_ = false;
}

void StyledConverter::StartWord(std::size_t at) {
    inWord_ = true;
    wordStart_ = at;
    wordLetters_ = 0;
    matching_ = style_.nominaSacra != Style::NominaSacra::None;
    etaAt_ = NoEta;
    hiatus_ = false;
}

void StyledConverter::AddToWord(unsigned char bare, std::size_t size) {
    if (matching_) {
        if (wordLetters_ < LongestNomenSacrum && size - wordStart_ <= HeldWordLimit)
            key_[wordLetters_] = bare;
        else
            matching_ = false;
    }
    if (++wordLetters_ > 1) etaAt_ = NoEta;
}

void StyledConverter::EndWord(TextBuffer& out) {
    if (letterOpen_) CloseLetter(out);
    if (!inWord_) return;
    char* const data = out.Room(64) - out.size();
    out.Grow(EndWordIn(data, out.size()) - out.size());
}

std::size_t StyledConverter::EndWordIn(char* data, std::size_t size) {
    inWord_ = false;
    hiatus_ = false;
    if (etaAt_ != NoEta && wordLetters_ == 1) {
        // The η stands alone: the disjunctive ή, with its accent.
        if (etaWithDiaeresis_) {
            const std::size_t at = etaAt_ + 4;  // after Η and U+0308
            std::memmove(data + at + 2, data + at, size - at);
            std::memcpy(data + at, "\u0301", 2);
            size += 2;
        } else {
            data[etaAt_ + 1] = static_cast<char>(0x89);  // Η CE 97 as Ή CE 89
        }
        etaAt_ = NoEta;
    }
    etaAt_ = NoEta;
    if (matching_ && wordLetters_ >= 2 && wordLetters_ <= LongestNomenSacrum) {
        matching_ = false;
        const std::string_view contraction = FindNomenSacrum(
            key_, wordLetters_, style_.nominaSacra == Style::NominaSacra::Four ? NomenSacrum::Four : NomenSacrum::All);
        if (!contraction.empty()) {
            size = wordStart_;
            for (std::size_t at = 0; at < contraction.size(); at += 2) {
                const unsigned char second = static_cast<unsigned char>(contraction[at + 1]);
                if (second == 0xA3 && style_.sigma == Style::Sigma::Lunate) {
                    std::memcpy(data + size, "\u03F9", 2);
                } else {
                    data[size] = contraction[at];
                    data[size + 1] = contraction[at + 1];
                }
                size += 2;
                if (style_.overline == Style::Overline::Combining) {
                    std::memcpy(data + size, "\u0305", 2);
                    size += 2;
                }
            }
        }
    }
    matching_ = false;
    return size;
}

void StyledConverter::Render(const Settled& letter, std::string_view marks, TextBuffer& out) const {
    const bool keepDiaeresis = style_.diaeresis == Style::Diaeresis::Keep;
    const bool adscript = style_.iota == Style::Iota::Adscript;
    // Where a capital that a diaeresis after it joins was written, as long as nothing followed it.
    std::size_t joinable = NoEta;
    auto capital = [&](char32_t c) {
        joinable = c == Iota || c == Upsilon || c == UpsilonWithHook ? out.size() : NoEta;
        Put(c, out);
    };
    auto diaeresis = [&] {
        if (joinable == NoEta) {
            Put(CombiningDiaeresis, out);
            return;
        }
        char* const second = out.data() + joinable + 1;  // Ι, Υ, ϒ as Ϊ, Ϋ, ϔ: the same lead byte
        *second = static_cast<char>(*second == '\x99' ? 0xAA : *second == '\xA5' ? 0xAB : 0x94);
        joinable = NoEta;
    };
    char32_t c = letter.capital;
    if ((c == Sigma || c == LunateSigma) && style_.sigma == Style::Sigma::Lunate) c = LunateSigma;
    capital(c);
    if (letter.diaeresis && keepDiaeresis) diaeresis();
    if (adscript) {
        for (std::uint64_t i = 0; i < letter.iotas; ++i) capital(Iota);
    }
    // The marks that stay; under the modern rule, a diaeresis or an iota subscript among them
    // where it stands.
    while (!marks.empty()) {
        const std::size_t length = Utf8Length(static_cast<unsigned char>(marks[0]));
        const std::string_view mark = marks.substr(0, length);
        marks.remove_prefix(length);
        if (mark == "\u0308") {
            if (keepDiaeresis) diaeresis();
        } else if (mark == "\u0345") {
            if (adscript) capital(Iota);
        } else {
            out.append(mark);
            joinable = NoEta;
        }
    }
}

void StyledConverter::NonLetter(const unsigned char* p, std::size_t length, bool space, TextBuffer& out) {
    EndWord(out);
    const bool continuous = style_.words == Style::Words::Continuous;
    if (space && continuous) {
        base_ = Base::Dropped;
    } else if (style_.nonLetters == Style::NonLetters::Drop) {
        if (!continuous) out.push_back(' ');
        base_ = Base::Dropped;
    } else {
        out.append(std::string_view(reinterpret_cast<const char*>(p), length));
        base_ = Base::Kept;
    }
}

void StyledConverter::Finish(TextBuffer& out) {
    Resume(out);
    EndWord(out);
}

void LineFiller::Write(std::string_view character, bool mark, TextBuffer& out) {
    if (!mark) {
        if (column_ == width_) {
            out.push_back('\n');
            column_ = 0;
        }
        ++column_;
    }
    out.append(character);
}

namespace {

// How the quick way of LineFiller reads a byte: Inside a character, Counted (the first byte of
// a character that takes a place in the line), Mark (the first of U+0300 … U+033F, which
// attach), or Looked (a line break, a space, and the first bytes of characters that may be
// spaces or marks: the careful way takes those).
enum FillerClass : unsigned char { Inside, Counted, Mark, Looked };

constexpr std::array<FillerClass, 256> FillerClasses = [] {
    std::array<FillerClass, 256> classes{};
    for (int b = 0; b < 256; ++b) {
        classes[b] = b < 0x80 ? Counted : b < 0xC0 ? Inside : Looked;
    }
    classes['\n'] = classes[' '] = classes['\t'] = Looked;
    classes[0xCE] = classes[0xCF] = Counted;  // U+0380 … U+03FF
    classes[0xCC] = Mark;
    return classes;
}();

// How many of the `count` characters at `p` are Greek capitals of two bytes (CE xx, CF xx) as
// LineFiller counts them (a lead byte CE or CF and the byte after it: the stage before writes
// nothing else so), before another character; it reads 2 * count bytes, rounded up to eight.
inline int CapitalsAhead(const unsigned char* p, int count) {
    constexpr bool Little = std::endian::native == std::endian::little;
    constexpr std::uint64_t Leads = Little ? 0x00FE00FE00FE00FEULL : 0xFE00FE00FE00FE00ULL;
    constexpr std::uint64_t Capitals = Leads / 0xFE * 0xCE;
    const int bytes = 2 * count;
    for (int k = 0; k < bytes; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + k, 8);
        if (const std::uint64_t differ = (word & Leads) ^ Capitals) {
            const int at = k + (Little ? std::countr_zero(differ) : std::countl_zero(differ)) / 8;
            return std::min(at, bytes) / 2;
        }
    }
    return count;
}

}  // namespace

void LineFiller::Feed(std::string_view piece, TextBuffer& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = p + piece.size();
    while (p < end) {
        if (lineHasText_ && spaces_.empty()) {
            // The quick way, inside a line: bytes as they are, a line break every width_ characters.
            char* o = out.Room(2 * static_cast<std::size_t>(end - p));
            char* const start = o;
            int column = column_;
            // Greek capitals and the marks on them two bytes at a time (a run of capitals up to
            // the end of the line at once), then byte by byte.
            while (end - p >= 2) {
                if (end - p >= 2 * width_ + 16) {
                    const bool full = column == width_;
                    if (const int run = CapitalsAhead(p, full ? width_ : width_ - column)) {
                        if (full) *o++ = '\n', column = 0;
                        for (int k = 0; k < 2 * run; k += 16) std::memcpy(o + k, p + k, 16);
                        o += 2 * run, p += 2 * run;
                        column += run;
                        continue;
                    }
                }
                if ((*p & 0xFE) == 0xCE) {
                    if (column == width_) {
                        *o++ = '\n';
                        column = 0;
                    }
                    ++column;
                } else if (*p != 0xCC) {
                    break;
                }
                std::memcpy(o, p, 2);
                o += 2, p += 2;
            }
            for (; p < end; ++p) {
                const FillerClass kind = FillerClasses[*p];
                if (kind == Looked) break;
                if (kind == Counted) {
                    if (column == width_) {
                        *o++ = '\n';
                        column = 0;
                    }
                    ++column;
                }
                *o++ = static_cast<char>(*p);
            }
            column_ = column;
            out.Grow(static_cast<std::size_t>(o - start));
            if (p == end) break;
        }
        p += Careful(p, end, out);
    }
}

std::size_t LineFiller::Careful(const unsigned char* p, const unsigned char* end, TextBuffer& out) {
    const std::size_t length = std::min(Utf8Length(*p), static_cast<std::size_t>(end - p));
    const std::string_view character(reinterpret_cast<const char*>(p), length);
    if (*p == '\n') {
        if (lineHasText_) {
            joinPending_ = true;
        } else {
            if (paragraphOpen_) out.push_back('\n');
            out.push_back('\n');
            paragraphOpen_ = joinPending_ = false;
            column_ = 0;
        }
        lineHasText_ = false;
        spaces_.clear();
        return 1;
    }
    const char32_t c = WellFormedPrefix(character) == length ? DecodeUtf8(character) : 0xFFFD;
    if (IsSpace(c)) {
        if (!lineHasText_) return length;  // spaces at the start of a line go
        if (spaces_.size() + length <= HeldSpacesLimit) {
            spaces_.append(character);
            return length;
        }
    }
    const bool mark = lineHasText_ && velmora::Attaches(c);
    if (!lineHasText_ && joinPending_) {
        if (words_ == Style::Words::Spaced) Write(" ", false, out);
        joinPending_ = false;
    }
    for (std::size_t k = 0; k < spaces_.size();) {
        const std::size_t size = Utf8Length(static_cast<unsigned char>(spaces_[k]));
        Write(std::string_view(spaces_).substr(k, size), false, out);
        k += size;
    }
    spaces_.clear();
    Write(character, mark, out);
    lineHasText_ = paragraphOpen_ = true;
    return length;
}

void LineFiller::Finish(TextBuffer& out) {
    if (paragraphOpen_ && joinPending_) out.push_back('\n');
}

}  // namespace velmora
