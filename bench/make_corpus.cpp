// make_corpus KIND MEGABYTES FILE: writes that much text of a kind to FILE: polytonic Greek,
// edition (polytonic Greek as a critical edition prints it, with its quotation marks, elision
// and signs), or mixed (English with Greek words, quotation marks and dashes, line breaks of
// every kind).
//
// The rates of the punctuation (bench/corpus.h has each) are counted in real text that Debian
// ships: the translated strings of the 71 Greek message catalogs of a Debian 12 machine
// (/usr/share/locale/el/LC_MESSAGES, 107,379 Greek words: « 1334, » 1336, · 98, … 39, ’ 11,
// — 7, ‘ 3, “ 1, ” 1) and of the 19 British English ones (en_GB, 81,858 words: “ 576, ” 576,
// ’ 111, … 26, ‘ 17, — 13, – 2); elision, as ’, at the rate of the passages' own ᾽ (10 in 917
// letters). No Greek text that Debian ships has the signs of a critical apparatus (⸀ … ⸅,
// ⟦ ⟧, †): those come at the rates of an apparatus with a variant in about every twenty words.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bench/corpus.h"

int main(int argc, char** argv) {
    const std::string_view kind = argc == 4 ? argv[1] : "";
    if (kind != "polytonic" && kind != "edition" && kind != "mixed") {
        std::fputs("usage: make_corpus polytonic|edition|mixed MEGABYTES FILE\n", stderr);
        return 2;
    }
    const std::size_t bytes = std::strtoul(argv[2], nullptr, 10) << 20;
    const std::string text = kind == "mixed"     ? velmora::bench::MixedText(bytes)
                             : kind == "edition" ? velmora::bench::EditionText(bytes)
                                                 : velmora::bench::PolytonicText(bytes);
    std::FILE* file = std::fopen(argv[3], "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
