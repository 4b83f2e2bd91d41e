// The whole game on the generated data, the null device, a manual clock and scripted input: a
// new player's first start, login, the map, a level played by the automated player until won
// (a lost life on the way is answered with OK), the statistics, the tracer and the next level
// sliding in, Escape and the in-game menu, Restart, Options and Quit. On the way the developer
// keys give bonuses: a bomb kept through a pause in the in-game menu, and whirlpools charged
// when a level is won and when a life is lost.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/entry.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "autoplay/auto_player.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/score.h"
#include "game/shooter.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/camera.h"
#include "render/render_device.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "features/fish.h"
#include "game/score.h"
#include "features/crusher.h"
#include "game_run.h"
#include "recording_device.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Holds Right Shift with the given keys down for the next poll (none: every key up).
void HoldDeveloperKeys(ScriptedWindow& w, std::initializer_list<std::uint8_t> keys) {
    w.input.keys = {};
    if (keys.size() == 0) return;
    w.input.keys[Key::RightShift] = 0x80;
    for (std::uint8_t k : keys) w.input.keys[k] = 0x80;
}

// No whirlpool is left: no shots, no rays (the shooter draws them above 0.03) and no aim marker.
bool WhirlpoolGone(const Game& gm) {
    const Emitter* marker = FindEmitter(gm.emitterState.gameList, gm.shooter.aimMarker);
    return gm.bonusState.whirlpoolShots == 0 && gm.shooter.whirlTarget == 0 && gm.shooter.whirlLevel <= 0.03f &&
           (!marker || !marker->active);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the whole program on the generated data for the player folder user, with the game's
// script before every frame; a test device when makeDevice is given. Returns the exit code and
// leaves every module as the next test expects it.
int RunGame(ScriptedGame& game, const std::filesystem::path& user, DeviceMaker makeDevice = {}) {
    GameRunScope scope;
    return GameMain(game, ScriptedWindows(game, std::move(makeDevice)), {}, GeneratedData(), user);
}

void PressKey(ScriptedWindow& w, std::uint32_t key) { w.events.push_back({WindowEventType::KeyDown, key, false, 0}); }

// The score saved in the profile named player of the settings file's text ("" when none).
std::string SavedScore(const std::string& file, const std::string& player) {
    const std::size_t profile = file.find("<Profile>" + player);
    const std::size_t at = profile == std::string::npos ? profile : file.find("Scores=\"", profile);
    if (at == std::string::npos) return "";
    const std::size_t from = at + 8;
    return file.substr(from, file.find('"', from) - from);
}

struct Progress {
    bool loginEscaped = false, typed = false, started = false, levelClicked = false, statisticsOk = false;
    std::string formAfterLoginEscape;
    bool playerChanged = false, backFromLogin = false;
    std::string profileAfterBack;
    int livesLost = 0;
    bool played = false;
    bool backOnMap = false;
    float tracerOnArrival = -1;
    bool secondClicked = false, slid = false, escaped = false, restarted = false, escapedAgain = false;
    int menuVisits = 0;  // the in-game menu at rest, after the Restart
    std::string formAfterOptionsEscape, formAfterQuitEscape;
    bool optionsSaved = false, quitChosen = false;
    int secondLevelFrames = 0, livesBeforeRestart = -1, lostBeforeRestart = 0;
    std::string fileAfterOptions;
    int loginFrame = -1;
    std::string fileAfterLogin;
    int scoreAtStatistics = -1, bonusesAtStatistics = -1, scoreAfterTally = -1;
    std::string fileAfterTally;
    int maxReachedAtQuit = 0;
    // The developer keys on the way.
    int winKeyFrames = 0;              // Right Shift + F7 held on the map
    int shotsAtFirstWin = -1;
    bool whirlpoolBeforeWin = false, whirlpoolGoneAtWin = false, raysInNextLevel = false;
    int keyStep = 0;                   // the bonus keys in the second level, one step a frame
    bool bonusKeysActed = false, jokerGiven = false, bombArmed = false;
    bool continued = false, bombKeptThroughPause = false, clicked = false, fireChecked = false, bombFired = false,
         deadBallFired = false;
    int framesAfterBomb = 0;
    bool whirlpoolBeforeRestart = false, escapedForRestart = false, whirlpoolGoneAtLoss = false;
    bool retryStarted = false, raysInRetry = false;
};

TEST(WholeGame, FirstStartToASecondLevelAndQuit) {
    ASSERT_TRUE(std::filesystem::exists(GeneratedData() / "Data" / "GUI.xml"))
        << "the build generates the data";
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};

    ScriptedGame game{clock};
    Game& gm = game.game();
    AutoPlayer autoPlayer;
    Progress p;
    const std::filesystem::path settingsFile = user.path() / "Settings.xml";

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 60 * 50 * 10) {  // ten minutes of game time: give up
            w.PostQuit(3);
            return;
        }
        // The first start's Login has no player to go back to: Escape leaves it where it is.
        if (!p.typed && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Login" && AtRest(gm)) {
            if (!p.loginEscaped) {
                PressKey(w, VirtualKey::Escape);
                p.loginEscaped = true;
                return;
            }
            p.formAfterLoginEscape = CurrentFormName(gm);
            for (std::uint32_t key : {std::uint32_t{'A'}, std::uint32_t{'N'}, std::uint32_t{'N'}, std::uint32_t{'A'}, std::uint32_t{VirtualKey::Return}})
                PressKey(w, key);
            p.typed = true;
            return;
        }
        // Logged in: "Change player" opens the Login form, and Escape comes back from it with the
        // same player.
        if (p.typed && !p.playerChanged && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            p.loginFrame = g.frames;
            p.fileAfterLogin = ReadAll(settingsFile);
            // The login changed the video mode (a device reset): the menu keeps its own view.
            EXPECT_NEAR(gm.camera.eye.y, 400, 1);
            EXPECT_NEAR(gm.camera.eye.z, -400, 1);
            EXPECT_NEAR(gm.camera.target.z, 100, 1);
            EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Player", Mat4::Identity()));
            p.playerChanged = true;
            return;
        }
        if (p.playerChanged && !p.backFromLogin && CurrentFormName(gm) == "Login" && AtRest(gm)) {
            PressKey(w, VirtualKey::Escape);
            p.backFromLogin = true;
            return;
        }
        if (p.backFromLogin && !p.started && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            p.profileAfterBack = Settings().currentProfile;
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Start", Mat4::Identity()));
            EXPECT_EQ(gm.gameFlow.state, GameState::WorldMap);
            p.started = true;
            return;
        }
        // The developer win key on the map wins nothing: the level chosen next is played.
        if (p.started && !p.levelClicked && gm.gameFlow.state == GameState::WorldMap && p.winKeyFrames < 3) {
            HoldDeveloperKeys(w, {Key::F7});
            if (++p.winKeyFrames == 3) HoldDeveloperKeys(w, {});
            return;
        }
        if (p.started && !p.levelClicked && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.zoom >= 1) {
            EXPECT_TRUE(ClickAt(gm, gm.worldMap.startPlacement)) << "the Start button";
            EXPECT_EQ(gm.gameFlow.currentLevel, WaypointLevel(1));
            p.levelClicked = true;
            return;
        }
        if (p.levelClicked && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.tutorialShown &&
            gm.worldMap.tutorialOffset <= 0 && gm.worldMap.zoomSpeed > 0) {
            // The tutorial picture of the first level: its OK button.
            EXPECT_TRUE(ClickAt(gm, TutorialOkPlacement(gm.worldMap))) << "the tutorial's OK";
            return;
        }
        // The first level's quota is met and its last balls are gone, the pushers run out: a
        // whirlpool charged now is still charged when the level is won, and must go with it.
        if (!p.statisticsOk && gm.gameFlow.state == GameState::Playing && gm.scoring.levelProgress.complete && !p.whirlpoolBeforeWin) {
            bool empty = gm.ballField.trainCount > 0;
            for (int i = 0; i < gm.ballField.trainCount; ++i) empty = empty && !gm.ballField.trains[static_cast<std::size_t>(i)]->next;
            if (empty) {
                HoldDeveloperKeys(w, {Key::F6});
                p.whirlpoolBeforeWin = true;
            }
        } else if (p.whirlpoolBeforeWin && !p.statisticsOk && gm.gameFlow.state == GameState::Playing) {
            EXPECT_EQ(gm.bonusState.whirlpoolShots, 3);
            HoldDeveloperKeys(w, {});
        }
        // The second level: the automated player rests while the developer keys are tried, and
        // while the restarted level runs out (it would spend the whirlpool).
        const bool keysAtWork = p.slid && !p.retryStarted && p.secondLevelFrames > 100;
        if (gm.gameFlow.state == GameState::Playing) {
            EXPECT_FALSE(gm.guiWindow.active) << "the main menu left with the map";
            p.played = true;
            gm.gameFlow.gamePaused = false;  // a click would resume; the automated player aims and fires
            if (!keysAtWork) AutoPlayerStep(autoPlayer, gm, 0.02f);
        }
        // A lost life is answered with Escape, which takes the panel's one way on.
        if (gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "LostLife" && AtRest(gm)) {
            ++p.livesLost;
            if (p.restarted && !p.retryStarted) {
                p.whirlpoolGoneAtLoss = WhirlpoolGone(gm);
                p.retryStarted = true;
            }
            PressKey(w, VirtualKey::Escape);
        }
        if (p.retryStarted && gm.gameFlow.state == GameState::LevelIntro && gm.shooter.whirlLevel > 0.03f) p.raysInRetry = true;
        // The statistics: Escape starts the count-up as Continue would.
        if (!p.statisticsOk && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Statistics" && AtRest(gm)) {
            p.shotsAtFirstWin = autoPlayer.shots;
            p.whirlpoolGoneAtWin = WhirlpoolGone(gm);
            p.scoreAtStatistics = gm.scoring.score;
            p.bonusesAtStatistics = gm.frameState.timeBonus + gm.levelFish.bonus + gm.frameState.tallySkillBonus;
            PressKey(w, VirtualKey::Escape);
            p.statisticsOk = true;
        }
        if (p.secondClicked && !p.escaped &&
            (gm.gameFlow.state == GameState::LevelSlide || gm.gameFlow.state == GameState::LevelIntro) &&
            gm.shooter.whirlLevel > 0.03f)
            p.raysInNextLevel = true;
        // Back on the map: the tracer runs on to waypoint 2, and Start plays its level, which
        // slides in beside the won one (the same chapter).
        if (p.statisticsOk && !p.backOnMap && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.zoom >= 1) {
            p.backOnMap = true;
            p.tracerOnArrival = gm.worldMap.tracerPos;
            p.scoreAfterTally = gm.scoring.score;
            p.fileAfterTally = ReadAll(settingsFile);
        }
        if (p.backOnMap && !p.secondClicked && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.tracerPos >= 2) {
            EXPECT_TRUE(ClickAt(gm, gm.worldMap.startPlacement)) << "the Start button again";
            EXPECT_EQ(gm.gameFlow.currentLevel, WaypointLevel(2));
            p.secondClicked = true;
            return;
        }
        if (p.secondClicked && gm.gameFlow.state == GameState::LevelSlide) p.slid = true;
        // In the second level: the bonus keys (AIM, SLOW, STOP, then JOKER, then BOMB); Escape
        // and the in-game menu's Continue with the bomb armed, which must still be armed after
        // the pause and leave as a bomb; a whirlpool, Escape, Restart (a life lost) that must
        // take the whirlpool with it; then Options left with Escape, Options changed and saved,
        // the quit question left with Escape, and Quit.
        if (p.slid && gm.gameFlow.state == GameState::Playing && !p.escaped && ++p.secondLevelFrames > 100) {
            switch (p.keyStep++) {
                case 0: HoldDeveloperKeys(w, {Key::F1, Key::F3, Key::F4}); return;
                case 1:
                    p.bonusKeysActed = gm.bonusState.aimTime > 14 && gm.bonusState.slowTime > 4.9f && gm.bonusState.stopTime > 4.9f;
                    HoldDeveloperKeys(w, {Key::F5});
                    return;
                case 2:
                    p.jokerGiven = gm.shooter.currentColour == BallColour::Joker;
                    HoldDeveloperKeys(w, {Key::F2});
                    return;
                default:
                    p.bombArmed = gm.shooter.bombArmed && gm.shooter.currentColour == BallColour::Bomb;
                    HoldDeveloperKeys(w, {});
                    PressKey(w, VirtualKey::Escape);
                    p.escaped = true;
                    return;
            }
        }
        // The first frame of play after the pause: the bomb is still armed, and a click fires it.
        if (p.continued && !p.fireChecked && gm.gameFlow.state == GameState::Playing) {
            if (!p.clicked) {
                p.bombKeptThroughPause = gm.shooter.bombArmed && gm.shooter.currentColour == BallColour::Bomb;
                w.input.mouse.buttons[0] = 0x80;
                p.clicked = true;
                return;
            }
            w.input.mouse.buttons[0] = 0;
            for (const Ball* s : gm.ballField.flying) {
                if (s->isBomb) p.bombFired = true;
                if (s->colour == BallColour::Bomb && !s->isBomb) p.deadBallFired = true;
            }
            p.fireChecked = true;
            return;
        }
        if (p.fireChecked && !p.escapedForRestart && gm.gameFlow.state == GameState::Playing && ++p.framesAfterBomb > 20) {
            if (!p.whirlpoolBeforeRestart) {
                HoldDeveloperKeys(w, {Key::F6});
                p.whirlpoolBeforeRestart = true;
                return;
            }
            EXPECT_EQ(gm.bonusState.whirlpoolShots, 3);
            EXPECT_EQ(gm.shooter.whirlTarget, 1);
            HoldDeveloperKeys(w, {});
            PressKey(w, VirtualKey::Escape);
            p.escapedForRestart = true;
            return;
        }
        if (p.escaped && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "IngameMenu" && AtRest(gm)) {
            if (!p.continued) {
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Continue", Mat4::Identity()));
                p.continued = true;
                return;
            }
            if (!p.restarted) {
                p.livesBeforeRestart = g.player.lives;
                p.lostBeforeRestart = p.livesLost;
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Restart", Mat4::Identity()));
                p.restarted = true;
                return;
            }
            switch (++p.menuVisits) {
                case 1: EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Options", Mat4::Identity())); break;
                case 2:
                    p.formAfterOptionsEscape = CurrentFormName(gm);
                    EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Options", Mat4::Identity()));
                    break;
                case 3: EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Quit", Mat4::Identity())); break;
                default:
                    p.formAfterQuitEscape = CurrentFormName(gm);
                    EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Quit", Mat4::Identity()));
                    break;
            }
            return;
        }
        if (p.restarted && !p.escapedAgain && gm.gameFlow.state == GameState::Playing && p.livesLost > p.lostBeforeRestart) {
            PressKey(w, VirtualKey::Escape);
            p.escapedAgain = true;
            return;
        }
        if (!p.optionsSaved && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Options" && AtRest(gm)) {
            EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "MusicLeft", Mat4::Identity()));
            if (p.menuVisits == 1) {
                PressKey(w, VirtualKey::Escape);  // as Cancel: nothing is kept
                return;
            }
            EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "OK", Mat4::Identity()));
            p.optionsSaved = true;
            p.fileAfterOptions = ReadAll(settingsFile);
            return;
        }
        if (p.optionsSaved && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Quit" && AtRest(gm)) {
            if (p.menuVisits == 3) {
                PressKey(w, VirtualKey::Escape);  // as Stay
                return;
            }
            EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Quit", Mat4::Identity()));
            p.quitChosen = true;
            p.maxReachedAtQuit = gm.worldMap.maxReached;
        }
    };

    const int code = RunGame(game, user.path());

    const auto deviceLife = game.scripted ? game.scripted->lastDeviceLife : nullptr;
    EXPECT_EQ(code, 0) << "frames " << game.frames << " state " << static_cast<int>(gm.gameFlow.state) << " form "
                       << CurrentFormName(gm) << " tutorial " << gm.worldMap.tutorialShown;
    EXPECT_TRUE(p.loginEscaped);
    EXPECT_EQ(p.formAfterLoginEscape, "Login");
    EXPECT_TRUE(p.typed);
    EXPECT_TRUE(p.backFromLogin);
    EXPECT_EQ(p.profileAfterBack, "ANNA") << "backing out of Login keeps the player";
    EXPECT_TRUE(p.started);
    EXPECT_NE(p.fileAfterLogin.find("ANNA"), std::string::npos) << "login created and saved the profile";
    EXPECT_TRUE(p.levelClicked);
    EXPECT_TRUE(p.played);
    EXPECT_TRUE(p.statisticsOk) << "lives lost " << p.livesLost;
    EXPECT_TRUE(p.backOnMap) << "Escape on the statistics counts them and opens the map";
    // The count-up put the bonuses into the score, and the file holds that score.
    EXPECT_EQ(p.scoreAfterTally, p.scoreAtStatistics + p.bonusesAtStatistics);
    EXPECT_EQ(SavedScore(p.fileAfterTally, "ANNA"), std::to_string(p.scoreAfterTally));
    EXPECT_LT(p.tracerOnArrival, 2) << "the tracer starts on the won level's waypoint";
    EXPECT_TRUE(p.secondClicked) << "the tracer reached waypoint 2";
    EXPECT_TRUE(p.slid) << "the second level of the chapter slides in";
    EXPECT_EQ(p.winKeyFrames, 3);
    EXPECT_GT(p.shotsAtFirstWin, 10) << "the win key on the map won the level the moment it started";
    EXPECT_TRUE(p.whirlpoolBeforeWin);
    EXPECT_TRUE(p.whirlpoolGoneAtWin) << "the whirlpool outlived the won level";
    EXPECT_FALSE(p.raysInNextLevel);
    EXPECT_TRUE(p.bonusKeysActed) << "Right Shift + F1, F3, F4: aim, slow and stop";
    EXPECT_TRUE(p.jokerGiven) << "Right Shift + F5";
    EXPECT_TRUE(p.bombArmed) << "Right Shift + F2";
    EXPECT_TRUE(p.continued);
    EXPECT_TRUE(p.bombKeptThroughPause) << "the pause in the in-game menu disarmed the bomb";
    EXPECT_TRUE(p.bombFired) << "the click after the pause fired no bomb";
    EXPECT_FALSE(p.deadBallFired);
    EXPECT_TRUE(p.whirlpoolBeforeRestart);
    EXPECT_TRUE(p.whirlpoolGoneAtLoss) << "the whirlpool outlived the lost life";
    EXPECT_FALSE(p.raysInRetry);
    EXPECT_TRUE(p.restarted);
    EXPECT_GT(p.livesLost, p.lostBeforeRestart) << "Restart costs a life and says so";
    EXPECT_EQ(p.formAfterOptionsEscape, "IngameMenu") << "Escape leaves the options for the menu they came from";
    EXPECT_EQ(p.formAfterQuitEscape, "IngameMenu") << "Escape stays in the sea";
    EXPECT_TRUE(p.optionsSaved);
    EXPECT_TRUE(p.quitChosen);
    EXPECT_GE(p.maxReachedAtQuit, 2) << "the next waypoint is unlocked";
    // The menus' Quit ends the loop without the close button: every buffer and texture was
    // released all the same, before the device went.
    ASSERT_TRUE(deviceLife);
    EXPECT_TRUE(deviceLife->destroyed);
    EXPECT_EQ(deviceLife->live, 0);
    EXPECT_EQ(gm.renderDevice.device, nullptr);
    const std::string saved = ReadAll(settingsFile);
    EXPECT_EQ(saved, p.fileAfterOptions) << "nothing is written after the last save";
    EXPECT_NE(saved.find("<Settings>ANNA"), std::string::npos);
    EXPECT_NE(saved.find("Level=\"2\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("MusicVol=\"60\""), std::string::npos) << "the option changed in the game is saved, once";
    EXPECT_GE(std::stoi("0" + SavedScore(saved, "ANNA")), p.scoreAfterTally) << "quitting keeps the counted points";
    if (p.livesBeforeRestart > 0) {
        EXPECT_NE(saved.find("Lifes=\"" + std::to_string(p.livesBeforeRestart - 1) + "\""), std::string::npos) << saved;
    }
}

