// What Convert writes: the bare capitals (the default, and what Convert always was), or the
// capitals set in another style: majuscule as the codices wrote it, or modern Greek as Greek
// typesetters set capitals. A style is a handful of options; three of their combinations have
// names, and any other is a custom style.
//
// The options' names and values are words ("sigma" = "lunate"), the same for velmora-cli's
// command line, the window's saved settings and the page, so that all three read and write a
// style alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

struct Style {
    // Which capital a letter becomes: its bare capital, or the capital of modern Greek
    // typesetting (the diaeresis the accent implied, the disjunctive Ή).
    enum class Capitals : std::uint8_t { Bare, Modern };
    // Sigma as the capitals give it (Σ; under the modern rule ϲ stays lunate), or every sigma as
    // the lunate Ϲ.
    enum class Sigma : std::uint8_t { Normal, Lunate };
    // The iota subscript dropped, or written beside its letter as Ι.
    enum class Iota : std::uint8_t { Drop, Adscript };
    // The diaeresis dropped, or kept (Ϊ, Ϋ).
    enum class Diaeresis : std::uint8_t { Drop, Keep };
    // Which sacred names are contracted.
    enum class NominaSacra : std::uint8_t { None, Four, All };
    // The line over a contraction: U+0305 after each of its letters, or none.
    enum class Overline : std::uint8_t { Combining, None };
    // The spaces between words kept, or removed (scriptio continua).
    enum class Words : std::uint8_t { Spaced, Continuous };
    // Everything but the letters kept, or each such character made a space, as Clean does.
    enum class NonLetters : std::uint8_t { Keep, Drop };

    Capitals capitals = Capitals::Bare;
    Sigma sigma = Sigma::Normal;
    Iota iota = Iota::Drop;
    Diaeresis diaeresis = Diaeresis::Drop;
    NominaSacra nominaSacra = NominaSacra::None;
    Overline overline = Overline::Combining;
    Words words = Words::Spaced;
    NonLetters nonLetters = NonLetters::Keep;
    // Letters a line, or 0 for the lines as they are.
    int width = 0;

    static constexpr int MinWidth = 5, MaxWidth = 80;

    // The bare capitals: Convert as it always was.
    static constexpr Style Bare() { return {}; }
    // As the great codices wrote: lunate sigma, the diaeresis kept, no iota, the four
    // near-universal sacred names contracted under their line, no punctuation and no word
    // spaces, 13 letters a line.
    static constexpr Style Codex() {
        Style style;
        style.sigma = Sigma::Lunate;
        style.diaeresis = Diaeresis::Keep;
        style.nominaSacra = NominaSacra::Four;
        style.words = Words::Continuous;
        style.nonLetters = NonLetters::Drop;
        style.width = 13;
        return style;
    }
    // As Greek typesetters set modern Greek in capitals.
    static constexpr Style Modern() {
        Style style;
        style.capitals = Capitals::Modern;
        style.iota = Iota::Adscript;
        style.diaeresis = Diaeresis::Keep;
        return style;
    }

    bool IsBare() const { return *this == Bare(); }
    bool operator==(const Style&) const = default;
};

// The named styles, in the order they are offered.
inline constexpr std::string_view StyleNames[] = {"bare", "codex", "modern"};

// The style of that name, or nothing.
std::optional<Style> NamedStyle(std::string_view name);

// The name of the named style that `style` is, or "custom".
std::string_view StyleName(const Style& style);

// The options, in the order they are offered, each with the values it takes; "width" takes
// "off" or a number of letters from Style::MinWidth to Style::MaxWidth.
struct StyleOption {
    std::string_view name;
    std::vector<std::string_view> values;
};
const std::vector<StyleOption>& StyleOptions();

// Sets the option `name` to `value`; false, leaving the style as it was, when there is no such
// option or it does not take that value.
bool SetStyleOption(Style& style, std::string_view name, std::string_view value);

// The value of the option `name` in `style` ("" for no such option).
std::string StyleOptionValue(const Style& style, std::string_view name);

// Every option of `style` as name and value, in the order of StyleOptions().
std::vector<std::pair<std::string, std::string>> StyleOptionValues(const Style& style);

}  // namespace velmora
