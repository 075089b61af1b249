// The block loops of the vector kernels, the same on every instruction set: each kernel's file
// includes this inside its own unnamed namespace (so that nothing here, compiled for that
// instruction set, is shared with another file), after block_masks.h and a struct `Isa` that
// knows the vector unit:
//
//   using V;                                   64 bytes
//   struct Tables;                              the letter tables, ready to use
//   struct Look { Mask continuation, leads, threeLeads, overlong, marks, hard; … };
//   static V Load(const Byte*);
//   static bool Ascii(const V&);
//   static Mask Equal(const V&, const V&);      the bytes equal to those of a Constant
//   static V Where(Mask, const V& yes, const V& no);
//   static V WhereEqual(const V& in, const V& b, const V& yes, const V& no);
//                                               yes where in's bytes equal b's, else no (without
//                                               a mask to spread into bytes: cheaper than Where
//                                               where the vector unit has no masks)
//   static V Constant(Byte);                    every byte `b`, made where the compiler
//                                               cannot make it again at each use
//   static Byte* Write(const V&, Mask keep, Byte* o);   the kept bytes, in order, to o; returns
//                                                       their end; may write 64 bytes past o
//   static Byte* WriteWhole(const V&, Byte* o);         all 64 bytes, as Write with every one kept
//   static constexpr bool CompressesBytes;              whether the vector unit has a byte compress
//   static Look LookAt(const Tables&, const V& in, const Byte* p);   (in: the block at p)
//   static BlockLetters Capitals(const Tables&, const Look&, const V& in, const Byte* p, V& out);
//       out = in with each table letter as 0xCE and the capital's second byte, in its last
//       two bytes or in its first and last (`shrink` says which byte of a three-byte letter goes)
//   static BlockLetters Keep(const Tables&, const Look&, const V& in, const Byte* p, V& out);
//       out (the blanks) with each table letter's bytes taken from in
//
// `leads` holds the lead bytes (C0 and up); `threeLeads` those from D2 up (in a block the
// walk need not look at, the E1s and E2s that lead three-byte characters), and maybe C0 and
// C1; `overlong` the bytes C0 and C1, which no UTF-8 has (or none, where `hard` holds them);
// `marks` every byte of a combining diacritical mark (U+0300 … U+036F); `hard` the lead byte
// of a character that the walk must look at: a block loop stops at a block with one, and the
// entry point hands that block to the walk. So the loops call nothing, and keep their
// constants, made before they start, in registers.

// Folding, a loop reads the text as it comes, and checks that it is UTF-8 on the way. A block
// begins where a character begins and holds every byte of the characters that begin in it up
// to `taken` (block_masks.h), so that what is not UTF-8 shows inside one block or other,
// each checked on its own; a block of ASCII has nothing to check, the blocks handed to the
// walk and the last bytes are checked by the walk. A block that the walk need not look
// at has no lead bytes but C0 … D1, E1 (before a byte from B8 up) and E2 (before one up to
// 82): it is UTF-8 exactly when it has no C0 or C1 and its continuation bytes are the ones
// that its lead bytes call for, no more, no fewer (so an E1 or E2 before a byte that is no
// continuation byte is caught); a lead byte that calls for one past `taken` has none (`taken`
// cuts a block before its last character only when that one is cut short).
inline Mask NotUtf8(const typename Isa::Look& k, int taken) {
    const Mask in = FirstBytes(taken);
    const Mask called = ((k.leads & in) << 1) | ((k.threeLeads & in) << 2);
    return ((k.continuation & in) ^ called) | k.overlong;  // (a C0 or C1 past `taken` is one too)
}

// Asks for the text `Ahead` bytes on. A long text in memory (the window's, the page's) spans
// many pages, which the processor does not fetch ahead across their edges by itself. The faster a
// loop goes through the text, the further ahead it asks, to cover the time memory takes.
template <int Ahead>
inline void Prefetch(const Byte* p) {
    __builtin_prefetch(p + Ahead);
}

// The bytes the loops compare with and write.
struct Constants {
    typename Isa::V cr = Isa::Constant('\r'), lf = Isa::Constant('\n'), space = Isa::Constant(' ');
};

// Folding line breaks: each CR becomes an LF, and an LF right after a CR (in the block, or at
// the end of the one before) goes.
struct Folded {
    Mask cr = 0, droppedLf = 0;
};

inline Folded Fold(const typename Isa::V& in, bool afterCr, const Constants& c) {
    const Mask cr = Isa::Equal(in, c.cr);
    return {cr, Isa::Equal(in, c.lf) & ((cr << 1) | Mask{afterCr})};
}

// How Convert's loop takes line breaks: as they are; folding them, reading a text as it comes;
// or, reading a text as it comes, with none to fold so far. Most texts end their lines with an LF
// alone, which stays as it is: the loop then only looks for a CR, and stops at the first block
// that has one, which the folding loop takes on from.
enum class Lines { AsTheyAre, Fold, NoCrYet };