// The scene object of the standing boss in the level on screen; nullptr when it has none.
const Model* StandingBoss(const Game& gm) {
    if (!gm.gameFlow.currentScene) return nullptr;
    for (const auto& o : gm.gameFlow.currentScene->objects)
        if (o->name == "E6Icekill") return o->model;
    return nullptr;
}

struct FinalProgress {
    bool started = false, levelClicked = false, statisticsOk = false, inMainMenu = false;
    int playingFrames = 0, livesLost = 0;
    int bossShownBeforeWin = 0, crusherShownBeforeWin = 0;
    int celebrationFrames = 0, bossShownCelebrating = 0, crusherShownCelebrating = 0, defeatFrames = 0;
    int lastDefeatFrame = -1, defeatFrameBackwards = 0;
    int scoreWithBonuses = -1, scoreInMainMenu = -1;
    std::string fileInMainMenu;
};

// A returning player at the last waypoint of the map plays the last level until it is won: the
// boss melts away, the crushers are gone, and twenty seconds later the statistics show; left for
// the main menu, they put the bonuses into the score at once, and the profile keeps it.
TEST(WholeGame, TheLastLevelWonEndsWithTheBossDefeated) {
    const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
    TempFolder user;
    {
        // The player's file: a profile that has reached the last waypoint.
        SetDataFolder(data);
        ASSERT_TRUE(OpenSettings(user.path()));
        ASSERT_NE(CreateProfile("ZED"), nullptr);
        PlayerRecord record;
        LoadProfile(FindProfile("ZED"), record);
        record.level = kMaxSelectable;
        Settings().currentProfile = "ZED";
        SaveProfile(FindProfile("ZED"), record);
        ASSERT_TRUE(WriteSettingsFile());
        ResetSettings();
    }
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    Game& gm = game.game();
    RecordingDevice* device = nullptr;
    AutoPlayer autoPlayer;
    FinalProgress p;

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 60 * 50 * 15) {
            w.PostQuit(3);
            return;
        }
        // What the last frame drew.
        const Model* boss = StandingBoss(gm);
        const bool bossDrawn = device && boss && device->DrawOf(boss);
        const bool crusherDrawn = device && gm.crushers.one.bodyModel && device->DrawOf(gm.crushers.one.bodyModel);
        const int defeatFrame = device && gm.gameFlow.finalLevelModel ? device->FrameOf(gm.gameFlow.finalLevelModel) : -1;
        if (device) device->draws.clear(), device->plainDraws.clear();
        if (gm.gameFlow.state == GameState::Playing && gm.gameFlow.currentLevel == 54) {
            if (gm.gameFlow.endSequenceTimer >= 0.1f) {  // celebrating since the last frame's blocks
                ++p.celebrationFrames;
                p.bossShownCelebrating += bossDrawn;
                p.crusherShownCelebrating += crusherDrawn;
                if (defeatFrame >= 0) {
                    ++p.defeatFrames;
                    p.defeatFrameBackwards += defeatFrame < p.lastDefeatFrame;
                    p.lastDefeatFrame = defeatFrame;
                }
            } else if (gm.gameFlow.endSequenceTimer == 0) {
                ++p.playingFrames;
                p.bossShownBeforeWin += bossDrawn;
                p.crusherShownBeforeWin += crusherDrawn;
            }
            gm.gameFlow.gamePaused = false;
            AutoPlayerStep(autoPlayer, gm, 0.02f);
        }
        if (!p.started && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Start", Mat4::Identity()));
            p.started = true;
            return;
        }
        if (p.started && !p.levelClicked && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.zoom >= 1) {
            EXPECT_TRUE(ClickAt(gm, gm.worldMap.startPlacement)) << "the Start button";
            EXPECT_EQ(gm.gameFlow.currentLevel, 54);
            p.levelClicked = true;
            return;
        }
        if (gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "LostLife" && AtRest(gm)) {
            ++p.livesLost;
            PressKey(w, VirtualKey::Return);
        }
        // The statistics left for the main menu, skipping their count-up.
        if (!p.statisticsOk && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Statistics" && AtRest(gm)) {
            p.scoreWithBonuses = gm.scoring.score + gm.frameState.timeBonus + gm.levelFish.bonus + gm.frameState.tallySkillBonus;
            EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Menu", Mat4::Identity()));
            p.statisticsOk = true;
            return;
        }
        if (p.statisticsOk && !p.inMainMenu && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            p.inMainMenu = true;
            p.scoreInMainMenu = gm.scoring.score;
            p.fileInMainMenu = ReadAll(user.path() / "Settings.xml");
            w.PostQuit(0);
        }
    };

    const int code = RunGame(game, user.path(), RecordingDevices(device));

    EXPECT_EQ(code, 0) << "frames " << game.frames << " state " << static_cast<int>(gm.gameFlow.state) << " lives lost "
                       << p.livesLost;
    EXPECT_TRUE(p.levelClicked);
    ASSERT_GT(p.playingFrames, 0);
    EXPECT_EQ(p.bossShownBeforeWin, p.playingFrames) << "the boss stands behind the tracks while the level is played";
    EXPECT_EQ(p.crusherShownBeforeWin, p.playingFrames);
    // 20 s of celebration at 50 frames a second (counted while 0.1 s or more remain).
    EXPECT_NEAR(p.celebrationFrames, 995, 3);
    EXPECT_EQ(p.bossShownCelebrating, 0) << "the standing boss gives way to its defeat";
    EXPECT_EQ(p.crusherShownCelebrating, 0) << "and the crushers are gone";
    // The defeat plays frames 1…61 at 30 a second: about two seconds.
    EXPECT_NEAR(p.defeatFrames, 61 * 50 / 30, 3);
    EXPECT_GE(p.lastDefeatFrame, 60);
    EXPECT_EQ(p.defeatFrameBackwards, 0);
    EXPECT_TRUE(p.inMainMenu) << "the statistics follow";
    EXPECT_EQ(p.scoreInMainMenu, p.scoreWithBonuses) << "skipping the count-up keeps its points";
    EXPECT_EQ(SavedScore(p.fileInMainMenu, "ZED"), std::to_string(p.scoreWithBonuses));
}

