// The SDL window's input devices: presses that begin and end between two reads still count.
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
