#include "gui_fixture.h"
#include "recording_device.h"

#include "platform/window.h"

namespace bw {
namespace {

using GuiWindowTest = GuiFixture;

// Seconds of updates at 60 frames per second until the phase is AtRest again.
float RunUntilAtRest(const GuiContext& ui) {
    float t = 0;
    for (int i = 0; i < 600 && ui.window.phase != WindowPhase::AtRest; ++i, t += 1.0f / 60) UpdateGuiWindow(ui, 1.0f / 60);
    return t;
}

TEST_F(GuiWindowTest, MenuWindowDropsInAndLeavesRestoringTheState) {
    gameFlow.state = GameState::LevelIntro;
    gameFlow.gamePaused = true;
    int cursorX = 0, cursorY = 0;
    guiHooks.setCursorPosition = [&](int x, int y) { cursorX = x, cursorY = y; };
    SelectForm(gui, "MainMenu");
    ShowWindow(ui);
    EXPECT_EQ(cursorX, 400);
    EXPECT_EQ(cursorY, 300);
    EXPECT_EQ(sounds.Count("Sound\\Menu_Show.ogg"), 1);
    EXPECT_EQ(guiWindow.windowPos.y, 530);
    EXPECT_EQ(guiWindow.windowPos.x, 0);
    EXPECT_EQ(gameFlow.state, GameState::Window);
    EXPECT_EQ(gameFlow.windowReturnState, GameState::LevelIntro);
    EXPECT_TRUE(guiWindow.active);
    EXPECT_TRUE(FindEmitter(game.emitterState.gameList, guiWindow.bubbleEmitter)->active);
    // The drop slows from 363 to 33 units per second: ln 11 ≈ 2.4 s in all.
    const float in = RunUntilAtRest(ui);
    EXPECT_GT(in, 2.0f);
    EXPECT_LT(in, 2.6f);
    EXPECT_NEAR(guiWindow.windowPos.y, 200, 0.03f);  // bobbing adds at most 0.02

    // A second open keeps the stored return state.
    ShowWindow(ui);
    EXPECT_EQ(gameFlow.windowReturnState, GameState::LevelIntro);
    RunUntilAtRest(ui);

    HideWindow(ui);
    EXPECT_EQ(sounds.Count("Sound\\Menu_Hide.ogg"), 1);
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);
    EXPECT_FALSE(FindEmitter(game.emitterState.gameList, guiWindow.bubbleEmitter)->active);
    UpdateGuiWindow(ui, 1.0f / 60);
    EXPECT_EQ(gameFlow.state, GameState::Window);  // restored only once the frame has left
    RunUntilAtRest(ui);
    EXPECT_NEAR(guiWindow.windowPos.y, 530, 0.03f);
    EXPECT_EQ(gameFlow.state, GameState::LevelIntro);
    EXPECT_FALSE(guiWindow.active);
    EXPECT_FALSE(gameFlow.gamePaused);  // returning to the intro unpauses
}

TEST_F(GuiWindowTest, InfoPanelSlidesInFromTheRightAndOutToTheLeft) {
    gameFlow.state = GameState::WindowPending;
    gameFlow.gamePaused = true;
    SelectForm(gui, "Statistics");
    ShowWindow(ui);
    EXPECT_EQ(sounds.Count("Sound\\Info_Show.ogg"), 1);
    EXPECT_EQ(guiWindow.windowPos.x, 500);
    EXPECT_EQ(guiWindow.windowPos.y, 180);
    EXPECT_FALSE(FindEmitter(game.emitterState.gameList, guiWindow.bubbleEmitter)->active);
    RunUntilAtRest(ui);
    EXPECT_EQ(guiWindow.windowPos.x, 0);
    HideWindow(ui);
    EXPECT_EQ(sounds.Count("Sound\\Info_Hide.ogg"), 1);
    RunUntilAtRest(ui);
    EXPECT_EQ(guiWindow.windowPos.x, -500);
    EXPECT_EQ(gameFlow.state, GameState::WindowPending);
    EXPECT_TRUE(gameFlow.gamePaused);  // only a return to the intro unpauses
}

TEST_F(GuiWindowTest, OpeningWhileLeavingTurnsBackFromWhereItIs) {
    OpenAtRest("MainMenu");
    HideWindow(ui);
    for (int i = 0; i < 20; ++i) UpdateGuiWindow(ui, 1.0f / 60);
    const float y = guiWindow.windowPos.y;
    ASSERT_GT(y, 201);
    ShowWindow(ui);
    EXPECT_EQ(guiWindow.windowPos.y, y);
    EXPECT_EQ(guiWindow.phase, WindowPhase::Appearing);
}

TEST_F(GuiWindowTest, FormChangeTurnsTheFrameByHalfARevolutionHidingTheWidgets) {
    OpenAtRest("MainMenu");
    device.ResetStats();
    DrawGui(gui, guiWindow, device);
    const std::uint32_t restCalls = device.stats().drawCalls;
    for (float expected : {kPi, 0.0f}) {
        guiWindow.switching = true;
        device.ResetStats();
        DrawGui(gui, guiWindow, device);
        EXPECT_EQ(device.stats().drawCalls, 2u);  // the frame and the rotor only
        float t = 0;
        while (guiWindow.switching && t < 2) {
            UpdateGuiWindow(ui, 1.0f / 60);
            t += 1.0f / 60;
        }
        EXPECT_NEAR(t, kPi / 4, 1.0f / 60 + 1e-4f);
        EXPECT_EQ(guiWindow.flipAngle, expected);
    }
    device.ResetStats();
    DrawGui(gui, guiWindow, device);
    EXPECT_EQ(device.stats().drawCalls, restCalls);
    EXPECT_GT(restCalls, 2u + Current().buttons.size() - 1);
}

// At either resting angle the frame draws only its faces toward the viewer and writes their
// depth, so its glass is one layer; the form is drawn over it (the depth is cleared between, which
// the whole-game pictures show), whatever the scene before left in the states.
TEST_F(GuiWindowTest, TheFrameShowsOneLayerOfGlassAtEitherRestingAngle) {
    OpenAtRest("MainMenu");
    for (float angle : {0.0f, kPi}) {
        guiWindow.flipAngle = angle;
        RecordingDevice recording;
        recording.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::None));
        recording.SetRenderState(RenderState::ZWriteEnable, 0);
        DrawGui(gui, guiWindow, recording);
        const auto frame = recording.Of(guiWindow.windowModel);
        ASSERT_FALSE(frame.empty());
        EXPECT_EQ(frame[0].zWrite, 1u) << angle;
        EXPECT_EQ(frame[0].cull, static_cast<std::uint32_t>(CullMode::Clockwise)) << angle;
        EXPECT_EQ(frame[0].alphaBlend, 1u);
        const auto button = recording.Of(Current().buttons[0].model);
        ASSERT_FALSE(button.empty());
        EXPECT_EQ(button[0].zEnable, 1u);
        EXPECT_EQ(recording.GetRenderState(RenderState::ZWriteEnable), 1u) << "depth writes on for what follows";
    }
}

