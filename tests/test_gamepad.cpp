// The game controller in the input record: its fire and swap buttons click as the mouse buttons
// do (with their repeat delays), the stick and the d-pad move the pointer at the mouse's
// sensitivity, the buttons that stand for keys, pull-outs, and the player's option that turns
// the controller off.
#include <gtest/gtest.h>

#include <vector>

#include "input/gamepad.h"
#include "input/input.h"

namespace bw {
namespace {

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInput();
        ASSERT_EQ(CreateInputDevices(devices), 0);
        devices.pad.connected = true;
    }
    void TearDown() override { ResetInput(); }
    // The stick let go for a frame at time t: the pointer is the window's again.
    void LetGo(float t) {
        devices.pad.leftX = devices.pad.leftY = 0;
        devices.pad.buttons = 0;
        PollInput(t);
        int x = 0, y = 0;
        PadPointerStep(input, 0.02f, 800, 600, x, y);
    }

    ScriptedInputDevices devices;
};

TEST_F(GamepadTest, FireAndSwapButtonsClickAsTheMouseButtonsWithTheirRepeat) {
    struct Case {
        const char* what;
        std::uint32_t buttons;
        float leftTrigger, rightTrigger;
        bool left, right;
    };
    const Case cases[] = {
        {"A fires", PadButton::A, 0, 0, true, false},
        {"the right trigger fires", 0, 0, 1, true, false},
        {"B swaps", PadButton::B, 0, 0, false, true},
        {"the left trigger swaps", 0, 0.8f, 0, false, true},
        {"a trigger barely touched is nothing", 0, 0.3f, 0.3f, false, false},
        {"X, Y and Start are not clicks", PadButton::X | PadButton::Y | PadButton::Start, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetInput();
        ASSERT_EQ(CreateInputDevices(devices), 0);
        devices.pad = {};
        devices.pad.connected = true;
        devices.pad.buttons = c.buttons;
        devices.pad.leftTrigger = c.leftTrigger;
        devices.pad.rightTrigger = c.rightTrigger;
        PollInput(1);
        EXPECT_EQ(LeftClick(0.4f), c.left);
        EXPECT_EQ(RightClick(0.3f), c.right);
    }
    // Held, A fires every 0.4 s like the held left button, not every frame.
    ResetInput();
    ASSERT_EQ(CreateInputDevices(devices), 0);
    devices.pad = {};
    devices.pad.connected = true;
    devices.pad.buttons = PadButton::A;
    std::vector<float> shots;
    for (int i = 0; i <= 12; ++i) {
        const float t = 0.1f * static_cast<float>(i) + 0.001f;
        PollInput(t);
        if (LeftClick(0.4f)) shots.push_back(t);
    }
    ASSERT_GE(shots.size(), 3u);
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_GT(shots[i] - shots[i - 1], 0.39f);
}

TEST_F(GamepadTest, AControllerAloneClicksWithoutAMouse) {
    ResetInput();
    devices.mouseWorks = false;
    EXPECT_NE(CreateInputDevices(devices), 0);
    devices.pad.buttons = PadButton::A;
    PollInput(1);
    EXPECT_TRUE(LeftClick(0));
    devices.pad.connected = false;
    PollInput(2);
    EXPECT_FALSE(LeftClick(0)) << "nothing clicks once it is gone";
}

TEST_F(GamepadTest, TheStickMovesThePointerAtTheMouseSensitivity) {
    input.sensitivity = 0.83f;
    devices.pad.leftX = 1;
    PollInput(1);
    int x = 100, y = 300;
    // One second at full deflection, in 50 frames.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(PadPointerStep(input, 0.02f, 800, 600, x, y));
    EXPECT_NEAR(x, 100 + kPadPointerSpeed * 0.83f * 800, 2);
    EXPECT_EQ(y, 300);
    // Halfway in a direction: a quarter of the speed past the dead zone (fine aim), the same in
    // pixels on a wider picture per picture width.
    LetGo(1.5f);
    devices.pad.leftY = -(kPadDeadZone + (1 - kPadDeadZone) * 0.5f);
    PollInput(2);
    x = 400, y = 500;
    for (int i = 0; i < 50; ++i) PadPointerStep(input, 0.02f, 1600, 1200, x, y);
    EXPECT_NEAR(y, 500 - 0.25f * kPadPointerSpeed * 0.83f * 1600, 2);
    // Sensitivity scales it as it scales the mouse.
    input.sensitivity = 0.415f;
    const float held = devices.pad.leftY;
    LetGo(2.5f);
    devices.pad.leftY = held;
    PollInput(3);
    x = 400, y = 500;
    for (int i = 0; i < 50; ++i) PadPointerStep(input, 0.02f, 1600, 1200, x, y);
    EXPECT_NEAR(y, 500 - 0.125f * kPadPointerSpeed * 0.83f * 1600, 2);
}

TEST_F(GamepadTest, TheStickAtRestTheDpadAndTheEdges) {
    input.sensitivity = 1;
    // A worn stick that rests a little off centre moves nothing.
    devices.pad.leftX = kPadDeadZone * 0.9f;
    devices.pad.leftY = -kPadDeadZone * 0.9f;
    PollInput(1);
    int x = 10, y = 10;
    EXPECT_FALSE(PadPointerStep(input, 0.02f, 800, 600, x, y));
    EXPECT_EQ(x, 10);
    // The d-pad is a full deflection and stops at the picture's edges.
    devices.pad.buttons = PadButton::DpadLeft | PadButton::DpadUp;
    PollInput(2);
    for (int i = 0; i < 10; ++i) PadPointerStep(input, 0.02f, 800, 600, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    devices.pad.buttons = PadButton::DpadRight | PadButton::DpadDown;
    PollInput(3);
    for (int i = 0; i < 200; ++i) PadPointerStep(input, 0.02f, 800, 600, x, y);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
    // A stick just past its rest still creeps, a pixel every few frames, and the stick goes on
    // from where it put the pointer even when the window reports the cursor late.
    LetGo(3.5f);
    devices.pad.leftX = kPadDeadZone + (1 - kPadDeadZone) * 0.05f;
    PollInput(4);
    x = 100, y = 100;
    for (int i = 0; i < 100; ++i) {
        int reportedX = 100, reportedY = 100;  // a window whose cursor never moves
        PadPointerStep(input, 0.02f, 800, 600, reportedX, reportedY);
        x = reportedX;
    }
    EXPECT_NEAR(x, 100 + 0.0025f * kPadPointerSpeed * 800 * 2, 1.5f);
    EXPECT_GT(x, 100);
}

TEST_F(GamepadTest, ButtonsThatStandForKeysReportOncePerPress) {
    struct Case {
        std::uint32_t button;
        bool escape, menu;
        int step;
        bool add, erase;
    };
    const Case cases[] = {
        {PadButton::Back, true, false, 0, false, false},     {PadButton::Start, false, true, 0, false, false},
        {PadButton::Y, false, false, 1, false, false},       {PadButton::X, false, false, -1, false, false},
        {PadButton::RightShoulder, false, false, 0, true, false}, {PadButton::LeftShoulder, false, false, 0, false, true},
    };
    float t = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        devices.pad.buttons = c.button;
        PollInput(t += 0.02f);
        PadCommands now = PadCommandsOf(input);
        EXPECT_EQ(now.escape, c.escape);
        EXPECT_EQ(now.menu, c.menu);
        EXPECT_EQ(now.letterStep, c.step);
        EXPECT_EQ(now.addLetter, c.add);
        EXPECT_EQ(now.eraseLetter, c.erase);
        PollInput(t += 0.02f);  // still held: no second press
        now = PadCommandsOf(input);
        EXPECT_FALSE(now.escape || now.menu || now.addLetter || now.eraseLetter || now.letterStep != 0);
        devices.pad.buttons = 0;
        PollInput(t += 0.02f);
    }
}

TEST_F(GamepadTest, APullOutIsReportedOnceAndTheOptionOffIgnoresTheController) {
    devices.pad.removals = 2;  // pulled out before the game looked: not news
    PollInput(1);
    EXPECT_FALSE(PadCommandsOf(input).pulledOut);
    devices.pad.connected = false;
    devices.pad.removals = 3;
    PollInput(2);
    EXPECT_TRUE(PadCommandsOf(input).pulledOut);
    PollInput(3);
    EXPECT_FALSE(PadCommandsOf(input).pulledOut) << "once";

    // Off: no clicks, no pointer, no keys, and no pause for one pulled out.
    devices.pad.connected = true;
    devices.pad.buttons = PadButton::A | PadButton::Start | PadButton::Back;
    devices.pad.leftX = 1;
    devices.pad.rightTrigger = 1;
    input.gamepadEnabled = false;
    PollInput(4);
    EXPECT_FALSE(LeftClick(0));
    const PadCommands off = PadCommandsOf(input);
    EXPECT_FALSE(off.escape || off.menu);
    int x = 400, y = 300;
    EXPECT_FALSE(PadPointerStep(input, 0.02f, 800, 600, x, y));
    devices.pad.removals = 4;
    PollInput(5);
    EXPECT_FALSE(PadCommandsOf(input).pulledOut);
    // On again: the held buttons count as pressed now, the old pull-out does not.
    input.gamepadEnabled = true;
    PollInput(6);
    EXPECT_TRUE(LeftClick(0));
    EXPECT_TRUE(PadCommandsOf(input).menu);
    EXPECT_FALSE(PadCommandsOf(input).pulledOut);
}

TEST_F(GamepadTest, AWindowWithoutTheFocusHasNoController) {
    devices.pad.buttons = PadButton::A;
    devices.SetFocus(false);
    PollInput(1);  // the keyboard's read fails and ends the poll
    devices.SetFocus(true);
    devices.AcquireKeyboard();
    devices.AcquireMouse();
    PollInput(2);
    EXPECT_TRUE(LeftClick(0));
    // A pad read while unfocused reads as nothing held.
    GamepadState pad;
    devices.SetFocus(false);
    ASSERT_TRUE(devices.ReadGamepad(pad));
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(pad.buttons, 0u);
}

}  // namespace
}  // namespace bw
