// Entry point of the game: the SDL window and OpenGL device, the data and user folders of this
// machine, and the statistics page of the build.
#include "app/entry.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "resources/resource_cache.h"

#include <system_error>

int main(int, char**) {
    bw::CDemoApp app;
    app.statisticsUrl = bw::build::kStatisticsUrl;
    // An installed game has its install folder; one started from its build tree uses the data
    // the build generated instead.
    std::filesystem::path install = bw::InstallDataFolder();
    std::error_code ec;
    if (!std::filesystem::is_directory(install, ec)) install = bw::build::kBuildDataFolder;
    int code = bw::GameMain(app, bw::CreateSdlWindow, bw::ExecutableFolder(), install,
                            bw::UserDataFolder("Dunmoor Games", "TKW3"));
    // Whatever the quit path, the device's resources go before the window and its context.
    bw::ReleaseResources();
    bw::ResetRenderDevice();
    return code;
}
