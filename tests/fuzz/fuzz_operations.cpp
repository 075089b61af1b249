// libFuzzer target: arbitrary bytes through the text operations and the streaming path.
// Nothing may crash or trip a sanitizer, and on every input:
// - Convert keeps the number of code points of the text as an area holds it;
// - Spaces leaves no two spaces in a row;
// - Clean leaves only table letters, spaces and CR LF line breaks;
// - the vector paths and the plain ones both meet all of this (on inputs of even and of odd
//   length);
// - velmora-cli's streaming path, in reads of sizes drawn from the input, gives what the
//   whole-text operations give, and finds the same first ill-formed byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "letters.h"
#include "simd.h"
#include "text_operations.h"
#include "text_stages.h"
#include "utf8.h"
#include "utf8_reader.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool OnlyLettersSpacesAndCrLf(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text.substr(i, 2) == "\r\n") {
            i += 2;
        } else {
            std::size_t length = 0;
            length = velmora::WellFormedPrefix(text.substr(i));
            if (length == 0 || !velmora::FindLetter(text.substr(i, length))) return false;
            i += length;
        }
    }
    return true;
}

// The input through a Utf8Reader and velmora-cli's pipeline for --convert --clean --spaces,
// in reads of random sizes.
std::string Streamed(std::string_view raw, unsigned seed, std::optional<std::uint64_t>& invalid) {
    std::string result;
    velmora::Pipeline pipeline([&result](std::string_view piece) { result += piece; });
    pipeline.Add(std::make_unique<velmora::LineBreakNormalizer>(velmora::LineBreak::Lf));
    pipeline.Add(std::make_unique<velmora::LetterConverter>());
    pipeline.Add(std::make_unique<velmora::Cleaner>(velmora::LineBreak::Lf));
    pipeline.Add(std::make_unique<velmora::SpaceCollapser>());
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> size(0, 9);
    velmora::Utf8Reader reader(8);
    for (;;) {
        const std::span<char> room = reader.Room();
        std::size_t count = std::min({size(random), room.size(), raw.size()});
        if (count == 0 && !raw.empty()) count = 1;  // a read of 0 is the end of the input
        std::memcpy(room.data(), raw.data(), count);
        raw.remove_prefix(count);
        pipeline.Feed(reader.Filled(count));
        if (reader.Invalid() || count == 0) break;
    }
    invalid = reader.Invalid();
    if (!invalid) pipeline.Finish();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    velmora::simd::VectorsAllowed() = size % 2 == 0;  // the vector paths and the plain ones

    // Any bytes at all.
    (void)velmora::Converted(raw);
    (void)velmora::Cleaned(raw);
    (void)velmora::SpacesCollapsed(raw);
    const std::string valid = velmora::ToValidUtf8(raw);
    Require(velmora::FindInvalidUtf8(valid) == std::string_view::npos, "ToValidUtf8 gives UTF-8");

    // The text as a text area holds it.
    const std::string text = velmora::NormalizeLineBreaks(valid);
    const std::string converted = velmora::Converted(text);
    Require(velmora::CountCodePoints(converted) == velmora::CountCodePoints(text), "Convert keeps the code points");
    Require(velmora::FindInvalidUtf8(converted) == std::string_view::npos, "Convert gives UTF-8");
    Require(velmora::SpacesCollapsed(text).find("  ") == std::string::npos, "Spaces leaves no two spaces");
    Require(OnlyLettersSpacesAndCrLf(velmora::Cleaned(text)), "Clean leaves letters, spaces and CR LF");

    // The streaming path against the whole text.
    std::optional<std::uint64_t> invalid;
    const std::string streamed = Streamed(raw, static_cast<unsigned>(size * 2654435761u), invalid);
    const std::size_t bad = velmora::FindInvalidUtf8(raw);
    if (bad != std::string_view::npos) {
        Require(invalid && *invalid == bad, "the reader finds the first ill-formed byte");
    } else {
        std::string whole = velmora::SpacesCollapsed(velmora::Cleaned(velmora::Converted(velmora::NormalizeLineBreaks(raw))));
        std::erase(whole, '\r');
        Require(!invalid && streamed == whole, "streaming gives the whole-text result");
    }
    return 0;
}
