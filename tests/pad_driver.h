// A player with a game controller only, for the tests and the controller playthrough: a thumb
// that presses buttons (one frame down, one up) and pushes the left stick toward a point on the
// screen, and the player who uses it to type a name, log in, start the map, take the tutorial's
// OK and play a level to its end, aiming with the stick, firing with A and swapping with B.
// It reads the game's state to decide, as a player reads the screen; what it does reaches the
// game only through the controller.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>

#include "autoplay/auto_player.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/game_flow.h"
#include "game/shooter.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "input/gamepad.h"
#include "platform/input_devices.h"
#include "platform/math.h"
#include "render/camera.h"
#include "render/render_device.h"

namespace bw {

// The game's state the player reads, as a player reads the screen.
struct PadView {
    Gui& gui;
    GuiWindow& window;
    GameFlow& flow;
    WorldMap& map;
    BallField& field;
    Shooter& shooter;
    Camera& camera;
    RenderDeviceState& renderDevice;
};

// The game a run of GameMain plays: the application keeps its state by name, and this is the
// one place the player looks it up.
inline PadView RunningGameView() { return {gui, guiWindow, gameFlow, worldMap, ballField, shooter, camera, renderDevice}; }

// Where a world point shows in the picture, in back-buffer pixels.
inline void ScreenOf(const PadView& v, const Vec3& world, int& x, int& y) {
    const Device& d = *v.renderDevice.device;

    const ViewportRect& r = d.GetViewport();
    const Viewport vp{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height),
                      r.minZ, r.maxZ};
    const Vec3 s = Project(world, vp, d.GetTransform(TransformState::Projection), v.camera.view, Mat4::Identity());
    x = static_cast<int>(std::lround(s.x));
    y = static_cast<int>(std::lround(s.y));
}

// A camera-space placement (the map's buttons) in the world.
inline Vec3 WorldOfCameraPlacement(const PadView& v, const Mat4& placement) {
    Mat4 viewInverse;
    if (!MatrixInverse(v.camera.view, &viewInverse)) return {};
    return TransformCoord(placement.Row(3), viewInverse);
}

inline const Button* FindButton(const Gui& g, const char* form, const char* name) {
    for (const Form& f : g.forms)
        if (f.name == form)
            for (const Button& b : f.buttons)
                if (b.name == name) return &b;
    return nullptr;
}

inline std::string ShownFormName(const Gui& g) {
    return g.currentForm >= 0 && g.currentForm < static_cast<int>(g.forms.size())
               ? g.forms[static_cast<std::size_t>(g.currentForm)].name
               : std::string();
}

inline bool FormAtRest(const GuiWindow& w) { return w.phase == WindowPhase::AtRest && !w.switching; }

// The thumb on the controller.
class Thumb {
public:
    void Queue(std::uint32_t button, int times = 1) {
        for (int i = 0; i < times; ++i) presses_.push_back(button);
    }
    bool Busy() const { return down_ != 0 || !presses_.empty(); }
    // Once a frame, before the game polls: the next press goes down, or the last one up.
    void Step(GamepadState& pad) {
        if (down_) {
            pad.buttons &= ~down_;
            down_ = 0;
        } else if (!presses_.empty()) {
            down_ = presses_.front();
            presses_.pop_front();
            pad.buttons |= down_;
        }
    }
    // How far to push the stick for an error: fully from fullAt on, less and less nearer (the
    // pointer moves with the square of the deflection past the dead zone).
    static float Deflection(float error, float fullAt) {
        const float t = std::sqrt(std::min(1.0f, std::fabs(error) / fullAt));
        return std::copysign(kPadDeadZone + (1 - kPadDeadZone) * t, error);
    }
    // Pushes the stick from the pointer at (x, y) toward (tx, ty); true when it is there (the
    // stick then rests).
    static bool Toward(GamepadState& pad, int x, int y, int tx, int ty) {
        const int ex = tx - x, ey = ty - y;
        pad.leftX = std::abs(ex) <= 1 ? 0 : Deflection(static_cast<float>(ex), 24);
        pad.leftY = std::abs(ey) <= 1 ? 0 : Deflection(static_cast<float>(ey), 24);
        return pad.leftX == 0 && pad.leftY == 0;
    }

private:
    std::deque<std::uint32_t> presses_;
    std::uint32_t down_ = 0;
};

// Takes the pointer at (cursorX, cursorY) toward a world point with the stick and, once there,
// presses A; true when the press is queued.
inline bool PointAndPress(const PadView& v, Thumb& thumb, GamepadState& pad, int cursorX, int cursorY, const Vec3& world) {
    int tx = 0, ty = 0;
    ScreenOf(v, world, tx, ty);
    if (!Thumb::Toward(pad, cursorX, cursorY, tx, ty)) return false;
    thumb.Queue(PadButton::A);
    return true;
}

// The best line for colour: where the first ball in line takes it best, the nearest of equals.
inline float BestLine(BallField& field, const Shooter& ship, std::int32_t colour, float& value) {
    float bestX = ship.x;
    value = 0;
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += 4) {
        const Ball* h = FirstInLine(field, x);
        if (!h) continue;
        const float fit = ShotValue(*h, colour);
        if (fit > value + 1e-3f || (std::fabs(fit - value) <= 1e-3f && fit > 0 && std::fabs(x - ship.x) < std::fabs(bestX - ship.x))) {
            value = fit;
            bestX = x;
        }
    }
    return bestX;
}

