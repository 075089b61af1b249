#include "text_stages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "letters.h"
#include "simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

using Byte = unsigned char;

// The first CR or LF in [p, end), or end.
const char* FindCrOrLf(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        if (hits) return p + __builtin_ctz(static_cast<unsigned>(hits));
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r' || *p == '\n') return p;
    }
    return end;
}

// Makes room for `bytes` more bytes at the end of `out`; returns where they go. The caller
// gives back what it did not use through `Shrink`.
inline Byte* Grow(std::string& out, std::size_t bytes) {
    const std::size_t used = out.size();
    out.resize(used + bytes);
    return reinterpret_cast<Byte*>(out.data()) + used;
}

inline void Shrink(std::string& out, const Byte* end) {
    out.resize(static_cast<std::size_t>(end - reinterpret_cast<const Byte*>(out.data())));
}

}  // namespace

void LineBreakNormalizer::Feed(std::string_view piece, std::string& out) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (afterCr_ && p < end) {
        if (*p == '\n') ++p;  // the LF of a CR LF split between two pieces
        afterCr_ = false;
    }
    const std::string_view lineBreak = form_ == LineBreak::CrLf ? "\r\n" : "\n";
    while (p < end) {
        // With LF line breaks an LF stays as it is, so only a CR needs looking at.
        const char* found = form_ == LineBreak::Lf ? static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)))
                                                   : FindCrOrLf(p, end);
        if (!found) found = end;
        out.append(p, found);
        if (found == end) break;
        out.append(lineBreak);
        p = found + 1;
        if (*found == '\r') {
            if (p == end) afterCr_ = true;
            else if (*p == '\n') ++p;
        }
    }
}

