// make_corpus MEGABYTES FILE: writes that much polytonic text to FILE.
#include <cstdio>
#include <cstdlib>

#include "corpus.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_corpus MEGABYTES FILE\n", stderr);
        return 2;
    }
    const std::string text = velmora::bench::PolytonicText(std::strtoul(argv[1], nullptr, 10) << 20);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
