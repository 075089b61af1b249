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

// The bytes a stage writes (or, as `Unit`, the code units of a UTF-16 text). It grows without
// filling what it adds with zeros first: a stage writes every unit it makes room for, and the
// text passes through megabytes at a time.
template <typename Unit>
class BasicTextBuffer {
public:
    using View = std::basic_string_view<Unit>;

    const Unit* data() const { return units_.get(); }
    Unit* data() { return units_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Drops the units from `size` on.
    void Shrink(std::size_t size) { size_ = size < size_ ? size : size_; }
    operator View() const { return {units_.get(), size_}; }

    // Room for `count` units after the end, to be written and then added by Grow.
    Unit* Room(std::size_t count) {
        if (capacity_ - size_ < count) Reallocate(std::max(size_ + count, 2 * capacity_));
        return units_.get() + size_;
    }
    void Grow(std::size_t count) { size_ += count; }
    void Reserve(std::size_t capacity) {
        if (capacity > capacity_) Reallocate(capacity);
    }

    void append(View text) {
        if (text.empty()) return;  // the units of an empty buffer or text may be no units at all
        std::memcpy(Room(text.size()), text.data(), text.size() * sizeof(Unit));
        size_ += text.size();
    }
    void append(std::size_t count, Unit c) {
        if (count == 0) return;
        std::fill_n(Room(count), count, c);
        size_ += count;
    }
    void push_back(Unit c) {
        *Room(1) = c;
        ++size_;
    }

private:
    void Reallocate(std::size_t capacity) {
        std::unique_ptr<Unit[]> units(new Unit[capacity]);
        if (size_) std::memcpy(units.get(), units_.get(), size_ * sizeof(Unit));
        units_ = std::move(units);
        capacity_ = capacity;
    }

    std::unique_ptr<Unit[]> units_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

using TextBuffer = BasicTextBuffer<char>;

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
