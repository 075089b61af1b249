#include "conversion/styled_stages.h"

#include <cstdint>
#include <cstring>

#include "conversion/attaching.h"
#include "conversion/utf8.h"

namespace velmora {

namespace {

constexpr char32_t Iota = 0x399, Upsilon = 0x3A5, CapitalEta = 0x397, Sigma = 0x3A3, LunateSigma = 0x3F9,
                   IotaWithDialytika = 0x3AA, UpsilonWithDialytika = 0x3AB, EtaWithTonos = 0x389,
                   UpsilonWithHook = 0x3D2, UpsilonWithHookAndDialytika = 0x3D4;
constexpr char32_t CombiningAcute = 0x301, CombiningDiaeresis = 0x308, CombiningOverline = 0x305,
                   DialytikaTonos = 0x344, Ypogegrammeni = 0x345;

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

}  // namespace

StyledConverter::StyledConverter(const Style& style) : style_(style) {}

void StyledConverter::Feed(std::string_view piece, TextBuffer& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = p + piece.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            if (lead == '\n' && afterCr_) {  // the LF of a CR LF
                afterCr_ = false;
                ++p;
                continue;
            }
            afterCr_ = lead == '\r';
            Character(p, 1, lead, out);
            ++p;
            continue;
        }
        afterCr_ = false;
        const std::string_view rest(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
        std::size_t valid = 1;
        const std::size_t length = WellFormedPrefix(rest, &valid);
        if (length == 0) {
            illFormed_ = true;
            NonLetter(p, valid, false, out);  // a part that is not UTF-8 is a character of its own
            p += valid;
            continue;
        }
        Character(p, length, DecodeUtf8(rest), out);
        p += length;
    }
}

void StyledConverter::Character(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out) {
    if (c == '\r' || c == '\n') {
        LineBreak(out);
        return;
    }
    const LetterTraits traits = TraitsOf(c);
    if (traits.capital) {
        StartLetter(traits, out);
        return;
    }
    if (Attaches(c)) {
        Mark(p, length, c, out);
        return;
    }
    NonLetter(p, length, IsSpace(c), out);
}

void StyledConverter::StartLetter(const LetterTraits& traits, TextBuffer& out) {
    if (base_ == Base::Letter) {
        CloseLetter(out);
    } else if (base_ != Base::Written) {
        // A new word.
        wordLetters_ = 0;
        matching_ = style_.nominaSacra != Style::NominaSacra::None;
        hiatus_ = false;
    }
    open_ = Open{traits};
    open_.iotas = traits.Has(LetterTraits::Ypogegrammeni) ? 1 : 0;
    base_ = Base::Letter;
}

