// The block loops of the vector kernels, the same on every instruction set: each kernel's file
// includes this inside its own unnamed namespace (so that nothing here, compiled for that
// instruction set, is shared with another file), after kernel_blocks.h and a struct `Isa` that
// knows the vector unit:
//
//   using V;                                   64 bytes
//   struct Tables;                              the letter tables, ready to use
//   struct Look { Mask continuation, marks, hard; … };
//   static V Load(const Byte*);
//   static bool Ascii(const V&);
//   static Mask Equal(const V&, Byte);          the bytes equal to a byte
//   static V Where(Mask, const V& yes, const V& no);
//   static V Set(Byte);
//   static Byte* Write(const V&, Mask keep, Byte* o);   the kept bytes, in order, to o; returns
//                                                       their end; may write 64 bytes past o
//   static Look LookAt(const Tables&, const V&);
//   static Letters Capitals(const Tables&, const Look&, const V& in, const Byte* p, V& out);
//       out = in with each table letter's first byte 0xCE and its last the capital's second
//   static Letters Keep(const Tables&, const Look&, const V& in, const Byte* p, V& out);
//       out (the blanks) with each table letter's bytes taken from in
//
// `marks` holds every byte of a combining diacritical mark (U+0300 … U+036F), `hard` the lead
// byte of a character that the plain walk must look at: a block with one goes through the walk.

// Folding line breaks: each CR becomes an LF, and an LF right after a CR (in the block, or at
// the end of the one before) goes.
struct Folded {
    Mask cr = 0, droppedLf = 0;
};

inline Folded Fold(const typename Isa::V& in, bool afterCr) {
    const Mask cr = Isa::Equal(in, '\r');
    return {cr, Isa::Equal(in, '\n') & ((cr << 1) | Mask{afterCr})};
}

inline walk::Breaks BreaksOf(bool folding) { return folding ? walk::Breaks::Fold : walk::Breaks::AsTheyAre; }

template <bool Folding>
Byte* ConvertBlocks(const Byte*& p, const Byte* end, Byte* o, const typename Isa::Tables& t,
                    walk::ConvertState& state) {
    bool after = state.afterLetter, afterCr = state.afterCr;
    while (end - p >= 64) {
        const typename Isa::V in = Isa::Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        typename Isa::V out = in;
        int taken = 64;
        Mask keep = ~f.droppedLf, ends = 0, dropped = 0;
        if (!Isa::Ascii(in)) {
            taken = Taken(p);
            const typename Isa::Look k = Isa::LookAt(t, in);
            if (k.hard & Take(taken)) {
                walk::ConvertState walked{after, afterCr};
                o = walk::Convert(p, p + taken, o, walked, BreaksOf(Folding));
                after = walked.afterLetter, afterCr = walked.afterCr;
                p += taken;
                continue;
            }
            const Letters l = Isa::Capitals(t, k, in, p, out);
            // The marks after a letter, or after the last one of the block before, go.
            if (k.marks) dropped = Runs(k.marks, RunStarts(k.marks) & ((l.ends << 1) | Mask{after}));
            keep &= ~l.shrink & ~dropped & Take(taken);
            ends = l.ends;
        }
        if (Folding && f.cr) out = Isa::Where(f.cr, Isa::Set('\n'), out);
        o = Isa::Write(out, keep, o);
        after = Bit(ends | dropped, taken - 1), afterCr = Bit(f.cr, taken - 1);
        p += taken;
    }
    state = {after, afterCr};
    return o;
}

