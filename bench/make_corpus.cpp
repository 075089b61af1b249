// make_corpus KIND MEGABYTES FILE: writes that much text of a kind to FILE: polytonic Greek,
// edition (polytonic Greek as a critical edition prints it, with its quotation marks, elision
// and signs; bench/corpus.h says at which rates, and where they come from), or mixed (English
// with Greek words, quotation marks and dashes, line breaks of every kind).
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
