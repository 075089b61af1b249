// The NEON kernels: Convert, Clean's first half and Spaces, 64 bytes at a time in four
// vectors of 16, by the loops all kernels share (block_loops.h): masks of 64 bits say what
// each byte is, table lookups of 64 bytes find the capitals, and a table of byte shuffles
// compresses what is kept.
#include <arm_neon.h>

#include <cstdint>

#include "conversion/loops/neon_kernels.h"
#include "conversion/loops/three_byte_rows.h"

namespace velmora::simd {

namespace {

#include "conversion/loops/block_masks.h"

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

inline Mask Equal(const V& in, Byte b) {
    return ToMask(Each(in, [b](uint8x16_t x) { return vceqq_u8(x, vdupq_n_u8(b)); }));
}

inline V WithinV(const V& in, Byte low, Byte high) {
    return Each(in, [=](uint8x16_t x) {
        return vcleq_u8(vsubq_u8(x, vdupq_n_u8(low)), vdupq_n_u8(static_cast<Byte>(high - low)));
    });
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
    return {{vbslq_u8(mask.q[0], b.q[0], a.q[0]), vbslq_u8(mask.q[1], b.q[1], a.q[1]),
             vbslq_u8(mask.q[2], b.q[2], a.q[2]), vbslq_u8(mask.q[3], b.q[3], a.q[3])}};
}

inline V Set(Byte b) {
    const uint8x16_t x = vdupq_n_u8(b);
    return {{x, x, x, x}};
}

// A lookup of 64 * N entries: an index out of a part's range finds 0 there.
template <int N>
inline uint8x16_t Lookup(const uint8x16x4_t (&parts)[N], uint8x16_t index) {
    uint8x16_t found = vqtbl4q_u8(parts[0], index);
    for (int i = 1; i < N; ++i) found = vorrq_u8(found, vqtbl4q_u8(parts[i], vsubq_u8(index, vdupq_n_u8(64 * i))));
    return found;
}

struct Isa {
    using V = simd::V;

    struct Tables {
        uint8x16x4_t two[2], three[4];  // 64 entries each
        uint8x16_t rowLead;             // the classes of three_byte_rows.h, by a lead's low half
        uint8x16x4_t rowSecond;         // and by a second byte's low six bits
    };

    struct Look {
        Mask continuation, leads, threeLeads, overlong, marks, hard;
        Mask ends2, ends3;  // the last byte of a two-byte and of a three-byte letter
        V capital;          // at the last byte of each letter: its capital's second byte
    };

    static Tables LoadTables(const Byte* twoByte, const Byte* threeByte) {
        Tables t;
        for (int i = 0; i < 2; ++i) t.two[i] = vld1q_u8_x4(twoByte + 64 * i);
        for (int i = 0; i < 4; ++i) t.three[i] = vld1q_u8_x4(threeByte + 64 * i);
        t.rowLead = vld1q_u8(rows::TheClasses.lead);
        t.rowSecond = vld1q_u8_x4(rows::TheClasses.second);
        return t;
    }

    static V Load(const Byte* p) { return simd::Load(p); }
    static bool Ascii(const V& in) {
        return vmaxvq_u8(vorrq_u8(vorrq_u8(in.q[0], in.q[1]), vorrq_u8(in.q[2], in.q[3]))) < 0x80;
    }

    static Mask Equal(const V& in, const V& b) {
        return ToMask(Each(in, b, [](uint8x16_t x, uint8x16_t y) { return vceqq_u8(x, y); }));
    }
    static Mask Equal(const V& in, Byte b) { return simd::Equal(in, b); }
    static V Where(Mask mask, const V& yes, const V& no) { return Blend(no, yes, Expand(mask)); }
    static V WhereEqual(const V& in, const V& b, const V& yes, const V& no) {
        return Blend(no, yes, Each(in, b, [](uint8x16_t x, uint8x16_t y) { return vceqq_u8(x, y); }));
    }
    // A constant that the compiler cannot make again at each use.
    static V Constant(Byte b) {
        V v = simd::Set(b);
        for (uint8x16_t& q : v.q) asm("" : "+w"(q));
        return v;
    }

