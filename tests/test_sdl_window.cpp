// The SDL window's input devices: presses that begin and end between two reads still count.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input_devices.h"
#include "platform/sdl/sdl_window.h"

namespace bw {
namespace {

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = CreateSdlWindow({"input", 0, 0, 64, 64, false});
        if (!window_) GTEST_SKIP() << "no SDL window";
        window_->Show();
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
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    Drain();
    KeyboardState keys{};
    ASSERT_TRUE(in.ReadKeyboard(keys));
    EXPECT_EQ(keys[Key::Space] & 0x80, 0x80);
    ASSERT_TRUE(in.ReadKeyboard(keys));
    EXPECT_EQ(keys[Key::Space], 0);
}

}  // namespace
}  // namespace bw
