/*
 * Checks how a pointer ray acts on the menu window, the map and the interface buttons.
 * PointerMatrix lays a stick along the ray, GuiPointerMove marks what is pointed at, and GuiClick
 * runs it. The tests share and set by hand state such as guiPointer, guiWindow and gameFlow. Order
 * matters: a taken click blocks the next until AnimateCursor has run the lock down, and
 * InterfaceClick gets no ray, so it depends on the hover left by the last GuiPointerMove.
 */
#include "gui_fixture.h"

namespace bw {
namespace {

using PointerTest = GuiFixture;

// A missing name is recorded as a non-fatal failure and the first button is returned, so the test
// can run on. The form must hold at least one button.
Button& ButtonNamed(Form& form, const char* name) {
    for (Button& b : form.buttons)
        if (b.name == name) return b;
    ADD_FAILURE() << name;
    return form.buttons[0];
}

TEST_F(PointerTest, StickRunsFromTheEyeAlongTheRayStretchedThreeTimes) {
    // The direction's length of 5 must not count: the point 100 along x lands at 30 + 3 * 100 =
    // 330, not at 1530.
    const PointerRay ray{{10, 20, 30}, {0, 0, 5}};
    const Mat4 m = PointerMatrix(ray);
    const Vec3 tip = TransformCoord({100, 0, 0}, m);
    EXPECT_NEAR(tip.x, 10, 1e-4f);
    EXPECT_NEAR(tip.y, 20, 1e-4f);
    EXPECT_NEAR(tip.z, 330, 1e-3f);
    // Any direction, even straight down: the stick's axis follows it.
    const Vec3 down = TransformCoord({100, 0, 0}, PointerMatrix({{0, 0, 0}, {0, -2, 0}}));
    EXPECT_NEAR(down.y, -300, 1e-3f);
    EXPECT_NEAR(down.x, 0, 1e-4f);
}

TEST_F(PointerTest, HoverShrinksTouchedButtonsAndLightsTheirCaptions) {
    OpenAtRest("MainMenu");
    Form& form = Current();
    // Start and Options overlap at the window's centre: both are touched.
    GuiPointerMove(ui, RayAt(0, 0));
    EXPECT_EQ(ButtonNamed(form, "Start").targetScale, 0.86f);
    EXPECT_EQ(ButtonNamed(form, "Options").targetScale, 0.86f);
    EXPECT_EQ(ButtonNamed(form, "Player").targetScale, 0.9f);
    int lit = 0;
    for (const TextObject& l : form.labels) lit += l.colour == kHighlightColour;
    EXPECT_EQ(lit, 2);
    // Away from them: each caption gets its own colour back.
    GuiPointerMove(ui, RayAt(150, 150));
    EXPECT_EQ(ButtonNamed(form, "Start").targetScale, 0.9f);
    for (const TextObject& l : form.labels) EXPECT_EQ(l.colour, l.baseColour) << l.name;
    // Hover runs only in the Window state.
    gameFlow.state = GameState::Playing;
    GuiPointerMove(ui, RayAt(0, 0));
    EXPECT_EQ(ButtonNamed(form, "Start").targetScale, 0.9f);
}

TEST_F(PointerTest, FlatFacesDoNotCountAsPointedAt) {
    OpenAtRest("MainMenu");
    // Straight down through the flat button (10 units off the plane of the upright ones).
    const Vec3 p = guiWindow.windowPos;
    GuiPointerMove(ui, {{p.x, p.y + 300, p.z + 10}, {0, -1, 0}});
    EXPECT_EQ(ButtonNamed(Current(), "Flat").targetScale, 0.9f);
    EXPECT_FALSE(GuiClick(ui, {{p.x, p.y + 300, p.z + 10}, {0, -1, 0}}));
    // The same stick through an upright button does.
    GuiPointerMove(ui, RayAt(-300, 0));
    EXPECT_EQ(ButtonNamed(Current(), "Plain").targetScale, 0.86f);
}

TEST_F(PointerTest, ClickRunsTheButtonLocksAndPlaysAClickSound) {
    OpenAtRest("MainMenu");
    // Empty space: not used, no lock, no sound.
    const std::size_t before = sounds.entries.size();
    EXPECT_FALSE(GuiClick(ui, RayAt(150, 150)));
    EXPECT_FALSE(guiPointer.clickLock);
    EXPECT_EQ(sounds.entries.size(), before);

    // The sound is one draw of the game's own generator.
    game.random.Seed(11);
    RandomGenerator expected(11);
    ASSERT_TRUE(GuiClick(ui, RayAt(-300, 0)));  // "Plain": OnClick opens Quit
    EXPECT_EQ(Current().name, "Quit");
    EXPECT_TRUE(guiPointer.clickLock);
    ASSERT_EQ(sounds.entries.size(), before + 1);
    EXPECT_EQ(sounds.entries.back().file, "Sound\\Button_Click_0" + std::to_string(1 + expected.Next() % 4) + ".ogg");
    EXPECT_EQ(game.random.State(), expected.State());

    // The four click sounds come up with about equal chance.
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        // Each click leaves the lock set and Quit open, so both are undone before the next one can
        // land.
        guiPointer.clickLock = false;
        SelectForm(gui, "MainMenu");
        guiWindow.switching = false;
        ASSERT_TRUE(GuiClick(ui, RayAt(-300, 0)));
        ++seen[sounds.entries.back().file];
    }
    ASSERT_EQ(seen.size(), 4u);
    // 400 clicks over four files average 100 each, so a floor of 60 leaves room for chance.
    for (const auto& [file, n] : seen) EXPECT_GT(n, 60) << file;
}

TEST_F(PointerTest, ClickLockLastsTheCursorModelsFrames) {
    OpenAtRest("MainMenu");
    ASSERT_TRUE(GuiClick(ui, RayAt(-300, 0)));
    guiWindow.switching = false;
    // With MainMenu back and switching off, only the lock can refuse the clicks below.
    SelectForm(gui, "MainMenu");
    // The Cursor model has 6 frames: 0.1 s at 60 per second.
    for (int i = 0; i < 5; ++i) {
        AnimateCursor(guiPointer, 1.0f / 60);
        EXPECT_FALSE(GuiClick(ui, RayAt(-300, 0))) << i;
    }
    // The sixth step overshoots by 1e-4 s so that rounding cannot leave the lock just short of its
    // end. That is 0.006 of a frame, within the 0.01 allowed for clickFrame.
    AnimateCursor(guiPointer, 1.0f / 60 + 1e-4f);
    EXPECT_FALSE(guiPointer.clickLock);
    EXPECT_NEAR(guiPointer.clickFrame, 0, 0.01f);
    EXPECT_TRUE(GuiClick(ui, RayAt(-300, 0)));
}

TEST_F(PointerTest, NoClickWhileTheFrameTurnsOrMoves) {
    OpenAtRest("MainMenu");
    guiWindow.switching = true;
    EXPECT_FALSE(GuiClick(ui, RayAt(-300, 0)));
    guiWindow.switching = false;
    guiWindow.phase = WindowPhase::Appearing;
    EXPECT_FALSE(GuiClick(ui, RayAt(-300, 0)));
    EXPECT_FALSE(guiPointer.clickLock);
    EXPECT_EQ(Current().name, "MainMenu");
}

TEST_F(PointerTest, MapClicksGoThroughTheMapHooks) {
    gameFlow.state = GameState::WorldMap;
    int hovers = 0;
    bool take = false;
    guiHooks.mapHover = [&](const Model& picker, const Mat4&) { hovers += &picker == guiPointer.pickerModel; };
    guiHooks.mapClick = [&](const Model&, const Mat4&) { return take; };
    GuiPointerMove(ui, RayAt(0, 0));
    EXPECT_EQ(hovers, 1);
    EXPECT_FALSE(GuiClick(ui, RayAt(0, 0)));
    take = true;
    EXPECT_TRUE(GuiClick(ui, RayAt(0, 0)));
    EXPECT_TRUE(guiPointer.clickLock);
    // One sound after two clicks: the one the hook turned down was silent.
    EXPECT_EQ(sounds.Count("Sound\\Button_Click_02.ogg"), 1);
}

TEST_F(PointerTest, InterfaceButtons) {
    Model* upright = GetModel("Models\\Common\\UIButton");
    Model* flat = GetModel("Models\\Common\\UIFlat");
    // One matrix places all four models 100 ahead of the ray, so they overlap and array order
    // decides between the upright ones.
    guiPointer.interfaceMatrix = MatrixTranslation(0, 0, 100);
    const PointerRay ray{{0, 0, 0}, {0, 0, 1}};
    // The first touched one wins; a flat one is never touched.
    guiPointer.interfaceModels = {flat, upright, upright, upright};
    gameFlow.state = GameState::Playing;
    GuiPointerMove(ui, ray);
    EXPECT_EQ(guiPointer.interfaceHover, (std::array<bool, 4>{false, true, false, false}));
    ASSERT_TRUE(GuiClick(ui, ray));
    EXPECT_EQ(quitCode, 0);
    EXPECT_EQ(sounds.Count("Sound\\Button_Click_02.ogg"), 1);

    struct Case {
        std::array<Model*, 4> models;
        GameState state;
        bool paused;
        bool fullscreen;
        int modeChanges;
        bool minimised;
    };
    // Each case fills a single slot, and null slots are skipped. Slot 0 leads to WindowPending,
    // slot 2 pauses and minimises, slot 3 pauses and goes full screen with one mode change; slot
    // 1, clicked above, quits.
    const Case cases[] = {
        {{upright, nullptr, nullptr, nullptr}, GameState::WindowPending, false, false, 0, false},
        {{nullptr, nullptr, upright, nullptr}, GameState::Playing, true, false, 0, true},
        {{nullptr, nullptr, nullptr, upright}, GameState::Playing, true, true, 1, false},
    };
    for (const Case& c : cases) {
        gameFlow.state = GameState::Playing;
        gameFlow.gamePaused = false;
        player.options.fullscreen = false;
        modeChanges = 0;
        bool minimised = false;
        guiHooks.minimise = [&] { minimised = true; };
        guiPointer.interfaceModels = c.models;
        GuiPointerMove(ui, ray);
        EXPECT_TRUE(InterfaceClick(ui));
        EXPECT_EQ(gameFlow.state, c.state);
        EXPECT_EQ(gameFlow.gamePaused, c.paused);
        EXPECT_EQ(player.options.fullscreen, c.fullscreen);
        EXPECT_EQ(modeChanges, c.modeChanges);
        EXPECT_EQ(minimised, c.minimised);
    }
    EXPECT_EQ(Current().name, "IngameMenu");
    // Pointing at none of them: the click is not taken.
    GuiPointerMove(ui, {{500, 0, 0}, {0, 0, 1}});
    EXPECT_EQ(guiPointer.interfaceHover, (std::array<bool, 4>{}));
    EXPECT_FALSE(InterfaceClick(ui));
}

}  // namespace
}  // namespace bw
