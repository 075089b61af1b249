#include "text_stages.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "letters.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmora {

namespace {

using Byte = unsigned char;

inline bool IsContinuation(Byte b) { return (b & 0xC0) == 0x80; }

// The second byte of the capital of the table letter at `p` (its first byte is always 0xCE),
// or 0 when no table letter starts at `p`; `length` receives the letter's length.
inline Byte CapitalAt(const Byte* p, const Byte* end, int& length) {
    const auto& tables = letters_detail::TheByteTables;
    const Byte b = *p;
    if ((b & 0xFE) == 0xCE && end - p >= 2 && IsContinuation(p[1])) {
        length = 2;
        return tables.twoByte[((b & 1) << 6) | (p[1] & 0x3F)];
    }
    if (b == 0xE1 && end - p >= 3 && (p[1] & 0xFC) == 0xBC && IsContinuation(p[2])) {
        length = 3;
        return tables.threeByte[((p[1] & 3) << 6) | (p[2] & 0x3F)];
    }
    return 0;
}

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

// Convert goes byte by byte through a table, with no branches and no step waiting for the
// one before. What a byte turns into depends on the byte and on what the one or two bytes
// before it left unwritten, held until it is known whether they begin a table letter:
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

// For each held state and byte: up to three bytes to write, and their count in the top byte.
constexpr std::array<std::uint32_t, 8 * 256> BuildConvertSteps() {
    std::array<std::uint32_t, 8 * 256> steps{};
    const auto& tables = letters_detail::TheByteTables;
    for (unsigned held = 0; held < 8; ++held) {
        for (unsigned b = 0; b < 256; ++b) {
            Byte written[3] = {};
            unsigned count = 0;
            auto write = [&](unsigned byte) { written[count++] = static_cast<Byte>(byte); };
            const bool continuation = (b & 0xC0) == 0x80;
            // A byte that ends no letter: written unless it is held itself.
            auto plain = [&] {
                if (b != 0xCE && b != 0xCF && b != 0xE1) write(b);
            };
            if (held == Nothing) {
                plain();
            } else if (held == HeldCE || held == HeldCF) {
                const unsigned lead = held == HeldCE ? 0xCE : 0xCF;
                const Byte capital = tables.twoByte[((lead & 1) << 6) | (b & 0x3F)];
                if (continuation && capital) {
                    write(0xCE), write(capital);
                } else if (continuation) {
                    write(lead), write(b);
                } else {
                    write(lead), plain();
                }
            } else if (held == HeldE1) {
                if ((b & 0xFC) != 0xBC) write(0xE1), plain();
            } else {
                const unsigned second = 0xBC + (held - HeldE1BC);
                const Byte capital = tables.threeByte[((second & 3) << 6) | (b & 0x3F)];
                if (continuation && capital) {
                    write(0xCE), write(capital);
                } else if (continuation) {
                    write(0xE1), write(second), write(b);
                } else {
                    write(0xE1), write(second), plain();
                }
            }
            steps[held * 256 + b] = written[0] | written[1] << 8 | written[2] << 16 | count << 24;
        }
    }
    return steps;
}

constexpr std::array<std::uint32_t, 8 * 256> ConvertSteps = BuildConvertSteps();

}  // namespace

void LetterConverter::Feed(std::string_view piece, std::string& out) {
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    Byte* o = Grow(out, piece.size() + 4);  // a step stores four bytes and keeps what it needs
    Byte beforeLast = 0, last = 0;
    while (p < end) {
#if defined(__SSE2__)
        // Runs of ASCII with nothing held are copied as they are.
        if (HeldAfter(beforeLast, last) == Nothing && end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(bytes) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
                o += 16;
                p += 16;
                beforeLast = last = 0;
                continue;
            }
        }
#endif
        const Byte* const stop = std::min(end, p + 16);
        for (; p < stop; ++p) {
            const std::uint32_t step = ConvertSteps[HeldAfter(beforeLast, last) * 256 + *p];
            std::memcpy(o, &step, 4);  // little-endian: the bytes to write come first
            o += step >> 24;
            beforeLast = last;
            last = *p;
        }
    }
    // A piece ends on a character boundary, so nothing is held here unless the text is not
    // UTF-8: then the held bytes are written as they came.
    switch (const unsigned held = HeldAfter(beforeLast, last)) {
        case Nothing: break;
        case HeldCE: case HeldCF: case HeldE1: *o++ = last; break;
        default: *o++ = 0xE1, *o++ = static_cast<Byte>(0xBC + (held - HeldE1BC)); break;
    }
    Shrink(out, o);
}

