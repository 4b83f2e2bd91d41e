#include <gtest/gtest.h>

#include "input/input.h"

namespace bw {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateInputDevices(record, devices), 0); }
    // One frame at time t: poll, then ask as the game does.
    bool FrameLeft(float t, float delay) {
        PollInput(record, t);
        return LeftClick(record, delay);
    }

    ScriptedInputDevices devices;
    InputRecord record;
};

TEST_F(InputTest, HeldButtonClicksAgainOnlyAfterItsDelay) {
    devices.mouse.buttons[0] = 0x80;
    // Shooting asks with 0.4 s: with frames every 0.1 s a held button fires every 0.4 s (the
    // delay counts from the poll of the click), not every frame.
    std::vector<float> clicks;
    for (int i = 0; i <= 12; ++i) {
        float t = 0.1f * static_cast<float>(i) + 0.001f;
        if (FrameLeft(t, 0.4f)) clicks.push_back(t);
    }
    ASSERT_GE(clicks.size(), 3u);
    ASSERT_LE(clicks.size(), 4u);
    for (std::size_t i = 1; i < clicks.size(); ++i) {
        EXPECT_GT(clicks[i] - clicks[i - 1], 0.39f);
        EXPECT_LT(clicks[i] - clicks[i - 1], 0.51f);
    }
    // Delay 0 reports on every frame; a released button never does.
    record = InputRecord{};
    CreateInputDevices(record, devices);
    int every = 0;
    for (int i = 0; i < 5; ++i) every += FrameLeft(0.1f * static_cast<float>(i), 0) ? 1 : 0;
    EXPECT_EQ(every, 5);
    devices.mouse.buttons[0] = 0;
    EXPECT_FALSE(FrameLeft(1, 0));
    devices.mouse.buttons[1] = 0x80;
    PollInput(record, 2);
    EXPECT_TRUE(RightClick(record, 0.3f));
    EXPECT_FALSE(LeftClick(record, 0));
}

TEST_F(InputTest, KeysRepeatAfterTheirDelay) {
    devices.keys[Key::F7] = 0x80;
    PollInput(record, 1.0f);
    EXPECT_TRUE(KeyPressed(record, Key::F7, 0.2f));
    EXPECT_FALSE(KeyPressed(record, Key::F7, 0.2f));
    PollInput(record, 1.1f);
    EXPECT_FALSE(KeyPressed(record, Key::F7, 0.2f));
    PollInput(record, 1.25f);
    EXPECT_TRUE(KeyPressed(record, Key::F7, 0.2f));
    devices.keys[Key::Pause] = 0x80;  // scan codes above 127 index the arrays unsigned
    PollInput(record, 1.3f);
    EXPECT_TRUE(KeyPressed(record, Key::Pause, 0));
    EXPECT_TRUE(KeyPressed(record, Key::Pause, 0));
    EXPECT_FALSE(KeyPressed(record, Key::Space, 0));
}

TEST_F(InputTest, FocusLossReacquiresAndTheFirstMovementAfterIsZero) {
    devices.mouse.x = 100;
    PollInput(record, 0.0f);
    EXPECT_EQ(record.moveX, 0) << "the first read after start reports no movement";
    devices.mouse.x = 110;
    PollInput(record, 0.1f);
    EXPECT_FLOAT_EQ(record.moveX, 10 * record.sensitivity);

    devices.SetFocus(false);
    devices.mouse.x = 500;  // the mouse travels while the game is away
    EXPECT_NE(PollInput(record, 0.2f), 0);
    EXPECT_FLOAT_EQ(record.clock, 0.1f) << "a failed poll leaves the clock";
    devices.SetFocus(true);
    EXPECT_NE(PollInput(record, 0.3f), 0);  // the keyboard read fails once more, then it is acquired
    EXPECT_NE(PollInput(record, 0.4f), 0);  // the mouse's turn
    EXPECT_EQ(PollInput(record, 0.5f), 0);
    EXPECT_EQ(record.moveX, 0) << "no jump of the aim after coming back";
    devices.mouse.x = 505;
    PollInput(record, 0.6f);
    EXPECT_FLOAT_EQ(record.moveX, 5 * record.sensitivity);
}

TEST(Input, MissingDevicesReportNothing) {
    InputRecord record;
    ScriptedInputDevices devices;
    devices.mouseWorks = false;
    EXPECT_NE(CreateInputDevices(record, devices), 0);
    devices.mouse.buttons[0] = 0x80;
    devices.keys[Key::Space] = 0x80;
    PollInput(record, 1);
    EXPECT_FALSE(LeftClick(record, 0));
    EXPECT_FALSE(KeyPressed(record, Key::Space, 0)) << "the keyboard is made after the mouse: never made";
}

}  // namespace
}  // namespace bw