namespace {

// Convert, and the first half of Clean, go byte by byte through a table, with no branches
// and no step waiting for the one before. What a byte turns into depends on the byte and
// on what the one or two bytes before it left unwritten, held until it is known whether
// they begin a table letter:
enum Held : unsigned {
    Nothing,      // everything before is written
    HeldCE,       // 0xCE or 0xCF, the lead of a two-byte letter perhaps
    HeldCF,
    HeldE1,       // 0xE1, the lead of a three-byte letter perhaps
    HeldE1BC,     // 0xE1 and one of 0xBC … 0xBF
    HeldE1BD,
    HeldE1BE,
    HeldE1BF,
};

constexpr std::array<Byte, 256> BuildHeldByLast() {
    std::array<Byte, 256> held{};
    held[0xCE] = HeldCE;
    held[0xCF] = HeldCF;
    held[0xE1] = HeldE1;
    return held;
}

constexpr std::array<Byte, 256> HeldByLast = BuildHeldByLast();

// What the bytes before leave held: a function of the last two bytes alone, since every
// 0xCE, 0xCF and 0xE1 is held, and so is every 0xBC … 0xBF right after an 0xE1. Computed
// without branches: which way a branch would go is hard to predict in Greek text.
inline unsigned HeldAfter(Byte beforeLast, Byte last) {
    const unsigned afterE1 = (beforeLast == 0xE1) & ((last & 0xFC) == 0xBC);
    return HeldByLast[last] | (-afterE1 & (HeldE1BC + (last & 3)));
}

// What a walk through the table does with a letter, and with everything else.
enum class Walk {
    Convert,      // a letter becomes its capital; everything else stays
    BlanksCr,     // a letter stays; any other character becomes one space, but a CR stays
    BlanksLf,     // the same, but an LF stays
};

// For each held state and byte: up to three bytes to write, and their count in the top byte.
constexpr std::array<std::uint32_t, 8 * 256> BuildSteps(Walk walk) {
    std::array<std::uint32_t, 8 * 256> steps{};
    const auto& tables = letters_detail::TheByteTables;
    const bool convert = walk == Walk::Convert;
    const unsigned lineBreak = walk == Walk::BlanksCr ? '\r' : '\n';
    for (unsigned held = 0; held < 8; ++held) {
        for (unsigned b = 0; b < 256; ++b) {
            Byte written[3] = {};
            unsigned count = 0;
            auto write = [&](unsigned byte) { written[count++] = static_cast<Byte>(byte); };
            const bool continuation = (b & 0xC0) == 0x80;
            // A byte that ends no letter, unless it is held itself: as it is for Convert;
            // for Clean a space, the line break itself, or nothing for a continuation byte
            // of a character that has had its space.
            auto plain = [&] {
                if (b == 0xCE || b == 0xCF || b == 0xE1) return;
                if (convert) write(b);
                else if (b == lineBreak) write(b);
                else if (!continuation) write(' ');
            };
            auto lead = [&](std::initializer_list<unsigned> bytes) {  // held bytes that begin no letter
                if (!convert) return write(' ');
                for (const unsigned byte : bytes) write(byte);
            };
            if (held == Nothing) {
                plain();
            } else if (held == HeldCE || held == HeldCF) {
                const unsigned first = held == HeldCE ? 0xCE : 0xCF;
                const Byte capital = tables.twoByte[((first & 1) << 6) | (b & 0x3F)];
                if (continuation && capital) {
                    convert ? (write(0xCE), write(capital)) : (write(first), write(b));
                } else if (continuation) {
                    convert ? (write(first), write(b)) : write(' ');
                } else {
                    lead({first}), plain();
                }
            } else if (held == HeldE1) {
                if ((b & 0xFC) != 0xBC) {
                    if (continuation && !convert) write(' ');  // the lead of a character that is no letter
                    else lead({0xE1}), plain();
                }
            } else {
                const unsigned second = 0xBC + (held - HeldE1BC);
                const Byte capital = tables.threeByte[((second & 3) << 6) | (b & 0x3F)];
                if (continuation && capital) {
                    convert ? (write(0xCE), write(capital)) : (write(0xE1), write(second), write(b));
                } else if (continuation) {
                    convert ? (write(0xE1), write(second), write(b)) : write(' ');
                } else {
                    lead({0xE1, second}), plain();
                }
            }
            steps[held * 256 + b] = written[0] | written[1] << 8 | written[2] << 16 | count << 24;
        }
    }
    return steps;
}

constexpr std::array<std::uint32_t, 8 * 256> ConvertSteps = BuildSteps(Walk::Convert);
constexpr std::array<std::uint32_t, 8 * 256> BlankCrSteps = BuildSteps(Walk::BlanksCr);
constexpr std::array<std::uint32_t, 8 * 256> BlankLfSteps = BuildSteps(Walk::BlanksLf);

// Walks [p, end), a piece that begins on a character boundary, through `steps`; returns the
// end of what it wrote, which needs room for the piece's length and 4 bytes more.
Byte* WalkSteps(const std::array<std::uint32_t, 8 * 256>& steps, const Byte* p, const Byte* end, Byte* o) {
    Byte beforeLast = 0, last = 0;
    for (; p < end; ++p) {
        const std::uint32_t step = steps[HeldAfter(beforeLast, last) * 256 + *p];
        // The low three bytes hold what to write, first byte lowest; stored one by one so
        // that the order is the same on every machine.
        o[0] = static_cast<Byte>(step), o[1] = static_cast<Byte>(step >> 8), o[2] = static_cast<Byte>(step >> 16);
        o += step >> 24;
        beforeLast = last;
        last = *p;
    }
    // A piece ends on a character boundary, so nothing is held here unless the text is not
    // UTF-8: then the held bytes are written as they came, or as one space for Clean.
    const unsigned held = HeldAfter(beforeLast, last);
    if (held != Nothing && &steps != &ConvertSteps) {
        *o++ = ' ';
    } else if (held == HeldCE || held == HeldCF || held == HeldE1) {
        *o++ = last;
    } else if (held != Nothing) {
        *o++ = 0xE1, *o++ = static_cast<Byte>(0xBC + (held - HeldE1BC));
    }
    return o;
}

// Whether a piece goes through the vector path first: where the processor has it and the
// piece is long enough. It stops on a character boundary, from where the table walks on.
bool UseVectors(const Byte* p, const Byte* end) { return end - p >= 64 && simd::HaveAvx512(); }

}  // namespace

void LetterConverter::Feed(std::string_view piece, std::string& out) {
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    Byte* o = Grow(out, piece.size() + 64);  // a vector step stores 64 bytes and keeps what it needs
    if (UseVectors(p, end)) {
        const auto& tables = letters_detail::TheByteTables;
        o = simd::ConvertAvx512(p, end, o, tables.twoByte.data(), tables.threeByte.data());
    }
    Shrink(out, WalkSteps(ConvertSteps, p, end, o));
}

void SpaceCollapser::Feed(std::string_view piece, std::string& out) {
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    Byte* o = Grow(out, piece.size() + 64);
    bool afterSpace = afterSpace_;
    if (UseVectors(p, end)) o = simd::CollapseSpacesAvx512(p, end, o, afterSpace);
    for (; p < end; ++p) {
        const bool space = *p == ' ';
        *o = *p;
        o += !(space && afterSpace);
        afterSpace = space;
    }
    afterSpace_ = afterSpace;
    Shrink(out, o);
}