    // The kept bytes eight at a time, each eight by a table lookup of their places.
    static constexpr bool CompressesBytes = false;
    static Byte* WriteWhole(const V& v, Byte* o) {
        Store(o, v);
        return o + 64;
    }
    static Byte* Write(const V& v, Mask keep, Byte* o) {
        if (keep == ~Mask{0}) {
            Store(o, v);
            return o + 64;
        }
        for (int i = 0; i < 4; ++i) {
            const unsigned low = (keep >> (16 * i)) & 0xFF, high = (keep >> (16 * i + 8)) & 0xFF;
            vst1_u8(o, vtbl1_u8(vget_low_u8(v.q[i]), vcreate_u8(Compressing.places[low])));
            o += __builtin_popcount(low);
            vst1_u8(o, vtbl1_u8(vget_high_u8(v.q[i]), vcreate_u8(Compressing.places[high])));
            o += __builtin_popcount(high);
        }
        return o;
    }

    [[gnu::always_inline]] static Look LookAt(const Tables& t, const V& in, const Byte*) {
        Look k;
        const V prev1 = Back<1>(in), prev2 = Back<2>(in);
        k.continuation = ToMask(WithinV(in, 0x80, 0xBF));
        k.leads = Within(in, 0xC0, 0xFF);
        k.overlong = 0;  // C0 and C1 are left to the walk (see `hard`)
        const V low6 = Each(in, [](uint8x16_t x) { return vandq_u8(x, vdupq_n_u8(0x3F)); });
        const Mask afterCE = Within(prev1, 0xCE, 0xCF);
        const Mask afterE1Bx = Equal(prev2, 0xE1) & Within(prev1, 0xBC, 0xBF);
        V capital2 = Set(0), capital3 = Set(0);
        k.ends2 = k.ends3 = 0;
        if (afterCE & k.continuation) {
            capital2 = Each(prev1, low6, [&](uint8x16_t p, uint8x16_t l) {
                return Lookup<2>(t.two, vorrq_u8(vshlq_n_u8(vandq_u8(p, vdupq_n_u8(1)), 6), l));
            });
            k.ends2 = afterCE & k.continuation & ~Equal(capital2, 0) & ~Mask{1};
        }
        if (afterE1Bx & k.continuation) {
            capital3 = Each(prev1, low6, [&](uint8x16_t p, uint8x16_t l) {
                return Lookup<4>(t.three, vorrq_u8(vshlq_n_u8(vandq_u8(p, vdupq_n_u8(3)), 6), l));
            });
            k.ends3 = afterE1Bx & k.continuation & ~Equal(capital3, 0) & ~Mask{3};
        }
        k.capital = Blend(capital2, capital3, Expand(k.ends3));

        // U+0300 … U+036F: CC 80 … CC BF and CD 80 … CD AF.
        const Mask markEnds =
            k.continuation & ~Mask{1} & (Equal(prev1, 0xCC) | (Equal(prev1, 0xCD) & Within(in, 0x80, 0xAF)));
        k.marks = markEnds | (markEnds >> 1);

        // As in the x86-64 kernels: leads up to D1, and every three-byte character but those of
        // the rows of three_byte_rows.h (looked up by the classes of the lead's low half and of
        // the second byte's low six bits), are taken whole; any other lead byte needs the
        // walk, and so do C0 and C1.
        k.threeLeads = Within(in, 0xD2, 0xFF);
        const Mask three = Within(in, 0xE0, 0xEF);
        Mask rows = 0;
        if (three) {
            rows = (three << 1) & ToMask(Each(prev1, in, [&](uint8x16_t lead, uint8x16_t x) {
                       const uint8x16_t classes = vandq_u8(vqtbl1q_u8(t.rowLead, vandq_u8(lead, vdupq_n_u8(0x0F))),
                                                           vqtbl4q_u8(t.rowSecond, vandq_u8(x, vdupq_n_u8(0x3F))));
                       return vtstq_u8(classes, classes);
                   }));
        }
        k.hard = (k.threeLeads & ~three) | Within(in, 0xC0, 0xC1) | (rows >> 1);
        return k;
    }

    static BlockLetters LettersOf(const Look& k) {
        return {k.ends2 | k.ends3, k.ends2 | (k.ends2 >> 1) | k.ends3 | (k.ends3 >> 1) | (k.ends3 >> 2), k.ends3 >> 1};
    }

    static BlockLetters Capitals(const Tables&, const Look& k, const V& in, const Byte*, V& out) {
        const BlockLetters l = LettersOf(k);
        out = Blend(Blend(in, k.capital, Expand(l.ends)), Set(0xCE), Expand(l.letters & ~l.ends & ~l.shrink));
        return l;
    }

    static BlockLetters Keep(const Tables&, const Look& k, const V& in, const Byte*, V& out) {
        const BlockLetters l = LettersOf(k);
        out = Blend(out, in, Expand(l.letters));
        return l;
    }
};

#include "conversion/loops/block_loops.h"

}  // namespace

VELMORA_KERNELS(Neon)

}  // namespace velmora::simd
