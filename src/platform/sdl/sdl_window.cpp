#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include <algorithm>

#include "platform/gl/gl_device.h"

namespace bw {

namespace {

// SDL scan code → DirectInput scan code (PC set 1; extended keys have bit 7 set).
std::uint8_t DirectInputCode(SDL_Scancode s) {
    // Both numberings run in sequence here, so an offset is enough: SDL_SCANCODE_3 gives 0x02 + 2
    // = 0x04. Scan codes name a key's place, whatever the keyboard layout.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<std::uint8_t>(0x02 + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F10) return static_cast<std::uint8_t>(0x3B + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_ESCAPE: return 0x01;
        case SDL_SCANCODE_0: return 0x0B;
        case SDL_SCANCODE_MINUS: return 0x0C;
        case SDL_SCANCODE_EQUALS: return 0x0D;
        case SDL_SCANCODE_BACKSPACE: return 0x0E;
        case SDL_SCANCODE_TAB: return 0x0F;
        case SDL_SCANCODE_Q: return 0x10;
        case SDL_SCANCODE_W: return 0x11;
        case SDL_SCANCODE_E: return 0x12;
        case SDL_SCANCODE_R: return 0x13;
        case SDL_SCANCODE_T: return 0x14;
        case SDL_SCANCODE_Y: return 0x15;
        case SDL_SCANCODE_U: return 0x16;
        case SDL_SCANCODE_I: return 0x17;
        case SDL_SCANCODE_O: return 0x18;
        case SDL_SCANCODE_P: return 0x19;
        case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
        case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
        case SDL_SCANCODE_RETURN: return 0x1C;
        case SDL_SCANCODE_LCTRL: return 0x1D;
        case SDL_SCANCODE_A: return 0x1E;
        case SDL_SCANCODE_S: return 0x1F;
        case SDL_SCANCODE_D: return 0x20;
        case SDL_SCANCODE_F: return 0x21;
        case SDL_SCANCODE_G: return 0x22;
        case SDL_SCANCODE_H: return 0x23;
        case SDL_SCANCODE_J: return 0x24;
        case SDL_SCANCODE_K: return 0x25;
        case SDL_SCANCODE_L: return 0x26;
        case SDL_SCANCODE_SEMICOLON: return 0x27;
        case SDL_SCANCODE_APOSTROPHE: return 0x28;
        case SDL_SCANCODE_GRAVE: return 0x29;
        case SDL_SCANCODE_LSHIFT: return 0x2A;
        case SDL_SCANCODE_BACKSLASH: return 0x2B;
        case SDL_SCANCODE_Z: return 0x2C;
        case SDL_SCANCODE_X: return 0x2D;
        case SDL_SCANCODE_C: return 0x2E;
        case SDL_SCANCODE_V: return 0x2F;
        case SDL_SCANCODE_B: return 0x30;
        case SDL_SCANCODE_N: return 0x31;
        case SDL_SCANCODE_M: return 0x32;
        case SDL_SCANCODE_COMMA: return 0x33;
        case SDL_SCANCODE_PERIOD: return 0x34;
        case SDL_SCANCODE_SLASH: return 0x35;
        case SDL_SCANCODE_RSHIFT: return 0x36;
        case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
        case SDL_SCANCODE_LALT: return 0x38;
        case SDL_SCANCODE_SPACE: return 0x39;
        case SDL_SCANCODE_CAPSLOCK: return 0x3A;
        case SDL_SCANCODE_F11: return 0x57;
        case SDL_SCANCODE_F12: return 0x58;
        // Keypad Enter is the main Enter's 0x1C with bit 7 set, so the two stay distinct here;
        // VirtualKeyCode gives both the same code.
        case SDL_SCANCODE_KP_ENTER: return 0x9C;
        case SDL_SCANCODE_RCTRL: return 0x9D;
        case SDL_SCANCODE_RALT: return 0xB8;
        case SDL_SCANCODE_PAUSE: return 0xC5;
        case SDL_SCANCODE_HOME: return 0xC7;
        case SDL_SCANCODE_UP: return 0xC8;
        case SDL_SCANCODE_PAGEUP: return 0xC9;
        case SDL_SCANCODE_LEFT: return 0xCB;
        case SDL_SCANCODE_RIGHT: return 0xCD;
        case SDL_SCANCODE_END: return 0xCF;
        case SDL_SCANCODE_DOWN: return 0xD0;
        case SDL_SCANCODE_PAGEDOWN: return 0xD1;
        case SDL_SCANCODE_INSERT: return 0xD2;
        case SDL_SCANCODE_DELETE: return 0xD3;
        // 0 means no equivalent; the callers test for it, so slot 0 of a key array is never
        // marked.
        default: return 0;
    }
}

// SDL key → Windows virtual-key code; 0 for keys the game has no use for.
std::uint32_t VirtualKeyCode(SDL_Keycode k) {
    // SDL's letter keycodes are lower-case characters and follow the layout, while virtual-key
    // codes are upper-case letters: SDLK_c gives 'A' + 2 = 0x43.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<std::uint32_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<std::uint32_t>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<std::uint32_t>(0x70 + (k - SDLK_F1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<std::uint32_t>(0x61 + (k - SDLK_KP_1));
    switch (k) {
        case SDLK_KP_0: return 0x60;
        case SDLK_BACKSPACE: return VirtualKey::Back;
        case SDLK_TAB: return 0x09;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VirtualKey::Return;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VirtualKey::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 0x11;
        case SDLK_LALT:
        case SDLK_RALT: return VirtualKey::Menu;
        case SDLK_PAUSE: return 0x13;
        case SDLK_ESCAPE: return VirtualKey::Escape;
        case SDLK_SPACE: return VirtualKey::Space;
        case SDLK_LEFT: return 0x25;
        case SDLK_UP: return 0x26;
        case SDLK_RIGHT: return 0x27;
        case SDLK_DOWN: return 0x28;
        case SDLK_DELETE: return 0x2E;
        case SDLK_MINUS: return 0xBD;
        case SDLK_PERIOD: return 0xBE;
        case SDLK_UNDERSCORE: return 0xBD;
        default: return 0;
    }
}

// The game controllers SDL knows, in the order they were connected: the first is the one read.
// SDL reports the controllers present at start as connected, and later ones as they come.
class SdlGamepads {
public:
    ~SdlGamepads() { CloseAll(); }
    void CloseAll() {
        for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
        open_.clear();
    }
    void OnEvent(const SDL_Event& e) {
        if (e.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                // Added twice (at start and again by the pump): keep one handle.
                for (SDL_GameController* known : open_)
                    if (known == c) {
                        SDL_GameControllerClose(c);
                        return;
                    }
                open_.push_back(c);
            }
        } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
            for (std::size_t i = 0; i < open_.size(); ++i)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open_[i])) == e.cdevice.which) {
                    SDL_GameControllerClose(open_[i]);
                    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
                    ++removals_;
                    break;
                }
        }
    }
    // A press taken whole elsewhere: the button reads as up until it is let go.
    void Swallow(SDL_GameControllerButton button) {
        for (const auto& [b, bit] : kButtons)
            if (b == button) swallowed_ |= bit;
    }
    void Read(GamepadState& pad) {
        pad = GamepadState{};
        pad.removals = removals_;
        if (open_.empty()) return;
        SDL_GameController* c = open_.front();
        pad.connected = true;
        auto axis = [c](SDL_GameControllerAxis a) {
            return std::max(-1.0f, static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f);
        };
        pad.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        pad.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
        pad.leftTrigger = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.rightTrigger = std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        for (const auto& [button, bit] : kButtons)
            if (SDL_GameControllerGetButton(c, button)) pad.buttons |= bit;
        swallowed_ &= pad.buttons;
        pad.buttons &= ~swallowed_;
    }