void StyledConverter::Mark(const unsigned char* p, std::size_t length, char32_t c, TextBuffer& out) {
    switch (base_) {
        case Base::Letter:
            if (IsCombiningDiacritic(c)) {
                if (style_.capitals == Style::Capitals::Bare) {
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
                // Too many to hold: the letter is written as it stands, and so is its word.
                CloseLetter(out);
                matching_ = false;
                if (etaPending_) held_[0].eta = Eta::No;
                etaPending_ = false;
                FlushHeld(out);
                base_ = Base::Written;
                if (!IsCombiningDiacritic(c)) out.append(std::string_view(reinterpret_cast<const char*>(p), length));
                return;
            }
            kept_.append(reinterpret_cast<const char*>(p), length);
            return;
        case Base::Written:
            if (!IsCombiningDiacritic(c)) out.append(std::string_view(reinterpret_cast<const char*>(p), length));
            return;
        case Base::Kept: out.append(std::string_view(reinterpret_cast<const char*>(p), length)); return;
        case Base::Dropped: return;
        case Base::LineStart: NonLetter(p, length, false, out); return;
    }
}

void StyledConverter::CloseLetter(TextBuffer& out) {
    const Open& letter = open_;
    const LetterTraits& traits = letter.traits;
    Settled settled{};
    settled.bare = static_cast<unsigned char>(0x80 | (traits.capital & 0x3F));
    settled.iotas = letter.iotas;
    if (style_.capitals == Style::Capitals::Modern) {
        const bool vowel = traits.Has(LetterTraits::Vowel);
        const bool accent = traits.Has(LetterTraits::Accent) || (letter.greek & LetterTraits::Accent);
        settled.capital = traits.modern;
        // The diaeresis that an accent on the vowel before implies; as in ICU, a letter with
        // it, or with a diaeresis of its own precomposed, makes no hiatus with the next.
        const bool implied = vowel && hiatus_ && (settled.capital == Iota || settled.capital == Upsilon);
        hiatus_ = vowel && accent && !implied && !traits.Has(LetterTraits::Dialytika) && !letter.rest;
        settled.diaeresis = implied || traits.Has(LetterTraits::Dialytika) || (letter.greek & LetterTraits::Dialytika);
        const bool subscript = traits.Has(LetterTraits::Ypogegrammeni) || (letter.greek & LetterTraits::Ypogegrammeni);
        if (settled.capital == CapitalEta && accent && !subscript && wordLetters_ == 0) settled.eta = Eta::Candidate;
    } else {
        settled.capital = traits.capital;
        settled.diaeresis = traits.Has(LetterTraits::Dialytika) || letter.diaeresis;
    }
    ++wordLetters_;
    if (letter.keeps) matching_ = false;
    if (wordLetters_ > LongestNomenSacrum) matching_ = false;
    if (etaPending_ && wordLetters_ == 2) {
        held_[0].eta = Eta::No;
        etaPending_ = false;
    }
    if (settled.eta == Eta::Candidate) etaPending_ = true;
    if (matching_ || etaPending_) {
        heldMarks_.append(kept_);
        settled.marksEnd = static_cast<std::uint32_t>(heldMarks_.size());
        held_[heldCount_++] = settled;
    } else {
        FlushHeld(out);
        Render(settled, kept_, out);
    }
    kept_.clear();
}

void StyledConverter::FlushHeld(TextBuffer& out) {
    std::size_t marksBegin = 0;
    for (std::size_t i = 0; i < heldCount_; ++i) {
        const Settled& letter = held_[i];
        Render(letter, std::string_view(heldMarks_).substr(marksBegin, letter.marksEnd - marksBegin), out);
        marksBegin = letter.marksEnd;
    }
    heldCount_ = 0;
    heldMarks_.clear();
}

void StyledConverter::EndWord(TextBuffer& out) {
    if (base_ == Base::Letter) CloseLetter(out);
    if (etaPending_) {
        held_[0].eta = Eta::Alone;
        etaPending_ = false;
    }
    if (matching_ && heldCount_ == wordLetters_) {
        std::array<unsigned char, LongestNomenSacrum> key{};
        for (std::size_t i = 0; i < heldCount_; ++i) key[i] = held_[i].bare;
        const std::string_view contraction =
            FindNomenSacrum(key.data(), heldCount_,
                            style_.nominaSacra == Style::NominaSacra::Four ? NomenSacrum::Four : NomenSacrum::All);
        if (!contraction.empty()) {
            for (std::size_t at = 0; at < contraction.size(); at += 2) {
                const char32_t capital = 0x380 | (static_cast<unsigned char>(contraction[at + 1]) & 0x3F);
                Put(capital == Sigma && style_.sigma == Style::Sigma::Lunate ? LunateSigma : capital, out);
                if (style_.overline == Style::Overline::Combining) Put(CombiningOverline, out);
            }
            heldCount_ = 0;
            heldMarks_.clear();
        }
    }
    FlushHeld(out);
    matching_ = false;
    wordLetters_ = 0;
}

void StyledConverter::Render(const Settled& letter, std::string_view marks, TextBuffer& out) const {
    const bool keepDiaeresis = style_.diaeresis == Style::Diaeresis::Keep;
    const bool adscript = style_.iota == Style::Iota::Adscript;
    // Where a capital that a diaeresis after it joins was written, as long as nothing followed it.
    std::size_t joinable = SIZE_MAX;
    auto capital = [&](char32_t c) {
        joinable = c == Iota || c == Upsilon || c == UpsilonWithHook ? out.size() : SIZE_MAX;
        Put(c, out);
    };
    auto diaeresis = [&] {
        if (joinable == SIZE_MAX) {
            Put(CombiningDiaeresis, out);
            return;
        }
        char* const second = out.data() + joinable + 1;  // Ι, Υ, ϒ as Ϊ, Ϋ, ϔ: the same lead byte
        *second = static_cast<char>(*second == '\x99' ? 0xAA : *second == '\xA5' ? 0xAB : 0x94);
        joinable = SIZE_MAX;
    };
    char32_t c = letter.capital;
    if ((c == Sigma || c == LunateSigma) && style_.sigma == Style::Sigma::Lunate) c = LunateSigma;
    if (letter.eta == Eta::Alone && !(letter.diaeresis && keepDiaeresis)) {
        capital(EtaWithTonos);
    } else {
        capital(c);
        if (letter.diaeresis && keepDiaeresis) diaeresis();
        if (letter.eta == Eta::Alone) Put(CombiningAcute, out);
    }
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
            joinable = SIZE_MAX;
        }
    }
}

void StyledConverter::LineBreak(TextBuffer& out) {
    EndWord(out);
    out.push_back('\n');
    base_ = Base::LineStart;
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

void StyledConverter::Finish(TextBuffer& out) { EndWord(out); }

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

void LineFiller::Feed(std::string_view piece, TextBuffer& out) {
    const bool spaced = words_ == Style::Words::Spaced;
    for (std::size_t at = 0; at < piece.size();) {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(piece[at])), piece.size() - at);
        const std::string_view character = piece.substr(at, length);
        at += length;
        if (character[0] == '\n') {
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
            continue;
        }
        const char32_t c = WellFormedPrefix(character) == length ? DecodeUtf8(character) : 0xFFFD;
        if (IsSpace(c)) {
            if (!lineHasText_) continue;  // spaces at the start of a line go
            if (spaces_.size() + length <= HeldSpacesLimit) {
                spaces_.append(character);
                continue;
            }
        }
        const bool mark = lineHasText_ && Attaches(c);
        if (!lineHasText_ && joinPending_) {
            if (spaced) Write(" ", false, out);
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
    }
}

void LineFiller::Finish(TextBuffer& out) {
    if (paragraphOpen_ && joinPending_) out.push_back('\n');
}

}  // namespace velmora
