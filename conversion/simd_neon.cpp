// The NEON kernels: Convert, Clean's first half and Spaces, 64 bytes at a time in four
// vectors of 16, as the AVX-512 kernels do it (simd_avx512.cpp): masks of 64 bits say what
// each byte is, table lookups of 64 bytes find the capitals, and a table of byte shuffles
// compresses what is kept.
#include <arm_neon.h>

#include <cstdint>

#include "simd_neon.h"

namespace velmora::simd {

namespace {

using Mask = std::uint64_t;
using walk::Before;

struct V {
    uint8x16_t q[4];
};

inline V Load(const Byte* p) { return {{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}}; }

inline void Store(Byte* o, const V& v) {
    for (int i = 0; i < 4; ++i) vst1q_u8(o + 16 * i, v.q[i]);
}

template <typename F>
inline V Each(const V& a, F f) {
    return {{f(a.q[0]), f(a.q[1]), f(a.q[2]), f(a.q[3])}};
}

template <typename F>
inline V Each(const V& a, const V& b, F f) {
    return {{f(a.q[0], b.q[0]), f(a.q[1], b.q[1]), f(a.q[2], b.q[2]), f(a.q[3], b.q[3])}};
}

// Bytes of 0xFF or 0 as a mask of 64 bits.
inline Mask ToMask(const V& v) {
    const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const V w = Each(v, [&](uint8x16_t x) { return vandq_u8(x, weights); });
    uint8x16_t sum = vpaddq_u8(vpaddq_u8(w.q[0], w.q[1]), vpaddq_u8(w.q[2], w.q[3]));
    sum = vpaddq_u8(sum, sum);
    return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}

inline Mask Equal(const V& in, Byte b) { return ToMask(Each(in, [b](uint8x16_t x) { return vceqq_u8(x, vdupq_n_u8(b)); })); }

inline V WithinV(const V& in, Byte low, Byte high) {
    return Each(in, [=](uint8x16_t x) { return vcleq_u8(vsubq_u8(x, vdupq_n_u8(low)), vdupq_n_u8(static_cast<Byte>(high - low))); });
}

inline Mask Within(const V& in, Byte low, Byte high) { return ToMask(WithinV(in, low, high)); }

// Byte i - N of the block at i (zero before the block).
template <int N>
inline V Back(const V& in) {
    const uint8x16_t zero = vdupq_n_u8(0);
    return {{vextq_u8(zero, in.q[0], 16 - N), vextq_u8(in.q[0], in.q[1], 16 - N), vextq_u8(in.q[1], in.q[2], 16 - N),
             vextq_u8(in.q[2], in.q[3], 16 - N)}};
}

inline V Expand(Mask mask) {
    V v;
    const uint8x16_t bits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    for (int i = 0; i < 4; ++i) {
        const std::uint16_t m = static_cast<std::uint16_t>(mask >> (16 * i));
        const uint8x16_t spread = vcombine_u8(vdup_n_u8(static_cast<Byte>(m)), vdup_n_u8(static_cast<Byte>(m >> 8)));
        v.q[i] = vtstq_u8(spread, bits);
    }
    return v;
}

inline V Blend(const V& a, const V& b, const V& mask) {
    return {{vbslq_u8(mask.q[0], b.q[0], a.q[0]), vbslq_u8(mask.q[1], b.q[1], a.q[1]), vbslq_u8(mask.q[2], b.q[2], a.q[2]),
             vbslq_u8(mask.q[3], b.q[3], a.q[3])}};
}

inline V Set(Byte b) {
    const uint8x16_t x = vdupq_n_u8(b);
    return {{x, x, x, x}};
}

struct CompressTable {
    std::uint64_t places[256];
};

constexpr CompressTable BuildCompressTable() {
    CompressTable table{};
    for (int m = 0; m < 256; ++m) {
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            if (m & (1 << i)) table.places[m] |= std::uint64_t(i) << (8 * n++);
        }
    }
    return table;
}

constexpr CompressTable Compressing = BuildCompressTable();

// Writes the bytes of `v` that `keep` keeps to `o`, in order; writes up to 8 bytes past them.
inline Byte* Compress(const V& v, Mask keep, Byte* o) {
    for (int i = 0; i < 4; ++i) {
        const unsigned low = (keep >> (16 * i)) & 0xFF, high = (keep >> (16 * i + 8)) & 0xFF;
        vst1_u8(o, vtbl1_u8(vget_low_u8(v.q[i]), vcreate_u8(Compressing.places[low])));
        o += __builtin_popcount(low);
        vst1_u8(o, vtbl1_u8(vget_high_u8(v.q[i]), vcreate_u8(Compressing.places[high])));
        o += __builtin_popcount(high);
    }
    return o;
}

struct Tables {
    uint8x16x4_t two[2], three[4];  // 64 entries each
};

Tables LoadTables(const Byte* twoByte, const Byte* threeByte) {
    Tables t;
    for (int i = 0; i < 2; ++i) t.two[i] = vld1q_u8_x4(twoByte + 64 * i);
    for (int i = 0; i < 4; ++i) t.three[i] = vld1q_u8_x4(threeByte + 64 * i);
    return t;
}

// A lookup of 64 * N entries: an index out of a part's range finds 0 there.
template <int N>
inline uint8x16_t Lookup(const uint8x16x4_t (&parts)[N], uint8x16_t index) {
    uint8x16_t found = vqtbl4q_u8(parts[0], index);
    for (int i = 1; i < N; ++i) found = vorrq_u8(found, vqtbl4q_u8(parts[i], vsubq_u8(index, vdupq_n_u8(64 * i))));
    return found;
}

struct Block {
    Mask starts, ends, letters, shrink, marks, hard, take;
    V capital;
    int taken;
};

inline int Taken(const Byte* p) {
    const Byte last = p[63], second = p[62], third = p[61];
    return last >= 0xC0 ? 63 : second >= 0xE0 ? 62 : third >= 0xF0 ? 61 : 64;
}

[[gnu::always_inline]] inline Block Look(const Tables& t, const V& in, int taken) {
    Block k;
    const V prev1 = Back<1>(in), prev2 = Back<2>(in);
    const V continuationV = WithinV(in, 0x80, 0xBF);
    const Mask continuation = ToMask(continuationV);
    k.starts = ~continuation;
    const V low6 = Each(in, [](uint8x16_t x) { return vandq_u8(x, vdupq_n_u8(0x3F)); });
    const Mask afterCE = Within(prev1, 0xCE, 0xCF);
    const Mask afterE1Bx = Equal(prev2, 0xE1) & Within(prev1, 0xBC, 0xBF);
    V capital2 = Set(0), capital3 = Set(0);
    Mask ends2 = 0, ends3 = 0;
    if (afterCE & continuation) {
        capital2 = Each(prev1, low6, [&](uint8x16_t p, uint8x16_t l) {
            return Lookup<2>(t.two, vorrq_u8(vshlq_n_u8(vandq_u8(p, vdupq_n_u8(1)), 6), l));
        });
        ends2 = afterCE & continuation & ~Equal(capital2, 0) & ~Mask{1};
    }
    if (afterE1Bx & continuation) {
        capital3 = Each(prev1, low6, [&](uint8x16_t p, uint8x16_t l) {
            return Lookup<4>(t.three, vorrq_u8(vshlq_n_u8(vandq_u8(p, vdupq_n_u8(3)), 6), l));
        });
        ends3 = afterE1Bx & continuation & ~Equal(capital3, 0) & ~Mask{3};
    }
    k.ends = ends2 | ends3;
    k.letters = ends2 | (ends2 >> 1) | ends3 | (ends3 >> 1) | (ends3 >> 2);
    k.shrink = ends3 >> 1;
    k.capital = Blend(capital2, capital3, Expand(ends3));

    const Mask markEnds = continuation & ~Mask{1} & (Equal(prev1, 0xCC) | (Equal(prev1, 0xCD) & Within(in, 0x80, 0xAF)));
    k.marks = markEnds | (markEnds >> 1);

    // As in the x86-64 kernels: leads up to D1, and E1 B8 … E1 BF and E2 80 … E2 82, are
    // taken whole; any other lead byte needs the plain walk.
    const Mask simpleLead = ~Within(in, 0xD2, 0xFF) & ~Within(in, 0xC0, 0xC1);
    const Mask simpleSecond = (Equal(prev1, 0xE1) & Within(in, 0xB8, 0xBF)) | (Equal(prev1, 0xE2) & Within(in, 0x80, 0x82));
    k.hard = k.starts & ~simpleLead & ~(simpleSecond >> 1);

    k.taken = taken;
    k.take = taken == 64 ? ~Mask{0} : (Mask{1} << taken) - 1;
    return k;
}

inline bool Ascii(const V& in) {
    return vmaxvq_u8(vorrq_u8(vorrq_u8(in.q[0], in.q[1]), vorrq_u8(in.q[2], in.q[3]))) < 0x80;
}

inline Mask Runs(Mask marks, Mask heads) { return ((marks + heads) ^ marks) & marks; }
inline Mask RunStarts(Mask marks) { return marks & ~(marks << 1); }
inline bool Bit(Mask mask, int i) { return (mask >> i) & 1; }

struct Folded {
    Mask cr, droppedLf;
};

inline Folded Fold(const V& in, bool afterCr) {
    const Mask cr = Equal(in, '\r');
    return {cr, Equal(in, '\n') & ((cr << 1) | Mask{afterCr})};
}

template <bool Folding>
Byte* ConvertBlocks(const Byte*& p, const Byte* end, Byte* o, const Tables& t, walk::ConvertState& state) {
    bool after = state.afterLetter, afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        if (Ascii(in)) {
            if (f.cr | f.droppedLf) {
                o = Compress(Blend(in, Set('\n'), Expand(f.cr)), ~f.droppedLf, o);
            } else {
                Store(o, in);
                o += 64;
            }
            p += 64;
            after = false, afterCr = Bit(f.cr, 63);
            continue;
        }
        const Block k = Look(t, in, Taken(p));
        if (k.hard & k.take) {
            walk::ConvertState walked{after, afterCr};
            o = walk::Convert(p, p + k.taken, o, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            after = walked.afterLetter, afterCr = walked.afterCr;
            p += k.taken;
            continue;
        }
        const Mask dropped = k.marks ? Runs(k.marks, RunStarts(k.marks) & ((k.ends << 1) | Mask{after})) : 0;
        V out = Blend(in, k.capital, Expand(k.ends));
        out = Blend(out, Set(0xCE), Expand(k.letters & ~k.ends & ~k.shrink));
        if (Folding && f.cr) out = Blend(out, Set('\n'), Expand(f.cr));
        o = Compress(out, ~k.shrink & ~dropped & ~f.droppedLf & k.take, o);
        after = Bit(k.ends | dropped, k.taken - 1), afterCr = Bit(f.cr, k.taken - 1);
        p += k.taken;
    }
    state = {after, afterCr};
    return o;
}

template <bool Folding>
Byte* MapBlanksBlocks(const Byte*& p, const Byte* end, Byte* o, const Tables& t, Byte lineBreak,
                      walk::CleanState& state) {
    const bool crBreaks = lineBreak == '\r';
    Before b = state.before;
    bool afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask isBreak = Equal(in, lineBreak) | f.cr;
        const V blanks = Blend(Set(' '), Set(lineBreak), Expand(isBreak));
        if (Ascii(in)) {
            if (f.droppedLf) {
                o = Compress(blanks, ~f.droppedLf, o);
            } else {
                Store(o, blanks);
                o += 64;
            }
            p += 64;
            b = Bit(isBreak, 63) && crBreaks ? Before::Nothing : Before::Blank;
            afterCr = Bit(f.cr, 63);
            continue;
        }
        const Block k = Look(t, in, Taken(p));
        if (k.hard & k.take) {
            walk::CleanState walked{b, afterCr};
            o = walk::MapBlanks(p, p + k.taken, o, lineBreak, walked, Folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre);
            b = walked.before, afterCr = walked.afterCr;
            p += k.taken;
            continue;
        }
        Mask withLetter = 0, spaced = 0;
        if (k.marks) {
            const Mask runStarts = RunStarts(k.marks);
            withLetter = Runs(k.marks, runStarts & ((k.ends << 1) | Mask{b == Before::Letter}));
            spaced = runStarts & (((crBreaks ? isBreak : 0) << 1) | Mask{b == Before::Nothing});
        }
        const Mask stays = k.letters | withLetter;
        o = Compress(Blend(blanks, in, Expand(stays)), (stays | (k.starts & ~k.marks) | spaced) & ~f.droppedLf & k.take, o);
        const int last = k.taken - 1;
        b = Bit(stays, last) ? Before::Letter : Bit(isBreak, last) && crBreaks ? Before::Nothing : Before::Blank;
        afterCr = Bit(f.cr, last);
        p += k.taken;
    }
    state = {b, afterCr};
    return o;
}

