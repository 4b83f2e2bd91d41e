// The render device of the game: present parameters from the video settings, creation with the
// render-to-texture target, the fixed states and lights, and the upkeep every frame runs first
// (mode changes, a lost device, resets and their failure count). Each game holds its own state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

namespace bw {

// The video settings (width, height, full screen) as the settings file holds them.
struct VideoMode {
    int width = 800, height = 600;
    bool fullscreen = false;
};

// The five resolutions the options cycle through.
constexpr VideoMode kResolutions[5] = {{800, 600, false}, {1024, 768, false}, {1280, 720, false}, {1280, 800, false}, {1280, 960, false}};

// Owners of default-pool resources register these so that a reset can release and re-create
// them (the ball field's shadow buffer, the light rays, the map's buffers).
struct DeviceObjectHooks {
    std::function<void()> release;
    std::function<bool(Device&)> recreate;
};

enum class DeviceCreation { Ok, NoDevice, NoRenderTarget };
enum class Upkeep { Continue, EndFrame, EndFrameFailed };

struct RenderDeviceState {
    VideoMode settings;  // the configured mode (the settings file's values)
    PresentParameters params;
    std::unique_ptr<Device> device;
    std::unique_ptr<Texture> renderTarget;  // 1024 × 512 R5G6B5, the shadow pass's target
    // The same size and format, where the shadow pass keeps what still scenery casts; null when
    // it could not be made (the pass then draws everything into renderTarget).
    std::unique_ptr<Texture> stillShadowTarget;
    std::uint32_t targetsMade = 0;  // counts the makings of the targets (a new one holds nothing)
    bool anisotropyAvailable = false;
    bool modeChangeRequested = false;
    bool deviceObjectsReleased = false;
    bool resetPending = false;  // a mode change waits for its reset (the device keeps working meanwhile)
    int appliedWidth = 800, appliedHeight = 600;
    bool appliedFullscreen = false;
    int resetFailures = 0;
    // The projections take the back buffer's own shape (the player's "true proportions"), else
    // the fixed 1.3; FollowProportions keeps it to the option.
    bool trueProportions = true;
    std::vector<DeviceObjectHooks> deviceObjects;
    // The player's video settings, read when a requested mode change is applied (the options
    // store the new mode only after they raise the request); unset, `settings` stands as set.
    std::function<VideoMode()> readSettings;
    // Told the mode the settings fall back to when the requested one keeps failing, so that the
    // settings file saved after the reset holds the mode that works.
    std::function<void(const VideoMode&)> restoreSettings;
    // Runs after a successful reset, before the device objects come back: the camera's standard
    // view and saving the settings file.
    std::function<void(Device&)> afterReset;
};

// Drops the device, its targets and every registered hook: the state of program start.
void ResetRenderDevice(RenderDeviceState& state);


constexpr int kRenderTargetWidth = 1024, kRenderTargetHeight = 512;

// Fills the present parameters from mode and the window: full screen takes the configured size
// and presents immediately; windowed takes the window's client size.
PresentParameters BuildPresentParameters(const VideoMode& mode, const Window& window);

// Whether the screen the window is on can show width × height (not larger than its desktop):
// the Options offer only those.
bool ResolutionFitsScreen(int width, int height, const Window& window);

// Creates the device for window into state, makes the render target and sets the fixed states.
DeviceCreation CreateRenderDevice(RenderDeviceState& state, Window& window);

// The aspect of the projections for the present back buffer (ProjectionAspect of render/view.h).
float ViewAspect(const RenderDeviceState& r);

// Takes the player's "true proportions" option: when it differs from the one applied, the game
// view's projection (π/4, near 10, far 1650) is set again with the new aspect. True when it
// changed. Cheap when nothing changed; the frame calls it, so the Options' OK takes effect at once.
bool FollowProportions(RenderDeviceState& r, bool trueProportions);

// The render states and the two lights that hold for the whole run (at creation and after resets).
void SetFixedStates(Device& device);

// Keeps the device of state usable; the first thing each frame does. Sets *previousTick to the
// tick counter − 1 after a successful reset.
Upkeep DeviceUpkeep(RenderDeviceState& state, Window& window, std::uint32_t* previousTick);

}  // namespace bw
