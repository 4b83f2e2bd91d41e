// The state blocks of the frame on the generated level list: level start by rebuild and by
// slide, the intro delay, the window delay, a lost life, a won level; and the frame step's clamp.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "game/score.h"
#include "game/track.h"
#include "game/shooter.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "render/camera.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {
namespace {

// Holds a whole CDemoApp on a null device and a manual clock. The tests write a state and its
// conditions straight into the game, step the state blocks, and read what the flow made of them.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The level data is generated into the build folder, so the test stops here if it is not
        // there.
        const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        ASSERT_TRUE(std::filesystem::exists(data / "Data" / "levels.xml"));
        SetDataFolder(data);
        SetResourceDevice(&device);
        // The data folder and the resource device are set before the level list is opened.
        ASSERT_TRUE(OpenLevelList());
        // The flow picks its windows by name. These are the forms the tests expect to see
        // selected.
        AddForm(g.gui, "LostLife");
        AddForm(g.gui, "Statistics");
        AddForm(g.gui, "IngameMenu");
    }
    void TearDown() override {
        // The game is released first, while the resources and the device it refers to still exist.
        // The resource device is withdrawn last, once the resources are gone.
        ReleaseGame(g);
        CloseLevelList();
        ReleaseResources();
        SetResourceDevice(nullptr);
    }
    // Runs the blocks for `frames` frames of 20 ms.
    void Run(int frames) {
        // Clock and frameDt advance by the same 20 ms, so code timed by either one sees the same
        // step. The step is written by hand here instead of being measured.
        for (int i = 0; i < frames; ++i) {
            clock.Advance(20);
            g.gameFlow.frameDt = 0.02f;
            RunStateBlocks(app);
        }
    }
    // Builds level as the scene on screen.
    bool Load(int level) {
        // Goes around the state machine and replaces the current scene at once. It returns false
        // when the level cannot be loaded.
        return LoadLevelContent(g, g.effects, g.levelLoadingHooks, g.levelLoadingDisplay, ReplaceCurrentScene(g), level);
    }
    // The order of these members matters: the manual clock is installed before the app is built,
    // and the app is destroyed before the device and the clock.
    ManualClock clock{5000};
    ScopedClock scoped{clock};
    NullDevice device{PresentParameters{}};
    CDemoApp app;
    Game& g = app.game();
    PlayerRecord& player = app.player;
};

TEST_F(GameFlowTest, LoadLevelRebuildsAtOnceAndPlaysAfterTheIntro) {
    g.gameFlow.currentLevel = 11;
    g.gameFlow.state = GameState::LoadLevel;
    g.gameFlow.transitionTimer = 30;
    Run(1);
    ASSERT_NE(g.gameFlow.currentScene, nullptr);
    EXPECT_EQ(g.gameFlow.currentScene->level, 11);
    EXPECT_EQ(g.gameFlow.state, GameState::LevelIntro) << "LoadLevel continues into the intro";
    EXPECT_TRUE(g.gameFlow.gamePaused);
    EXPECT_TRUE(g.gameFlow.autoResumeArmed);
    EXPECT_FLOAT_EQ(g.gameFlow.autoResumeTimer, 5);
    Run(29);  // 0.6 s of intro: 30 units at 50 per second
    EXPECT_EQ(g.gameFlow.state, GameState::LevelIntro);
    // A frame is worth 50 × 0.02 = 1 unit, so the 30 units last about 30 frames, and that many
    // have run by now. Two more are allowed so that the test does not pin the exact frame of the
    // change.
    Run(2);
    EXPECT_EQ(g.gameFlow.state, GameState::Playing);
    EXPECT_EQ(g.gameFlow.transitionTimer, 0);
}

TEST_F(GameFlowTest, NextLevelBuildsTheIncomingSceneAndSlides) {
    Load(11);
    // Kept to show that the incoming scene is built beside this one instead of replacing it.
    LevelScene* old = g.gameFlow.currentScene;
    g.gameFlow.currentLevel = 12;
    g.gameFlow.state = GameState::NextLevel;
    Run(1);
    EXPECT_EQ(g.gameFlow.state, GameState::LevelSlide);
    ASSERT_NE(g.gameFlow.incomingScene, nullptr);
    EXPECT_EQ(g.gameFlow.incomingScene->level, 12);
    EXPECT_EQ(g.gameFlow.currentScene, old) << "the old scene stays until the slide ends";
    EXPECT_TRUE(g.gameFlow.levelStarting);
}