// Runs the game on the generated data with userFolder as the per-user folder, calling script
// before each frame, until it quits (or after two minutes of game time). Returns the exit code.
int RunScriptedGame(const std::filesystem::path& userFolder, const std::function<void(ScriptedGame&)>& script) {
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    game.script = [&](ScriptedGame& g) {
        if (g.frames > 60 * 50 * 2) g.scripted->PostQuit(3);
        script(g);
    };
    return RunGame(game, userFolder);
}

// A hand-edited file, pretty-printed, whose player (and its default) is at the map's start
// point, Level 0.
const char* const kPlayerAtTheStart =
    "<Settings>\n  ANNA\n  <Profile>\n    default\n"
    "    <Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>\n"
    "    <GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>\n  </Profile>\n"
    "  <Profile>\n    ANNA\n"
    "    <Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>\n"
    "    <GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>\n  </Profile>\n"
    "</Settings>\n";

// The player at the map's start point: the game opens on that player's main menu, and the map's
// Start plays level 1.
TEST(WholeGame, APlayerAtTheStartPointPlaysTheFirstLevel) {
    TempFolder user;
    user.Write("Settings.xml", kPlayerAtTheStart);
    std::string firstForm;
    bool started = false, clicked = false, playing = false;
    const int code = RunScriptedGame(user.path(), [&](ScriptedGame& g) {
        Game& gm = g.game();
        if (firstForm.empty() && gm.gameFlow.state == GameState::Window && AtRest(gm)) firstForm = CurrentFormName(gm);
        if (!started && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Start", Mat4::Identity()));
            started = true;
        } else if (started && !clicked && gm.gameFlow.state == GameState::WorldMap && gm.worldMap.zoom >= 1) {
            EXPECT_EQ(gm.worldMap.selected, 1);
            EXPECT_GE(gm.worldMap.maxReached, 1) << "the first waypoint with a level is open";
            EXPECT_TRUE(ClickAt(gm, gm.worldMap.startPlacement));  // nothing clicked on the map first
            EXPECT_EQ(gm.gameFlow.currentLevel, WaypointLevel(1));
            clicked = true;
        } else if (clicked && gm.worldMap.tutorialShown && gm.worldMap.tutorialOffset <= 0 && gm.worldMap.zoomSpeed > 0) {
            EXPECT_TRUE(ClickAt(gm, TutorialOkPlacement(gm.worldMap)));
        } else if (clicked && (gm.gameFlow.state == GameState::LevelIntro || gm.gameFlow.state == GameState::Playing)) {
            playing = gm.gameFlow.currentScene && gm.gameFlow.currentScene->level == WaypointLevel(1);
            g.scripted->PostQuit(0);
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(firstForm, "MainMenu") << "the current player's name is read without its white space";
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(playing) << "level 1 is played";
}

// The score of play is the current profile's: a returning player starts with the score (and
// rank) the file holds, another player's login brings that player's, and a save writes each
// player's own, whatever was played or loaded before.
TEST(WholeGame, TheScoreIsTheProfilesFromStartUpAndLoginToTheNextSave) {
    TempFolder user;
    const std::string options = "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>";
    const auto profile = [&](const char* name, int score) {
        return "<Profile>" + std::string(name) + options + "<GameData Scores=\"" + std::to_string(score) +
               "\" Rand=\"0\" Lock=\"0\" Level=\"1\" Difficulty=\"1\" Lifes=\"3\"/></Profile>";
    };
    user.Write("Settings.xml",
               "<Settings>ZED" + profile("default", 0) + profile("ZED", 250000) + profile("ANNA", 777) + "</Settings>");
    enum class Step { Start, ChangePlayer, Typing, Options, Saved } step = Step::Start;
    int scoreAtStart = -1, rankAtStart = -1, scoreAfterLogin = -1, rankAfterLogin = -1;
    std::string saved;
    const int code = RunScriptedGame(user.path(), [&](ScriptedGame& g) {
        Game& gm = g.game();
        ScriptedWindow& w = *g.scripted;
        if (!(gm.gameFlow.state == GameState::Window && AtRest(gm))) return;
        switch (step) {
            case Step::Start:
                if (CurrentFormName(gm) != "MainMenu") return;
                scoreAtStart = gm.scoring.score;
                rankAtStart = gm.rankIndex;
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Player", Mat4::Identity()));
                step = Step::ChangePlayer;
                return;
            case Step::ChangePlayer:
                if (CurrentFormName(gm) != "Login") return;
                for (int i = 0; i < 3; ++i) PressKey(w, VirtualKey::Back);
                for (std::uint32_t key : {std::uint32_t{'A'}, std::uint32_t{'N'}, std::uint32_t{'N'}, std::uint32_t{'A'}, std::uint32_t{VirtualKey::Return}})
                    PressKey(w, key);
                step = Step::Typing;
                return;
            case Step::Typing:
                if (CurrentFormName(gm) != "MainMenu") return;
                scoreAfterLogin = gm.scoring.score;
                rankAfterLogin = gm.rankIndex;
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Options", Mat4::Identity()));
                step = Step::Options;
                return;
            case Step::Options:
                if (CurrentFormName(gm) != "Options") return;
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "OK", Mat4::Identity()));
                saved = ReadAll(user.path() / "Settings.xml");
                step = Step::Saved;
                w.PostQuit(0);
                return;
            case Step::Saved: return;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(scoreAtStart, 250000) << "the returning player's score";
    EXPECT_EQ(rankAtStart, 2);
    EXPECT_EQ(scoreAfterLogin, 777) << "the login brings the other player's score";
    EXPECT_EQ(rankAfterLogin, 0) << "and the rank follows";
    EXPECT_EQ(SavedScore(saved, "ANNA"), "777");
    EXPECT_EQ(SavedScore(saved, "ZED"), "250000") << "the first player's score stays theirs";
    EXPECT_NE(saved.find("<Settings>ANNA"), std::string::npos) << saved;
}

// How many objects of scene were drawn in the last frame where the scene stands at `offset`.
int DrawnAt(const RecordingDevice& device, const LevelScene& scene, const Mat4& offset) {
    int n = 0;
    for (const auto& o : scene.objects) {
        if (!o->model) continue;
        const Mat4 want = SceneObjectWorld(*o) * offset;
        for (const RecordedDraw& d : device.Of(o->model)) {
            if (std::fabs(d.world.m[3][0] - want.m[3][0]) < 0.01f && std::fabs(d.world.m[3][1] - want.m[3][1]) < 0.01f &&
                std::fabs(d.world.m[3][2] - want.m[3][2]) < 0.01f) {
                ++n;
                break;
            }
        }
    }
    return n;
}

// A level of the chapter on screen slides in from the right: each frame of the slide draws the
// scenery of the level left where the slide has taken it and the new one 1626 units to its right.
TEST(WholeGame, TheNextLevelOfTheChapterSlidesInBesideTheOneOnScreen) {
    TempFolder user;
    user.Write("Settings.xml", kPlayerAtTheStart);
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    Game& gm = game.game();
    RecordingDevice* device = nullptr;
    bool started = false, clicked = false, asked = false;
    int playing = 0, slideFrames = 0, oldPlaced = 0, newPlaced = 0, newUnmoved = 0;
    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 60 * 50 * 2) return w.PostQuit(3);
        GameFlow& f = gm.gameFlow;
        // What the last frame drew, mid-slide.
        if (device && f.state == GameState::LevelSlide && f.incomingScene && f.currentScene && f.slideOffset < -400 &&
            f.slideOffset > -1200) {
            ++slideFrames;
            oldPlaced += DrawnAt(*device, *f.currentScene, MatrixTranslation(f.slideOffset, 0, 0)) > 3;
            newPlaced += DrawnAt(*device, *f.incomingScene, MatrixTranslation(f.slideOffset + 1626, 0, 0)) > 3;
            newUnmoved += DrawnAt(*device, *f.incomingScene, Mat4::Identity()) > 3;
        }
        if (device) device->draws.clear(), device->plainDraws.clear();
        if (!started && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            started = RunButtonCommand(GuiOf(gm), nullptr, "Start", Mat4::Identity());
        } else if (started && !clicked && f.state == GameState::WorldMap && gm.worldMap.zoom >= 1) {
            clicked = ClickAt(gm, gm.worldMap.startPlacement);
        } else if (clicked && gm.worldMap.tutorialShown && gm.worldMap.tutorialOffset <= 0 && gm.worldMap.zoomSpeed > 0) {
            ClickAt(gm, TutorialOkPlacement(gm.worldMap));
        } else if (!asked && f.state == GameState::Playing && ++playing == 20) {
            // What the map's Start does for the next level of the same chapter.
            gm.worldMap.selected = 2;
            f.currentLevel = WaypointLevel(2);
            f.state = GameState::NextLevel;
            asked = true;
        } else if (asked && f.state == GameState::LevelIntro) {
            w.PostQuit(0);
        }
    };
    GameRunScope scope;
    const int code = GameMain(game, ScriptedWindows(game, RecordingDevices(device)),
                              {}, GeneratedData(), user.path());
    EXPECT_EQ(code, 0);
    ASSERT_GT(slideFrames, 50) << "the slide ran";
    EXPECT_EQ(oldPlaced, slideFrames) << "the level on screen moves out with the slide";
    EXPECT_EQ(newPlaced, slideFrames) << "the next one comes in beside it";
    EXPECT_EQ(newUnmoved, 0);
}

// A player who asked for symbols has them from the start; the Options' OK takes them away at
// once, for the balls and the tutorial pictures alike, and the file keeps the choice.
TEST(WholeGame, TheSymbolsOptionReachesTheBallsAndTheMapFromTheProfileAndFromOk) {
    TempFolder user;
    std::string file = kPlayerAtTheStart;
    const std::string anna = "<Profile>\n    ANNA\n    <Options ";
    file.insert(file.find(anna) + anna.size(), "Symbols=\"true\" ");
    user.Write("Settings.xml", file);
    enum class Step { Menu, Options, Back, Done } step = Step::Menu;
    bool atStart = false, afterOk = true;
    const int code = RunScriptedGame(user.path(), [&](ScriptedGame& g) {
        Game& gm = g.game();
        if (!AtRest(gm) || gm.gameFlow.state != GameState::Window) return;
        if (step == Step::Menu && CurrentFormName(gm) == "MainMenu") {
            atStart = gm.ballMaterialState.symbols && gm.worldMap.tutorialSymbols;
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Options", Mat4::Identity()));
            step = Step::Options;
        } else if (step == Step::Options && CurrentFormName(gm) == "Options") {
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "SymbolsRight", Mat4::Identity()));
            EXPECT_TRUE(gm.ballMaterialState.symbols) << "not before OK";
            ASSERT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "OK", Mat4::Identity()));
            afterOk = gm.ballMaterialState.symbols || gm.worldMap.tutorialSymbols;
            step = Step::Back;
        } else if (step == Step::Back && CurrentFormName(gm) == "MainMenu") {
            step = Step::Done;
            g.scripted->PostQuit(0);
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(step, Step::Done);
    EXPECT_TRUE(atStart);
    EXPECT_FALSE(afterOk);
    const std::string saved = ReadAll(user.path() / "Settings.xml");
    EXPECT_NE(saved.find("Symbols=\"false\""), std::string::npos) << saved;
}

// Losing the focus in the middle of a level (Alt+Tab to another window): the game minimises
// itself and runs no frames; back in focus the level stays paused, trains and clock still, with
// the pause text drawn, until a click resumes play. The window mode asked for on the command
// line takes the place of the profile's.
TEST(WholeGame, LosingTheFocusWhilePlayingPausesTheLevelAndShowsThePauseText) {
    TempFolder user;
    user.Write("Settings.xml", kPlayerAtTheStart);
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    ScriptedGame game{clock};
    Game& gm = game.game();
    RecordingDevice* device = nullptr;
    enum class Step { Menu, Map, Level, Focused, Refocused, Clicked, Done } step = Step::Menu;
    int pausedFrames = 0, pauseTextFrames = 0, framesAfterClick = 0;
    float levelTimeAtFocusLoss = -1, levelTimeWhilePaused = -1;
    bool fullscreenAtStart = false, minimised = false, pausedAtReturn = false, resumed = false;
    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 60 * 50 * 2) return w.PostQuit(3);
        if (g.frames == 1) fullscreenAtStart = gm.renderDevice.settings.fullscreen;
        // What the last frame drew: the first pause line among its texts.
        bool pauseTextDrawn = false;
        if (device) {
            for (const RecordedDraw& d : device->plainDraws)
                pauseTextDrawn = pauseTextDrawn || d.stream == g.labels.pause1.vertexBuffer.get();
            device->draws.clear(), device->plainDraws.clear();
        }
        switch (step) {
            case Step::Menu:
                if (CurrentFormName(gm) == "MainMenu" && AtRest(gm) && RunButtonCommand(GuiOf(gm), nullptr, "Start", Mat4::Identity()))
                    step = Step::Map;
                break;
            case Step::Map:
                if (gm.gameFlow.state == GameState::WorldMap && gm.worldMap.zoom >= 1 && ClickAt(gm, gm.worldMap.startPlacement))
                    step = Step::Level;
                break;
            case Step::Level:
                if (gm.worldMap.tutorialShown && gm.worldMap.tutorialOffset <= 0 && gm.worldMap.zoomSpeed > 0) ClickAt(gm, TutorialOkPlacement(gm.worldMap));
                // Play has run a while on its own (the intro's pause ends by itself).
                if (gm.gameFlow.state == GameState::Playing && !gm.gameFlow.gamePaused && gm.gameFlow.levelTime > 1) {
                    levelTimeAtFocusLoss = gm.gameFlow.levelTime;
                    w.events.push_back({WindowEventType::Deactivate, 0, false, 0});
                    w.events.push_back({WindowEventType::Activate, 0, false, 0});
                    step = Step::Focused;
                }
                break;
            case Step::Focused:
                minimised = w.minimised;
                pausedAtReturn = gm.gameFlow.gamePaused && gm.gameFlow.state == GameState::Playing;
                levelTimeWhilePaused = gm.gameFlow.levelTime;
                step = Step::Refocused;
                break;
            case Step::Refocused:
                pausedFrames += gm.gameFlow.gamePaused;
                pauseTextFrames += pauseTextDrawn;
                if (pausedFrames == 50) {
                    levelTimeWhilePaused = gm.gameFlow.levelTime - levelTimeWhilePaused;
                    w.input.mouse.buttons[0] = 0x80;
                    step = Step::Clicked;
                }
                break;
            case Step::Clicked:
                w.input.mouse.buttons[0] = 0;
                resumed = resumed || !gm.gameFlow.gamePaused;
                if (++framesAfterClick == 5) {
                    step = Step::Done;
                    w.PostQuit(0);
                }
                break;
            case Step::Done: break;
        }
    };
    GameRunScope scope;
    const int code = GameMain(
        game,
        ScriptedWindows(game,
                        RecordingDevices(device)),
        {}, GeneratedData(), user.path(), /*fullscreen=*/true);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fullscreenAtStart) << "--fullscreen over the profile's window";
    ASSERT_EQ(step, Step::Done);
    EXPECT_TRUE(minimised);
    EXPECT_TRUE(pausedAtReturn);
    EXPECT_GT(levelTimeAtFocusLoss, 1);
    EXPECT_EQ(levelTimeWhilePaused, 0) << "the level's clock stands while it is paused";
    EXPECT_EQ(pauseTextFrames, 50) << "the pause text is drawn every paused frame";
    EXPECT_TRUE(resumed) << "a click resumes play";
}

