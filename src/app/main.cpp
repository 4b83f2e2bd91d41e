// Entry point of the game: the SDL window, system services and OpenGL device, the data and user folders of this
// machine, and the statistics page of the build.
#include "app/entry.h"
#include "audio/openal/openal_audio.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "settings/settings.h"

#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// The game takes no arguments; it answers the two every program answers and refuses the rest
// before it opens a window or writes anything. Returns the exit code, or -1 to run the game.
int CommandLine(int argc, char** argv) {
    if (argc < 2) return -1;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: %s [--help | --version]\n"
                    "Starts Brinewick. Profiles and options are kept in the per-user data folder.\n",
                    argv[0]);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("brinewick %s\n", bw::build::kVersion);
        return 0;
    }
    std::fprintf(stderr, "%s: unknown option '%s' (try --help)\n", argv[0], argv[1]);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int code = CommandLine(argc, argv); code >= 0) return code;
    bw::SdlSystem system;
    bw::SetSystemServices(&system);
    bw::CDemoApp app;
    app.statisticsUrl = bw::build::kStatisticsUrl;
    app.openAudio = bw::OpenAudio;
    app.closeAudio = bw::CloseAudio;
    // A run that cannot save says so before it starts, once.
    bw::SetSettingsNotice([](const std::string& text) { bw::ShowMessageBox("Brinewick", text); });
    // An installed game has its install folder; one started from its build tree uses the data
    // the build generated instead.
    std::filesystem::path install = bw::InstallDataFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(install, ec)) install = bw::build::kBuildDataFolder;
    // Run's Shutdown has released the game, the audio and the device whatever the way out; the
    // window and its context go with app.
    const int code = bw::GameMain(app, bw::CreateSdlWindow, bw::ExecutableFolder(), install,
                                  bw::UserDataFolder("Dunmoor Games", "TKW3"));
    bw::SetSystemServices(nullptr);  // the SDL services above end with main
    return code;
}
