// The SDL window's input devices: presses that begin and end between two reads still count; a
// game controller (SDL's virtual one) is read in its common layout, and picked up and let go as
// it is plugged in and pulled out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/device.h"
#include "platform/input_devices.h"
#include "platform/sdl/sdl_window.h"

namespace bw {
namespace {

// Feeds made-up SDL events to a real window and reads them back through its input devices, without
// a user or a screen.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set only when the caller has not chosen a driver. It has to come before the window is
        // created, because SDL picks its driver when video starts.
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = CreateSdlWindow({"input", 0, 0, 64, 64, false});
        // A skip in SetUp keeps the test body from running, so the tests can use window_ without
        // checking it.
        if (!window_) GTEST_SKIP() << "no SDL window";
        window_->Show();
        // Clears the events that creating and showing the window may have queued, so each test
        // starts with an empty queue.
        Drain();
    }
    void Drain() {
        WindowEvent e;
        while (window_->PollEvent(e)) {}
    }
    static void Push(Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        // SDL copies the event into its queue, so the local one may go out of scope or be reused.
        SDL_PushEvent(&e);
    }
    std::unique_ptr<Window> window_;
};

TEST_F(SdlInputTest, AClickBetweenTwoReadsReadsDownOnceThenUp) {
    InputDevices& in = window_->Input();
    ASSERT_TRUE(in.CreateMouse());
    ASSERT_TRUE(in.AcquireMouse());
    MouseState m;
    ASSERT_TRUE(in.ReadMouse(m));
    EXPECT_EQ(m.buttons[0], 0);

    Push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    Push(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    Drain();
    ASSERT_TRUE(in.ReadMouse(m));
    EXPECT_EQ(m.buttons[0] & 0x80, 0x80) << "a quick click is seen by the next read";
    ASSERT_TRUE(in.ReadMouse(m));
    EXPECT_EQ(m.buttons[0], 0) << "and only by that one";

    // A held button stays down over reads and goes up with its release.
    Push(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    Drain();
    // Two reads with no event between them: unlike a finished click, a held button must not be
    // used up by the first.
    ASSERT_TRUE(in.ReadMouse(m));
    ASSERT_TRUE(in.ReadMouse(m));
    EXPECT_EQ(m.buttons[1] & 0x80, 0x80);
    Push(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    Drain();
    ASSERT_TRUE(in.ReadMouse(m));
    EXPECT_EQ(m.buttons[1], 0);
}

TEST_F(SdlInputTest, AKeyTapBetweenTwoReadsReadsDownOnce) {
    InputDevices& in = window_->Input();
    ASSERT_TRUE(in.CreateKeyboard());
    ASSERT_TRUE(in.AcquireKeyboard());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    // The scancode and key stay as they were, so the release belongs to the same key.
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Drain();
    KeyboardState keys{};
    ASSERT_TRUE(in.ReadKeyboard(keys));
    EXPECT_EQ(keys[Key::Space] & 0x80, 0x80);
    ASSERT_TRUE(in.ReadKeyboard(keys));
    EXPECT_EQ(keys[Key::Space], 0);
}

// A controller plugged in while the game runs is read from the next pump on, in the common
// layout; pulled out, it reads as absent and is counted; plugged in again, it is read again.
// While the window does not have the focus the controller reads as absent.
TEST_F(SdlInputTest, AControllerPluggedInIsReadAndOnePulledOutIsCounted) {
    InputDevices& in = window_->Input();
    GamepadState pad;
    ASSERT_TRUE(in.ReadGamepad(pad)) << "the window starts SDL's controller support";
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(pad.removals, 0u);

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Drain();
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr) << "the window opened the controller it was told of";
    // A virtual controller's triggers span the whole axis: released is its lowest value.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    struct Press {
        SDL_GameControllerButton button;
        std::uint32_t bit;
    };
    for (const Press& p : {Press{SDL_CONTROLLER_BUTTON_A, PadButton::A}, Press{SDL_CONTROLLER_BUTTON_B, PadButton::B},
                           Press{SDL_CONTROLLER_BUTTON_X, PadButton::X}, Press{SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
                           Press{SDL_CONTROLLER_BUTTON_BACK, PadButton::Back}, Press{SDL_CONTROLLER_BUTTON_START, PadButton::Start},
                           Press{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
                           Press{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
                           Press{SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
                           Press{SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
                           Press{SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
                           Press{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight}}) {
        SDL_JoystickSetVirtualButton(stick, p.button, 1);
        Drain();
        ASSERT_TRUE(in.ReadGamepad(pad));
        EXPECT_TRUE(pad.connected);
        EXPECT_EQ(pad.buttons, p.bit) << "button " << p.button;
        SDL_JoystickSetVirtualButton(stick, p.button, 0);
    }
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 16384);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384);
    Drain();
    ASSERT_TRUE(in.ReadGamepad(pad));
    EXPECT_EQ(pad.buttons, 0u);
    EXPECT_FLOAT_EQ(pad.leftX, -1);
    EXPECT_NEAR(pad.leftY, 0.5f, 0.01f) << "down is +y";
    EXPECT_NEAR(pad.leftTrigger, 1, 0.01f);
    EXPECT_NEAR(pad.rightTrigger, 0.25f, 0.01f);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Drain();
    ASSERT_TRUE(in.ReadGamepad(pad));
    EXPECT_FALSE(pad.connected) << "a foreground device";
    EXPECT_EQ(pad.leftX, 0);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    Drain();
    ASSERT_TRUE(in.ReadGamepad(pad));
    EXPECT_TRUE(pad.connected);

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    Drain();
    ASSERT_TRUE(in.ReadGamepad(pad));
    EXPECT_FALSE(pad.connected);
    EXPECT_EQ(pad.leftTrigger, 0);
    EXPECT_EQ(pad.removals, 1u);

    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(again, 0);
    Drain();
    SDL_Joystick* second = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(again));
    ASSERT_NE(second, nullptr);
    SDL_JoystickSetVirtualAxis(second, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualButton(second, SDL_CONTROLLER_BUTTON_A, 1);
    Drain();
    ASSERT_TRUE(in.ReadGamepad(pad));
    EXPECT_TRUE(pad.connected);
    EXPECT_EQ(pad.buttons, PadButton::A);
    EXPECT_EQ(pad.removals, 1u);
    SDL_JoystickDetachVirtual(again);
    Drain();
}

// A controller's button ends a wait for a press, taken whole: the game does not see it held
// (it would click in the screen that comes next) until it is let go and pressed again.
TEST_F(SdlInputTest, AControllerPressThatEndsAWaitIsTakenWhole) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Drain();
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    Drain();
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(window_->WaitForPress(2000));
    GamepadState pad;
    ASSERT_TRUE(window_->Input().ReadGamepad(pad));
    EXPECT_EQ(pad.buttons, 0u) << "held, but taken";
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    // The wait left SDL's round of events unfinished: the first drain ends it, the second pumps.
    Drain();
    Drain();
    ASSERT_TRUE(window_->Input().ReadGamepad(pad));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    Drain();
    ASSERT_TRUE(window_->Input().ReadGamepad(pad));
    EXPECT_EQ(pad.buttons, PadButton::A) << "pressed again";
    SDL_JoystickDetachVirtual(index);
    Drain();
}

// Leaving full screen for a new windowed mode: the placement holds, not the size from before
// full screen. Only a real window system remembers that size, so this runs on the display.
TEST(SdlWindow, APlacementAfterFullScreenTakesTheNewSize) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied because the pointer from getenv may not survive the setenv below; afterwards driver
    // only tells whether the variable was set.
    const std::string saved = driver ? driver : "";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        // The inner block destroys the device and then the window before the driver variable is
        // put back.
        std::unique_ptr<Window> window = CreateSdlWindow({"placement", 0, 0, 64, 64, false});
        PresentParameters full;
        full.width = 320;
        full.height = 240;
        full.windowed = false;
        std::unique_ptr<Device> device = window ? window->CreateDevice(full) : nullptr;
        if (device) {
            // Placed while still full screen, before the reset. The window began at 64x64 and full
            // screen is 320x240, so falling back to either size fails the checks.
            window->SetPlacement(10, 20, 200, 150);
            PresentParameters windowed;
            windowed.width = 200;
            windowed.height = 150;
            EXPECT_TRUE(device->Reset(windowed));
            int w = 0, h = 0;
            window->ClientSize(w, h);
            EXPECT_EQ(w, 200);
            EXPECT_EQ(h, 150);
        }
    }
    // A variable that was not set is removed rather than set to empty, which SDL could take for a
    // choice.
    if (driver) ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace bw
