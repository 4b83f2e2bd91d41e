// Running the whole program in a test: the game with a script before each frame, the scripted
// window it runs in, and the modules left as a fresh process has them before and after the run.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/window.h"
#include "render/camera.h"
#include "render/render_device.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {

// The data folder the build generated.
inline std::filesystem::path GeneratedData() { return std::filesystem::path(BRINEWICK_BINARY_DIR) / "data"; }

// The name of the GUI form on screen; empty when there is none.
inline std::string CurrentFormName() {
    return gui.currentForm >= 0 && gui.currentForm < static_cast<int>(gui.forms.size())
               ? gui.forms[static_cast<std::size_t>(gui.currentForm)].name
               : std::string();
}

// The GUI window stands still: no form is sliding in or out.
inline bool AtRest() { return guiWindow.phase == WindowPhase::AtRest && !guiWindow.switching; }

// Clicks with the stick pointed at a placement in camera space, the way the mouse would.
inline bool ClickAt(const Mat4& placement) {
    Mat4 viewInverse;
    if (!MatrixInverse(camera.view, &viewInverse)) return false;
    const Vec3 at = TransformCoord(placement.Row(3), viewInverse);
    return GuiClick(GuiOf(TransitionalGame()), PointerRay{camera.eye, Normalize(at - camera.eye)});
}

// Resets the modules a run of GameMain uses when made, and when destroyed releases what the run
// left and resets them again, with the current folder as it was (GameMain makes the data folder
// current), so the next test starts as in a fresh process.
class GameRunScope {
public:
    GameRunScope() : before_(CurrentFolder()) { ResetModules(); }
    ~GameRunScope() {
        ReleaseGame();
        ReleaseResources();
        SetResourceDevice(nullptr);
        ResetModules();
        SetCurrentFolder(before_);
    }
    GameRunScope(const GameRunScope&) = delete;
    GameRunScope& operator=(const GameRunScope&) = delete;

private:
    static void ResetModules() {
        ResetRenderDevice();
        ResetInput();
        ResetGameFlow();
        ResetSettings();
    }
    std::filesystem::path before_;
};

// The game with a script run before each frame: 20 ms of clock per frame, and no sleeping.
class ScriptedGame : public CDemoApp {
public:
    explicit ScriptedGame(ManualClock& time) : clock(&time) { sleepInFullscreen = false; }
    std::function<void(ScriptedGame&)> script;
    ManualClock* clock;
    ScriptedWindow* scripted = nullptr;  // the window of the run, valid while GameMain runs
    int frames = 0;
    int Frame() override {
        clock->Advance(20);
        ++frames;
        if (script) script(*this);
        return CDemoApp::Frame();
    }
};

using DeviceMaker = std::function<std::unique_ptr<NullDevice>(const PresentParameters&)>;

// The window factory for GameMain: a scripted window, already activated, kept in game.scripted;
// its device is made by makeDevice when given.
inline WindowFactory ScriptedWindows(ScriptedGame& game, DeviceMaker makeDevice = {}) {
    return [&game, makeDevice](const WindowDesc& desc) {
        auto w = std::make_unique<ScriptedWindow>(desc);
        w->makeDevice = makeDevice;
        game.scripted = w.get();
        w->events.push_back({WindowEventType::Activate, 0, false, 0});
        return w;
    };
}

}  // namespace bw