TEST_F(GuiWindowTest, FrameAndButtonsAreReadAsModelsAndCaptionsShowInTheirColours) {
    OpenAtRest("MainMenu");
    RecordingDevice recording;
    // Particles and texts drawn before the menu leave their own vertex format behind.
    recording.SetVertexFormat(Fvf::ColoredTextured);
    DrawGui(gui, guiWindow, recording);
    ASSERT_FALSE(recording.Of(guiWindow.windowModel).empty());
    EXPECT_EQ(recording.Of(guiWindow.windowModel)[0].fvf, Fvf::Model);
    for (const Button& b : Current().buttons) {
        ASSERT_FALSE(recording.Of(b.model).empty()) << b.name;
        EXPECT_EQ(recording.Of(b.model)[0].fvf, Fvf::Model) << b.name;
    }
    // Every caption is tinted by its own colour and drawn over its button, not inside it.
    ASSERT_EQ(recording.plainDraws.size(), Current().labels.size());
    for (const RecordedDraw& d : recording.plainDraws) {
        EXPECT_EQ(d.fvf, Fvf::ColoredTextured);
        EXPECT_EQ(d.colorOp0, static_cast<std::uint32_t>(TextureOp::Modulate));
        EXPECT_EQ(d.zEnable, 0u);
        EXPECT_EQ(d.alphaBlend, 1u);
    }
    EXPECT_EQ(recording.GetVertexFormat(), Fvf::Model);
    EXPECT_EQ(recording.GetRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(recording.GetRenderState(RenderState::AlphaBlendEnable), 0u);
}

TEST_F(GuiWindowTest, PlacingEasesButtonsTowardTheirTargetScaleAndDrawingLeavesThem) {
    OpenAtRest("MainMenu");
    Button& b = Current().buttons[0];
    b.targetScale = 0.86f;
    const float before = b.currentScale;
    PlaceButtons(gui, guiWindow);
    const float eased = before + (0.86f - before) * 0.05f;
    EXPECT_NEAR(b.currentScale, eased, 1e-6f);
    EXPECT_NEAR(b.world.m[3][1], b.y + guiWindow.windowPos.y, 1e-3f);
    EXPECT_NEAR(b.world.m[0][0], b.currentScale, 1e-6f);
    const Mat4 placed = b.world;
    DrawGui(gui, guiWindow, device);
    EXPECT_EQ(b.currentScale, eased);
    EXPECT_EQ(b.world, placed);
    // While the frame turns the buttons are hidden and stay as they were.
    guiWindow.switching = true;
    PlaceButtons(gui, guiWindow);
    EXPECT_EQ(b.currentScale, eased);
}

TEST_F(GuiWindowTest, WithoutTheWindowModelNothingIsDrawn) {
    guiWindow = GuiWindow{};
    SelectForm(gui, "MainMenu");
    device.ResetStats();
    DrawGui(gui, guiWindow, device);
    EXPECT_EQ(device.stats().drawCalls, 0u);
}

TEST_F(GuiWindowTest, NameTyping) {
    OpenAtRest("Login");
    TextObject* edit = FindLoginEditLabel(gui);
    ASSERT_EQ(edit->text, "/");
    GuiKey(ui, 'A');
    EXPECT_EQ(edit->text, "A");  // the first key replaces the empty-name mark
    for (char c : std::string("BCDEFGHIJKL12")) GuiKey(ui, static_cast<std::uint32_t>(c));
    EXPECT_EQ(edit->text, "ABCDEFGHIJKL1");  // 14 typed, 13 kept
    GuiKey(ui, 0x20);  // not a letter or digit
    GuiKey(ui, VirtualKey::Back);
    EXPECT_EQ(edit->text, "ABCDEFGHIJKL");
    for (int i = 0; i < 20; ++i) GuiKey(ui, VirtualKey::Back);
    EXPECT_EQ(edit->text, "");
    // Keys count only while the window is at rest.
    guiWindow.phase = WindowPhase::Appearing;
    GuiKey(ui, 'Z');
    EXPECT_EQ(edit->text, "");
}

TEST_F(GuiWindowTest, EscapeOpensTheInGameMenuClosesItOrGoesBack) {
    // In play (not the front end): the in-game menu is selected to open after its delay.
    SelectForm(gui, "MainMenu");
    guiWindow.frontEnd = false;
    gameFlow.state = GameState::Playing;
    GuiKey(ui, VirtualKey::Escape);
    EXPECT_EQ(gameFlow.state, GameState::WindowPending);
    EXPECT_EQ(Current().name, "IngameMenu");

    OpenAtRest("IngameMenu");
    GuiKey(ui, VirtualKey::Escape);
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);

    RunUntilAtRest(ui);
    OpenAtRest("Options");
    GuiKey(ui, VirtualKey::Escape);
    EXPECT_EQ(Current().name, "MainMenu");  // the Back button's OnClick
    EXPECT_TRUE(guiWindow.switching);

    // Without Back, Escape presses Cancel, or an information panel's one way on, its OK; each runs
    // its command as a click would. The main menu has no way back.
    struct Case {
        const char* form;
        const char* after;  // the form then current
        WindowPhase phase;
    } cases[] = {{"Quit", "MainMenu", WindowPhase::AtRest},
                 {"LostLife", "LostLife", WindowPhase::Hiding},
                 {"Statistics", "Statistics", WindowPhase::Tally},
                 {"MainMenu", "MainMenu", WindowPhase::AtRest}};
    guiWindow.frontEnd = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        guiWindow.phase = WindowPhase::AtRest;
        gameFlow.state = GameState::WindowPending;
        OpenAtRest(c.form);
        GuiKey(ui, VirtualKey::Escape);
        EXPECT_EQ(Current().name, c.after);
        EXPECT_EQ(guiWindow.phase, c.phase);
        EXPECT_EQ(guiWindow.switching, std::string(c.form) != c.after);
    }
    // Nor has the first start's Login: there is no player yet to go back to.
    guiWindow.phase = WindowPhase::AtRest;
    OpenAtRest("Login");
    GuiKey(ui, VirtualKey::Escape);
    EXPECT_EQ(Current().name, "Login");
    EXPECT_FALSE(guiWindow.switching);
}

}  // namespace
}  // namespace bw
