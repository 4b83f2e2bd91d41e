// The whole game played with a game controller only, on the generated data, the null device and
// a manual clock: a new player types a name with the face and shoulder buttons and logs in by
// moving the pointer with the stick and pressing A, starts the map, takes the tutorial's OK and
// plays level 1 until it is won, aiming with the stick, firing with A and swapping with B. On
// the way the controller is pulled out (the level pauses with its pause text) and plugged in
// again (A resumes), and Start opens the in-game menu and closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>

#include "app/entry.h"
#include "autoplay/auto_player.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/score.h"
#include "game/shooter.h"
#include "game_run.h"
#include "input/gamepad.h"
#include "recording_device.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Where a world point shows in the picture, in back-buffer pixels.
void ScreenOf(const Vec3& world, int& x, int& y) {
    const Device& d = *renderDevice.device;
    const ViewportRect& v = d.GetViewport();
    const Viewport vp{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width), static_cast<float>(v.height),
                      v.minZ, v.maxZ};
    const Vec3 s = Project(world, vp, d.GetTransform(TransformState::Projection), camera.view, Mat4::Identity());
    x = static_cast<int>(std::lround(s.x));
    y = static_cast<int>(std::lround(s.y));
}

// A camera-space placement (the map's buttons) in the world.
Vec3 WorldOfCameraPlacement(const Mat4& placement) {
    Mat4 viewInverse;
    if (!MatrixInverse(camera.view, &viewInverse)) return {};
    return TransformCoord(placement.Row(3), viewInverse);
}

const Button* FindButton(const char* form, const char* name) {
    for (const Form& f : gui.forms)
        if (f.name == form)
            for (const Button& b : f.buttons)
                if (b.name == name) return &b;
    return nullptr;
}

// The thumb on the controller: button presses one frame down and one up, in turn, and the left
// stick pushed toward a point as far as it has to go (the pointer moves with the square of the
// deflection past the dead zone).
class Thumb {
public:
    explicit Thumb(GamepadState& pad) : pad_(pad) {}
    void Queue(std::uint32_t button, int times = 1) {
        for (int i = 0; i < times; ++i) presses_.push_back(button);
    }
    bool Busy() const { return down_ != 0 || !presses_.empty(); }
    // Once a frame, before the game polls.
    void Step() {
        if (down_) {
            pad_.buttons &= ~down_;
            down_ = 0;
        } else if (!presses_.empty()) {
            down_ = presses_.front();
            presses_.pop_front();
            pad_.buttons |= down_;
        }
    }
    static float Deflection(float error, float fullAt) {
        const float t = std::sqrt(std::min(1.0f, std::fabs(error) / fullAt));
        return std::copysign(kPadDeadZone + (1 - kPadDeadZone) * t, error);
    }
    // Pushes the stick from the pointer at (x, y) toward (tx, ty); true when it is there (the
    // stick then rests).
    bool Toward(int x, int y, int tx, int ty) {
        const int ex = tx - x, ey = ty - y;
        if (std::abs(ex) <= 1 && std::abs(ey) <= 1) {
            Rest();
            return true;
        }
        pad_.leftX = std::abs(ex) <= 1 ? 0 : Deflection(static_cast<float>(ex), 24);
        pad_.leftY = std::abs(ey) <= 1 ? 0 : Deflection(static_cast<float>(ey), 24);
        return false;
    }
    void Rest() { pad_.leftX = pad_.leftY = 0; }

private:
    GamepadState& pad_;
    std::deque<std::uint32_t> presses_;
    std::uint32_t down_ = 0;
};

// The best line for colour among the balls' own: where the first ball in line takes it best.
float BestLine(BallField& field, std::int32_t colour, float& value) {
    float bestX = shooter.x;
    value = 0;
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += 4) {
        const Ball* h = FirstInLine(field, x);
        if (!h) continue;
        const float v = ShotValue(*h, colour);
        // Nearer lines first among equals: less to travel.
        if (v > value + 1e-3f || (std::fabs(v - value) <= 1e-3f && v > 0 && std::fabs(x - shooter.x) < std::fabs(bestX - shooter.x))) {
            value = v;
            bestX = x;
        }
    }
    return bestX;
}

