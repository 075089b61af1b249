#include "conversion/utf8_reader.h"

#include <cstring>

#include "conversion/utf8.h"

namespace velmora {

Utf8Reader::Utf8Reader(std::size_t readSize, Checks checks)
    : buffer_(readSize + 4, '\0'), readSize_(readSize), checks_(checks) {}

std::span<char> Utf8Reader::Room() {
    // The piece handed out last is done with: the bytes held back go to the front.
    std::memmove(buffer_.data(), buffer_.data() + handedOut_, carried_);
    handedOut_ = 0;
    return {buffer_.data() + carried_, readSize_};
}

std::string_view Utf8Reader::Filled(std::size_t count) {
    if (invalid_) return {};
    const std::string_view data(buffer_.data(), carried_ + count);
    const std::size_t whole = count == 0 ? data.size() : WholeCharacters(data);
    const std::size_t bad = checks_ == Checks::Pieces ? FindInvalidUtf8(data.substr(0, whole)) : std::string_view::npos;
    if (bad != std::string_view::npos) {
        invalid_ = offset_ + bad;
        return {};
    }
    pieceOffset_ = offset_;
    offset_ += whole;
    handedOut_ = whole;
    carried_ = data.size() - whole;
    return data.substr(0, whole);
}

void Utf8Reader::Reject(std::string_view piece) {
    const std::size_t bad = FindInvalidUtf8(piece);
    invalid_ = pieceOffset_ + (bad == std::string_view::npos ? piece.size() : bad);
    carried_ = 0;
}

}  // namespace velmora