private:
    static constexpr std::pair<SDL_GameControllerButton, std::uint32_t> kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::A},
        {SDL_CONTROLLER_BUTTON_B, PadButton::B},
        {SDL_CONTROLLER_BUTTON_X, PadButton::X},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
        {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    };
    std::uint32_t swallowed_ = 0;  // PadButton bits taken whole, read as up until let go
    std::vector<SDL_GameController*> open_;
    std::uint32_t removals_ = 0;
};

class SdlInputDevices final : public InputDevices {
public:
    bool CreateMouse() override { return mouseMade_ = true; }
    bool CreateKeyboard() override { return keyboardMade_ = true; }
    bool ReadKeyboard(KeyboardState& keys) override {
        if (!keyboardMade_ || !focus_ || !keyboardAcquired_) return false;
        keys.fill(0);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (int s = 0; s < count; ++s)
            if (state[s]) {
                std::uint8_t code = DirectInputCode(static_cast<SDL_Scancode>(s));
                if (code) keys[code] = 0x80;
            }
        for (int k = 0; k < 256; ++k)
            if (keysPressed_[static_cast<std::size_t>(k)]) keys[static_cast<std::size_t>(k)] = 0x80;
        keysPressed_.fill(false);
        return true;
    }
    bool ReadMouse(MouseState& out) override {
        if (!mouseMade_ || !focus_ || !mouseAcquired_) return false;
        out = mouse_;
        for (std::size_t b = 0; b < out.buttons.size(); ++b)
            if (buttonsPressed_[b]) out.buttons[b] = 0x80;
        buttonsPressed_.fill(false);
        return true;
    }
    bool AcquireKeyboard() override { return keyboardAcquired_ = keyboardMade_ && focus_; }
    bool AcquireMouse() override { return mouseAcquired_ = mouseMade_ && focus_; }
    bool ReadGamepad(GamepadState& pad) override {
        if (!gamepadsMade_) {
            pad = GamepadState{};
            return false;
        }
        gamepads_.Read(pad);
        // A foreground device, like the others: the pad steers only the window in front.
        if (!focus_) {
            const std::uint32_t removals = pad.removals;
            pad = GamepadState{};
            pad.removals = removals;
        }
        return true;
    }
    // SDL's controller support started with the window: controllers are read from now on.
    void EnableGamepads() { gamepadsMade_ = true; }
    void SwallowGamepadButton(SDL_GameControllerButton button) { gamepads_.Swallow(button); }
    void CloseGamepads() {
        gamepads_.CloseAll();
        gamepadsMade_ = false;
    }

