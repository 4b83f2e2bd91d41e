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

// Where a world point shows in the picture, in back-buffer pixels.
inline void ScreenOf(const Vec3& world, int& x, int& y) {
    const Device& d = *renderDevice.device;
    const ViewportRect& v = d.GetViewport();
    const Viewport vp{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width), static_cast<float>(v.height),
                      v.minZ, v.maxZ};
    const Vec3 s = Project(world, vp, d.GetTransform(TransformState::Projection), camera.view, Mat4::Identity());
    x = static_cast<int>(std::lround(s.x));
    y = static_cast<int>(std::lround(s.y));
}

// A camera-space placement (the map's buttons) in the world.
inline Vec3 WorldOfCameraPlacement(const Mat4& placement) {
    Mat4 viewInverse;
    if (!MatrixInverse(camera.view, &viewInverse)) return {};
    return TransformCoord(placement.Row(3), viewInverse);
}

inline const Button* FindButton(const char* form, const char* name) {
    for (const Form& f : gui.forms)
        if (f.name == form)
            for (const Button& b : f.buttons)
                if (b.name == name) return &b;
    return nullptr;
}

inline std::string ShownFormName() {
    return gui.currentForm >= 0 && gui.currentForm < static_cast<int>(gui.forms.size())
               ? gui.forms[static_cast<std::size_t>(gui.currentForm)].name
               : std::string();
}

inline bool FormAtRest() { return guiWindow.phase == WindowPhase::AtRest && !guiWindow.switching; }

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

// The best line for colour: where the first ball in line takes it best, the nearest of equals.
inline float BestLine(BallField& field, std::int32_t colour, float& value) {
    float bestX = shooter.x;
    value = 0;
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += 4) {
        const Ball* h = FirstInLine(field, x);
        if (!h) continue;
        const float v = ShotValue(*h, colour);
        if (v > value + 1e-3f || (std::fabs(v - value) <= 1e-3f && v > 0 && std::fabs(x - shooter.x) < std::fabs(bestX - shooter.x))) {
            value = v;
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

    void Frame(GamepadState& pad, int cursorX, int cursorY) {
        thumb.Step(pad);
        if (thumb.Busy()) return;
        if (wait > 0) {
            --wait;
            return;
        }
        auto clickOn = [&](const Vec3& world) {
            int tx = 0, ty = 0;
            ScreenOf(world, tx, ty);
            if (!Thumb::Toward(pad, cursorX, cursorY, tx, ty)) return;
            thumb.Queue(PadButton::A);
            wait = 10;
        };
        // A lost life is answered with Back, the panel's way on.
        if (gameFlow.state == GameState::Window && ShownFormName() == "LostLife" && FormAtRest()) {
            ++livesLost;
            thumb.Queue(PadButton::Back);
            wait = 10;
            return;
        }
        switch (step) {
            case Step::Login:
                if (gameFlow.state == GameState::Window && ShownFormName() == "Login" && FormAtRest()) {
                    TypeName();
                    step = Step::Typing;
                }
                break;
            case Step::Typing:
                for (const TextObject& label : gui.forms[static_cast<std::size_t>(gui.currentForm)].labels)
                    if (label.name == "Edit") typedName = label.text;
                step = Step::ToOk;
                break;
            case Step::ToOk:
                if (const Button* ok = FindButton("Login", "OK"); ok && ShownFormName() == "Login" && FormAtRest()) clickOn(ok->world.Row(3));
                if (ShownFormName() == "MainMenu") step = Step::MainMenu;
                break;
            case Step::MainMenu:
                if (const Button* start = FindButton("MainMenu", "Start"); start && ShownFormName() == "MainMenu" && FormAtRest())
                    clickOn(start->world.Row(3));
                if (gameFlow.state == GameState::WorldMap) step = Step::Map;
                break;
            case Step::Map:
                if (worldMap.zoom >= 1 && !worldMap.tutorialShown) clickOn(WorldOfCameraPlacement(worldMap.startPlacement));
                if (worldMap.tutorialShown) step = Step::Tutorial;
                break;
            case Step::Tutorial:
                if (worldMap.tutorialShown && worldMap.tutorialOffset <= 0 && worldMap.zoomSpeed > 0)
                    clickOn(WorldOfCameraPlacement(TutorialOkPlacement()));
                if (gameFlow.state == GameState::LevelIntro || gameFlow.state == GameState::Playing) step = Step::Play;
                break;
            case Step::Play: Play(pad); break;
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

    void Play(GamepadState& pad) {
        if (gameFlow.state == GameState::Window && ShownFormName() == "Statistics") {
            step = Step::Won;
            pad.leftX = pad.leftY = 0;
            return;
        }
        if (gameFlow.state != GameState::Playing) return;
        if (gameFlow.gamePaused) {
            thumb.Queue(PadButton::A);  // a click resumes
            return;
        }
        BallField& field = ballField;
        float now = 0, next = 0;
        const float x = BestLine(field, shooter.currentColour, now);
        BestLine(field, shooter.nextColour, next);
        if (!shooter.bombArmed && next >= 3 && now < 3 && shooter.nextColour != shooter.currentColour) {
            thumb.Queue(PadButton::B);
            ++swaps;
            wait = 16;
            return;
        }
        // The ship follows the pointer sideways: the stick steers it onto the line.
        const float error = x - shooter.x;
        pad.leftY = 0;
        pad.leftX = std::fabs(error) <= 2 ? 0 : Thumb::Deflection(error, 60);
        const Ball* inLine = FirstInLine(field, shooter.x);
        if (std::fabs(error) <= 6 && inLine && ShotValue(*inLine, shooter.currentColour) > 0) {
            thumb.Queue(PadButton::A);
            ++shots;
            wait = 20;  // the fire button repeats every 0.4 s
        }
    }
};

}  // namespace bw
