// Entry point of the game: the SDL window and OpenGL device, the data and user folders of this
// machine, and the statistics page of the build.
#include "app/entry.h"
#include "app/frame.h"
#include "audio/openal/openal_audio.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

#include <system_error>

int main(int, char**) {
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
    int code = bw::GameMain(app, bw::CreateSdlWindow, bw::ExecutableFolder(), install,
                            bw::UserDataFolder("Dunmoor Games", "TKW3"));
    // Whatever the quit path (the menus' Quit skips Shutdown), the game's objects and the audio go
    // first, then the device's resources before the window and its context.
    bw::ReleaseGame();
    bw::CloseAudio();
    bw::ReleaseResources();
    bw::ResetRenderDevice();
    return code;
}