template <bool Folding>
Byte* CollapseSpacesBlocks(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state) {
    bool afterSpace = state.afterSpace, afterCr = state.afterCr;
    while (end - p >= 64) {
        const V in = Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask space = Equal(in, ' ');
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace})) & ~f.droppedLf;
        const V out = Folding && f.cr ? Blend(in, Set('\n'), Expand(f.cr)) : in;
        if (~keep) {
            o = Compress(out, keep, o);
        } else {
            Store(o, out);
            o += 64;
        }
        afterSpace = space >> 63, afterCr = Bit(f.cr, 63);
        p += 64;
    }
    state = {afterSpace, afterCr};
    return o;
}

}  // namespace

Byte* ConvertNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                  walk::ConvertState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? ConvertBlocks<true>(p, end, o, t, state) : ConvertBlocks<false>(p, end, o, t, state);
}

Byte* MapBlanksNeon(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,
                    Byte lineBreak, walk::CleanState& state, walk::Breaks breaks) {
    const Tables t = LoadTables(twoByte, threeByte);
    return breaks == walk::Breaks::Fold ? MapBlanksBlocks<true>(p, end, o, t, '\n', state)
                                        : MapBlanksBlocks<false>(p, end, o, t, lineBreak, state);
}

Byte* CollapseSpacesNeon(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, walk::Breaks breaks) {
    return breaks == walk::Breaks::Fold ? CollapseSpacesBlocks<true>(p, end, o, state)
                                        : CollapseSpacesBlocks<false>(p, end, o, state);
}

}  // namespace velmora::simd