// Each loop works on a copy of `p` (the caller's stays in memory) and hands it back at the end.
template <Lines L>
Byte* ConvertBlocks(const Byte*& from, const Byte* end, Byte* o, const typename Isa::Tables& t,
                    walk::ConvertState& state) {
    constexpr bool Folding = L == Lines::Fold, Checking = L != Lines::AsTheyAre;
    const Constants c;
    const Byte* p = from;
    bool after = state.afterLetter, afterCr = state.afterCr;
    Mask errors = 0;
    while (end - p >= 64) {
        Prefetch<1024>(p);
        const typename Isa::V in = Isa::Load(p);
        if (L == Lines::NoCrYet && Isa::Equal(in, c.cr)) break;
        const Folded f = Folding ? Fold(in, afterCr, c) : Folded{};
        typename Isa::V out = in;
        int taken = 64;
        Mask keep = ~f.droppedLf, ends = 0, dropped = 0;
        if (!Isa::Ascii(in)) {
            taken = BytesToTake(p);
            const typename Isa::Look k = Isa::LookAt(t, in, p);
            if (k.hard & FirstBytes(taken)) break;  // for the walk
            if (Checking) errors |= NotUtf8(k, taken);
            const BlockLetters l = Isa::Capitals(t, k, in, p, out);
            // The marks after a letter, or after the last one of the block before, go.
            if (k.marks) dropped = Runs(k.marks, RunStarts(k.marks) & ((l.ends << 1) | Mask{after}));
            keep &= ~l.shrink & ~dropped & FirstBytes(taken);
            ends = l.ends;
        } else if (!Folding) {
            // A block of ASCII, with no line break to fold: as it is.
            o = Isa::WriteWhole(in, o);
            after = false;
            p += 64;
            continue;
        }
        // (Letters are no CRs. Mixed text has CRs in about every other block, and a branch on
        // whether a block has one would go wrong that often.)
        if (Folding) out = Isa::WhereEqual(out, c.cr, c.lf, out);
        o = Isa::Write(out, keep, o);
        after = Bit(ends | dropped, taken - 1);
        if (Folding) afterCr = Bit(f.cr, taken - 1);
        p += taken;
    }
    from = p;
    state.afterLetter = after, state.afterCr = afterCr;
    state.illFormed |= Checking && errors;
    return o;
}

// With Capitals, Convert and Clean at once: each letter as its capital on the blanks, and the
// combining diacritical marks that attach to it dropped.
template <bool Folding, bool Capitals>
Byte* MapBlanksBlocks(const Byte*& from, const Byte* end, Byte* o, const typename Isa::Tables& t, Byte lineBreak,
                      walk::CleanState& state) {
    using walk::Before;
    const Constants c;
    const typename Isa::V breakV = lineBreak == '\r' ? c.cr : c.lf;
    const Byte* p = from;
    const bool crBreaks = lineBreak == '\r';  // a CR stays as it is; an LF is followed by a space
    Before b = state.before;
    bool afterCr = state.afterCr;
    Mask errors = 0;
    while (end - p >= 64) {
        Prefetch<1024>(p);
        const typename Isa::V in = Isa::Load(p);
        const Folded f = Folding ? Fold(in, afterCr, c) : Folded{};
        const Mask isBreak = Isa::Equal(in, breakV) | f.cr;
        // (Folding, the line break is an LF, which each CR becomes.)
        typename Isa::V out = Isa::WhereEqual(in, breakV, breakV, c.space);
        if (Folding) out = Isa::WhereEqual(in, c.cr, c.lf, out);
        int taken = 64;
        Mask keep = ~f.droppedLf, stays = 0;
        if (!Isa::Ascii(in)) {
            taken = BytesToTake(p);
            const typename Isa::Look k = Isa::LookAt(t, in, p);
            if (k.hard & FirstBytes(taken)) break;  // for the walk
            if (Folding) errors |= NotUtf8(k, taken);
            const typename Isa::V blanks = out;
            const BlockLetters l = Capitals ? Isa::Capitals(t, k, blanks, p, out) : Isa::Keep(t, k, in, p, out);
            // Marks stay with a letter (with Capitals they go, as Convert drops them); after a
            // kept CR, or at the start, the first of them becomes a space; after anything else
            // they go with the space of the character before.
            Mask withLetter = 0, spaced = 0;
            if (k.marks) {
                const Mask runStarts = RunStarts(k.marks);
                withLetter = Runs(k.marks, runStarts & ((l.ends << 1) | Mask{b == Before::Letter}));
                spaced = runStarts & (((crBreaks ? isBreak : 0) << 1) | Mask{b == Before::Nothing});
                if (withLetter && !Capitals) out = Isa::Where(withLetter, in, out);
            }
            stays = l.letters | withLetter;  // what belongs to a letter
            keep &= ((Capitals ? l.letters : stays) | (~k.continuation & ~k.marks) | spaced) & FirstBytes(taken) &
                    ~(Capitals ? l.shrink : 0);
        }
        o = Isa::Write(out, keep, o);
        // A letter, else a kept CR (Nothing), else a space, worked out without a branch: which
        // of them ends a block of Greek is anyone's guess.
        const int last = taken - 1;
        const int letter = Bit(stays, last), keptCr = !letter & crBreaks & Bit(isBreak, last);
        static_assert(int(Before::Nothing) == 0 && int(Before::Letter) == 1 && int(Before::Blank) == 2);
        b = static_cast<Before>(2 - letter - 2 * keptCr);
        if (Folding) afterCr = Bit(f.cr, last);
        p += taken;
    }
    from = p;
    state.before = b, state.afterCr = afterCr;
    state.illFormed |= Folding && errors;
    return o;
}