TEST(GamepadGame, ANewPlayerLogsInAndWinsTheFirstLevelWithTheControllerAlone) {
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    RecordingDevice* device = nullptr;
    std::unique_ptr<Thumb> thumb;

    enum class Step { Login, Typing, ToOk, MainMenu, Map, Tutorial, Play, Won } step = Step::Login;
    std::string typedName;
    int wait = 0, shots = 0, swaps = 0, livesLost = 0, pulledFrames = 0;
    bool pulledOut = false, pausedByPullOut = false, pauseTextShown = false, pluggedIn = false, resumedByA = false;
    bool menuOpened = false, menuClosed = false, pausedWithMenu = false;

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        GamepadState& pad = w.input.pad;
        if (g.frames == 1) {
            pad.connected = true;
            thumb = std::make_unique<Thumb>(pad);
        }
        if (g.frames > 60 * 50 * 10) return w.PostQuit(3);  // ten minutes of game time
        bool pauseTextDrawn = false;
        if (device) {
            for (const RecordedDraw& d : device->plainDraws)
                pauseTextDrawn = pauseTextDrawn || d.stream == g.labels.pause1.vertexBuffer.get();
            device->draws.clear(), device->plainDraws.clear();
        }
        if (!thumb) return;
        thumb->Step();
        if (thumb->Busy()) return;
        if (wait > 0) {
            --wait;
            return;
        }
        // Clicks on a button: the pointer taken there, then A.
        auto clickOn = [&](const Vec3& world) {
            int tx = 0, ty = 0;
            ScreenOf(world, tx, ty);
            if (!thumb->Toward(w.cursorX, w.cursorY, tx, ty)) return false;
            thumb->Queue(PadButton::A);
            wait = 10;
            return true;
        };
        // A lost life is answered with Back, the panel's way on.
        if (gameFlow.state == GameState::Window && CurrentFormName() == "LostLife" && AtRest()) {
            ++livesLost;
            thumb->Queue(PadButton::Back);
            wait = 10;
            return;
        }
        switch (step) {
            case Step::Login:
                if (gameFlow.state == GameState::Window && CurrentFormName() == "Login" && AtRest()) {
                    // "PAD": A, back 11 letters to P; one more, another, and on three to D.
                    thumb->Queue(PadButton::Y);
                    thumb->Queue(PadButton::X, 11);
                    thumb->Queue(PadButton::RightShoulder, 2);
                    thumb->Queue(PadButton::LeftShoulder);  // one too many, taken back
                    thumb->Queue(PadButton::RightShoulder);
                    thumb->Queue(PadButton::Y, 3);
                    step = Step::Typing;
                }
                break;
            case Step::Typing:
                for (const TextObject& label : gui.forms[static_cast<std::size_t>(gui.currentForm)].labels)
                    if (label.name == "Edit") typedName = label.text;
                step = Step::ToOk;
                break;
            case Step::ToOk:
                if (const Button* ok = FindButton("Login", "OK"); ok && CurrentFormName() == "Login" && AtRest()) clickOn(ok->world.Row(3));
                if (CurrentFormName() == "MainMenu") step = Step::MainMenu;
                break;
            case Step::MainMenu:
                if (const Button* start = FindButton("MainMenu", "Start"); start && CurrentFormName() == "MainMenu" && AtRest())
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
            case Step::Play: {
                if (gameFlow.state == GameState::Window && CurrentFormName() == "Statistics") {
                    step = Step::Won;
                    w.PostQuit(0);
                    break;
                }
                // Start opens the in-game menu, paused; Start closes it again.
                if (menuOpened && !menuClosed) {
                    if (gameFlow.state == GameState::Window && CurrentFormName() == "IngameMenu" && AtRest()) {
                        pausedWithMenu = gameFlow.gamePaused;
                        thumb->Queue(PadButton::Start);
                        wait = 5;
                    } else if (gameFlow.state == GameState::Playing && guiWindow.phase == WindowPhase::AtRest && !guiWindow.active) {
                        menuClosed = true;
                    }
                    break;
                }
                if (gameFlow.state != GameState::Playing) break;
                // Pulled out during play: paused, with the pause text; plugged in again, A resumes.
                if (pulledOut && !pluggedIn) {
                    pausedByPullOut = pausedByPullOut || gameFlow.gamePaused;
                    pauseTextShown = pauseTextShown || pauseTextDrawn;
                    if (++pulledFrames == 25) {
                        pad.connected = true;
                        pluggedIn = true;
                    }
                    break;
                }
                if (gameFlow.gamePaused) {
                    if (pluggedIn && !resumedByA) resumedByA = true;
                    thumb->Queue(PadButton::A);
                    break;
                }
                if (shots == 6 && !pulledOut) {
                    pad.connected = false;
                    ++pad.removals;
                    pulledOut = true;
                    break;
                }
                if (shots == 12 && !menuOpened) {
                    thumb->Queue(PadButton::Start);
                    menuOpened = true;
                    break;
                }
                // Aim with the stick (the ship follows the pointer sideways), swap when the next
                // ball fits better, fire with A when what is in line takes the ball.
                BallField& field = ballField;
                float now = 0, next = 0;
                const float x = BestLine(field, shooter.currentColour, now);
                BestLine(field, shooter.nextColour, next);
                if (!shooter.bombArmed && next >= 3 && now < 3 && shooter.nextColour != shooter.currentColour) {
                    thumb->Queue(PadButton::B);
                    ++swaps;
                    wait = 16;
                    break;
                }
                const float error = x - shooter.x;
                pad.leftY = 0;
                pad.leftX = std::fabs(error) <= 2 ? 0 : Thumb::Deflection(error, 60);
                const Ball* inLine = FirstInLine(field, shooter.x);
                if (std::fabs(error) <= 6 && inLine && ShotValue(*inLine, shooter.currentColour) > 0) {
                    thumb->Queue(PadButton::A);
                    ++shots;
                    wait = 20;  // the fire button repeats every 0.4 s
                }
                break;
            }
            case Step::Won: break;
        }
    };
    GameRunScope scope;
    const int code = GameMain(game,
                              ScriptedWindows(game,
                                              [&device](const PresentParameters& params) {
                                                  auto made = std::make_unique<RecordingDevice>();
                                                  made->Reset(params);
                                                  device = made.get();
                                                  return made;
                                              }),
                              {}, GeneratedData(), user.path());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(typedName, "PAD") << "typed with the face and shoulder buttons";
    EXPECT_EQ(step, Step::Won) << "the level is won";
    EXPECT_TRUE(pausedByPullOut) << "a controller pulled out pauses the level";
    EXPECT_TRUE(pauseTextShown) << "with the pause text";
    EXPECT_TRUE(resumedByA) << "plugged in again, A resumes";
    EXPECT_TRUE(pausedWithMenu) << "Start pauses into the in-game menu";
    EXPECT_TRUE(menuClosed) << "and Start closes it";
    EXPECT_GE(shots, 12);
    std::printf("won level 1 with %d shots, %d swaps, %d lives lost, in %d frames\n", shots, swaps, livesLost, game.frames);
}

