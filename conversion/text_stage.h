// A stage of the text operations that takes a text in pieces: what velmora-cli streams a
// corpus through, and what the whole-text operations run on a text in one piece.
//
// A stage appends its output for a piece to `out` and keeps what it needs of the text so far
// (whether the last character was a space, say), so feeding a text in pieces gives what
// feeding it whole gives. Pieces must end on character boundaries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

// The bytes a stage writes. It grows without filling what it adds with zeros first: a stage
// writes every byte it makes room for, and the text passes through megabytes at a time.
class TextBuffer {
public:
    const char* data() const { return bytes_.get(); }
    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Drops the bytes from `size` on.
    void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }
    operator std::string_view() const { return {bytes_.get(), size_}; }

    // Room for `count` bytes after the end, to be written and then added by Grow.
    char* Room(std::size_t count) {
        if (capacity_ - size_ < count) Reallocate(std::max(size_ + count, 2 * capacity_));
        return bytes_.get() + size_;
    }
    void Grow(std::size_t count) { size_ += count; }
    void Reserve(std::size_t capacity) {
        if (capacity > capacity_) Reallocate(capacity);
    }

    void append(std::string_view text) {
        if (text.empty()) return;  // the bytes of an empty buffer or text may be no bytes at all
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
    }
    void append(std::size_t count, char c) {
        if (count == 0) return;
        std::memset(Room(count), c, count);
        size_ += count;
    }
    void push_back(char c) {
        *Room(1) = c;
        ++size_;
    }

private:
    void Reallocate(std::size_t capacity) {
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (size_) std::memcpy(bytes.get(), bytes_.get(), size_);
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// How a stage writes a line break.
enum class LineBreak { CrLf, Lf };

// Whether a stage takes line breaks of any kind (CR LF, lone CR, lone LF) and writes each as one
// LF, as velmora-cli's first stage does so that the text is read only once, or leaves them as
// they are.
enum class Breaks : std::uint8_t { AsTheyAre, Fold };

// Whether Clean leaves the letters as they are or writes each as its capital, dropping the
// combining diacritical marks on it (Convert and Clean in one pass).
enum class Letters : std::uint8_t { AsTheyAre, Capitals };

class TextStage {
public:
    virtual ~TextStage() = default;
    virtual void Feed(std::string_view piece, TextBuffer& out) = 0;
    // Called once after the last piece.
    virtual void Finish(TextBuffer& /*out*/) {}

    // A stage that checks, as it works, that the pieces it is given are UTF-8, and whether
    // one was not (what it wrote of that piece is then of no use).
    virtual bool ChecksUtf8() const { return false; }
    virtual bool MetIllFormed() const { return false; }

    // Where a stage hands on what it has written so far, before its piece is done, when
    // that grows large; the callee empties `out`. Without one, `out` simply grows.
    using Overflow = std::function<void(TextBuffer& out)>;
    void SetOverflow(Overflow overflow) { overflow_ = std::move(overflow); }

protected:
    // How much a stage that may write much more than it was given writes before handing it on.
    static constexpr std::size_t HandOnSize = 256 * 1024;

    Overflow overflow_;
};

}  // namespace velmora
