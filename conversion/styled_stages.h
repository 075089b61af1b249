// Convert in a style other than the bare capitals (style.h), as stages that take a text in
// pieces: StyledConverter writes each letter as the style has it, and LineFiller then breaks
// the text into lines of the style's width.
//
// Words. A word is a run of table letters, each with the characters that attach to it (its
// marks); anything else ends it: spaces, punctuation (the apostrophes ’ ᾽ ʼ among it), brackets,
// hyphens, digits, a line break. A mark after anything but a letter goes with that character.
//
// A letter, with its marks, becomes:
// - under the bare rule, its bare capital, and its diaeresis (Ϊ, Ϋ, or U+0308 after any other
//   capital) when the style keeps the diaeresis and the letter or one of its marks has it;
// - under the modern rule, the capital that ICU's uppercasing for the Greek locale gives it in
//   its word: accents and breathings go; the diaeresis is kept, and added to an ι or υ that
//   follows a vowel with an accent and no diaeresis (ά ι → ΑΪ: the accent showed that the two
//   are no diphthong); an η with an accent that is a word of its own (the disjunctive ή, "or")
//   keeps its accent as Ή; ϲ stays lunate (Ϲ), ϒ stays ϒ. As in ICU, the accents and diaeresis
//   count that follow the letter directly; a mark of another script (a dot below) ends them;
// - with the iota written beside, a Ι after it for its iota subscript (or prosgegrammeni) and
//   for each U+0345 among its marks;
// - with the lunate sigma, Ϲ where the rule gives Σ or Ϲ.
// The marks that Convert drops, U+0300 … U+036F, go; any other mark stays after the letter.
// Every capital is written precomposed where Unicode has one (NFC).
//
// A word whose letters' bare capitals are a form of a sacred name of the style's set
// (nomina_sacra.h) becomes its contraction, each letter with the sigma of the style and
// followed by U+0305 where the style draws the line; a word with a mark that Convert keeps is
// left as it is.
//
// Spaces (U+0020, the tab and the other spaces of Unicode) go where the words run on; with the
// non-letters dropped, every other character that is not a letter or a line break becomes a
// space (and then, with the words running on, goes too), its marks with it.
//
// Line breaks of any kind (CR LF, lone CR, lone LF) come out as one LF each.
//
// How far it looks ahead: a word that may still be a sacred name (at most LongestNomenSacrum
// letters, whose capitals come to at most HeldWordLimit bytes), or a first η that may be a
// disjunctive ή, waits for its end; a letter holds at most HeldMarksLimit bytes of the marks
// that it keeps. A letter with more is written at that point as what its marks so far make it
// (a disjunctive ή is then taken for one in a longer word, and its word for no sacred name),
// and the rest of its marks go as they come. So the stage's memory stays a few kilobytes
// whatever the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/letter_traits.h"
#include "conversion/nomina_sacra.h"
#include "conversion/style.h"
#include "conversion/text_stage.h"

namespace velmora {

class StyledConverter final : public TextStage {
public:
    // (The same on every path: it checks the UTF-8 it takes the quick way as it goes.)
    explicit StyledConverter(const Style& style);
    void Feed(std::string_view piece, TextBuffer& out) override;
    void Finish(TextBuffer& out) override;
    // It reads the text as it comes, and checks that it is UTF-8.
    bool ChecksUtf8() const override { return true; }
    bool MetIllFormed() const override { return illFormed_; }

    static constexpr std::size_t HeldMarksLimit = 1024, HeldWordLimit = 4096;

private:
    // What the last character that attaches to nothing was, for the marks after it.
    enum class Base : std::uint8_t {
        LineStart,  // nothing yet, or a line break: a mark here is a character of its own
        Letter,     // a letter: its marks are gathered, or it has none
        Written,    // a letter written before its marks ended: the rest go as Convert has them
        Kept,       // a character kept as it is: so are its marks
        Dropped,    // a character dropped or made a space: its marks go with it
    };

    // A character as the style writes it when no mark follows it, for the quick way through.
    struct Glyph {
        enum : std::uint8_t {
            Size = 7,             // the bytes it is written as: 0 to 4
            Letter = 8,           // a table letter
            MakesHiatus = 16,     // the modern rule: a vowel with an accent and no diaeresis
            TakesDiaeresis = 32,  // the modern rule: an ι or υ, which the hiatus gives a diaeresis
            Eta = 64,             // the modern rule: an η with an accent and no iota subscript
            Kept = 64,            // a character that is no letter, written as it is
            Special = 128,        // for the careful way: a CR, a mark, a Greek character that is no letter
        };
        std::uint32_t bytes = 0;  // as written, in memory order
        std::uint8_t flags = 0;
        unsigned char bare = 0;           // the second byte of the bare capital
        unsigned char withDiaeresis = 0;  // the second byte of an ι or υ after a hiatus (Ϊ, Ϋ)
        unsigned char letterMask = 0;     // every bit set for a table letter
    };
    static_assert(sizeof(Glyph) == 8);