void SpaceCollapser::Feed(std::string_view piece, std::string& out) {
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    Byte* o = Grow(out, piece.size());
    bool afterSpace = afterSpace_;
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

std::uint64_t TakeNumber(const char*& p) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= std::uint64_t{b & 0x7Fu} << shift;
        if (b < 0x80) return n;
    }
}

}  // namespace

void Cleaner::AddLineBreak() {
    if (pendingLines_.count && pendingLines_.spaces == pendingSpaces_) {
        ++pendingLines_.count;
    } else {
        if (pendingLines_.count) {
            PutNumber(pendingLines_.spaces, pendingRecords_);
            PutNumber(pendingLines_.count, pendingRecords_);
        }
        pendingLines_ = {pendingSpaces_, 1};
    }
    pendingSpaces_ = 0;
}

std::uint64_t Cleaner::PendingBytes() const {
    const std::uint64_t lineBreak = form_ == LineBreak::CrLf ? 2 : 1;
    return pendingLines_.count * (pendingLines_.spaces + lineBreak) + pendingSpaces_;
}

unsigned char* Cleaner::WritePendingLines(unsigned char* o) {
    for (std::uint64_t n = 0; n < pendingLines_.count; ++n) {
        std::memset(o, ' ', pendingLines_.spaces);
        o += pendingLines_.spaces;
        if (form_ == LineBreak::CrLf) *o++ = '\r';
        *o++ = '\n';
    }
    std::memset(o, ' ', pendingSpaces_);
    o += pendingSpaces_;
    DropPending();
    return o;
}

void Cleaner::WriteSpaces(std::uint64_t count, std::string& out) {
    while (count) {
        const std::size_t now = static_cast<std::size_t>(std::min<std::uint64_t>(count, HandOnSize));
        out.append(now, ' ');
        count -= now;
        if (out.size() >= HandOnSize && overflow_) overflow_(out);
    }
}

void Cleaner::WritePending(std::string& out) {
    const std::string_view lineBreak = form_ == LineBreak::CrLf ? "\r\n" : "\n";
    auto writeLines = [&](const Lines& lines) {
        for (std::uint64_t n = 0; n < lines.count; ++n) {
            WriteSpaces(lines.spaces, out);
            out.append(lineBreak);
            if (out.size() >= HandOnSize && overflow_) overflow_(out);
        }
    };
    for (const char* p = pendingRecords_.data(); p < pendingRecords_.data() + pendingRecords_.size();) {
        Lines lines;
        lines.spaces = TakeNumber(p);
        lines.count = TakeNumber(p);
        writeLines(lines);
    }
    writeLines(pendingLines_);
    WriteSpaces(pendingSpaces_, out);
    DropPending();
}

void Cleaner::DropPending() {
    pendingRecords_.clear();
    pendingLines_ = {};
    pendingSpaces_ = 0;
}

void Cleaner::Feed(std::string_view piece, std::string& out) {
    // Letters and the spaces written between them take no more bytes than they came from,
    // but for up to Slack / 2 spaces carried over from the last piece; longer runs and line
    // breaks are written through WritePending, which makes room of its own.
    constexpr std::size_t Slack = 32;
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    const Byte lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    Byte* o = Grow(out, piece.size() + Slack);
    while (p < end) {
        int length;
        if (CapitalAt(p, end, length)) {
            if (pendingLines_.count == 0 && pendingSpaces_ <= Slack / 2) {
                std::memset(o, ' ', pendingSpaces_);
                o += pendingSpaces_;
                pendingSpaces_ = 0;
            } else if (pendingRecords_.empty() && PendingBytes() <= HandOnSize) {
                // Lines of blanks, as between two paragraphs: written in place.
                const std::size_t used = static_cast<std::size_t>(o - reinterpret_cast<Byte*>(out.data()));
                Grow(out, static_cast<std::size_t>(PendingBytes()));
                o = WritePendingLines(reinterpret_cast<Byte*>(out.data()) + used);
            } else {
                // A long run: written and handed on in pieces.
                Shrink(out, o);
                WritePending(out);
                o = Grow(out, static_cast<std::size_t>(end - p) + Slack);
            }
            started_ = true;
            std::memcpy(o, p, static_cast<std::size_t>(length));
            o += length;
            p += length;
            continue;
        }
        const Byte b = *p;
        do ++p;
        while (p < end && IsContinuation(*p));
        if (!started_) continue;  // blanks before the first letter are dropped
        if (b == lineBreak) {
            AddLineBreak();
            if (form_ == LineBreak::Lf) ++pendingSpaces_;
        } else {
            ++pendingSpaces_;
        }
    }
    Shrink(out, o);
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
