#include "app/application.h"

#include "platform/clock.h"
#include "platform/system.h"
#include "resources/dds.h"

namespace bw {

int CApplication::Run(const WindowFactory& makeWindow) {
    shutDown_ = false;
    WindowDesc desc;
    desc.caption = "Brinewick";
    desc.width = width;
    desc.height = height;
    // The window's icon and the game's cursor (the arrow's tip is its point), from the data.
    desc.icon = ReadWindowImage(kIconFile);
    desc.cursor = ReadWindowImage(kCursorFile);
    desc.cursor.hotX = desc.cursor.hotY = kCursorTip;
    // The screen size is only known to a window system; ask a probe-free default first.
    int sw = 0, sh = 0;
    window_ = makeWindow ? makeWindow(desc) : nullptr;
    if (!window_) return 1;
    window_->ScreenSize(sw, sh);
    CentredWindowPosition(sw, sh, width, height, desc.x, desc.y);
    window_->SetPlacement(desc.x, desc.y, width, height);
    if (Initialise() < 0) {
        ShutdownOnce();  // whatever Initialise made before it failed
        return 1;
    }
    window_->Show();

    int exitCode = 0;
    for (;;) {
        WindowEvent event;
        if (window_->PollEvent(event)) {
            if (event.type == WindowEventType::Quit) {
                exitCode = event.exitCode;
                break;
            }
            WindowProc(event);
            continue;
        }
        if (!active) {
            SleepMs(1);
            continue;
        }
        if (ResetFailures() == 0) {
            PreFrame();
            ApplyView();
        }
        Frame();
        if (ResetFailures() > 4) window_->PostQuit(2);
        pacer_.Wait(window_->FramePacingMs());
    }
    ShutdownOnce();
    if (!statisticsUrl.empty()) OpenUrl(statisticsUrl);
    return exitCode;
}

void CApplication::WindowProc(const WindowEvent& event) {
    if (event.type == WindowEventType::Close) {
        ShutdownOnce();
        window_->PostQuit(0);
    }
}

void CApplication::ShutdownOnce() {
    if (shutDown_) return;
    shutDown_ = true;
    Shutdown();
}

void CApplication::Shutdown() {}

}  // namespace bw
