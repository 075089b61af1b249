// libFuzzer target: arbitrary bytes through the text operations and the streaming path.
// Nothing may crash or trip a sanitizer, and on every input:
// - Convert keeps every character of the text as an area holds it, one for one, but for the
//   combining diacritical marks that it drops;
// - Spaces leaves no two spaces in a row;
// - Clean leaves only Greek letters (with what attaches to them), spaces and CR LF line breaks,
//   as ICU tells letters and what attaches;
// - every operation gives canonically equivalent results for canonically equivalent texts
//   (the text as it is, in NFD and in NFC);
// - every path the processor has meets all of this (each input runs on one of them, by its
//   length) and gives what the plain path gives;
// - the plain path's tables (Convert and the first half of Clean), on the input over and over
//   (long enough for them), give what the walks give, and leave the walks' state as they do;
// - velmora-cli's streaming path, in reads of sizes drawn from the input, gives what the
//   whole-text operations give, finds the same first ill-formed byte, and its first operation
//   takes a piece for UTF-8 exactly when it is;
// - so it does in a style (one drawn from the input): and the style writes UTF-8 and no line
//   longer than its width, drops every space where the words run on, leaves no Σ where every
//   sigma is lunate, and under the bare rule gives canonically equivalent results for
//   canonically equivalent texts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "conversion/attaching.h"
#include "conversion/loops/byte_pairs.h"
#include "conversion/loops/paths.h"
#include "conversion/style.h"
#include "conversion/text_operations.h"
#include "conversion/text_stages.h"
#include "conversion/utf8.h"
#include "conversion/utf8_reader.h"
#include "tests/after_spaces.h"
#include "tests/unicode_attaching.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool OnlyLettersSpacesAndCrLf(std::string_view text) {
    bool afterLetter = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i, afterLetter = false;
        } else if (text.substr(i, 2) == "\r\n") {
            i += 2, afterLetter = false;
        } else {
            const std::size_t length = velmora::WellFormedPrefix(text.substr(i));
            if (length == 0) return false;
            const std::string_view character = text.substr(i, length);
            const char32_t c = velmora::DecodeUtf8(character);
            if (velmora::icu_reference::GreekCapital(c))
                afterLetter = true;
            else if (!afterLetter || !velmora::icu_reference::Attaches(c))
                return false;
            i += length;
        }
    }
    return true;
}

// The code points of well-formed `text` that are not combining diacritical marks.
std::size_t CharactersButDiacritics(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = velmora::WellFormedPrefix(text.substr(i));
        const char32_t c = velmora::DecodeUtf8(text.substr(i));
        count += c < 0x300 || c > 0x36F;
        i += length;
    }
    return count;
}

// The input as velmora-cli streams it: through a Utf8Reader that does not check, in reads of
// random sizes, into the pipeline for --convert --clean --spaces (or the first `operations` of
// them, in `style`), whose first operation checks each piece.
std::string Streamed(std::string_view raw, unsigned seed, std::optional<std::uint64_t>& invalid,
                     const velmora::loops::Path& path, const velmora::Style& style = velmora::Style::Bare(),
                     std::size_t operations = 3) {
    std::string result;
    velmora::Pipeline pipeline([&result](std::string_view piece) { result += piece; }, path);
    constexpr velmora::Operation all[] = {velmora::Operation::Convert, velmora::Operation::Clean,
                                          velmora::Operation::Spaces};
    velmora::AddOperations(pipeline, std::span(all, operations), velmora::LineBreak::Lf, style, path);
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(0, 300);
    velmora::Utf8Reader reader(320, velmora::Utf8Reader::Checks::Nothing);
    for (;;) {
        const std::span<char> room = reader.Room();
        std::size_t count = std::min({size(random), room.size(), raw.size()});
        if (count == 0 && !raw.empty()) count = 1;  // a read of 0 is the end of the input
        std::memcpy(room.data(), raw.data(), count);
        raw.remove_prefix(count);
        const std::string_view piece = reader.Filled(count);
        if (!pipeline.FeedUnchecked(piece)) {
            Require(velmora::FindInvalidUtf8(piece) != std::string_view::npos, "a piece found not UTF-8 is not");
            reader.Reject(piece);
            break;
        }
        Require(velmora::FindInvalidUtf8(piece) == std::string_view::npos, "a piece taken as UTF-8 is");
        if (count == 0) break;
    }
    invalid = reader.Invalid();
    if (!invalid) pipeline.Finish();
    return result;
}

