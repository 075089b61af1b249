#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "conversion/utf8.h"
#include "conversion/utf8_reader.h"
#include "tests/random_text.h"

namespace velmora {
namespace {

struct Outcome {
    std::string pieces;  // all the pieces, one after another
    std::optional<std::uint64_t> invalid;
    bool wholePieces = true;  // every piece well-formed on its own
};

// Feeds `input` through a reader in reads of random sizes from 1 to `largest` bytes.
Outcome Read(std::string_view input, std::size_t readSize, std::mt19937& random, std::size_t largest) {
    Utf8Reader reader(readSize);
    Outcome outcome;
    std::uniform_int_distribution<std::size_t> size(1, largest);
    for (;;) {
        const std::span<char> room = reader.Room();
        const std::size_t count = std::min({size(random), room.size(), input.size()});
        std::memcpy(room.data(), input.data(), count);
        input.remove_prefix(count);
        const std::string_view piece = reader.Filled(count);
        outcome.wholePieces &= FindInvalidUtf8(piece) == std::string_view::npos;
        outcome.pieces += piece;
        if (reader.Invalid() || count == 0) break;
    }
    outcome.invalid = reader.Invalid();
    return outcome;
}

TEST(Utf8Reader, HandsOnWholeCharactersWhateverTheReads) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = testing_texts::RandomText(random, 40);
        for (const std::size_t readSize : {1u, 2u, 3u, 5u, 64u}) {
            const Outcome outcome = Read(text, readSize, random, 9);
            ASSERT_FALSE(outcome.invalid) << testing::PrintToString(text);
            ASSERT_TRUE(outcome.wholePieces);
            ASSERT_EQ(outcome.pieces, text);
        }
    }
}

TEST(Utf8Reader, FindsIllFormedBytesAtEveryPlace) {
    const std::string text = "ἐν ἀρχῇ 𝔸 ἦν ὁ λόγος";
    const std::string bad[] = {"\xFF", "\x80", "\xCE", "\xE1\xBC", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80"};
    std::mt19937 random(12);
    for (const std::string& wrong : bad) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
            const std::string input = text.substr(0, at) + wrong + text.substr(at);
            // Put between two characters, the bad bytes are the first that are no UTF-8; put inside
            // a character, where it breaks depends on the bytes (utf8_test.cpp holds that to ICU).
            const bool between = at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
            const std::size_t expected = between ? at : FindInvalidUtf8(input);
            for (int reads = 0; reads < 4; ++reads) {
                const Outcome outcome = Read(input, 4, random, 6);
                ASSERT_TRUE(outcome.invalid) << testing::PrintToString(input);
                ASSERT_EQ(*outcome.invalid, expected) << testing::PrintToString(input);
                ASSERT_EQ(outcome.pieces, input.substr(0, outcome.pieces.size()));
                ASSERT_LE(outcome.pieces.size(), expected);
            }
        }
    }
}

TEST(Utf8Reader, ACharacterCutByTheEndOfTheInputIsIllFormed) {
    std::mt19937 random(13);
    const Outcome outcome = Read("abc\xE1\xBC", 16, random, 16);
    ASSERT_TRUE(outcome.invalid);
    EXPECT_EQ(*outcome.invalid, 3u);
    EXPECT_EQ(outcome.pieces, "abc");
}

}  // namespace
}  // namespace velmora
