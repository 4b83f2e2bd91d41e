// The application frame: the window, the message loop that runs a frame whenever no event is
// waiting and the window is active, and the hooks the game overrides. Hooks return 0 for success
// and a negative value for failure.
#pragma once

#include <memory>
#include <string>

#include "platform/frame_pacer.h"
#include "platform/window.h"

namespace bw {

constexpr int kFailed = -1;  // the hooks' failure value

// The window's icon and the game's cursor in the data folder (the content generator draws the
// cursor's arrow with its tip at (kCursorTip, kCursorTip)).
constexpr const char* kIconFile = "Textures\\Icon.dds";
constexpr const char* kCursorFile = "Textures\\Cursor.dds";
constexpr int kCursorTip = 1;

class CApplication {
public:
    virtual ~CApplication() = default;

    // Creates the window through makeWindow (centred, captioned "Brinewick"), calls Initialise,
    // shows the window and runs the loop until a quit request. Returns the quit's exit code
    // (0 normally, 2 after repeated reset failures), or 1 when the window cannot be created or
    // Initialise fails. Shutdown has run when it returns (the window itself lives on).
    int Run(const WindowFactory& makeWindow);

    // Handles one window event. The base runs Shutdown and posts quit 0 on Close.
    virtual void WindowProc(const WindowEvent& event);
    virtual int Initialise() { return 0; }
    virtual void PreFrame() {}
    // Applies the camera's view transform to the device (after PreFrame, each active frame).
    virtual void ApplyView() {}
    virtual int Frame() { return 0; }
    // Releases what the application made (the base made nothing). Run calls it once on every way
    // out: the close button (a system's termination request among them) before the quit is
    // posted, otherwise after the loop (the menus' Quit, repeated reset failures) or a failed
    // Initialise.
    virtual void Shutdown();
    // Consecutive failed device resets; the loop skips PreFrame while non-zero and quits with
    // exit code 2 above 4.
    virtual int ResetFailures() const { return 0; }

    int width = 800, height = 600;
    bool active = false;
    // Opened in the browser after the loop ends; empty opens nothing.
    std::string statisticsUrl;
    Window* window() const { return window_.get(); }

protected:
    std::unique_ptr<Window> window_;

private:
    void ShutdownOnce();
    bool shutDown_ = false;
    FramePacer pacer_;  // keeps the display's pace where the swap does not
};

}  // namespace bw