// The player. Frame is called once a frame before the game polls, with the pointer where the
// window has it; it changes only pad.
struct PadPlayer {
    enum class Step { Login, Typing, ToOk, MainMenu, Map, Tutorial, Play, Won };
    Step step = Step::Login;
    std::string name = "PAD";  // typed at the login, in capitals
    std::string typedName;     // what the name field held when the typing was done
    int shots = 0, swaps = 0, livesLost = 0;
    Thumb thumb;
    int wait = 0;  // frames to let the game answer before the next decision

    void Frame(const PadView& v, GamepadState& pad, int cursorX, int cursorY) {
        thumb.Step(pad);
        if (thumb.Busy()) return;
        if (wait > 0) {
            --wait;
            return;
        }
        auto clickOn = [&](const Vec3& world) {
            if (PointAndPress(v, thumb, pad, cursorX, cursorY, world)) wait = 10;
        };
        // A lost life is answered with Back, the panel's way on.
        if (v.flow.state == GameState::Window && ShownFormName(v.gui) == "LostLife" && FormAtRest(v.window)) {
            ++livesLost;
            thumb.Queue(PadButton::Back);
            wait = 10;
            return;
        }
        switch (step) {
            case Step::Login:
                if (v.flow.state == GameState::Window && ShownFormName(v.gui) == "Login" && FormAtRest(v.window)) {
                    TypeName();
                    step = Step::Typing;
                }
                break;
            case Step::Typing:
                for (const TextObject& label : v.gui.forms[static_cast<std::size_t>(v.gui.currentForm)].labels)
                    if (label.name == "Edit") typedName = label.text;
                step = Step::ToOk;
                break;
            case Step::ToOk:
                if (const Button* ok = FindButton(v.gui, "Login", "OK"); ok && ShownFormName(v.gui) == "Login" && FormAtRest(v.window))
                    clickOn(ok->world.Row(3));
                if (ShownFormName(v.gui) == "MainMenu") step = Step::MainMenu;
                break;
            case Step::MainMenu:
                if (const Button* start = FindButton(v.gui, "MainMenu", "Start");
                    start && ShownFormName(v.gui) == "MainMenu" && FormAtRest(v.window))
                    clickOn(start->world.Row(3));
                if (v.flow.state == GameState::WorldMap) step = Step::Map;
                break;
            case Step::Map:
                if (v.map.zoom >= 1 && !v.map.tutorialShown) clickOn(WorldOfCameraPlacement(v, v.map.startPlacement));
                if (v.map.tutorialShown) step = Step::Tutorial;
                break;
            case Step::Tutorial:
                if (v.map.tutorialShown && v.map.tutorialOffset <= 0 && v.map.zoomSpeed > 0)
                    clickOn(WorldOfCameraPlacement(v, TutorialOkPlacement(v.map)));
                if (v.flow.state == GameState::LevelIntro || v.flow.state == GameState::Playing) step = Step::Play;
                break;
            case Step::Play: Play(v, pad); break;
            case Step::Won: break;
        }
    }

    // Each letter from A: forward with Y or back with X, whichever is shorter; the next letter
    // begins with the right shoulder (one too many at first, taken back with the left one).
    void TypeName() {
        thumb.Queue(PadButton::Y);
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (i == 1) {
                thumb.Queue(PadButton::RightShoulder, 2);
                thumb.Queue(PadButton::LeftShoulder);
            } else if (i > 1) {
                thumb.Queue(PadButton::RightShoulder);
            }
            const int forward = name[i] - 'A';
            if (forward <= 13) thumb.Queue(PadButton::Y, forward);
            else thumb.Queue(PadButton::X, 26 - forward);
        }
    }

    void Play(const PadView& v, GamepadState& pad) {
        if (v.flow.state == GameState::Window && ShownFormName(v.gui) == "Statistics") {
            step = Step::Won;
            pad.leftX = pad.leftY = 0;
            return;
        }
        if (v.flow.state != GameState::Playing) return;
        if (v.flow.gamePaused) {
            thumb.Queue(PadButton::A);  // a click resumes
            return;
        }
        BallField& field = v.field;
        const Shooter& ship = v.shooter;
        float now = 0, next = 0;
        const float x = BestLine(field, ship, ship.currentColour, now);
        BestLine(field, ship, ship.nextColour, next);
        if (!ship.bombArmed && next >= 3 && now < 3 && ship.nextColour != ship.currentColour) {
            thumb.Queue(PadButton::B);
            ++swaps;
            wait = 16;
            return;
        }
        // The ship follows the pointer sideways: the stick steers it onto the line.
        const float error = x - ship.x;
        pad.leftY = 0;
        pad.leftX = std::fabs(error) <= 2 ? 0 : Thumb::Deflection(error, 60);
        const Ball* inLine = FirstInLine(field, ship.x);
        if (std::fabs(error) <= 6 && inLine && ShotValue(*inLine, ship.currentColour) > 0) {
            thumb.Queue(PadButton::A);
            ++shots;
            wait = 20;  // the fire button repeats every 0.4 s
        }
    }
};

}  // namespace bw
