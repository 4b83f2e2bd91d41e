// brinewick-content [--contact-sheet FILE.png] DIR: writes the game's data folder into DIR and,
// on request, a contact sheet of its models and textures.
// brinewick-content --icons DIR NAME: writes the desktop icons, NAME.png at every size of the
// hicolor theme, into DIR/<N>x<N>/apps/.
// brinewick-content --balance DIR [--seeds N] [--jobs N] [--human]: plays every level of the data
// folder DIR headless with the automated player (or the human-like one), N seeds each, on N
// threads (--jobs, the cores by default), and prints its win rate and play time;
// it fails (exit code 1) when a level does not load or a play of it never ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "app_icon.h"
#include "balance.h"
#include "generator.h"
#include "platform/build_config.h"

namespace {

void PrintUsage(std::FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s [--contact-sheet FILE.png] DIR\n"
                 "       %s --icons DIR NAME\n"
                 "       %s --balance DIR [--seeds N] [--jobs N] [--human]\n"
                 "       %s --help | --version\n"
                 "Writes the game's data folder into DIR, the desktop icons NAME.png into DIR/<N>x<N>/apps/,\n"
                 "or plays every level of DIR with the automated (or the human-like) player.\n",
                 program, program, program, program);
}

int Usage(const char* program) {
    PrintUsage(stderr, program);
    return 2;
}

// A count from 1 to 1000, or 0 when text is not one.
int Count(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 && n <= 1000 ? static_cast<int>(n) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* sheet = nullptr;
    const char* folder = nullptr;
    const char* iconName = nullptr;
    bool balance = false;
    bool human = false;
    int seeds = 4;
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    if (jobs < 1) jobs = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintUsage(stdout, argv[0]);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("brinewick-content %s\n", bw::build::kVersion);
            return 0;
        }
        if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) sheet = argv[++i];
        else if (std::strcmp(argv[i], "--balance") == 0) balance = true;
        else if (std::strcmp(argv[i], "--human") == 0) human = true;
        else if (std::strcmp(argv[i], "--icons") == 0 && i + 2 < argc && argv[i + 2][0] != '-') {
            if (folder) return Usage(argv[0]);
            folder = argv[++i];
            iconName = argv[++i];
        }
        else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            if ((seeds = Count(argv[++i])) == 0) return Usage(argv[0]);
        } else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            if ((jobs = Count(argv[++i])) == 0) return Usage(argv[0]);
        } else if (argv[i][0] == '-') {
            // An option we do not know is never taken for the output folder.
            std::fprintf(stderr, "%s: unknown option '%s'\n", argv[0], argv[i]);
            return Usage(argv[0]);
        } else if (!folder) folder = argv[i];
        else return Usage(argv[0]);
    }
    if (!folder || (balance && sheet) || (human && !balance) || (iconName && (balance || sheet))) return Usage(argv[0]);
    if (iconName) {
        if (!bw::content::WriteAppIcons(folder, iconName)) {
            std::fprintf(stderr, "%s: could not write the icons into %s\n", argv[0], folder);
            return 1;
        }
        return 0;
    }
    if (balance) {
        const auto rows = bw::content::RunBalance(folder, seeds, jobs, human ? bw::content::BalancePlayer::Human : bw::content::BalancePlayer::Perfect);
        if (rows.empty()) {
            std::fprintf(stderr, "%s: %s holds no readable Data\\levels.xml\n", argv[0], folder);
            return 1;
        }
        bw::content::PrintBalance(rows, stdout);
        std::fflush(stdout);
        return bw::content::ReportBalanceFailures(rows, stderr) > 0 ? 1 : 0;
    }
    const bool ok = sheet ? bw::content::GenerateContent(folder, sheet) : bw::content::GenerateContent(folder);
    if (!ok) {
        std::fprintf(stderr, "%s: could not write the data folder %s\n", argv[0], folder);
        return 1;
    }
    return 0;
}
