// Shared by the fuzz targets that read through the game's file paths: a scratch folder of the
// process (in memory where the system has /dev/shm, so that saves cost no disk syncs), removed
// when the process ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace bw::fuzz {

inline std::filesystem::path ScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    static fs::path folder;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("brinewick-fuzz-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(folder, e);
    });
    return folder;
}

// Writes bytes to path, creating its folders.
inline void WriteText(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace bw::fuzz