namespace {

// What a stage writes before handing it on, when it may write much more than it was given.
constexpr std::size_t HandOnSize = 256 * 1024;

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
            if (pendingRecords_.size() >= keepInMemory_) {
                // To the temporary file; should it fail, they stay in memory.
                if (!spilled_) spilled_.reset(std::tmpfile());
                if (spilled_ && std::fwrite(pendingRecords_.data(), 1, pendingRecords_.size(), spilled_.get()) ==
                                    pendingRecords_.size())
                    pendingRecords_.clear();
            }
        }
        pendingLines_ = {pendingSpaces_, 1};
    }
    pendingSpaces_ = 0;
}

void Cleaner::WriteSpaces(std::uint64_t count, std::string& out) {
    while (count) {
        const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, HandOnSize));
        out.append(now, ' ');
        count -= now;
        if (out.size() >= HandOnSize && overflow_) overflow_(out);
    }
}

void Cleaner::WriteLines(std::uint64_t spaces, std::uint64_t count, std::string& out) {
    const std::string_view lineBreak = form_ == LineBreak::CrLf ? "\r\n" : "\n";
    for (std::uint64_t n = 0; n < count; ++n) {
        WriteSpaces(spaces, out);
        out.append(lineBreak);
        if (out.size() >= HandOnSize && overflow_) overflow_(out);
    }
}

void Cleaner::WritePending(std::string& out) {
    std::uint64_t spaces, count;
    if (spilled_) {
        std::fflush(spilled_.get());
        std::rewind(spilled_.get());
        std::string block;
        char chunk[1 << 16];
        while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, spilled_.get())) {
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
    pendingRecords_.clear();
    pendingLines_ = {};
    pendingSpaces_ = 0;
}

void Cleaner::Feed(std::string_view piece, std::string& out) {
    // First every letter as it is and every other character as one space, but for the line
    // break character, which stays; then the blanks are dealt with.
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    const Byte lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    mapped_.clear();
    Byte* o = Grow(mapped_, piece.size() + 64);
    if (UseVectors(p, end)) {
        const auto& tables = letters_detail::TheByteTables;
        o = simd::MapBlanksAvx512(p, end, o, tables.twoByte.data(), tables.threeByte.data(), lineBreak);
    }
    Shrink(mapped_, WalkSteps(form_ == LineBreak::CrLf ? BlankCrSteps : BlankLfSteps, p, end, o));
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

void Cleaner::Assemble(std::string_view mapped, std::string& out) {
    // Letters are the bytes from 0x80 up; the rest is spaces and line breaks.
    auto isLetterByte = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const auto first = std::find_if(mapped.begin(), mapped.end(), isLetterByte);
    if (first == mapped.end()) return AddBlanks(mapped);
    const std::size_t from = static_cast<std::size_t>(first - mapped.begin());
    const std::size_t to = mapped.size() - static_cast<std::size_t>(std::find_if(mapped.rbegin(), mapped.rend(), isLetterByte) - mapped.rbegin());
    AddBlanks(mapped.substr(0, from));
    if (started_) WritePending(out);
    started_ = true;
    // Between the first and the last letter everything is written; each line break is
    // followed by what it leaves besides itself: LF after a CR, a space after an LF.
    const char lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    const char after = form_ == LineBreak::CrLf ? '\n' : ' ';
    std::string_view body = mapped.substr(from, to - from);
    for (;;) {
        const std::size_t at = body.find(lineBreak);
        if (at == std::string_view::npos) break;
        out.append(body.data(), at + 1);
        out.push_back(after);
        body.remove_prefix(at + 1);
    }
    out.append(body);
    AddBlanks(mapped.substr(to));
}

void Cleaner::Finish(std::string& /*out*/) { DropPending(); }  // blanks after the last letter

void Pipeline::Add(std::unique_ptr<TextStage> stage) {
    const std::size_t next = stages_.size() + 1;
    stage->SetOverflow([this, next](std::string& out) {
        Run(next, out, false);
        out.clear();
    });
    stages_.push_back(std::move(stage));
    buffers_.emplace_back();
}

void Pipeline::Run(std::size_t first, std::string_view text, bool finish) {
    for (std::size_t i = first; i < stages_.size(); ++i) {
        std::string& out = buffers_[i];
        out.clear();
        stages_[i]->Feed(text, out);
        if (finish) stages_[i]->Finish(out);
        text = out;
    }
    sink_(text);
}

}  // namespace velmora