    void SetFocus(bool on) {
        focus_ = on;
        if (!on) {
            keyboardAcquired_ = mouseAcquired_ = false;
            buttonsPressed_.fill(false);
            keysPressed_.fill(false);
        }
    }
    void OnEvent(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEMOTION:
                mouse_.x += e.motion.xrel;
                mouse_.y += e.motion.yrel;
                break;
            case SDL_MOUSEWHEEL: mouse_.z += e.wheel.y * 120; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int index = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2 : e.button.button + 0;
                if (index >= 0 && index < 8) {
                    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                    mouse_.buttons[static_cast<std::size_t>(index)] = down ? 0x80 : 0;
                    if (down) buttonsPressed_[static_cast<std::size_t>(index)] = true;
                }
                break;
            }
            case SDL_KEYDOWN:
                if (std::uint8_t code = DirectInputCode(e.key.keysym.scancode)) keysPressed_[code] = true;
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED: gamepads_.OnEvent(e); break;
            default: break;
        }
    }

private:
    SdlGamepads gamepads_;
    bool gamepadsMade_ = false;
    bool mouseMade_ = false, keyboardMade_ = false;
    bool focus_ = false, keyboardAcquired_ = false, mouseAcquired_ = false;
    MouseState mouse_{};
    // Presses since the last read: a click or key tap that begins and ends between two frames
    // still reads as down once, as a player expects of a click.
    std::array<bool, 8> buttonsPressed_{};
    std::array<bool, 256> keysPressed_{};
};

