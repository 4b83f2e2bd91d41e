/*
 * Creates the render device and keeps it usable through mode changes and device losses, working on
 * the shared renderDevice state. CreateRenderDevice has to succeed before DeviceUpkeep can do
 * anything but fail. A reset runs in a fixed order: release the default-pool objects, reset, set
 * states and projection again, then make the targets and the registered objects anew. Flags in the
 * state carry an unfinished reset over to the next call.
 */
#include "render/render_device.h"

#include "platform/clock.h"
#include "render/draw_states.h"
#include "render/view.h"

namespace bw {


void ResetRenderDevice() {
    // The targets go while their device still exists. The assignment below alone would replace the
    // members in declaration order, the device before its textures.
    renderDevice.stillShadowTarget.reset();
    renderDevice.renderTarget.reset();
    renderDevice.device.reset();
    renderDevice = RenderDeviceState{};
}

PresentParameters BuildPresentParameters(const VideoMode& mode, const Window& window) {
    PresentParameters p;
    if (mode.fullscreen) {
        p.width = static_cast<std::uint32_t>(mode.width);
        p.height = static_cast<std::uint32_t>(mode.height);
        p.windowed = false;
        p.presentImmediate = true;
    } else {
        int w = 0, h = 0;
        window.ClientSize(w, h);
        // A client area without width or height, as a minimised window has, falls back to the
        // configured size, so the back buffer does not take a zero from the window.
        p.width = static_cast<std::uint32_t>(w > 0 ? w : mode.width);
        p.height = static_cast<std::uint32_t>(h > 0 ? h : mode.height);
        p.windowed = true;
    }
    p.backBufferFormat = Format::X8R8G8B8;
    return p;
}

bool ResolutionFitsScreen(int width, int height, const Window& window) {
    int sw = 0, sh = 0;
    window.ScreenSize(sw, sh);
    return width <= sw && height <= sh;
}

float ViewAspect(const RenderDeviceState& r) {
    return ProjectionAspect(r.trueProportions, r.params.width, r.params.height);
}

bool FollowProportions(RenderDeviceState& r, bool trueProportions) {
    if (r.trueProportions == trueProportions) return false;
    r.trueProportions = trueProportions;
    // Without a device only the option is stored, and the call still reports a change.
    if (r.device) SetProjection(*r.device, kPi / 4, 10, 1650, ViewAspect(r));
    return true;
}

void SetFixedStates(Device& d) {
    d.Apply(kFixedStates);
    Light l0;
    l0.type = LightType::Directional;
    l0.diffuse = {0.99f, 0.99f, 0.99f, 0};
    l0.specular = {1, 1, 1, 1};
    l0.direction = Normalize({0.5f, -1, -0.2f});
    l0.range = 1000;
    // The second light shares the first one's type, diffuse colour and range; it shines upwards
    // where the first shines down, with a slightly weaker specular.
    Light l1 = l0;
    l1.direction = Normalize({-0.5f, 1, -0.2f});
    l1.specular = {0.8f, 0.8f, 0.8f, 1};
    d.SetLight(0, l0);
    d.EnableLight(0, true);
    d.SetLight(1, l1);
    d.EnableLight(1, true);
}

namespace {

// The shadow pass's targets; false without the one it cannot do without.
bool MakeRenderTargets(RenderDeviceState& r, Device& d) {
    r.renderTarget = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    r.stillShadowTarget = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    // Counts attempts, failed ones included, so a changed number tells users of the targets that
    // earlier contents are gone.
    ++r.targetsMade;
    return r.renderTarget != nullptr;
}

}  // namespace

DeviceCreation CreateRenderDevice(Window& window) {
    RenderDeviceState& r = renderDevice;
    r.params = BuildPresentParameters(r.settings, window);
    r.device = window.CreateDevice(r.params);
    if (!r.device) return DeviceCreation::NoDevice;
    r.anisotropyAvailable = r.device->MaxAnisotropy() > 2;
    // On this failure the device stays in the state, but without the fixed states and lights.
    if (!MakeRenderTargets(r, *r.device)) return DeviceCreation::NoRenderTarget;
    SetFixedStates(*r.device);
    return DeviceCreation::Ok;
}

Upkeep DeviceUpkeep(Window& window, std::uint32_t* previousTick) {
    RenderDeviceState& r = renderDevice;
    if (!r.device) return Upkeep::EndFrameFailed;
    Device& d = *r.device;
    if (r.modeChangeRequested) {
        // The reset fails while the default-pool objects live; the device then asks for a reset
        // and the path below completes the change.
        if (r.readSettings) r.settings = r.readSettings();
        r.params = BuildPresentParameters(r.settings, window);
        // The request is taken once; resetPending then carries the change across as many calls as
        // the reset needs, without reading the settings again.
        r.modeChangeRequested = false;
        r.resetPending = true;
    }
    DeviceStatus status = d.TestCooperativeLevel();
    // A working device never asks for a reset by itself, so a pending mode change asks in its
    // place. A lost device keeps its status and waits.
    if (status == DeviceStatus::Ok && r.resetPending) status = DeviceStatus::NeedsReset;
    switch (status) {
        case DeviceStatus::DriverError: return Upkeep::EndFrameFailed;
        case DeviceStatus::Lost: SleepMs(300); return Upkeep::EndFrame;
        case DeviceStatus::Ok: return Upkeep::Continue;
        case DeviceStatus::NeedsReset: break;
    }
    if (r.params.windowed) {
        int sw = 0, sh = 0, x = 0, y = 0;
        window.ScreenSize(sw, sh);
        // The window is resized first and the parameters are built again after it, because the
        // windowed back buffer follows the client area, which may differ from the size asked for.
        CentredWindowPosition(sw, sh, r.settings.width, r.settings.height, x, y);
        window.SetPlacement(x, y, r.settings.width, r.settings.height);
        window.Show();
        SleepMs(200);
        r.params = BuildPresentParameters(r.settings, window);
    }
    // Reset fails while default-pool resources exist, so they all go first. The flag stays set
    // when the reset fails, so a retry does not run the release hooks a second time.
    if (!r.deviceObjectsReleased) {
        r.renderTarget.reset();
        r.stillShadowTarget.reset();
        for (auto& hooks : r.deviceObjects)
            if (hooks.release) hooks.release();
        r.deviceObjectsReleased = true;
    }
    if (!d.Reset(r.params)) {
        ++r.resetFailures;
        // The first failure is simply tried again. If 1280 × 960 fails twice and 800 × 600 was
        // applied last, the third attempt uses 800 × 600. Testing for exactly 2 makes the fallback
        // happen once in a run of failures.
        if (r.resetFailures == 2) {
            // The requested mode does not work: go back to the last one that did.
            r.settings = {r.appliedWidth, r.appliedHeight, r.appliedFullscreen};
            if (r.restoreSettings) r.restoreSettings(r.settings);
            r.params = BuildPresentParameters(r.settings, window);
        }
        return Upkeep::EndFrameFailed;
    }
    // A reset puts the device's states, lights and transforms back to their defaults, so they are
    // set again before anything draws.
    SetFixedStates(d);
    SetProjection(d, kPi / 4, 10, 1650, ViewAspect(r));
    if (r.afterReset) r.afterReset(d);
    if (!MakeRenderTargets(r, d)) return Upkeep::EndFrameFailed;
    if (previousTick) *previousTick = GetTickCount() - 1;
    r.resetFailures = 0;
    r.resetPending = false;
    for (auto& hooks : r.deviceObjects)
        if (hooks.recreate) hooks.recreate(d);
    SleepMs(300);
    // Recorded only once the reset has succeeded and the targets exist, so the fallback above
    // returns to a mode that has worked.
    r.appliedWidth = r.settings.width;
    r.appliedHeight = r.settings.height;
    r.appliedFullscreen = r.settings.fullscreen;
    r.deviceObjectsReleased = false;
    return Upkeep::Continue;
}

}  // namespace bw