    // A letter with marks after it, gathered before it is written.
    struct Open {
        LetterTraits traits;
        std::uint8_t greek = 0;   // the modern rule: the Greek diacritics right after it
        bool rest = false;        // the modern rule: another mark came first, or after them
        bool diaeresis = false;   // the bare rule: U+0308 or U+0344 anywhere among its marks
        bool keeps = false;       // a mark that Convert keeps
        std::uint64_t iotas = 0;  // its iota subscript, and each U+0345 (under the modern rule,
                                  // each of those right after it)
    };

    // How a letter is written.
    struct Settled {
        char32_t capital = 0;
        bool diaeresis = false;
        bool eta = false;  // a first η that may stand alone
        std::uint64_t iotas = 0;
    };

    void Resume(TextBuffer& out);
    // As far as the quick way goes: ASCII, and letters that nothing attaches to.
    const unsigned char* Quick(const unsigned char* p, const unsigned char* end, TextBuffer& out);
    template <bool Modern, bool Sacra>
    const unsigned char* QuickAs(const unsigned char* p, const unsigned char* end, TextBuffer& out);
    // One character the careful way.
    const unsigned char* Careful(const unsigned char* p, const unsigned char* end, TextBuffer& out);
    void Generic(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out);
    void Mark(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out);
    // A word begins at offset `at` of what is written.
    void StartWord(std::size_t at);
    void CloseLetter(TextBuffer& out);
    // A letter whose bare capital ends in `bare` was written, up to offset `size`.
    void AddToWord(unsigned char bare, std::size_t size);
    void EndWord(TextBuffer& out);
    // The end of the word written in `data` up to `size` (with room for 64 bytes more): the
    // size of what is written then.
    std::size_t EndWordIn(char* data, std::size_t size);
    void NonLetter(const unsigned char* p, std::size_t length, bool space, TextBuffer& out);
    // How `letter` is written: after a vowel with an accent (`afterHiatus`), first in its word;
    // `makesHiatus` says whether it is such a vowel itself.
    Settled Settle(const Open& letter, bool afterHiatus, bool first, bool& makesHiatus) const;
    void Render(const Settled& letter, std::string_view marks, TextBuffer& out) const;

    Style style_;
    bool modern_;
    // The glyphs of the ranges below, and one for the careful way.
    static constexpr std::uint16_t SpecialGlyph = 0x380;
    // U+0380 … U+03FF, U+1F00 … U+1FFF, U+2000 … U+207F, ASCII, U+0080 … U+00FF, U+2E00 … U+2E7F
    Glyph glyphs_[SpecialGlyph + 1];
    Base base_ = Base::LineStart;
    bool afterCr_ = false;
    bool illFormed_ = false;

    bool letterOpen_ = false;
    Open open_;
    // The open letter's marks that stay, in their order; under the modern rule also the U+0308
    // and U+0345 that came after another mark (as ICU has it, they act where they stand).
    std::string kept_;

    // The word, written from wordStart_ on (or, between pieces, held in held_).
    bool inWord_ = false;
    std::size_t wordStart_ = 0;
    std::size_t wordLetters_ = 0;
    bool matching_ = false;        // it may still be a sacred name
    unsigned char key_[256] = {};  // the word's letters' bare capitals (of its first 256)
    static constexpr std::size_t NoEta = SIZE_MAX;
    std::size_t etaAt_ = NoEta;      // its first letter, an η that may stand alone, is written here
    bool etaWithDiaeresis_ = false;  // (as Η and U+0308)
    bool hiatus_ = false;            // the modern rule: the letter before was a vowel with an
                                     // accent, whose next ι or υ is no diphthong with it
    std::string held_;
};

// The text in lines of `width` characters (a character with its marks counting once). A
// paragraph is a run of lines that are not empty (a line of spaces is empty); its lines are
// joined, with one space where the words are spaced and with nothing where they run on, the
// spaces at either end of each line dropped, and broken anew every `width` characters, words
// anywhere; the last line of a paragraph may be shorter. An empty line ends a paragraph and is
// kept, as an empty line. The text comes with LF line breaks and goes with them.
class LineFiller final : public TextStage {
public:
    LineFiller(int width, Style::Words words) : width_(width), words_(words) {}
    void Feed(std::string_view piece, TextBuffer& out) override;
    void Finish(TextBuffer& out) override;

    // A line holds at most this many bytes of spaces waiting to know whether the line goes on;
    // past that they are written, as if something followed them.
    static constexpr std::size_t HeldSpacesLimit = 64 * 1024;

private:
    void Write(std::string_view character, bool mark, TextBuffer& out);
    // One character the careful way: its length.
    std::size_t Careful(const unsigned char* p, const unsigned char* end, TextBuffer& out);

    int width_;
    Style::Words words_;
    int column_ = 0;              // characters on the line being written
    bool lineHasText_ = false;    // the line read so far has more than spaces
    bool paragraphOpen_ = false;  // a paragraph has been written into and not ended
    bool joinPending_ = false;    // a line of the paragraph ended; the next one joins it
    std::string spaces_;          // spaces waiting for what follows them on the line
};

}  // namespace velmora
