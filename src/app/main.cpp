// Entry point of the game: the command line, the SDL window, system services and OpenGL device,
// the data and user folders of this machine, and the statistics page of the build.
#include "app/entry.h"
#include "audio/openal/openal_audio.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// What the command line asks of this run.
struct Options {
    std::optional<bool> fullscreen;
    std::filesystem::path dataFolder;  // empty: found by the probe
};

void PrintUsage(const char* program) {
    std::printf("usage: %s [--windowed | --fullscreen] [--data DIR]\n"
                "       %s --help | --version\n"
                "Starts Brinewick, an undersea ball-shooting game.\n"
                "  --windowed     start in a window\n"
                "  --fullscreen   start in full screen\n"
                "  --data DIR     read the game's data from DIR instead of looking for it\n"
                "Profiles and options are kept in $XDG_DATA_HOME/brinewick (by default\n"
                "~/.local/share/brinewick).\n",
                program, program);
}

// Reads the command line before a window opens or anything is written. Returns the exit code
// (0 after --help or --version, 2 for an option it does not know), or -1 to run the game.
int ReadCommandLine(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            PrintUsage(argv[0]);
            return 0;
        }
        if (arg == "--version") {
            std::printf("brinewick %s\n", bw::build::kVersion);
            return 0;
        }
        if (arg == "--windowed" || arg == "--fullscreen") {
            options.fullscreen = arg == "--fullscreen";
        } else if (arg == "--data" || arg.starts_with("--data=")) {
            const std::string_view folder = arg == "--data" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
            if (folder.empty()) {
                std::fprintf(stderr, "%s: --data needs a folder (try --help)\n", argv[0]);
                return 2;
            }
            options.dataFolder = folder;
        } else {
            std::fprintf(stderr, "%s: unknown option '%s' (try --help)\n", argv[0], argv[i]);
            return 2;
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = ReadCommandLine(argc, argv, options); code >= 0) return code;
    bw::SdlSystem system;
    bw::SetSystemServices(&system);
    bw::CDemoApp app;
    app.statisticsUrl = bw::build::kStatisticsUrl;
    app.openAudio = bw::OpenAudio;
    app.closeAudio = bw::CloseAudio;
    // A run that cannot save says so before it starts, once.
    bw::SetSettingsNotice([](const std::string& text) { bw::ShowMessageBox("Brinewick", text); });
    std::filesystem::path executable = bw::ExecutableFolder(), install = bw::InstallDataFolder();
    std::error_code ec;
    if (!options.dataFolder.empty()) {
        // The folder named is the only one tried: it becomes the current folder, where the
        // probe looks first, and nothing else is looked at when it holds no data.
        const std::filesystem::path folder = std::filesystem::absolute(options.dataFolder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec) || !bw::SetCurrentFolder(folder)) {
            bw::ShowMessageBox("Error", "The game cannot start: the data folder " + options.dataFolder.string() + " does not exist.");
            bw::SetSystemServices(nullptr);
            return -2;
        }
        executable.clear();
        install = folder;
    } else if (!executable.empty() && std::filesystem::equivalent(executable, bw::build::kBuildProgramFolder, ec)) {
        // The game started from its build tree (not installed) uses the data the build generated.
        install = bw::build::kBuildDataFolder;
    }
    // Run's Shutdown has released the game, the audio and the device whatever the way out; the
    // window and its context go with app.
    const int code = bw::GameMain(app, bw::CreateSdlWindow, executable, install, bw::UserDataFolder(), options.fullscreen);
    bw::SetSystemServices(nullptr);  // the SDL services above end with main
    return code;
}
