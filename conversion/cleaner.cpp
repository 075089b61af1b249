#include "conversion/cleaner.h"

#include <algorithm>

namespace velmora {

namespace {

void PutNumber(std::uint64_t n, std::string& out) {
    for (; n >= 0x80; n >>= 7) out.push_back(static_cast<char>(0x80 | (n & 0x7F)));
    out.push_back(static_cast<char>(n));
}

// Takes a number from the front of `data`; false, taking nothing, when it is cut short.
bool TakeNumber(std::string_view& data, std::uint64_t& n) {
    n = 0;
    for (std::size_t i = 0; i < data.size() && i < 10; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        n |= std::uint64_t{b & 0x7Fu} << (7 * i);
        if (b < 0x80) {
            data.remove_prefix(i + 1);
            return true;
        }
    }
    return false;
}

// Takes a record of two numbers from the front of `data`; false, taking nothing, when it
// is cut short.
bool TakeRecord(std::string_view& data, std::uint64_t& first, std::uint64_t& second) {
    std::string_view rest = data;
    if (!TakeNumber(rest, first) || !TakeNumber(rest, second)) return false;
    data = rest;
    return true;
}

}  // namespace

void Cleaner::AddLineBreak() {
    if (pendingLines_.count && pendingLines_.spaces == pendingSpaces_) {
        ++pendingLines_.count;
    } else {
        if (pendingLines_.count) {
            PutNumber(pendingLines_.spaces, pendingRecords_);
            PutNumber(pendingLines_.count, pendingRecords_);
            if (pendingRecords_.size() >= keepInMemory_ && !spillFailed_) {
                // To the temporary file; should that fail, all that follows stays in memory, and
                // what a failed write left in the file is not read back.
                if (!spilled_) spilled_.reset(std::tmpfile());
                if (spilled_ && std::fwrite(pendingRecords_.data(), 1, pendingRecords_.size(), spilled_.get()) ==
                                    pendingRecords_.size()) {
                    spilledBytes_ += pendingRecords_.size();
                    pendingRecords_.clear();
                } else {
                    spillFailed_ = true;
                }
            }
        }
        pendingLines_ = {pendingSpaces_, 1};
    }
    pendingSpaces_ = 0;
}

void Cleaner::WriteSpaces(std::uint64_t count, TextBuffer& out) {
    while (count) {
        const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, HandOnSize));
        out.append(now, ' ');
        count -= now;
        if (out.size() >= HandOnSize && overflow_) overflow_(out);
    }
}

void Cleaner::WriteLines(std::uint64_t spaces, std::uint64_t count, TextBuffer& out) {
    const std::string_view lineBreak = form_ == LineBreak::CrLf ? "\r\n" : "\n";
    for (std::uint64_t n = 0; n < count; ++n) {
        WriteSpaces(spaces, out);
        out.append(lineBreak);
        if (out.size() >= HandOnSize && overflow_) overflow_(out);
    }
}

void Cleaner::WritePending(TextBuffer& out) {
    std::uint64_t spaces, count;
    if (spilled_) {
        std::fflush(spilled_.get());
        std::rewind(spilled_.get());
        std::string block;
        char chunk[1 << 16];
        for (std::uint64_t left = spilledBytes_; left;) {
            const std::size_t got = std::fread(
                chunk, 1, static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof chunk)), spilled_.get());
            if (got == 0) break;
            left -= got;
            block.append(chunk, got);
            std::string_view rest = block;
            while (TakeRecord(rest, spaces, count)) WriteLines(spaces, count, out);
            block.erase(0, block.size() - rest.size());
        }
    }
    for (std::string_view rest = pendingRecords_; TakeRecord(rest, spaces, count);) WriteLines(spaces, count, out);
    WriteLines(pendingLines_.spaces, pendingLines_.count, out);
    WriteSpaces(pendingSpaces_, out);
    DropPending();
}

void Cleaner::DropPending() {
    spilled_.reset();  // a temporary file goes when it is closed
    spilledBytes_ = 0;
    spillFailed_ = false;
    pendingRecords_.clear();
    pendingLines_ = {};
    pendingSpaces_ = 0;
}

void Cleaner::Feed(std::string_view piece, TextBuffer& out) {
    // First every letter as it is and every other character as one space, but for the line
    // break character, which stays; then the blanks are dealt with.
    const auto* p = reinterpret_cast<const walk::Byte*>(piece.data());
    const walk::Byte lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    mapped_.clear();
    auto* const o = reinterpret_cast<walk::Byte*>(mapped_.Room(piece.size() + loops::Slack));
    const auto map = spacesNext_ ? path_.mapBlanksBeforeSpaces : path_.mapBlanks;
    mapped_.Grow(static_cast<std::size_t>(map(p, p + piece.size(), o, lineBreak, letters_, state_, breaks_) - o));
    if (ChecksUtf8() && state_.illFormed) return;  // a text that is not one: nothing of it goes on
    Assemble(mapped_, out);
}

void Cleaner::AddBlanks(std::string_view blanks) {
    if (!started_) return;  // blanks before the first letter are dropped
    const char lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    for (const char c : blanks) {
        if (c == lineBreak) {
            AddLineBreak();
            if (form_ == LineBreak::Lf) ++pendingSpaces_;  // the space that follows each line break
        } else {
            ++pendingSpaces_;
        }
    }
}

void Cleaner::Assemble(std::string_view mapped, TextBuffer& out) {
    // Letters are the bytes from 0x80 up; the rest is spaces and line breaks.
    auto isLetterByte = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const auto first = std::find_if(mapped.begin(), mapped.end(), isLetterByte);
    if (first == mapped.end()) return AddBlanks(mapped);
    const std::size_t from = static_cast<std::size_t>(first - mapped.begin());
    const std::size_t to =
        mapped.size() -
        static_cast<std::size_t>(std::find_if(mapped.rbegin(), mapped.rend(), isLetterByte) - mapped.rbegin());
    AddBlanks(mapped.substr(0, from));
    if (started_) WritePending(out);
    started_ = true;
    // Between the first and the last letter everything is written; each line break is
    // followed by what it leaves besides itself: LF after a CR, a space after an LF.
    const char lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    const char after = form_ == LineBreak::CrLf ? '\n' : ' ';
    const std::string_view body = mapped.substr(from, to - from);
    auto* const start = reinterpret_cast<walk::Byte*>(out.Room(2 * body.size() + loops::Slack));
    const auto* const p = reinterpret_cast<const walk::Byte*>(body.data());
    out.Grow(static_cast<std::size_t>(path_.spreadBreaks(p, p + body.size(), start, static_cast<walk::Byte>(lineBreak),
                                                         static_cast<walk::Byte>(after)) -
                                      start));
    AddBlanks(mapped.substr(to));
}

void Cleaner::Finish(TextBuffer& /*out*/) { DropPending(); }  // blanks after the last letter

}  // namespace velmora