TEST_F(GameFlowTest, ALevelThatCannotBeLoadedKeepsTheLevelInPlayAndReopensTheMap) {
    for (GameState start : {GameState::LoadLevel, GameState::NextLevel}) {
        SCOPED_TRACE(static_cast<int>(start));
        // Loaded again in each pass, so both starting states begin from the same intact level.
        ASSERT_TRUE(Load(11));
        LevelScene* old = g.gameFlow.currentScene;
        const int oldPoints = g.tracks.track1.pointCount;
        const int oldColours = g.levelParams.NumColors;
        // A negative speed is a map that is closing. The failed load must turn it positive again.
        g.worldMap.zoom = 0.4f;
        g.worldMap.zoomSpeed = -0.5f;
        g.gameFlow.currentLevel = 99;  // no such level in the list
        g.gameFlow.state = start;
        Run(1);
        EXPECT_EQ(g.gameFlow.state, GameState::WorldMap);
        EXPECT_GT(g.worldMap.zoomSpeed, 0) << "the map opens again";
        EXPECT_TRUE(g.worldMap.active);
        // A failed load must leave no half-built state: scene, track points, colours and path
        // count all stay those of level 11, and the requested 99 is taken back.
        EXPECT_EQ(g.gameFlow.currentScene, old);
        EXPECT_EQ(g.gameFlow.incomingScene, nullptr);
        EXPECT_EQ(g.gameFlow.currentLevel, 11) << "the level in play is still the one won or lost";
        EXPECT_EQ(g.tracks.track1.pointCount, oldPoints);
        EXPECT_EQ(g.levelParams.NumColors, oldColours);
        EXPECT_EQ(g.tracks.pathsLoaded, 1);
    }
}

TEST_F(GameFlowTest, WindowPendingOpensTheSelectedWindowAfterItsDelay) {
    g.gameFlow.state = GameState::WindowPending;
    // The pending state counts from 0. It still holds after 30 frames, or 0.6 s, and has ended by
    // frame 32, or 0.64 s.
    g.gameFlow.transitionTimer = 0;
    SelectForm(g.gui, "IngameMenu");
    Run(30);
    EXPECT_EQ(g.gameFlow.state, GameState::WindowPending);
    Run(2);
    EXPECT_EQ(g.gameFlow.state, GameState::Window);
    EXPECT_EQ(g.gameFlow.windowReturnState, GameState::LevelIntro) << "closing it passes through the intro";
}

TEST_F(GameFlowTest, ALostLifeCountsDownToZeroAndNeverBelow) {
    // Lives go 2 to 1, 1 to 0, and 0 stays 0 instead of turning negative.
    for (int lives : {2, 1, 0}) {
        player.lives = lives;
        g.gameFlow.state = GameState::Playing;
        g.ballField.levelLost = true;
        // No trains left and a complete level are also what a win looks like, so the flow has to
        // deal with the loss first.
        g.ballField.trainCount = 0;
        g.scoring.levelProgress.needed = 10;
        g.scoring.levelProgress.complete = true;  // a lost level is never won
        // Read in each pass because failed attempts add up across the loop.
        const int failed = g.gameFlow.failedAttempts;
        Run(1);
        EXPECT_EQ(player.lives, lives > 0 ? lives - 1 : 0);
        EXPECT_EQ(g.gameFlow.failedAttempts, failed + 1);
        EXPECT_FALSE(g.ballField.levelLost);
        EXPECT_FALSE(g.scoring.levelProgress.complete);
        EXPECT_EQ(g.gameFlow.state, GameState::WindowPending);
        EXPECT_EQ(g.gui.forms[static_cast<std::size_t>(g.gui.currentForm)].name, "LostLife");
    }
}

