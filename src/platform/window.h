// The game window and its event pump, as the application frame sees them: the events arrive in
// the order the window system sends them, keys carry Windows virtual-key codes, and a quit
// request carries the process exit code. The window also makes the render device and the input
// devices bound to it. Backends: the SDL window (platform/sdl/sdl_window.h) and the scripted
// window below (tests).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input_devices.h"
#include "platform/null_device.h"

namespace bw {

enum class WindowEventType {
    Activate,    // the window got the focus
    Deactivate,  // the window lost the focus
    Minimised,
    Restored,
    KeyDown,     // key = virtual-key code
    SysKeyDown,  // a key with Alt held (key = virtual-key code; VK_MENU for Alt itself)
    Close,       // the close button, or a termination request from the system
    Quit,        // posted by PostQuit; exitCode set
};

struct WindowEvent {
    WindowEventType type = WindowEventType::Activate;
    std::uint32_t key = 0;
    bool altHeld = false;
    int exitCode = 0;
    bool repeat = false;  // a key-down sent again because the key is held
};

// Virtual-key codes the game reacts to.
namespace VirtualKey {
constexpr std::uint32_t Back = 0x08, Return = 0x0D, Shift = 0x10, Menu = 0x12, Escape = 0x1B, Space = 0x20;
}

// A picture for the window system: the window's icon or the game's cursor, 0xAARRGGBB pixels
// with the top row first. Empty: the system's own.
struct WindowImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    int hotX = 0, hotY = 0;  // the cursor's point
    bool empty() const { return width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

struct WindowDesc {
    std::string caption;
    int x = 0, y = 0, width = 800, height = 600;
    bool fullscreen = false;
    WindowImage icon{}, cursor{};  // empty: the system's own
};

class Window {
public:
    virtual ~Window() = default;
    // The next event, posted quit requests included; false when none is waiting.
    virtual bool PollEvent(WindowEvent& event) = 0;
    // Queues a quit request with the exit code, delivered after the events already waiting.
    void PostQuit(int exitCode) { posted_.push_back({WindowEventType::Quit, 0, false, exitCode}); }
    virtual void Show() = 0;
    virtual void Minimise() = 0;
    // Moves the window to (x, y) with an outer size of width × height.
    virtual void SetPlacement(int x, int y, int width, int height) = 0;
    virtual void ClientSize(int& width, int& height) const = 0;
    // The size of the screen the window is on (its desktop mode).
    virtual void ScreenSize(int& width, int& height) const = 0;
    // The cursor in back-buffer pixels: where it points in the picture, wherever the window
    // system put and scaled that picture (full screen shows the back buffer scaled to the screen).
    virtual void CursorPosition(int& x, int& y) const = 0;
    // Moves the cursor to (x, y) of the picture, in back-buffer pixels.
    virtual void SetCursorPosition(int x, int y) = 0;
    // The render device for this window; nullptr when it cannot be made.
    virtual std::unique_ptr<Device> CreateDevice(const PresentParameters& params) = 0;
    // The input devices bound to this window (owned by the window).
    virtual InputDevices& Input() = 0;
    // Waits up to ms on the installed clock for a key press or a mouse click in the window and
    // takes it; true when one came. Other events stay queued for PollEvent.
    virtual bool WaitForPress(std::uint32_t ms) {
        SleepMs(ms);
        return false;
    }
    // How long the frame loop waits from one frame to the next to keep the display's pace, in
    // milliseconds; 0 when the buffer swap itself waits for the display, or pacing is turned off.
    virtual double FramePacingMs() const { return 0; }

protected:
    bool TakePosted(WindowEvent& event) {
        if (posted_.empty()) return false;
        event = posted_.front();
        posted_.pop_front();
        return true;
    }

private:
    std::deque<WindowEvent> posted_;
};

// Makes the game window; nullptr when it cannot be created.
using WindowFactory = std::function<std::unique_ptr<Window>(const WindowDesc&)>;

// A window without a screen for tests: events are queued by hand, the device is a null device.
class ScriptedWindow final : public Window {
public:
    explicit ScriptedWindow(const WindowDesc& made) : desc(made) {}
    bool PollEvent(WindowEvent& event) override {
        if (!events.empty()) {
            event = events.front();
            events.pop_front();
            return true;
        }
        if (TakePosted(event)) return true;
        if (closeAfterIdlePolls > 0 && --closeAfterIdlePolls == 0) {
            event = {WindowEventType::Close, 0, false, 0};
            return true;
        }
        return false;
    }
    void Show() override { shown = true; }
    void Minimise() override { minimised = true; }
    void SetPlacement(int x, int y, int width, int height) override {
        desc.x = x, desc.y = y, desc.width = width, desc.height = height;
    }
    void ClientSize(int& w, int& h) const override { w = desc.width, h = desc.height; }
    void ScreenSize(int& w, int& h) const override { w = screenWidth, h = screenHeight; }
    void CursorPosition(int& x, int& y) const override { x = cursorX, y = cursorY; }
    void SetCursorPosition(int x, int y) override { cursorX = x, cursorY = y; }
    std::unique_ptr<Device> CreateDevice(const PresentParameters& params) override {
        if (failDevice) return nullptr;
        std::unique_ptr<NullDevice> device = makeDevice ? makeDevice(params) : std::make_unique<NullDevice>(params);
        lastDevice = device.get();
        lastDeviceLife = device->life();
        return device;
    }
    InputDevices& Input() override { return input; }
    bool WaitForPress(std::uint32_t ms) override {
        if (pressesWaiting > 0) {
            --pressesWaiting;
            return true;
        }
        SleepMs(ms);
        return false;
    }
    double FramePacingMs() const override { return pacingMs; }

    WindowDesc desc;
    std::deque<WindowEvent> events;
    int screenWidth = 1920, screenHeight = 1080;
    int cursorX = 400, cursorY = 300;
    bool shown = false, minimised = false, failDevice = false;
    int closeAfterIdlePolls = 0;  // when set: the close button is pressed after that many empty polls
    int pressesWaiting = 0;       // presses that end that many waits of WaitForPress at once
    double pacingMs = 0;          // what FramePacingMs answers
    NullDevice* lastDevice = nullptr;  // the device made last; owned by the caller of CreateDevice
    std::shared_ptr<const NullDevice::Life> lastDeviceLife;  // its resource count, after it too
    // Makes the devices when set (a test's recording device); else they are null devices.
    std::function<std::unique_ptr<NullDevice>(const PresentParameters&)> makeDevice;
    ScriptedInputDevices input;
};

}  // namespace bw

namespace bw {

// Where a back buffer of bufferWidth × bufferHeight shows in a drawable of drawableWidth ×
// drawableHeight (x, y from the drawable's top left): scaled by one factor to fit and centred,
// with black bands on two sides when the shapes differ. An empty size shows as itself.
struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};
inline PictureRect FitPicture(int bufferWidth, int bufferHeight, int drawableWidth, int drawableHeight) {
    if (bufferWidth <= 0 || bufferHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
        return {0, 0, bufferWidth, bufferHeight};
    // Compare the two aspect ratios in integers: the narrower side decides the scale.
    const long long byWidth = static_cast<long long>(drawableWidth) * bufferHeight;
    const long long byHeight = static_cast<long long>(drawableHeight) * bufferWidth;
    PictureRect r;
    if (byWidth <= byHeight) {
        r.width = drawableWidth;
        r.height = static_cast<int>((static_cast<long long>(bufferHeight) * drawableWidth + bufferWidth / 2) / bufferWidth);
    } else {
        r.height = drawableHeight;
        r.width = static_cast<int>((static_cast<long long>(bufferWidth) * drawableHeight + bufferHeight / 2) / bufferHeight);
    }
    r.x = (drawableWidth - r.width) / 2;
    r.y = (drawableHeight - r.height) / 2;
    return r;
}

// Where the game window goes: centred on the screen (integer halves), the left edge clamped
// to 0…400 and the top to 0…300, so a window larger than the screen sits at (0, 0).
inline void CentredWindowPosition(int screenWidth, int screenHeight, int width, int height, int& x, int& y) {
    x = screenWidth / 2 - width / 2;
    y = screenHeight / 2 - height / 2;
    x = x < 0 ? 0 : x > 400 ? 400 : x;
    y = y < 0 ? 0 : y > 300 ? 300 : y;
}

}  // namespace bw
