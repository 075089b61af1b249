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
// How far it looks ahead: to settle a word it holds at most its first LongestNomenSacrum + 1
// letters (with the sacred names, or for the disjunctive ή, until the next character that is
// no mark); a letter holds at most HeldMarksLimit bytes of the marks that it keeps. A letter
// with more is written at that point as what its marks so far make it (a disjunctive ή is then
// taken for one in a longer word), and the rest of its marks go as they come. So the stage's
// memory stays a few kilobytes whatever the text.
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
    explicit StyledConverter(const Style& style);
    void Feed(std::string_view piece, TextBuffer& out) override;
    void Finish(TextBuffer& out) override;
    // It reads the text as it comes, and checks that it is UTF-8.
    bool ChecksUtf8() const override { return true; }
    bool MetIllFormed() const override { return illFormed_; }

    static constexpr std::size_t HeldMarksLimit = 1024;

private:
    // What the last character that attaches to nothing was, for the marks after it.
    enum class Base : std::uint8_t {
        LineStart,  // nothing yet, or a line break: a mark here is a character of its own
        Letter,     // the open letter: its marks are gathered
        Written,    // a letter written before its marks ended: the rest go as Convert has them
        Kept,       // a character kept as it is: so are its marks
        Dropped,    // a character dropped or made a space: its marks go with it
    };

    // The open letter and what its marks have told so far.
    struct Open {
        LetterTraits traits;
        std::uint8_t greek = 0;   // the modern rule: the Greek diacritics right after it
        bool rest = false;        // the modern rule: another mark came first, or after them
        bool diaeresis = false;   // the bare rule: U+0308 or U+0344 anywhere among its marks
        bool keeps = false;       // a mark that Convert keeps
        std::uint64_t iotas = 0;  // its iota subscript, and each U+0345 (under the modern
                                  // rule, each of those right after it)
    };

    // A letter settled while its word is held.
    enum class Eta : std::uint8_t { No, Candidate, Alone };
    struct Settled {
        char32_t capital;
        unsigned char bare;  // the second byte of its bare capital, for the sacred names
        bool diaeresis;
        Eta eta;
        std::uint64_t iotas;
        std::uint32_t marksEnd;  // its marks end here in heldMarks_
    };

    void Character(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out);
    void Mark(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out);
    void StartLetter(const LetterTraits& traits, TextBuffer& out);
    void CloseLetter(TextBuffer& out);
    void EndWord(TextBuffer& out);
    void LineBreak(TextBuffer& out);
    void NonLetter(const unsigned char* p, std::size_t length, bool space, TextBuffer& out);
    void Render(const Settled& letter, std::string_view marks, TextBuffer& out) const;
    void FlushHeld(TextBuffer& out);

    Style style_;
    Base base_ = Base::LineStart;
    bool afterCr_ = false;
    bool illFormed_ = false;

    Open open_;
    // The open letter's marks that stay, in their order; under the modern rule also the U+0308
    // and U+0345 that came after another mark (as ICU has it, they act where they stand).
    std::string kept_;

    // The word.
    std::size_t wordLetters_ = 0;  // letters settled so far
    bool matching_ = false;        // it may still be a sacred name
    bool etaPending_ = false;      // its first letter waits to know whether it is alone
    bool hiatus_ = false;          // the modern rule: the letter before was a vowel with an
                                   // accent, whose next ι or υ is no diphthong with it
    std::array<Settled, LongestNomenSacrum + 1> held_{};
    std::size_t heldCount_ = 0;
    std::string heldMarks_;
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

    int width_;
    Style::Words words_;
    int column_ = 0;              // characters on the line being written
    bool lineHasText_ = false;    // the line read so far has more than spaces
    bool paragraphOpen_ = false;  // a paragraph has been written into and not ended
    bool joinPending_ = false;    // a line of the paragraph ended; the next one joins it
    std::string spaces_;          // spaces waiting for what follows them on the line
};

}  // namespace velmora
