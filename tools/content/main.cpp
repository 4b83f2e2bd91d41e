// brinewick-content DIR: writes the game's data folder into DIR.
#include <cstdio>

#include "generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    if (!bw::content::GenerateContent(argv[1])) {
        std::fprintf(stderr, "%s: could not write the data folder %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