TEST_F(GameFlowTest, AWonLevelRecordsProgressFillsTheStatisticsAndWaits) {
    // The level belongs to waypoint 1, which is also the furthest one reached below, so winning it
    // can unlock the next.
    g.gameFlow.currentLevel = WaypointLevel(1);
    Load(g.gameFlow.currentLevel);
    g.gameFlow.failedAttempts = 2;
    // NumNeeds acts as the ace time in seconds. Finishing three seconds under it is worth 3 × 100
    // = 300.
    g.gameFlow.levelSeconds = g.levelParams.NumNeeds - 3;  // three seconds under the ace time
    g.worldMap.maxReached = 1;
    g.scoring.skillBonus = 500;
    g.gameFlow.state = GameState::Playing;
    g.ballField.trainCount = 0;
    g.scoring.levelProgress.complete = true;
    Run(1);
    EXPECT_EQ(g.gameFlow.state, GameState::WindowPending);
    EXPECT_EQ(g.gameFlow.failedAttempts, 0);
    EXPECT_EQ(g.frameState.timeBonus, 300);
    // The skill bonus moves into the tally and its source is set to zero, so it cannot be paid
    // twice.
    EXPECT_EQ(g.frameState.tallySkillBonus, 500);
    EXPECT_EQ(g.scoring.skillBonus, 0);
    EXPECT_GT(g.worldMap.maxReached, 1) << "the next waypoint with a level is unlocked";
    // The player record follows the map's progress.
    EXPECT_EQ(player.level, g.worldMap.maxReached);
    EXPECT_EQ(g.gui.forms[static_cast<std::size_t>(g.gui.currentForm)].name, "Statistics");
}

TEST_F(GameFlowTest, TheLastLevelCelebratesForTwentySecondsBeforeItsStatistics) {
    ConnectModules(app);
    EmitterLog log;
    g.emitterState.log = &log;
    g.gameFlow.currentLevel = 54;
    ASSERT_TRUE(Load(54));
    // The level may have fish of its own, so the shoal is measured as a difference: 4 + 4 + 4 + 9
    // + 4 + 300 = 325.
    const int fishBefore = g.levelFish.list.Count();
    g.gameFlow.state = GameState::Playing;
    g.ballField.trainCount = 0;
    g.scoring.levelProgress.complete = true;
    Run(1);
    EXPECT_EQ(g.levelFish.list.Count() - fishBefore, 4 + 4 + 4 + 9 + 4 + 300) << "the celebration shoal";
    // Each fountain creates five emitters, so two of them log ten.
    EXPECT_EQ(log.Created(EmitterPreset::WinFountain), 2 * 5) << "two fountains at the first crusher";
    EXPECT_EQ(g.gameFlow.state, GameState::Playing);
    Run(980);  // 19.6 s
    EXPECT_EQ(g.gameFlow.state, GameState::Playing) << "still celebrating";
    // Together with the frames before, this makes 1001 frames or 20.02 s, just past the
    // celebration. The flow may then still be waiting or already show the window, and both are
    // accepted.
    Run(20);
    EXPECT_TRUE(g.gameFlow.state == GameState::WindowPending || g.gameFlow.state == GameState::Window);
    EXPECT_EQ(g.gui.forms[static_cast<std::size_t>(g.gui.currentForm)].name, "Statistics");
    // The log still holds the ten emitters from the start. With two paths the total is (2 + 2) × 5
    // = 20.
    EXPECT_EQ(log.Created(EmitterPreset::WinFountain), (2 + g.tracks.pathsLoaded) * 5) << "and one at each crusher when it ends";
    // The log is local to this test, while TearDown still works on the game afterwards.
    g.emitterState.log = nullptr;
}

TEST_F(GameFlowTest, TheMapsShoalsSwimOverTheMap) {
    ConnectModules(app);
    ASSERT_TRUE(CreateWorldMap(g.worldMap, device, g.random));
    EXPECT_EQ(g.worldMap.shoalSizes[0], 15 + 20 + 5);
    for (int s = 1; s < kShoalCount; ++s) EXPECT_GE(g.worldMap.shoalSizes[static_cast<std::size_t>(s)], 100) << s;
    // Destroyed here, before TearDown releases the resources and withdraws the device.
    DestroyWorldMap(g.worldMap);
}

