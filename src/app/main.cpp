// Entry point of the game: the SDL window and OpenGL device, the data and user folders of this
// machine, and the statistics page of the build.
#include "app/entry.h"
#include "platform/build_config.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "resources/resource_cache.h"

int main(int, char**) {
    bw::CDemoApp app;
    app.statisticsUrl = bw::build::kStatisticsUrl;
    int code = bw::GameMain(app, bw::CreateSdlWindow, bw::ExecutableFolder(), bw::InstallDataFolder(),
                            bw::UserDataFolder("Dunmoor Games", "TKW3"));
    // Whatever the quit path, the device's resources go before the window and its context.
    bw::ReleaseResources();
    bw::ResetRenderDevice();
    return code;
}
