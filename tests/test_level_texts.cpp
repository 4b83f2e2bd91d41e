// The texts and the ship of a running level, on the generated data, the null device, a manual
// clock and a scripted window: a long level name fits the intro, the clock of a new level starts
// at 00:00 through its intro, the ship stays on screen with the pointer at the window's edge, and
// the HUD's centre box shows a caught bonus. And a picture test that words stay apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/hud.h"
#include "features/level_names.h"
#include "features/world_map.h"
#include "game/score.h"
#include "game/shooter.h"
#include "gl_picture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "resources/font.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "input/input.h"
#include "game_run.h"
#include "temp_folder.h"

namespace bw {
namespace {

// The game of the run in progress (each run's application owns its own).
Game* playedGame = nullptr;
Game& Played() { return *playedGame; }

// Half the ship's span across, wings included, with a margin (it is about 45 units wide).
constexpr float kShipHalfWidth = 30;

// Screen x (−1…1) of a world point under the device's current view and projection.
float ScreenX(const Vec3& p) {
    Device& d = *Played().renderDevice.device;
    return TransformCoord(p, d.GetTransform(TransformState::View) * d.GetTransform(TransformState::Projection)).x;
}

TEST(LevelTexts, NameClockShipAndBonusBoxOfARunningLevel) {
    ASSERT_TRUE(std::filesystem::exists(GeneratedData() / "Data" / "GUI.xml")) << "the build generates the data";
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};

    ScriptedGame game{clock};
    playedGame = &game.game();
    constexpr int kLongName = 34;  // 5-3 "Fearful Creatures", the longest name of the map
    enum class Phase { Menu, FirstIntro, Playing, NextIntro, Done } phase = Phase::Menu;
    int playedFrames = 0;
    std::string introName, shownAfterPlay, nextIntroClock;
    float introSize = 0, introWidth = 0, introMiddle = 0;
    float shipX = 0, shipLeft = 0, shipRight = 0;
    std::string bonusBox;
    int nextIntroFrames = 0;

    game.script = [&](ScriptedGame& g) {
        ScriptedWindow& w = *g.scripted;
        if (g.frames > 50 * 120) {  // two minutes of game time: give up
            w.PostQuit(3);
            return;
        }
        switch (phase) {
        case Phase::Menu:
            if (Played().gameFlow.state != GameState::Window || g.frames < 50) return;
            // What the map's Start does for a level of another chapter.
            Played().worldMap.selected = kLongName;
            Played().gameFlow.currentLevel = WaypointLevel(kLongName);
            Played().gameFlow.state = GameState::LoadLevel;
            phase = Phase::FirstIntro;
            return;
        case Phase::FirstIntro: {
            const TextObject& name = g.labels.levelName;
            if (Played().gameFlow.state == GameState::LevelIntro && name.font) {
                introName = name.text;
                introSize = name.size;
                introWidth = TextWidth(*name.font, name.text, name.size);
                introMiddle = name.x + introWidth / 2;
            }
            if (Played().gameFlow.state == GameState::Playing && !Played().gameFlow.gamePaused) phase = Phase::Playing;
            return;
        }
        case Phase::Playing:
            ++playedFrames;
            w.cursorX = playedFrames < 150 ? 400 : 0;  // then hard against the window's left edge
            if (playedFrames == 450) {
                const Shooter& ship = Played().shooter;
                shipX = ship.x;
                shipLeft = ScreenX({ship.x - kShipHalfWidth, ship.y, ship.z});
                shipRight = ScreenX({ship.x + kShipHalfWidth, ship.y, ship.z});
                shownAfterPlay = g.labels.clock.text;
                ApplyBonus(Played().bonusState, Played().rankIndex, BonusKind::Slow);  // what catching a SLOW token does
            }
            if (playedFrames == 452) {
                bonusBox = Played().hud.activeBonus.text;
                // The next level of the chapter, as the map's Start sends it: built and slid in.
                Played().worldMap.selected = kLongName + 1;
                Played().gameFlow.currentLevel = WaypointLevel(kLongName + 1);
                Played().gameFlow.state = GameState::NextLevel;
                phase = Phase::NextIntro;
            }
            return;
        case Phase::NextIntro:
            // After the slide the new level waits, paused, under its name: the intro a player sees.
            if (Played().gameFlow.state != GameState::Playing || !Played().gameFlow.gamePaused) return;
            if (++nextIntroFrames == 3) {
                nextIntroClock = g.labels.clock.text;
                phase = Phase::Done;
                w.PostQuit(0);
            }
            return;
        case Phase::Done: return;
        }
    };

    {
        // Left from inside a level: what it still holds (its music among it) goes with the scope.
        GameRunScope scope;
        const int code = GameMain(game, ScriptedWindows(game), {}, GeneratedData(), user.path());
        EXPECT_EQ(code, 0) << "frames " << game.frames << " state " << static_cast<int>(Played().gameFlow.state);
    }
    ASSERT_EQ(phase, Phase::Done);

    // The long name is set smaller than 1.25 until it fits, and stays in the middle of the view.
    EXPECT_EQ(introName, "Level " + std::string(LevelNameOf(kLongName)));
    EXPECT_LT(introSize, 1.25f);
    EXPECT_GT(introSize, 0.6f) << "still a title";
    EXPECT_LE(introWidth, 480.5f);
    EXPECT_NEAR(introMiddle, 0, 0.5f);