// An SDL surface over image's pixels (which must outlive it); nullptr for an empty image.
SDL_Surface* SurfaceOf(const WindowImage& image) {
    if (image.empty()) return nullptr;
    // The surface borrows the pixels, so freeing it leaves the image whole. Rows are width × 4
    // bytes without padding; empty() has checked that there are exactly width × height pixels.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.pixels.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {
        // Measuring the frame's cost needs it unpaced: no vsync and no limiter.
        const char* off = std::getenv("BRINEWICK_NO_FRAME_LIMIT");
        unpaced_ = off && *off && std::strcmp(off, "0") != 0;
        // Controllers are optional: without SDL's controller support the game is played with
        // the mouse alone. The window decides the foreground itself (as for the mouse), so SDL
        // is told to report controllers whatever it thinks has the keyboard focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            gamepads_ = true;
            input_.EnableGamepads();
        } else {
            std::fprintf(stderr, "SDL: no game controllers: %s\n", SDL_GetError());
        }
    }
    ~SdlWindow() override {
        if (cursor_) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(cursor_);
        }
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        input_.CloseGamepads();  // before their subsystem goes
        if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The window's icon and the game's cursor, which the system shows in place of its arrow over
    // the window; an empty image keeps the system's own.
    void SetImages(const WindowImage& icon, const WindowImage& cursor) {
        if (SDL_Surface* surface = SurfaceOf(icon)) {
            SDL_SetWindowIcon(window_, surface);  // the window system keeps a copy
            SDL_FreeSurface(surface);
        }
        if (SDL_Surface* surface = SurfaceOf(cursor)) {
            cursor_ = SDL_CreateColorCursor(surface, cursor.hotX, cursor.hotY);
            SDL_FreeSurface(surface);
            if (cursor_) SDL_SetCursor(cursor_);
        }
    }

    // Events come from four sources in a fixed order: those queued by Show, SDL's queue, a refused
    // minimise, and last PostQuit's requests. A quit is thus delivered only once SDL's queue is
    // drained.
    bool PollEvent(WindowEvent& event) override {
        if (!pending_.empty()) {
            event = pending_.front();
            pending_.pop_front();
            return true;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // The input devices see an event even when Translate rejects it, as with mouse motion.
            // The loop runs on past rejected events, so one of no interest does not end the
            // caller's polling early.
            input_.OnEvent(e);
            if (Translate(e, event)) return true;
        }
        // Asked only with SDL's queue empty, so a waiting SDL_WINDOWEVENT_MINIMIZED has already
        // cleared the request.
        if (MinimiseRefused()) {
            event = {WindowEventType::Activate, 0, false, 0};
            return true;
        }
        return TakePosted(event);
    }

    void Show() override {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        // Showing a window makes it the active one; not every window system says so by itself.
        Activate(true);
        pending_.push_back({WindowEventType::Activate, 0, false, 0});
    }
    void Minimise() override {
        SDL_MinimizeWindow(window_);
        minimiseAskedAt_ = SDL_GetTicks();
        if (minimiseAskedAt_ == 0) minimiseAskedAt_ = 1;
    }
    void SetPlacement(int x, int y, int width, int height) override {
        // A placement is for a window on the desktop: leaving full screen afterwards would put
        // back the size and position from before full screen.
        LeaveFullScreen();
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, x, y);
        SDL_RestoreWindow(window_);
    }
    void ClientSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(window_, &w, &h); }
    void ScreenSize(int& w, int& h) const override {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(Display(), &mode) == 0) {
            w = mode.w;
            h = mode.h;
        } else {
            w = 800;
            h = 600;
        }
    }
    void CursorPosition(int& x, int& y) const override {
        // The mouse in window coordinates, then in drawable pixels, then in the picture.
        int wx = 0, wy = 0;
        SDL_GetMouseState(&wx, &wy);
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        const long long px = ww > 0 ? static_cast<long long>(wx) * dw / ww : wx;
        const long long py = wh > 0 ? static_cast<long long>(wy) * dh / wh : wy;
        const PictureRect p = FitPicture(bufferWidth_, bufferHeight_, dw, dh);
        x = p.width > 0 ? static_cast<int>((px - p.x) * bufferWidth_ / p.width) : static_cast<int>(px);
        y = p.height > 0 ? static_cast<int>((py - p.y) * bufferHeight_ / p.height) : static_cast<int>(py);
    }
    void SetCursorPosition(int x, int y) override {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        const PictureRect p = FitPicture(bufferWidth_, bufferHeight_, dw, dh);
        long long px = bufferWidth_ > 0 ? p.x + static_cast<long long>(x) * p.width / bufferWidth_ : x;
        long long py = bufferHeight_ > 0 ? p.y + static_cast<long long>(y) * p.height / bufferHeight_ : y;
        if (dw > 0) px = px * ww / dw;
        if (dh > 0) py = py * wh / dh;
        SDL_WarpMouseInWindow(window_, static_cast<int>(px), static_cast<int>(py));
    }
    std::unique_ptr<Device> CreateDevice(const PresentParameters& params) override {
        if (!ApplyMode(params)) return nullptr;
        std::unique_ptr<gl::GlDevice> device = gl::GlDevice::Create(window_, params);
        if (device) device->SetModeSwitch([this](const PresentParameters& p) { return ApplyMode(p); });
        return device;
    }
    InputDevices& Input() override { return input_; }
    bool WaitForPress(std::uint32_t ms) override {
        const std::uint32_t start = GetTickCount();
        for (std::uint32_t spent = 0; spent < ms; spent = GetTickCount() - start) {
            SDL_Event e;
            if (!SDL_WaitEventTimeout(&e, static_cast<int>(ms - spent))) continue;
            // The press is taken whole: it neither types nor clicks in what comes next.
            if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN) return true;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                input_.SwallowGamepadButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
                return true;
            }
            input_.OnEvent(e);
            WindowEvent event;
            if (Translate(e, event)) {
                pending_.push_back(event);
                if (event.type == WindowEventType::Close) return true;  // nobody waits to be let go
            }
        }
        return false;
    }
    double FramePacingMs() const override { return pacingMs_; }