template <bool Folding>
Byte* MapBlanksBlocks(const Byte*& p, const Byte* end, Byte* o, const typename Isa::Tables& t, Byte lineBreak,
                      walk::CleanState& state) {
    using walk::Before;
    const bool crBreaks = lineBreak == '\r';  // a CR stays as it is; an LF is followed by a space
    Before b = state.before;
    bool afterCr = state.afterCr;
    while (end - p >= 64) {
        const typename Isa::V in = Isa::Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask isBreak = Isa::Equal(in, lineBreak) | f.cr;
        typename Isa::V out = Isa::Where(isBreak, Isa::Set(lineBreak), Isa::Set(' '));
        int taken = 64;
        Mask keep = ~f.droppedLf, stays = 0;
        if (!Isa::Ascii(in)) {
            taken = Taken(p);
            const typename Isa::Look k = Isa::LookAt(t, in);
            if (k.hard & Take(taken)) {
                walk::CleanState walked{b, afterCr};
                o = walk::MapBlanks(p, p + taken, o, lineBreak, walked, BreaksOf(Folding));
                b = walked.before, afterCr = walked.afterCr;
                p += taken;
                continue;
            }
            const Letters l = Isa::Keep(t, k, in, p, out);
            // Marks stay with a letter; after a kept CR, or at the start, the first of them
            // becomes a space; after anything else they go with the space of the character before.
            Mask withLetter = 0, spaced = 0;
            if (k.marks) {
                const Mask runStarts = RunStarts(k.marks);
                withLetter = Runs(k.marks, runStarts & ((l.ends << 1) | Mask{b == Before::Letter}));
                spaced = runStarts & (((crBreaks ? isBreak : 0) << 1) | Mask{b == Before::Nothing});
                if (withLetter) out = Isa::Where(withLetter, in, out);
            }
            stays = l.letters | withLetter;
            keep &= (stays | (~k.continuation & ~k.marks) | spaced) & Take(taken);
        }
        o = Isa::Write(out, keep, o);
        const int last = taken - 1;
        b = Bit(stays, last) ? Before::Letter : Bit(isBreak, last) && crBreaks ? Before::Nothing : Before::Blank;
        afterCr = Bit(f.cr, last);
        p += taken;
    }
    state = {b, afterCr};
    return o;
}

template <bool Folding>
Byte* CollapseSpacesBlocks(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state) {
    bool afterSpace = state.afterSpace, afterCr = state.afterCr;
    while (end - p >= 64) {
        const typename Isa::V in = Isa::Load(p);
        const Folded f = Folding ? Fold(in, afterCr) : Folded{};
        const Mask space = Isa::Equal(in, ' ');
        const Mask keep = ~(space & ((space << 1) | Mask{afterSpace})) & ~f.droppedLf;  // a space after a space goes
        o = Isa::Write(Folding && f.cr ? Isa::Where(f.cr, Isa::Set('\n'), in) : in, keep, o);
        afterSpace = Bit(space, 63), afterCr = Bit(f.cr, 63);
        p += 64;
    }
    state = {afterSpace, afterCr};
    return o;
}

// The kernels' entry points for the instruction set `Name`.
#define VELMORA_KERNELS(Name)                                                                                   \
    Byte* Convert##Name(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte,   \
                        walk::ConvertState& state, walk::Breaks breaks) {                                       \
        const Isa::Tables t = Isa::LoadTables(twoByte, threeByte);                                              \
        return breaks == walk::Breaks::Fold ? ConvertBlocks<true>(p, end, o, t, state)                          \
                                            : ConvertBlocks<false>(p, end, o, t, state);                        \
    }                                                                                                           \
    Byte* MapBlanks##Name(const Byte*& p, const Byte* end, Byte* o, const Byte* twoByte, const Byte* threeByte, \
                          Byte lineBreak, walk::CleanState& state, walk::Breaks breaks) {                       \
        const Isa::Tables t = Isa::LoadTables(twoByte, threeByte);                                              \
        return breaks == walk::Breaks::Fold ? MapBlanksBlocks<true>(p, end, o, t, '\n', state)                  \
                                            : MapBlanksBlocks<false>(p, end, o, t, lineBreak, state);           \
    }                                                                                                           \
    Byte* CollapseSpaces##Name(const Byte*& p, const Byte* end, Byte* o, walk::SpacesState& state,              \
                               walk::Breaks breaks) {                                                           \
        return breaks == walk::Breaks::Fold ? CollapseSpacesBlocks<true>(p, end, o, state)                      \
                                            : CollapseSpacesBlocks<false>(p, end, o, state);                    \
    }