// No per-user folder: the game runs on the template, says once that progress cannot be saved,
// and a login writes nothing, least of all into the data folder.
TEST(WholeGame, WithoutAUserFolderTheGamePlaysAndWritesNothing) {
    static std::vector<std::string> notices;
    notices.clear();
    SetSettingsNotice([](const std::string& text) { notices.push_back(text); });
    const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> before;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "Data"))
        before.emplace_back(entry.path(), entry.last_write_time());
    const std::string templateBefore = ReadAll(data / "Data" / "Settings.xml");
    bool typed = false, loggedIn = false;
    const int code = RunScriptedGame({}, [&](ScriptedGame& g) {
        Game& gm = g.game();
        if (!typed && gm.gameFlow.state == GameState::Window && CurrentFormName(gm) == "Login" && AtRest(gm)) {
            for (std::uint32_t key : {std::uint32_t{'B'}, std::uint32_t{'O'}, std::uint32_t{'B'}, std::uint32_t{VirtualKey::Return}})
                g.scripted->events.push_back({WindowEventType::KeyDown, key, false, 0});
            typed = true;
        } else if (typed && CurrentFormName(gm) == "MainMenu" && AtRest(gm)) {
            loggedIn = Settings().currentProfile == "BOB";
            g.scripted->PostQuit(0);
        }
    });
    SetSettingsNotice(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(loggedIn) << "the login works for this run";
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("cannot be saved"), std::string::npos);
    EXPECT_EQ(ReadAll(data / "Data" / "Settings.xml"), templateBefore);
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> after;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "Data"))
        after.emplace_back(entry.path(), entry.last_write_time());
    EXPECT_EQ(after, before) << "no file of the data folder is made or changed";
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// Every way out of a started game on the generated data: the menus' Quit, the close button
// (which a termination signal also becomes) and five failed device resets. Each releases every
// buffer and texture before the device, and the device before the window.
TEST(WholeGame, EveryWayOutReleasesTheDeviceResourcesBeforeTheDevice) {
    const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
    ASSERT_TRUE(std::filesystem::exists(data / "Data" / "GUI.xml")) << "the build generates the data";
    enum class Way { MenuQuit, CloseButton, FailedResets };
    const struct Case {
        Way way;
        int exitCode;
        const char* what;
    } cases[] = {{Way::MenuQuit, 0, "the menus' Quit"}, {Way::CloseButton, 0, "the close button"}, {Way::FailedResets, 2, "five failed resets"}};
    for (const Case& c : cases) {
        TempFolder user;
        ManualClock clock{1000};
        ScopedClock scoped{clock};
        GameRunScope scope;
        ScriptedGame game{clock};
        Game& gm = game.game();
        bool quitShown = false;
        game.script = [&](ScriptedGame& g) {
            if (quitShown && CurrentFormName(gm) == "Quit" && AtRest(gm)) {
                EXPECT_TRUE(RunButtonCommand(GuiOf(gm), nullptr, "Quit", Mat4::Identity()));
                quitShown = false;
            }
            if (g.frames == 10) {
                EXPECT_GT(g.scripted->lastDevice->liveResources(), 0) << c.what << ": the labels and models are made";
                switch (c.way) {
                    case Way::MenuQuit:
                        SelectForm(gm.gui, "Quit");
                        ShowWindow(GuiOf(gm));
                        quitShown = true;
                        break;
                    case Way::CloseButton: g.scripted->events.push_back({WindowEventType::Close, 0, false, 0}); break;
                    case Way::FailedResets:
                        gm.renderDevice.device->faults().status = DeviceStatus::NeedsReset;
                        gm.renderDevice.device->faults().failResets = 100;
                        break;
                }
            }
            if (g.frames > 1000) g.scripted->PostQuit(3);
        };
        const int code = GameMain(game, ScriptedWindows(game), {}, data, user.path());
        EXPECT_EQ(code, c.exitCode) << c.what;
        ASSERT_TRUE(game.scripted && game.scripted->lastDeviceLife) << c.what;
        EXPECT_TRUE(game.scripted->lastDeviceLife->destroyed) << c.what;
        EXPECT_EQ(game.scripted->lastDeviceLife->live, 0) << c.what;
        EXPECT_EQ(ResourceDevice(), nullptr) << c.what;
        EXPECT_EQ(CachedModelCount() + CachedTextureCount(), 0) << c.what;
    }
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// A game the test steps one frame at a time, as the message loop would, on a scripted window
// and a null device of its own and on a timeline of its own on the shared manual clock: several
// of them live side by side in one process.
class SteppedGame : public CDemoApp {
public:
    SteppedGame(ManualClock& clock, std::uint32_t start) : clock_(clock), now_(start) { sleepInFullscreen = false; }
    SteppedGame(const SteppedGame&) = delete;
    SteppedGame& operator=(const SteppedGame&) = delete;
    ~SteppedGame() override {
        if (started_) Shutdown();
    }
    // Starts the game for the player as Run does, up to its first frame; false when it cannot.
    bool Start(const PlayerRecord& profile) {
        player = profile;
        clock_.Set(now_);
        WindowDesc desc;
        desc.caption = "Brinewick";
        desc.width = player.options.width;
        desc.height = player.options.height;
        auto w = std::make_unique<ScriptedWindow>(desc);
        scripted = w.get();
        window_ = std::move(w);
        started_ = true;
        active = Initialise() >= 0;
        now_ = clock_.Ticks();
        return active;
    }
    // One pass of the loop ms after the last one on this game's timeline.
    void Step(std::uint32_t ms) {
        now_ += ms;
        clock_.Set(now_);
        PreFrame();
        ApplyView();
        Frame();
        now_ = clock_.Ticks();  // the frame may have slept
    }
    ScriptedWindow* scripted = nullptr;  // owned by the game

private:
    ManualClock& clock_;
    std::uint32_t now_;
    bool started_ = false;
};

// Plays game as a person might: Start in the main menu, the map's Start button and the
// tutorial's OK, then in the level the aim sweeps across and the button is held down every
// `every` frames (a click resumes the paused level, the next ones fire). Now and then the
// developer keys charge whirlpools or arm a bomb, whose blasts shake the camera.
struct Player {
    int every = 7;
    float sweep = 0.05f;
    bool started = false, clicked = false;
    int frame = 0, playing = 0;
    void Act(SteppedGame& a) {
        Game& g = a.game();
        ScriptedWindow& w = *a.scripted;
        ++frame;
        w.input.mouse.buttons[0] = 0;
        w.input.keys = {};
        if (!started && g.gameFlow.state == GameState::Window && CurrentFormName(g) == "MainMenu" && AtRest(g)) {
            started = RunButtonCommand(GuiOf(g), nullptr, "Start", Mat4::Identity());
        } else if (started && !clicked && g.gameFlow.state == GameState::WorldMap && g.worldMap.zoom >= 1) {
            clicked = ClickAt(g, g.worldMap.startPlacement);
        } else if (clicked && g.worldMap.tutorialShown && g.worldMap.tutorialOffset <= 0 && g.worldMap.zoomSpeed > 0) {
            ClickAt(g, TutorialOkPlacement(g.worldMap));
        } else if (g.gameFlow.state == GameState::Playing) {
            w.cursorX = 400 + static_cast<int>(300 * std::sin(sweep * static_cast<float>(frame)));
            w.cursorY = 320;
            if (frame % every == 0) w.input.mouse.buttons[0] = 0x80;
            if (++playing % 400 == 200) {
                w.input.keys[Key::RightShift] = 0x80;
                w.input.keys[playing % 800 == 200 ? Key::F6 : Key::F2] = 0x80;
            }
        } else if (g.gameFlow.state == GameState::Window && AtRest(g) &&
                   (CurrentFormName(g) == "LostLife" || CurrentFormName(g) == "Statistics")) {
            a.scripted->events.push_back({WindowEventType::KeyDown, VirtualKey::Escape, false, 0});
        }
    }
};

// What a frame left of a game: its state, score and generator, and where every ball is.
struct Sample {
    int state = 0;
    std::int32_t score = 0;
    std::uint32_t random = 0;
    std::vector<float> balls;  // per train, pusher first: pos and colour; then the shots' z
    friend bool operator==(const Sample&, const Sample&) = default;
};

Sample Take(const Game& g) {
    Sample s{static_cast<int>(g.gameFlow.state), g.scoring.score, g.random.State(), {}};
    for (int i = 0; i < g.ballField.trainCount; ++i)
        for (const Ball* b = g.ballField.trains[static_cast<std::size_t>(i)].get(); b; b = b->next) {
            s.balls.push_back(b->pos);
            s.balls.push_back(static_cast<float>(b->colour));
        }
    for (const Ball* shot : g.ballField.flying) s.balls.push_back(shot->worldPos.z);
    return s;
}

// Two games in one process do not reach into each other: a seeded game played alone, then
// again with a second game (another player, another timeline, its own frames) stepped between
// each of its frames, leaves the same trace frame by frame: state, score, generator, balls.
TEST(WholeGame, TwoGamesSideBySidePlayIndependently) {
    TempFolder user;
    user.Write("Settings.xml", kPlayerAtTheStart);
    GameRunScope scope;
    SetDataFolder(GeneratedData());
    ASSERT_TRUE(OpenSettings(user.path()));
    PlayerRecord profile;
    LoadProfile(FindProfile("ANNA"), profile);
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    constexpr int kFrames = 50 * 40;  // forty seconds at 50 frames a second

    const auto play = [&](bool withSecond) {
        std::vector<Sample> trace;
        SteppedGame seeded(clock, 5000);
        std::optional<SteppedGame> other;
        if (withSecond) {
            other.emplace(clock, 777777);
            EXPECT_TRUE(other->Start(profile));
        }
        if (!seeded.Start(profile)) return trace;
        seeded.game().random.Seed(12345);
        Player one, two{3, 0.11f};
        for (int f = 0; f < kFrames; ++f) {
            one.Act(seeded);
            seeded.Step(20);
            trace.push_back(Take(seeded.game()));
            if (other) {
                two.Act(*other);
                other->Step(17);
            }
        }
        if (other) {
            EXPECT_EQ(other->game().gameFlow.state, GameState::Playing) << "the second game plays a level too";
        }
        return trace;
    };
    const std::vector<Sample> alone = play(false);
    ASSERT_EQ(alone.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(alone.back().state, static_cast<int>(GameState::Playing)) << "the level is played";
    EXPECT_GT(alone.back().score, 0) << "points were made";
    EXPECT_FALSE(alone.back().balls.empty());
    const std::vector<Sample> beside = play(true);
    ASSERT_EQ(beside.size(), alone.size());
    for (std::size_t f = 0; f < alone.size(); ++f) {
        if (beside[f] == alone[f]) continue;
        ADD_FAILURE() << "frame " << f << ": state " << beside[f].state << " / " << alone[f].state << ", score "
                      << beside[f].score << " / " << alone[f].score << ", generator " << beside[f].random << " / "
                      << alone[f].random;
        break;
    }
}

}  // namespace
}  // namespace bw
