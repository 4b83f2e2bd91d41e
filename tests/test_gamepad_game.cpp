// The whole game played with a game controller only, on the generated data, the null device and
// a manual clock: a new player types a name with the face and shoulder buttons and logs in by
// moving the pointer with the stick and pressing A, starts the map, takes the tutorial's OK and
// plays level 1 until it is won, aiming with the stick, firing with A and swapping with B. On
// the way the controller is pulled out (the level pauses with its pause text) and plugged in
// again (A resumes), and Start opens the in-game menu and closes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/entry.h"
#include "game_run.h"
#include "input/gamepad.h"
#include "pad_driver.h"
#include "recording_device.h"
#include "temp_folder.h"

namespace bw {
namespace {

TEST(GamepadGame, ANewPlayerLogsInAndWinsTheFirstLevelWithTheControllerAlone) {
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    RecordingDevice* device = nullptr;
    PadPlayer player;
    int pulledFrames = 0;
    bool pulledOut = false, pausedByPullOut = false, pauseTextShown = false, pluggedIn = false, resumedByA = false;
    bool menuOpened = false, menuClosed = false, pausedWithMenu = false;

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        const PadView v = RunningGameView(g);
        GamepadState& pad = w.input.pad;
        if (g.frames == 1) pad.connected = true;
        if (g.frames > 60 * 50 * 10) return w.PostQuit(3);  // ten minutes of game time
        bool pauseTextDrawn = false;
        if (device) {
            for (const RecordedDraw& d : device->plainDraws)
                pauseTextDrawn = pauseTextDrawn || d.stream == g.labels.pause1.vertexBuffer.get();
            device->draws.clear(), device->plainDraws.clear();
        }
        if (player.step == PadPlayer::Step::Won) return w.PostQuit(0);
        const bool playing = player.step == PadPlayer::Step::Play && !player.thumb.Busy() && player.wait == 0;
        // After six shots the controller is pulled out: the level pauses, with its pause text.
        // Plugged in again, it is picked up and its A resumes.
        if (playing && player.shots == 6 && !pulledOut && v.flow.state == GameState::Playing && !v.flow.gamePaused) {
            pad.connected = false;
            ++pad.removals;
            pulledOut = true;
            return;
        }
        if (pulledOut && !pluggedIn) {
            pausedByPullOut = pausedByPullOut || v.flow.gamePaused;
            pauseTextShown = pauseTextShown || pauseTextDrawn;
            if (++pulledFrames == 25) pad.connected = pluggedIn = true;
            return;
        }
        if (pluggedIn && !resumedByA && v.flow.state == GameState::Playing && !v.flow.gamePaused) resumedByA = true;
        // After twelve, Start opens the in-game menu, paused, and Start closes it again.
        if (playing && player.shots == 12 && !menuOpened) {
            player.thumb.Queue(PadButton::Start);
            menuOpened = true;
        } else if (menuOpened && !menuClosed && !player.thumb.Busy()) {
            if (v.flow.state == GameState::Window && ShownFormName(v.gui) == "IngameMenu" && FormAtRest(v.window) && !pausedWithMenu) {
                pausedWithMenu = v.flow.gamePaused;
                player.thumb.Queue(PadButton::Start);
            } else if (pausedWithMenu && v.flow.state == GameState::Playing && !v.window.active) {
                menuClosed = true;
            }
            if (!menuClosed) {
                player.thumb.Step(pad);
                return;
            }
        }
        player.Frame(v, pad, w.cursorX, w.cursorY);
    };
    GameRunScope scope;
    const int code = GameMain(game,
                              ScriptedWindows(game,
                                              RecordingDevices(device)),
                              {}, GeneratedData(), user.path());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(player.typedName, "PAD") << "typed with the face and shoulder buttons";
    EXPECT_EQ(player.step, PadPlayer::Step::Won) << "the level is won";
    EXPECT_TRUE(pausedByPullOut) << "a controller pulled out pauses the level";
    EXPECT_TRUE(pauseTextShown) << "with the pause text";
    EXPECT_TRUE(resumedByA) << "plugged in again, A resumes";
    EXPECT_TRUE(pausedWithMenu) << "Start pauses into the in-game menu";
    EXPECT_TRUE(menuClosed) << "and Start closes it";
    EXPECT_GE(player.shots, 12);
    std::printf("won level 1 with %d shots, %d swaps, %d lives lost, in %d frames\n", player.shots, player.swaps, player.livesLost,
                game.frames);
}

// A settings file whose last player, ANNA, has her own profile beside the default one; options
// holds attributes added to her Options element.
void WriteAnnasSettings(TempFolder& user, const std::string& options) {
    const std::string gameData =
        "    <GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>\n  </Profile>\n";
    const std::string windowed = "    <Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"";
    user.Write("Settings.xml", "<Settings>\n  ANNA\n  <Profile>\n    default\n" + windowed + "/>\n" + gameData +
                                   "  <Profile>\n    ANNA\n" + windowed + options + "/>\n" + gameData + "</Settings>\n");
}

// A player whose option turns the controller off: the game ignores it, its stick and its buttons
// (the main menu stays where it is with A held over Start); the mouse still plays.
TEST(GamepadGame, WithTheOptionOffTheControllerIsIgnored) {
    TempFolder user;
    WriteAnnasSettings(user, " Gamepad=\"false\"");
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    int atRest = 0, startX = -1, startY = -1;
    bool stillOnMenu = false, mouseStarted = false;
    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        const PadView v = RunningGameView(g);
        if (g.frames > 60 * 50) return w.PostQuit(3);
        if (mouseStarted && v.flow.state == GameState::WorldMap) return w.PostQuit(0);
        if (ShownFormName(v.gui) != "MainMenu" || !FormAtRest(v.window)) return;
        const Button* start = FindButton(v.gui, "MainMenu", "Start");
        if (!start) return;
        if (++atRest == 1) {
            ScreenOf(v, start->world.Row(3), startX, startY);
            w.input.pad.connected = true;
            w.input.pad.leftX = 1;  // full right: would leave Start far behind
            w.input.pad.buttons = PadButton::A | PadButton::Start;
            w.input.pad.rightTrigger = 1;
            w.SetCursorPosition(startX, startY);
        } else if (atRest == 40) {
            stillOnMenu = w.cursorX == startX && w.cursorY == startY && v.flow.state == GameState::Window;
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

// The option turned off with the controller itself, in the Options window: from then on the
// game ignores it, and the profile saved keeps it off.
TEST(GamepadGame, TurnedOffInTheOptionsTheControllerIsIgnoredFromThenOn) {
    TempFolder user;
    WriteAnnasSettings(user, "");
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    Thumb thumb;
    enum class Step { ToOptions, ToGamepad, ToOk, Back, Ignored, Done } step = Step::ToOptions;
    std::string shownValue;
    int wait = 0, ignoredFrames = 0, cursorX = -1, cursorY = -1;
    bool stillOnMenu = false;
    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        const PadView v = RunningGameView(g);
        GamepadState& pad = w.input.pad;
        if (g.frames > 60 * 50) return w.PostQuit(3);
        pad.connected = true;
        thumb.Step(pad);
        if (thumb.Busy() || wait-- > 0) return;
        const std::string form = ShownFormName(v.gui);
        auto press = [&](const char* formName, const char* button) {
            const Button* b = FindButton(v.gui, formName, button);
            if (b && form == formName && FormAtRest(v.window) && PointAndPress(v, thumb, pad, w.cursorX, w.cursorY, b->world.Row(3))) {
                wait = 10;
                return true;
            }
            return false;
        };
        switch (step) {
            case Step::ToOptions:
                if (press("MainMenu", "Options")) step = Step::ToGamepad;
                break;
            case Step::ToGamepad:
                if (press("Options", "GamepadRight")) step = Step::ToOk;
                break;
            case Step::ToOk:
                for (const TextObject& label : v.gui.forms[static_cast<std::size_t>(v.gui.currentForm)].labels)
                    if (label.name == "GamepadLabel") shownValue = label.text;
                if (press("Options", "OK")) step = Step::Back;
                break;
            case Step::Back:
                if (form == "MainMenu" && FormAtRest(v.window)) {
                    cursorX = w.cursorX, cursorY = w.cursorY;
                    pad.leftX = 1;
                    pad.buttons = PadButton::A | PadButton::Start | PadButton::Back;
                    step = Step::Ignored;
                }
                break;
            case Step::Ignored:
                if (++ignoredFrames == 40) {
                    stillOnMenu = w.cursorX == cursorX && w.cursorY == cursorY && ShownFormName(v.gui) == "MainMenu" &&
                                  v.flow.state == GameState::Window;
                    pad = {};
                    step = Step::Done;
                    w.PostQuit(0);
                }
                break;
            case Step::Done: break;
        }
    };
    const int code = [&] {
        GameRunScope scope;
        return GameMain(game, ScriptedWindows(game), {}, GeneratedData(), user.path());
    }();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shownValue, "Off") << "the row shows the option turned off";
    EXPECT_EQ(step, Step::Done);
    EXPECT_TRUE(stillOnMenu) << "the stick, A, Start and Back do nothing once it is off";
    std::ifstream in(user.path() / "Settings.xml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string saved = text.str();
    const std::size_t anna = saved.find("ANNA", saved.find("<Profile>", saved.find("default")));
    ASSERT_NE(anna, std::string::npos);
    EXPECT_NE(saved.find("Gamepad=\"false\"", anna), std::string::npos) << "kept in the profile";
}

}  // namespace
}  // namespace bw
