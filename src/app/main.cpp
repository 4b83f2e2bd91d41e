// Entry point of the game: the SDL window and OpenGL device, the data and user folders of this
// machine, and the statistics page of the build.
#include "app/entry.h"
#include "audio/openal/openal_audio.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"

#include <system_error>

int main(int, char**) {
    bw::CDemoApp app;
    app.statisticsUrl = bw::build::kStatisticsUrl;
    app.openAudio = bw::OpenAudio;
    app.closeAudio = bw::CloseAudio;
    // An installed game has its install folder; one started from its build tree uses the data
    // the build generated instead.
    std::filesystem::path install = bw::InstallDataFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(install, ec)) install = bw::build::kBuildDataFolder;
    // Run's Shutdown has released the game, the audio and the device whatever the way out; the
    // window and its context go with app.
    return bw::GameMain(app, bw::CreateSdlWindow, bw::ExecutableFolder(), install,
                        bw::UserDataFolder("Dunmoor Games", "TKW3"));
}
