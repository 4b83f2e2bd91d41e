// brinewick-content [--contact-sheet FILE.png] DIR: writes the game's data folder into DIR and,
// on request, a contact sheet of its models and textures.
#include <cstdio>
#include <cstring>

#include "generator.h"

int main(int argc, char** argv) {
    const char* sheet = nullptr;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) sheet = argv[++i];
        else if (!folder) folder = argv[i];
        else folder = nullptr, i = argc;
    }
    if (!folder) {
        std::fprintf(stderr, "usage: %s [--contact-sheet FILE.png] DIR\n", argv[0]);
        return 2;
    }
    const bool ok = sheet ? bw::content::GenerateContent(folder, sheet) : bw::content::GenerateContent(folder);
    if (!ok) {
        std::fprintf(stderr, "%s: could not write the data folder %s\n", argv[0], folder);
        return 1;
    }
    return 0;
}