// A player whose option turns the controller off: the game ignores it, its stick and its buttons
// (the main menu stays where it is with A held over Start); the mouse still plays.
TEST(GamepadGame, WithTheOptionOffTheControllerIsIgnored) {
    TempFolder user;
    user.Write("Settings.xml",
               "<Settings>\n  ANNA\n  <Profile>\n    default\n"
               "    <Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>\n"
               "    <GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>\n  </Profile>\n"
               "  <Profile>\n    ANNA\n"
               "    <Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\" Gamepad=\"false\"/>\n"
               "    <GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>\n  </Profile>\n"
               "</Settings>\n");
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    int atRest = 0, startX = -1, startY = -1;
    bool stillOnMenu = false, mouseStarted = false;
    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 60 * 50) return w.PostQuit(3);
        if (mouseStarted && gameFlow.state == GameState::WorldMap) return w.PostQuit(0);
        if (CurrentFormName() != "MainMenu" || !AtRest()) return;
        const Button* start = FindButton("MainMenu", "Start");
        if (!start) return;
        if (++atRest == 1) {
            ScreenOf(start->world.Row(3), startX, startY);
            w.input.pad.connected = true;
            w.input.pad.leftX = 1;  // full right: would leave Start far behind
            w.input.pad.buttons = PadButton::A | PadButton::Start;
            w.input.pad.rightTrigger = 1;
            w.SetCursorPosition(startX, startY);
        } else if (atRest == 40) {
            stillOnMenu = w.cursorX == startX && w.cursorY == startY && gameFlow.state == GameState::Window;
            w.input.pad = {};
            w.input.mouse.buttons[0] = 0x80;  // the mouse clicks Start where the pointer is
            mouseStarted = true;
        } else if (atRest > 40) {
            w.input.mouse.buttons[0] = 0;
        }
    };
    const int code = [&] {
        GameRunScope scope;
        return GameMain(game, ScriptedWindows(game), {}, GeneratedData(), user.path());
    }();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(stillOnMenu) << "neither the stick, A, the trigger nor Start did anything";
    EXPECT_TRUE(mouseStarted);
}

}  // namespace
}  // namespace bw
