#include "text_stages.h"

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
    if (afterCr_ && p < end && *p == '\n') ++p;  // the LF of a CR LF split between two pieces
    if (p < end) afterCr_ = false;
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

void LetterConverter::Feed(std::string_view piece, std::string& out) {
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    Byte* const first = Grow(out, piece.size());
    Byte* o = first;
    while (p < end) {
        if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
        int length;
        if (const Byte capital = CapitalAt(p, end, length)) {
            o[0] = 0xCE;
            o[1] = capital;
            o += 2;
            p += length;
        } else {
            *o++ = *p++;  // any other byte is copied as it stands
        }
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

void Cleaner::AddSpaces(std::uint64_t count) { pendingSpaces_ += count; }

void Cleaner::AddLineBreak() {
    if (!pendingLines_.empty() && pendingLines_.back().spaces == pendingSpaces_) {
        ++pendingLines_.back().count;
    } else {
        pendingLines_.push_back({pendingSpaces_, 1});
    }
    pendingSpaces_ = 0;
}

std::uint64_t Cleaner::PendingBytes() const {
    const std::uint64_t lineBreak = form_ == LineBreak::CrLf ? 2 : 1;
    std::uint64_t bytes = pendingSpaces_;
    for (const Lines& lines : pendingLines_) bytes += lines.count * (lines.spaces + lineBreak);
    return bytes;
}

unsigned char* Cleaner::WritePending(unsigned char* o) {
    for (const Lines& lines : pendingLines_) {
        for (std::uint64_t n = 0; n < lines.count; ++n) {
            std::memset(o, ' ', lines.spaces);
            o += lines.spaces;
            if (form_ == LineBreak::CrLf) *o++ = '\r';
            *o++ = '\n';
        }
    }
    std::memset(o, ' ', pendingSpaces_);
    o += pendingSpaces_;
    pendingLines_.clear();
    pendingSpaces_ = 0;
    return o;
}

void Cleaner::Feed(std::string_view piece, std::string& out) {
    // Letters and the spaces written between them take no more bytes than they came from,
    // but for up to Slack / 2 spaces carried over from the last piece; for longer runs and
    // line breaks the room grows by what they take.
    constexpr std::size_t Slack = 32;
    const Byte* p = reinterpret_cast<const Byte*>(piece.data());
    const Byte* const end = p + piece.size();
    const Byte lineBreak = form_ == LineBreak::CrLf ? '\r' : '\n';
    Byte* o = Grow(out, piece.size() + Slack);
    while (p < end) {
        int length;
        if (CapitalAt(p, end, length)) {
            if (pendingLines_.empty() && pendingSpaces_ <= Slack / 2) {
                std::memset(o, ' ', pendingSpaces_);
                o += pendingSpaces_;
                pendingSpaces_ = 0;
            } else {
                const std::size_t used = static_cast<std::size_t>(o - reinterpret_cast<Byte*>(out.data()));
                Grow(out, PendingBytes());
                o = WritePending(reinterpret_cast<Byte*>(out.data()) + used);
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
            if (form_ == LineBreak::Lf) AddSpaces(1);
        } else {
            AddSpaces(1);
        }
    }
    Shrink(out, o);
}

void Cleaner::Finish(std::string& /*out*/) {
    pendingLines_.clear();  // blanks after the last letter are dropped
    pendingSpaces_ = 0;
}

std::string_view Pipeline::Run(std::string_view piece, bool finish) {
    std::string_view text = piece;
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        std::string& out = buffers_[i % 2];
        out.clear();
        stages_[i]->Feed(text, out);
        if (finish) stages_[i]->Finish(out);
        text = out;
    }
    return text;
}

std::string_view Pipeline::Feed(std::string_view piece) { return Run(piece, false); }

std::string_view Pipeline::Finish() { return Run({}, true); }

}  // namespace velmora
