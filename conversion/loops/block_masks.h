// What the vector kernels of every instruction set share about a block of 64 bytes: each
// kernel's file includes this inside its own unnamed namespace (so that nothing here, compiled
// for that instruction set, is shared with another file), then defines its `Isa` and includes
// block_loops.h.

// Bit i for byte i of a block.
using Mask = std::uint64_t;

// The letters of a block.
struct BlockLetters {
    Mask ends;     // the last byte of each
    Mask letters;  // every byte of each
    Mask shrink;   // a byte of each three-byte letter, which its capital does without
};

inline bool Bit(Mask mask, int i) { return (mask >> i) & 1; }

// The first `count` bytes of a block, 1 to 64 (those of the characters that start before byte
// `count`); without a branch.
inline Mask FirstBytes(int count) { return ~Mask{0} >> (64 - count); }

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);  // (BytesToTake)

// How many bytes of the block at `p` to take: all but a character cut at its end. Worked out
// from the last bytes alone, apart from the vector work, so that the next block's address
// is known early; without a branch, since where Greek cuts a block is anyone's guess. (On bytes
// that are not UTF-8 it still takes 61 at least.)
inline int BytesToTake(const Byte* p) {
    // By a lead byte at 63, a lead of three or four bytes at 62, one of four at 61 (the first
    // of them that holds): 63, 62, 61, else 64. The four last bytes as one word (the vector
    // kernels run little-endian), in which each of bytes 61 to 63 is zero where it is such a
    // lead (it has every bit of `Leads` set), and byte 60 is never zero.
    std::uint32_t word;
    __builtin_memcpy(&word, p + 60, sizeof word);
    constexpr std::uint32_t Leads = 0xC0E0F000;
    const std::uint32_t x = ((word & Leads) ^ Leads) | 0xFF;
    // Bit 7 of each byte that is zero (and of no other: a byte above a zero one, which the
    // subtraction takes one more from, is a multiple of 16), and of byte 60.
    const std::uint32_t zero = ((x - 0x01010101) & ~x & 0x80808080) | 0x80;
    // The highest: 0 for byte 63, 8 for 62, 16 for 61, 24 for none of them.
    constexpr std::uint32_t Taken = 63 | 62 << 8 | 61 << 16 | 64 << 24;
    return static_cast<int>((Taken >> __builtin_clz(zero)) & 0xFF);
}

// The lowest bit of `leads` (lead bytes from D2 up, or C0 or C1, of the block at `p`, none at
// byte 63) if the walk must take the character it leads (rows::TheLeadRows), else nothing;
// nothing for no bits.
// Reads no byte past the block.
inline Mask LeadsForTheWalk(const Byte* p, Mask leads) {
    const int i = __builtin_ctzll(leads | Mask{1} << 62);
    return (Mask{(rows::TheLeadRows.walk[p[i]] >> (p[i + 1] & 0x3F)) & 1} << i) & leads;
}

// The marks of the runs that `heads` begin: runs of mark bytes, each begun by a bit of `heads`
// on its first byte, filled to their ends.
inline Mask Runs(Mask marks, Mask heads) { return ((marks + heads) ^ marks) & marks; }

// The first byte of each run of mark bytes.
inline Mask RunStarts(Mask marks) { return marks & ~(marks << 1); }

// Where the vector unit has no byte compress: for each of the 256 ways to keep bytes of eight,
// the places of the kept ones, in order.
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
