// Shared by the fuzz targets: each writes a few valid files into an empty corpus folder when run
// with -seed_corpus=DIR, so that fuzzing starts from the shapes the game really reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bw::fuzz {

inline bool WriteSeeds(int* argc, char*** argv, const std::vector<std::vector<std::uint8_t>>& seeds) {
    for (int i = 1; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        if (std::strncmp(arg, "-seed_corpus=", 13) != 0) continue;
        int n = 0;
        for (const auto& seed : seeds) {
            std::ofstream out(std::string(arg + 13) + "/seed" + std::to_string(n++), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
        std::exit(0);
    }
    return true;
}

inline std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace bw::fuzz