    EXPECT_NE(shownAfterPlay, "00:00") << "the clock ran while the level was played";
    EXPECT_EQ(nextIntroClock, "00:00") << "the next level's intro shows its own time, not the last level's";

    EXPECT_FLOAT_EQ(shipX, -kShooterMaxX) << "the pointer at the edge takes the ship to the end of its band";
    EXPECT_GT(shipLeft, -0.95f) << "the ship's left wing stays on screen";
    EXPECT_LT(shipRight, 0.95f);

    EXPECT_EQ(bonusBox.rfind("SLOW  ", 0), 0u) << bonusBox;
    EXPECT_GE(std::stoi(bonusBox.substr(6)), 1);
}

// ---- the HUD's centre box alone ----------------------------------------------------------------

TEST(HudBonusBox, ShowsTheLongestTimedBonusElseWhirlpoolShotsElseABomb) {
    SetDataFolder(GeneratedData());
    NullDevice device{PresentParameters{}};
    SetResourceDevice(&device);
    Hud box;
    LevelProgress progress;
    HudButtonModels buttonModels{};
    ASSERT_TRUE(CreateHud(box, progress, buttonModels));
    struct Case {
        BonusState bonuses;
        bool bomb;
        const char* shown;
    } cases[] = {
        {{}, false, ""},
        {{}, true, "BOMB"},
        {{0, 0, 0, 0, 0, 2}, true, "WHIRLPOOL  x2"},
        {{3.5f, 0, 0, 0, 7.2f, 0}, false, "SLOW  8"},
        {{3.5f, 9.9f, 0, 0, 7.2f, 1}, false, "STOP  10"},
        {{0, 0, 0, 4.01f, 0, 0}, false, "MOVE BACK  5"},
        {{-2, 0, 0, 0, 0.005f, 0}, false, ""},  // aim's timer runs below 0; a timer at 0.01 is over
    };
    for (const Case& c : cases) {
        UpdateHudBonus(box, c.bonuses, c.bomb);
        EXPECT_EQ(box.activeBonus.text, c.shown);
        EXPECT_NEAR(box.activeBonus.x + TextWidth(*box.activeBonus.font, c.shown, box.activeBonus.size) / 2, 0, 1e-3)
            << c.shown << ": centred in the box";
    }
    ResetHud(box);
    ReleaseResources();
    ResetFonts();
    SetResourceDevice(nullptr);
    SetDataFolder({});
}

// ---- picture test: words stay apart at every size -------------------------------------------

constexpr int kWidth = 640, kHeight = 160;

class WordSpacingPicture : public GlPictureTest<::testing::Test, kWidth, kHeight> {
protected:
    void SetUp() override {
        GlPictureTest::SetUp();
        if (!gl_) return;
        SetDataFolder(GeneratedData());
        SetResourceDevice(gl_);
        ResetFonts();
        gl_->SetTransform(TransformState::View, Mat4::Identity());
        gl_->SetTransform(TransformState::Projection, MatrixOrthoLH(kWidth, kHeight, 0, 10));
    }
    void TearDown() override {
        ReleaseResources();
        ResetFonts();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    // The runs of empty columns between the first and last inked column of text drawn white on
    // black at size, centred: their widths, left to right.
    std::vector<int> Gaps(const char* text, float size) {
        TextObject t;
        EXPECT_TRUE(CreateText(t, "", "text_font.gfd", 0xFFFFFFFF, 0, -10, 1, 0, size, text));
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
        gl_->BeginScene();
        DrawText(*gl_, t, 0, 0, 0, false, false);
        gl_->EndScene();
        const auto pixels = gl_->ReadPixels();
        std::vector<bool> inked(kWidth, false);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (ToRgb(pixels[static_cast<std::size_t>(y * kWidth + x)]).Sum() > 3 * 100) inked[static_cast<std::size_t>(x)] = true;
        std::vector<int> gaps;
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; ++x)
            if (inked[static_cast<std::size_t>(x)]) {
                if (first < 0) first = x;
                last = x;
            }
        int run = 0;
        for (int x = first; x >= 0 && x <= last; ++x) {
            if (!inked[static_cast<std::size_t>(x)]) {
                ++run;
            } else if (run > 0) {
                gaps.push_back(run);
                run = 0;
            }
        }
        return gaps;
    }
};

TEST_F(WordSpacingPicture, TheSpaceBetweenWordsGrowsWithTheSize) {
    if (!gl_) return;
    // The intro's title size, the pause texts' and the score pop-ups'.
    for (float size : {1.25f, 1.0f, 0.65f}) {
        SCOPED_TRACE(size);
        std::vector<int> gaps = Gaps("The Old Boat", size);
        ASSERT_GE(gaps.size(), 2u) << "two words apart at least";
        std::sort(gaps.begin(), gaps.end(), std::greater<>());
        // The two word gaps are the widest, and clearly wider than any gap inside a word.
        const int innerWidest = gaps.size() > 2 ? gaps[2] : 0;
        EXPECT_GE(gaps[1], innerWidest + static_cast<int>(3 * size)) << "a space reads as a space";
        EXPECT_GE(gaps[1], static_cast<int>(6 * size));
    }
}

}  // namespace
}  // namespace bw