TEST_F(GameFlowTest, TheShootersEnginesRunWhilePlayingOnly) {
    // Set before the engines are created; the two checks below confirm that both emitters exist.
    g.emitterState.device = &device;
    g.shooter.engineLeft = CreatePresetEmitter(g.emitterState, g.random, EmitterPreset::ShooterJet, {});
    g.shooter.engineRight = CreatePresetEmitter(g.emitterState, g.random, EmitterPreset::ShooterJet, {});
    ASSERT_NE(FindEmitter(g.emitterState.gameList, g.shooter.engineLeft), nullptr);
    ASSERT_NE(FindEmitter(g.emitterState.gameList, g.shooter.engineRight), nullptr);
    // Playing comes up again after Window, so the engines must also switch back on, not merely
    // off.
    const struct {
        GameState state;
        bool on;
    } cases[] = {{GameState::Playing, true},      {GameState::Window, false},   {GameState::Playing, true},
                 {GameState::WindowPending, false}, {GameState::LevelIntro, false}, {GameState::LevelSlide, false},
                 {GameState::WorldMap, false},     {GameState::NextLevel, false}, {GameState::LoadLevel, false}};
    for (const auto& c : cases) {
        FollowShooterEmitters(g, c.state);
        // Emitters are held by id and looked up anew each time, which avoids keeping pointers into
        // the list.
        for (int id : {g.shooter.engineLeft, g.shooter.engineRight})
            EXPECT_EQ(FindEmitter(g.emitterState.gameList, id)->active != 0, c.on) << static_cast<int>(c.state);
    }
    g.shooter.engineLeft = g.shooter.engineRight = -1;
}

// The map looks from off to one side; the window it opens on closing rests in its own view.
TEST_F(GameFlowTest, AWindowOpenedFromTheMapTakesTheViewOfItsKind) {
    ConnectModules(app);
    ASSERT_TRUE(g.worldMap.hooks.showWindow);
    for (bool frontEnd : {true, false}) {
        // Both passes start from this same map view, so the second cannot pass on values left by
        // the first.
        g.camera.eye = g.camera.homeEye = {-69.6f, 377, -510.3f};
        g.camera.target = g.camera.homeTarget = {9.5f, -25.5f, 81.4f};
        g.guiWindow.frontEnd = frontEnd;
        g.worldMap.hooks.showWindow();
        const Vec3 eye = frontEnd ? kMenuEye : kLevelEye, target = frontEnd ? kMenuTarget : kLevelTarget;
        // The home has to move together with the current view. If the eye alone were set, the
        // camera would spring back to the map's view.
        for (const Vec3* v : {&g.camera.eye, &g.camera.homeEye})
            EXPECT_TRUE(v->x == eye.x && v->y == eye.y && v->z == eye.z) << frontEnd;
        for (const Vec3* v : {&g.camera.target, &g.camera.homeTarget})
            EXPECT_TRUE(v->x == target.x && v->y == target.y && v->z == target.z) << frontEnd;
        EXPECT_TRUE(g.guiWindow.active);
    }
    // The home a state change springs to: only the front-end menu has its own.
    const struct {
        GameState state;
        // frontEnd is the input and menu the expected outcome. The world map shows that frontEnd
        // alone is not enough: it keeps the level's home.
        bool frontEnd, menu;
    } homes[] = {{GameState::Window, true, true},      {GameState::Window, false, false},
                 {GameState::WorldMap, true, false},   {GameState::LevelIntro, false, false}};
    for (const auto& h : homes) {
        SetHomeForState(g, h.state, h.frontEnd);
        EXPECT_EQ(g.camera.homeEye.y, h.menu ? kMenuEye.y : kLevelEye.y) << static_cast<int>(h.state);
        EXPECT_EQ(g.camera.homeTarget.z, h.menu ? kMenuTarget.z : kLevelTarget.z) << static_cast<int>(h.state);
    }
    g.worldMap.hooks = {};
}