template <bool Folding>
Byte* CollapseSpacesBlocks(const Byte*& from, const Byte* end, Byte* o, walk::SpacesState& state) {
    const Constants c;
    const Byte* p = from;
    bool afterSpace = state.afterSpace, afterCr = state.afterCr;
    while (end - p >= 64) {
        Prefetch<4096>(p);
        const typename Isa::V in = Isa::Load(p);
        const Folded f = Folding ? Fold(in, afterCr, c) : Folded{};
        const Mask space = Isa::Equal(in, c.space);
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace})) & ~f.droppedLf;  // a space after a space goes
        // Folding, Spaces is velmora-cli's first pass over a text as it comes, most of whose
        // blocks keep every byte: those are stored whole. Otherwise it follows Clean, whose runs
        // of spaces leave about every other block with spaces to drop, too many for a branch on
        // it (as Convert and Clean keep every byte only of the blocks of ASCII, whose places among
        // the others no processor can guess).
        const typename Isa::V out = Folding && f.cr ? Isa::Where(f.cr, c.lf, in) : in;
        // (Where the vector unit compresses bytes by itself, a branch costs more than it saves.)
        const bool whole = Folding && !Isa::CompressesBytes && keep == ~Mask{0};
        o = whole ? Isa::WriteWhole(out, o) : Isa::Write(out, keep, o);
        afterSpace = Bit(space, 63), afterCr = Bit(f.cr, 63);
        p += 64;
    }
    from = p;
    state = {afterSpace, afterCr};
    return o;
}

// The kernels' entry points for the instruction set `Name`: the block loops, and the walk
// for each block they stop at.
#define VELMORA_KERNELS(Name)                                                                                       \
    Byte* Convert##Name(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,       \
                        walk::ConvertState& state, Breaks breaks) {                                                 \
        const Isa::Tables t = Isa::LoadTables(twoByte, threeByte);                                                  \
        for (;;) {                                                                                                  \
            if (breaks == Breaks::Fold) {                                                                           \
                if (!state.afterCr) o = ConvertBlocks<Lines::NoCrYet>(p, end, o, t, state);                         \
                o = ConvertBlocks<Lines::Fold>(p, end, o, t, state);                                                \
            } else {                                                                                                \
                o = ConvertBlocks<Lines::AsTheyAre>(p, end, o, t, state);                                           \
            }                                                                                                       \
            if (end - p < 64) return o;                                                                             \
            const int taken = BytesToTake(p);                                                                       \
            NoteBlockForTheWalk();                                                                                  \
            o = walk::Convert(p, p + taken, o, state, breaks);                                                      \
            p += taken;                                                                                             \
        }                                                                                                           \
    }                                                                                                               \
    Byte* MapBlanks##Name(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,     \
                          Byte lineBreak, Letters letters, walk::CleanState& state, Breaks breaks) {                \
        const Isa::Tables t = Isa::LoadTables(twoByte, threeByte);                                                  \
        const bool fold = breaks == Breaks::Fold, capitals = letters == Letters::Capitals;                          \
        const Byte used = fold ? Byte{'\n'} : lineBreak;                                                            \
        for (;;) {                                                                                                  \
            if (fold)                                                                                               \
                o = capitals ? MapBlanksBlocks<true, true>(p, end, o, t, used, state)                               \
                             : MapBlanksBlocks<true, false>(p, end, o, t, used, state);                             \
            else                                                                                                    \
                o = capitals ? MapBlanksBlocks<false, true>(p, end, o, t, used, state)                              \
                             : MapBlanksBlocks<false, false>(p, end, o, t, used, state);                            \
            if (end - p < 64) return o;                                                                             \
            const int taken = BytesToTake(p);                                                                       \
            NoteBlockForTheWalk();                                                                                  \
            o = walk::MapBlanks(p, p + taken, o, lineBreak, letters, state, breaks);                                \
            p += taken;                                                                                             \
        }                                                                                                           \
    }                                                                                                               \
    Byte* CollapseSpaces##Name(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state, Breaks breaks) { \
        return breaks == Breaks::Fold ? CollapseSpacesBlocks<true>(p, end, o, state)                                \
                                      : CollapseSpacesBlocks<false>(p, end, o, state);                              \
    }