private:
    // The one place that changes the focus, so that focused_ and the input devices' own flag
    // agree.
    void Activate(bool on) {
        focused_ = on;
        input_.SetFocus(on);
    }
    int Display() const {
        const int index = SDL_GetWindowDisplayIndex(window_);
        return index < 0 ? 0 : index;
    }

    // Shows the window full screen or on the desktop for a device of params: full screen is the
    // whole desktop, its mode unchanged, with the back buffer scaled onto it (the device draws
    // into the picture that FitPicture places). The window is put over the screen by hand as
    // well: without a window manager nobody else moves it.
    bool ApplyMode(const PresentParameters& params) {
        bufferWidth_ = static_cast<int>(params.width);
        bufferHeight_ = static_cast<int>(params.height);
        if (!params.windowed && !fullScreen_) {
            SDL_Rect screen;
            if (SDL_GetDisplayBounds(Display(), &screen) != 0) return false;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowSize(window_, screen.w, screen.h);
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                SDL_SetWindowBordered(window_, SDL_TRUE);
                return false;
            }
            fullScreen_ = true;
        } else if (params.windowed) {
            LeaveFullScreen();
        }
        // The swap waits for the display unless the device asks not to or pacing is off; where
        // the driver cannot wait (Xvfb: not an error), the frame loop keeps the display's pace.
        swapWaits_ = !params.presentImmediate && !unpaced_ && SDL_GL_SetSwapInterval(1) == 0;
        if (!swapWaits_) SDL_GL_SetSwapInterval(0);
        UpdatePacing();
        return true;
    }
    // The display's frame interval for the frame loop to wait, 60 Hz when the display does not
    // say; none when the swap waits by itself.
    void UpdatePacing() {
        SDL_DisplayMode mode;
        const int hz = SDL_GetCurrentDisplayMode(Display(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
        pacingMs_ = swapWaits_ || unpaced_ ? 0 : 1000.0 / hz;
    }
    void LeaveFullScreen() {
        if (!fullScreen_) return;
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        fullScreen_ = false;
    }

    // True once when a minimise the game asked for did not happen (a window system without
    // one, a tiling window manager): the window is still on the screen with the focus, and
    // the game must go on as an active window would.
    bool MinimiseRefused() {
        if (minimiseAskedAt_ == 0) return false;
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
            minimiseAskedAt_ = 0;  // it worked: the focus comes back with the restored window
            return false;
        }
        // Unsigned subtraction stays right when SDL's tick counter wraps. A request made at tick
        // 1000 stays open until 1500, as the window system may still be carrying it out.
        if (SDL_GetTicks() - minimiseAskedAt_ < kMinimiseWaitMs) return false;
        minimiseAskedAt_ = 0;
        if (!focused_) return false;
        Activate(true);
        return true;
    }

    bool Translate(const SDL_Event& e, WindowEvent& out) {
        switch (e.type) {
            case SDL_QUIT: out = {WindowEventType::Close, 0, false, 0}; return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: Activate(true); out = {WindowEventType::Activate, 0, false, 0}; return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST: Activate(false); out = {WindowEventType::Deactivate, 0, false, 0}; return true;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimiseAskedAt_ = 0;
                        out = {WindowEventType::Minimised, 0, false, 0};
                        return true;
                    case SDL_WINDOWEVENT_RESTORED: out = {WindowEventType::Restored, 0, false, 0}; return true;
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdatePacing(); return false;
                    default: return false;
                }
            case SDL_KEYDOWN: {
                std::uint32_t vk = VirtualKeyCode(e.key.keysym.sym);
                if (!vk) return false;
                bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                out = {alt ? WindowEventType::SysKeyDown : WindowEventType::KeyDown, vk, alt, 0, e.key.repeat != 0};
                return true;
            }
            default: return false;
        }
    }

    // How long a minimise may take before the window counts as not minimised.
    static constexpr Uint32 kMinimiseWaitMs = 500;

    SDL_Window* window_;
    SDL_GLContext context_;
    SDL_Cursor* cursor_ = nullptr;
    SdlInputDevices input_;
    std::deque<WindowEvent> pending_;
    int bufferWidth_ = 0, bufferHeight_ = 0;  // the device's back buffer
    bool fullScreen_ = false;
    bool focused_ = false;
    bool gamepads_ = false;   // SDL's controller subsystem was started by this window
    bool unpaced_ = false;    // BRINEWICK_NO_FRAME_LIMIT: neither vsync nor limiter
    bool swapWaits_ = false;  // the driver took the swap interval of one
    double pacingMs_ = 0;     // FramePacingMs
    Uint32 minimiseAskedAt_ = 0;  // SDL ticks of a minimise not yet seen to happen; 0: none
};

}  // namespace

std::unique_ptr<Window> CreateSdlWindow(const WindowDesc& desc) {
    // The desktop matches the window to the game's desktop entry by its class (StartupWMClass);
    // SDL reads the class when video starts, and would otherwise take the program's file name.
    // A class set by the player's environment is kept.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "Brinewick", 0);
    SDL_SetHintWithPriority(SDL_HINT_APP_NAME, "Brinewick", SDL_HINT_DEFAULT);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_Window* window = SDL_CreateWindow(desc.caption.c_str(), desc.x, desc.y, desc.width, desc.height, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto made = std::make_unique<SdlWindow>(window, context);
    made->SetImages(desc.icon, desc.cursor);
    return made;
}

}  // namespace bw