// Right Shift with F1…F7 gives its bonus, or wins, only in the level being played; F9 opens
// every waypoint from anywhere. (The keys themselves are read by the application's pre-frame.)
TEST_F(GameFlowTest, DeveloperKeysActOnTheLevelInPlay) {
    ConnectModules(app);
    DeveloperKeyActions& k = app.developerKeys;
    for (GameState state : {GameState::WorldMap, GameState::Window, GameState::LevelIntro, GameState::Playing}) {
        SCOPED_TRACE(static_cast<int>(state));
        const bool playing = state == GameState::Playing;
        g.gameFlow.state = state;
        // Every pass starts from fresh values, so what an earlier state granted cannot satisfy a
        // later check.
        g.bonusState = BonusState{};
        g.shooter = Shooter{};
        g.frameState.developerWin = false;
        k.aim();
        k.slow();
        k.stop();
        k.whirlpool();
        // Raises a flag and nothing more; the state blocks do not run in this test, so the state
        // stays as set.
        k.winLevel();
        EXPECT_EQ(g.bonusState.aimTime, playing ? 15 : 0);
        EXPECT_EQ(g.bonusState.slowTime, playing ? 5 : 0);
        EXPECT_EQ(g.bonusState.stopTime, playing ? 5 : 0);
        EXPECT_EQ(g.bonusState.stopTick, playing ? 5 : 0);
        EXPECT_EQ(g.bonusState.whirlpoolShots, playing ? 3 : 0);
        EXPECT_EQ(g.shooter.whirlTarget, playing ? 1 : 0) << "the charged whirlpool shows";
        EXPECT_EQ(g.frameState.developerWin, playing);
        k.bomb();
        EXPECT_EQ(g.shooter.bombArmed, playing);
        EXPECT_EQ(g.shooter.currentColour, playing ? BallColour::Bomb : 0);
        // The joker takes the place of the bomb just loaded, so the bomb must be disarmed as well
        // as its colour replaced.
        k.joker();
        EXPECT_FALSE(g.shooter.bombArmed);
        EXPECT_EQ(g.shooter.currentColour, playing ? BallColour::Joker : 0);
        // A second press sets the count to 3 again and does not raise it to 6.
        k.whirlpool();
        EXPECT_EQ(g.bonusState.whirlpoolShots, playing ? 3 : 0) << "three shots, not three more";
        // Lowered in each pass, since the previous one has already raised it to 60.
        g.worldMap.maxReached = 2;
        k.unlockAll();
        EXPECT_EQ(g.worldMap.maxReached, 60);
    }
    g.bonusState = BonusState{};
    g.shooter = Shooter{};
    g.frameState.developerWin = false;
    g.worldMap.maxReached = 0;
}

TEST(FrameStep, ALongStallAdvancesTheGameBy50MsOnly) {
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    CDemoApp app;
    EXPECT_FLOAT_EQ(app.MeasureFrameStep(), 0) << "the first frame takes the tick";
    clock.Advance(16);
    EXPECT_NEAR(app.MeasureFrameStep(), 0.016f, 1e-6f);
    // The elapsed 5 s are cut to 0.05 s, so movement and timers do not leap after a stall.
    clock.Advance(5000);
    EXPECT_FLOAT_EQ(app.MeasureFrameStep(), 0.05f);
}

}  // namespace
}  // namespace bw

#include "features/crusher.h"
#include "features/level_props.h"
#include "game/ball_material.h"
#include "gl_level_picture.h"
#include "gl_picture.h"
#include "render/render_device.h"
#include "render/view.h"
#include "render/camera.h"

namespace bw {
namespace {

// The last level on screen, as the play camera sees its scene, before and after the flow starts
// the celebration of its win.
class FinalLevelPicture : public GlLevelPictureTest<160, 120> {
protected:
    std::vector<std::uint32_t> Picture() {
        // Resetting the device comes first, and the fixed states, view and projection are set
        // afterwards. Each call also moves the scene on by 0.02 s, so two pictures of an unchanged
        // level can differ slightly.
        gl_->Reset({kWidth, kHeight, true});
        SetFixedStates(*gl_);
        // ChangedAround projects its points with this same view, field of view and depth range.
        // Change both together, or the squares will miss the objects.
        gl_->SetTransform(TransformState::View, MatrixLookAtLH(kLevelEye, kLevelTarget, {0, 1, 0}));
        SetProjection(*gl_, kPi / 4, 10, 1650);
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF3C5064, 1);
        gl_->BeginScene();
        SetBallMaterial(g.ballMaterialState, g.gameFlow, *gl_, BallMaterialCode::Neutral, 1, 0);
        LevelScene& scene = *g.gameFlow.currentScene;
        UpdateLevelScene(scene, 0.02f, g.gameFlow, g.levelPropsState, g.crushers, g.emitterState.gameList, g.random);
        DrawLevelScene(scene, *gl_, g.gameFlow, g.levelPropsState, g.crushers);
        gl_->EndScene();
        return gl_->ReadPixels();
    }
};

// Pixels of a 9 × 9 square around where the play camera sees the point at that differ clearly
// between pictures a and b (kWidth × kHeight each).
int ChangedAround(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, const Vec3& at, int width,
                  int height) {
    // Turns the point, already in world space, into pixel coordinates of the picture.
    const Viewport viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    const Vec3 p = Project(at, viewport, MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650),
                           MatrixLookAtLH(kLevelEye, kLevelTarget, {0, 1, 0}), Mat4::Identity());
    int n = 0;
    // Runs from −4 to +4 in both directions, 81 pixels at most. Pixels outside the picture are
    // skipped, so a point off the screen counts 0.
    for (int y = static_cast<int>(p.y) - 4; y <= static_cast<int>(p.y) + 4; ++y)
        for (int x = static_cast<int>(p.x) - 4; x <= static_cast<int>(p.x) + 4; ++x)
            if (x >= 0 && y >= 0 && x < width && y < height) {
                const std::size_t i = static_cast<std::size_t>(y * width + x);
                n += Distance(ToRgb(a[i]), ToRgb(b[i])) > 60;
            }
    return n;
}

