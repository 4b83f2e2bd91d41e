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
#include "recording_device.h"

namespace bw {

// The data folder the build generated.
inline std::filesystem::path GeneratedData() { return std::filesystem::path(BRINEWICK_BINARY_DIR) / "data"; }

// The name of the GUI form of game on screen; empty when there is none.
inline std::string CurrentFormName(const Game& game) {
    const Gui& g = game.gui;
    return g.currentForm >= 0 && g.currentForm < static_cast<int>(g.forms.size()) ? g.forms[static_cast<std::size_t>(g.currentForm)].name
                                                                                  : std::string();
}

// The GUI window of game stands still: no form is sliding in or out.
inline bool AtRest(const Game& game) { return game.guiWindow.phase == WindowPhase::AtRest && !game.guiWindow.switching; }

// Clicks with game's stick pointed at a placement in camera space, the way the mouse would.
inline bool ClickAt(Game& game, const Mat4& placement) {
    const Camera& view = game.camera;
    Mat4 viewInverse;
    if (!MatrixInverse(view.view, &viewInverse)) return false;
    const Vec3 at = TransformCoord(placement.Row(3), viewInverse);
    return GuiClick(GuiOf(game), PointerRay{view.eye, Normalize(at - view.eye)});
}

// Puts the process's services a run of GameMain uses (settings, caches) back to program start
// when made and when destroyed, with the current folder as it was (GameMain makes the data
// folder current), so the next test starts as in a fresh process. The game itself is the
// application's: its Shutdown released it on the way out of Run.
class GameRunScope {
public:
    GameRunScope() : before_(CurrentFolder()) { ResetSettings(); }
    ~GameRunScope() {
        ReleaseResources();
        SetResourceDevice(nullptr);
        ResetSettings();
        SetCurrentFolder(before_);
    }
    GameRunScope(const GameRunScope&) = delete;
    GameRunScope& operator=(const GameRunScope&) = delete;

private:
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

// Devices that record what is drawn; `device` names the newest one made.
inline DeviceMaker RecordingDevices(RecordingDevice*& device) {
    return [&device](const PresentParameters& params) {
        auto made = std::make_unique<RecordingDevice>();
        made->Reset(params);
        device = made.get();
        return made;
    };
}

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
