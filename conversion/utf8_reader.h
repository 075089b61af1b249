// Takes a byte stream in reads of any size and hands it on in pieces of whole, well-formed
// UTF-8 characters: a character cut by the end of a read waits for the next one. A reader that
// does not check hands on pieces cut the same way without looking into them, for a taker that
// checks them as it works (Pipeline::FeedUnchecked).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

class Utf8Reader {
public:
    enum class Checks { Pieces, Nothing };
    explicit Utf8Reader(std::size_t readSize = 256 * 1024, Checks checks = Checks::Pieces);

    // Where the next read goes: up to its size in bytes. Ends the life of the last piece.
    std::span<char> Room();

    // `count` bytes were read into Room(); 0 means the end of the input. Returns the whole
    // characters now ready, valid until the next call; empty once the input has proved not
    // to be UTF-8.
    std::string_view Filled(std::size_t count);

    // The offset in the input of the first ill-formed sequence, once one has been met.
    std::optional<std::uint64_t> Invalid() const { return invalid_; }

    // For a reader that does not check: the piece handed out last was found not to be UTF-8.
    // Invalid() then gives its first ill-formed sequence.
    void Reject(std::string_view piece);

private:
    std::string buffer_;
    std::size_t readSize_;
    Checks checks_;
    std::size_t handedOut_ = 0;      // bytes at the buffer's start in the piece handed out last
    std::size_t carried_ = 0;        // bytes of a character cut by the last read, after them
    std::uint64_t offset_ = 0;       // of the buffer's start in the input
    std::uint64_t pieceOffset_ = 0;  // of the piece handed out last
    std::optional<std::uint64_t> invalid_;
};

}  // namespace velmora