TEST_F(FinalLevelPicture, TheWinTakesTheStandingBossAndTheCrushersOffTheScene) {
    // Without a GL device there is nothing to draw, and the test ends without checking anything.
    if (!gl_) return;
    g.gameFlow.currentLevel = 54;
    g.gameFlow.state = GameState::LoadLevel;
    // Enough frames to load the level and pass through the intro, which the assertion below
    // confirms.
    Run(40);
    ASSERT_EQ(g.gameFlow.state, GameState::Playing);
    // Points into the current scene, so it must not be used after the level is rebuilt. The spots
    // below are stored as plain positions and can still be compared then.
    const SceneObject* boss = nullptr;
    for (const auto& o : g.gameFlow.currentScene->objects)
        if (o->name == "E6Icekill") boss = o.get();
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->model, nullptr);
    const auto playing = Picture();
    ASSERT_EQ(playing.size(), static_cast<std::size_t>(kWidth * kHeight));
    // The boss's upper body (its head and crown stand out against the far slope), and the
    // middle of each crusher of the level where the scene drew it.
    std::vector<Vec3> spots = {TransformCoord(boss->model->centre + Vec3{0, boss->model->radius * 0.5f, 0}, SceneObjectWorld(*boss)),
                               TransformCoord({0, 20, 0}, g.crushers.one.placement)};
    // The second crusher is looked at just when the level has loaded a second path.
    if (g.tracks.pathsLoaded >= 2) spots.push_back(TransformCoord({0, 20, 0}, g.crushers.two.placement));
    clock.Advance(20);
    const auto later = Picture();
    // Sets the baseline: one more step of animation changes fewer than 5 of the 81 pixels, so the
    // more than 20 demanded after the win cannot come from ordinary motion.
    for (const Vec3& at : spots) EXPECT_LT(ChangedAround(playing, later, at, kWidth, kHeight), 5) << "the scene holds still";

    app.developerKeys.winLevel();  // what the developer key does; the flow wins the level
    // The key merely sets a flag while the level is playing; this frame lets the flow act on it
    // and start the celebration.
    Run(1);
    ASSERT_GT(g.gameFlow.endSequenceTimer, 19) << "celebrating";
    const auto celebrating = Picture();
    for (const Vec3& at : spots)
        EXPECT_GT(ChangedAround(playing, celebrating, at, kWidth, kHeight), 20) << "what stood at " << at.x << ", " << at.y << ", " << at.z << " is gone";

    // Once the statistics have shown, the map may rebuild the level in place (as it does for a
    // level of another chapter): the boss and the crushers are back.
    Run(1000 + 40);
    ASSERT_EQ(g.gameFlow.state, GameState::Window);
    g.gameFlow.state = GameState::LoadLevel;
    // One frame is enough, since LoadLevel rebuilds the scene at once.
    Run(1);
    const auto again = Picture();
    for (const Vec3& at : spots) EXPECT_LT(ChangedAround(playing, again, at, kWidth, kHeight), 5) << "back again";
}

}  // namespace
}  // namespace bw