// A style drawn from `seed`: each option one of its values.
velmora::Style StyleFrom(std::uint64_t seed) {
    velmora::Style style;
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        if (option.name == "width") {
            const std::uint64_t width = seed % 8;
            velmora::SetStyleOption(style, option.name, width < 4 ? "off" : std::to_string(width + 1));
            seed /= 8;
        } else {
            velmora::SetStyleOption(style, option.name, option.values[seed % option.values.size()]);
            seed /= option.values.size();
        }
    }
    return style;
}

// Lines no longer than `width` characters (a character with its marks counting once).
bool LinesWithin(std::string_view text, int width) {
    int column = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::max<std::size_t>(1, velmora::WellFormedPrefix(text.substr(i)));
        const char32_t c = velmora::DecodeUtf8(text.substr(i, length));
        column = c == '\n' ? 0 : column + !(column > 0 && velmora::Attaches(c));
        if (column > width) return false;
        i += length;
    }
    return true;
}

// Convert (`lineBreak` 0) or the first half of Clean (keeping `lineBreak`; capitals or not;
// before Spaces or not) of `text`, by the plain path's table and then the walk, or by the walk
// alone; with the walk's state at the end.
std::string ByWalks(std::string_view text, velmora::Breaks breaks, char lineBreak, bool capitals, bool table,
                    bool spacesNext = false) {
    using velmora::walk::Byte;
    std::string out(text.size() + 4, '\0');  // the room the tables ask for: the sanitizer sees past it
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    const Byte* const end = p + text.size();
    auto* const begin = reinterpret_cast<Byte*>(out.data());
    Byte* o = begin;
    std::string state;
    if (lineBreak == 0) {
        velmora::walk::ConvertState converting;
        if (table) o = velmora::pairs::Convert(p, end, o, converting, breaks);
        o = velmora::walk::Convert(p, end, o, converting, breaks);
        state = {char(converting.afterLetter), char(converting.afterCr), char(converting.illFormed)};
    } else {
        const auto letters = capitals ? velmora::Letters::Capitals : velmora::Letters::AsTheyAre;
        velmora::walk::CleanState cleaning;
        if (table) o = velmora::pairs::MapBlanks(p, end, o, Byte(lineBreak), letters, cleaning, breaks, spacesNext);
        o = velmora::walk::MapBlanks(p, end, o, Byte(lineBreak), letters, cleaning, breaks);
        state = {char(cleaning.before), char(cleaning.afterCr), char(cleaning.illFormed)};
    }
    out.resize(static_cast<std::size_t>(o - begin));
    return (spacesNext ? velmora::testing_texts::AfterSpaces(out) : out) + state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    // Each input on one path, by its length.
    const auto paths = velmora::loops::AvailablePaths();
    const velmora::loops::Path& path = *paths[size % paths.size()];
    const velmora::loops::Path& walks = velmora::loops::Walks();

    // Any bytes at all, and the same on every path.
    for (auto op : {&velmora::Converted, &velmora::Cleaned, &velmora::SpacesCollapsed})
        Require(op(raw, path) == op(raw, walks), "any bytes: the walks give the same");
    if (size) {
        std::string longer;
        while (longer.size() < velmora::pairs::ShortestText + 128) longer += raw;
        // One operation of the five, each way of breaking lines, by the input's length.
        const char lineBreak = "\0\n\r"[size % 3];
        const bool capitals = size / 3 % 2;
        for (const auto breaks : {velmora::Breaks::Fold, velmora::Breaks::AsTheyAre}) {
            Require(ByWalks(longer, breaks, lineBreak, capitals, true) ==
                        ByWalks(longer, breaks, lineBreak, capitals, false),
                    "the table gives what the walk gives, and leaves its state");
            if (lineBreak == '\n')
                Require(ByWalks(longer, breaks, lineBreak, capitals, true, true) ==
                            ByWalks(longer, breaks, lineBreak, capitals, false, true),
                        "before Spaces, the table gives what the walk gives after Spaces");
        }
    }
    const std::string valid = velmora::ToValidUtf8(raw);
    Require(velmora::FindInvalidUtf8(valid) == std::string_view::npos, "ToValidUtf8 gives UTF-8");

    // The text as a text area holds it.
    const std::string text = velmora::NormalizeLineBreaks(valid);
    const std::string converted = velmora::Converted(text, path);
    Require(CharactersButDiacritics(converted) == CharactersButDiacritics(text), "Convert keeps the characters");
    Require(velmora::FindInvalidUtf8(converted) == std::string_view::npos, "Convert gives UTF-8");
    Require(velmora::SpacesCollapsed(text, path).find("  ") == std::string::npos, "Spaces leaves no two spaces");
    Require(OnlyLettersSpacesAndCrLf(velmora::Cleaned(text, path)), "Clean leaves letters, spaces and CR LF");

    // Canonically equivalent texts, canonically equivalent results; and the walks' results.
    // (ICU normalizes by its own Unicode version: the equivalence is that of the tables' version
    // only for texts whose characters that version had.)
    namespace icu = velmora::icu_reference;
    const bool asTheTablesKnewIt = icu::AllKnownAsTheTablesKnewThem(text);
    const std::string nfd = icu::Nfd(text), nfc = icu::Nfc(text);
    for (auto op : {&velmora::Converted, &velmora::Cleaned, &velmora::SpacesCollapsed}) {
        const std::string result = icu::Nfc(op(text, path));
        Require(!asTheTablesKnewIt || (icu::Nfc(op(nfd, path)) == result && icu::Nfc(op(nfc, path)) == result),
                "canonical equivalence");
        Require(icu::Nfc(op(text, walks)) == result, "the walks give the same");
    }

    // The streaming path against the whole text.
    std::optional<std::uint64_t> invalid;
    const std::string streamed = Streamed(raw, static_cast<unsigned>(size * 2654435761u), invalid, path);
    const std::size_t bad = velmora::FindInvalidUtf8(raw);
    if (bad != std::string_view::npos) {
        Require(invalid && *invalid == bad, "the reader finds the first ill-formed byte");
    } else {
        std::string whole = velmora::SpacesCollapsed(
            velmora::Cleaned(velmora::Converted(velmora::NormalizeLineBreaks(raw), path), path), path);
        std::erase(whole, '\r');
        Require(!invalid && streamed == whole, "streaming gives the whole-text result");
    }

    // A style.
    const velmora::Style style = StyleFrom(size * 0x9E3779B97F4A7C15ull + (size ? data[0] : 0));
    const std::string styledStream = Streamed(raw, static_cast<unsigned>(size * 40503u), invalid, path, style, 1);
    if (bad != std::string_view::npos) {
        Require(invalid && *invalid == bad, "a style: the reader finds the first ill-formed byte");
        return 0;
    }
    // The bare style streams as Convert alone, which folds every line break to LF, as the styles do.
    std::string styled = style.IsBare() ? velmora::Converted(velmora::NormalizeLineBreaks(raw), path)
                                        : velmora::Converted(raw, style, path);
    if (style.IsBare()) std::erase(styled, '\r');
    Require(!invalid && styledStream == styled, "a style: streaming gives the whole-text result");
    Require(velmora::FindInvalidUtf8(styled) == std::string_view::npos, "a style writes UTF-8");
    Require(!style.width || LinesWithin(styled, style.width), "a style: no line longer than its width");
    if (style.words == velmora::Style::Words::Continuous)
        Require(styled.find_first_of(" \t") == std::string::npos, "a style: no space where the words run on");
    if (style.sigma == velmora::Style::Sigma::Lunate) Require(styled.find("Σ") == std::string::npos, "a style: no Σ");
    if (style.capitals == velmora::Style::Capitals::Bare) {
        const std::string result = icu::Nfc(velmora::Converted(text, style, path));
        Require(icu::Nfc(velmora::Converted(nfd, style, path)) == result &&
                    icu::Nfc(velmora::Converted(nfc, style, path)) == result,
                "a style: canonical equivalence");
    }
    return 0;
}
