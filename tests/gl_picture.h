// The one set-up of the picture tests: an offscreen OpenGL window and device of Width × Height
// (SDL's offscreen driver on Mesa, or the X server when one is set), made once per suite and put
// back to its default states before every test, and pixel read-back. A test is skipped when no
// OpenGL 3.3 context can be made.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_window.h"

namespace bw {

struct Rgb {
    int r = 0, g = 0, b = 0;
    int Sum() const { return r + g + b; }
};
inline Rgb ToRgb(std::uint32_t p) {
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
inline int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Base is the fixture the picture test also is (::testing::Test or a fixture of game state).
template <typename Base, int Width, int Height = Width>
class GlPictureTest : public Base {
protected:
    static constexpr int kWidth = Width, kHeight = Height;

    static void SetUpTestSuite() {
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window_ = CreateSdlWindow({"test", 0, 0, Width, Height, false}).release();
        if (window_) device_ = window_->CreateDevice({Width, Height, true}).release();
    }
    static void TearDownTestSuite() {
        delete device_;
        delete window_;
        device_ = nullptr;
        window_ = nullptr;
    }
    // Sets gl_ to the suite's device at its default states; skips the test (gl_ stays nullptr)
    // when there is no context. A derived SetUp returns when gl_ is nullptr.
    void SetUp() override {
        Base::SetUp();
        if (!device_) GTEST_SKIP() << "no OpenGL 3.3 context";
        gl_ = static_cast<gl::GlDevice*>(device_);
        gl_->Reset({Width, Height, true});
    }

    // The colour at pixel (x, y), top row 0; {−1, −1, −1} when the read-back failed.
    Rgb At(int x, int y) {
        const auto pixels = gl_->ReadPixels();
        if (pixels.size() != static_cast<std::size_t>(Width * Height)) return {-1, -1, -1};
        return ToRgb(pixels[static_cast<std::size_t>(y * Width + x)]);
    }

    static inline Window* window_ = nullptr;
    static inline Device* device_ = nullptr;
    gl::GlDevice* gl_ = nullptr;
};

}  // namespace bw
