// The tables of the vector UTF-8 checks, after Keiser and Lemire, "Validating UTF-8 in less
// than one instruction per byte" (2021): three table lookups, on the high and low halves of the
// byte before and the high half of each byte, flag every ill-formed pair, and a byte that must
// be the third or fourth of a sequence is checked against the bytes two and three before it.
// Each kernel's file includes this inside its own unnamed namespace.

struct Utf8CheckTables {
    // By the high half of the byte before, its low half, and the high half of the byte.
    alignas(16) char firstHigh[16], firstLow[16], secondHigh[16];
};

constexpr Utf8CheckTables BuildUtf8CheckTables() {
    constexpr char TooShort = 1 << 0, TooLong = 1 << 1, Overlong3 = 1 << 2, TooLarge = 1 << 3, Surrogate = 1 << 4,
                   Overlong2 = 1 << 5, TooLarge1000 = 1 << 6, Overlong4 = 1 << 6, TwoConts = static_cast<char>(1 << 7),
                   Carry = TooShort | TooLong | TwoConts;
    constexpr char large = Carry | TooLarge | TooLarge1000;
    constexpr char conts8 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge1000 | Overlong4;
    constexpr char conts9 = TooLong | Overlong2 | TwoConts | Overlong3 | TooLarge;
    constexpr char contsAB = TooLong | Overlong2 | TwoConts | Surrogate | TooLarge;
    return {{TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TwoConts, TwoConts, TwoConts,
             TwoConts, TooShort | Overlong2, TooShort, TooShort | Overlong3 | Surrogate,
             TooShort | TooLarge | TooLarge1000 | Overlong4},
            {Carry | Overlong3 | Overlong2 | Overlong4, Carry | Overlong2, Carry, Carry, Carry | TooLarge, large, large,
             large, large, large, large, large, large, large | Surrogate, large, large},
            {TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, conts8, conts9, contsAB,
             contsAB, TooShort, TooShort, TooShort, TooShort}};
}

constexpr Utf8CheckTables Utf8Check = BuildUtf8CheckTables();
