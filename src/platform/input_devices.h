// The mouse, keyboard and game controller as the input record reads them: a keyboard state of
// 256 bytes indexed by DirectInput scan codes (bit 7 = down), a mouse with absolute axes (the sum
// of all movement so far) and eight buttons, and the first game controller connected, in the
// common layout (A, B, X, Y, Back, Start, shoulders, d-pad, left stick, triggers). Devices are
// foreground devices: while the window does not have the focus, reads fail and the device must
// be acquired again, which succeeds only once the focus is back; the controller reads as
// absent while the window does not have the focus.
#pragma once

#include <array>
#include <cstdint>

namespace bw {

struct MouseState {
    std::int32_t x = 0, y = 0, z = 0;
    std::array<std::uint8_t, 8> buttons{};  // bit 7 set = down; left, right, middle first
};

using KeyboardState = std::array<std::uint8_t, 256>;

// Game controller buttons, as bits of GamepadState::buttons.
namespace PadButton {
constexpr std::uint32_t A = 1u << 0, B = 1u << 1, X = 1u << 2, Y = 1u << 3, Back = 1u << 4, Start = 1u << 5;
constexpr std::uint32_t LeftShoulder = 1u << 6, RightShoulder = 1u << 7;
constexpr std::uint32_t DpadUp = 1u << 8, DpadDown = 1u << 9, DpadLeft = 1u << 10, DpadRight = 1u << 11;
}  // namespace PadButton

struct GamepadState {
    bool connected = false;
    float leftX = 0, leftY = 0;                // the left stick, −1…1; +x right, +y down
    float leftTrigger = 0, rightTrigger = 0;   // 0 (released) … 1 (pulled fully)
    std::uint32_t buttons = 0;                 // PadButton bits held down
    std::uint32_t removals = 0;                // controllers pulled out since the devices were made
};

// DirectInput scan codes the game uses.
namespace Key {
constexpr std::uint8_t Escape = 0x01, P = 0x19, Enter = 0x1C, LeftShift = 0x2A, RightShift = 0x36, Space = 0x39;
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42, F9 = 0x43;
constexpr std::uint8_t Pause = 0xC5;
}  // namespace Key

class InputDevices {
public:
    virtual ~InputDevices() = default;
    // Set-up of each device; false when it cannot be made.
    virtual bool CreateMouse() = 0;
    virtual bool CreateKeyboard() = 0;
    // The current state; false when the device is not acquired (the focus was lost).
    virtual bool ReadKeyboard(KeyboardState& keys) = 0;
    virtual bool ReadMouse(MouseState& mouse) = 0;
    // Acquires the device; false while the window does not have the focus.
    virtual bool AcquireKeyboard() = 0;
    virtual bool AcquireMouse() = 0;
    // The first controller connected (connected false when there is none, or the window does
    // not have the focus); the removal count is kept either way. False when the devices have
    // no controller support at all.
    virtual bool ReadGamepad(GamepadState& pad) {
        pad = GamepadState{};
        return false;
    }
};

// Scripted devices for tests: the state and the focus are set by hand.
class ScriptedInputDevices final : public InputDevices {
public:
    bool CreateMouse() override { return mouseWorks; }
    bool CreateKeyboard() override { return keyboardWorks; }
    bool ReadKeyboard(KeyboardState& out) override {
        if (!focus || !keyboardAcquired) return false;
        out = keys;
        return true;
    }
    bool ReadMouse(MouseState& out) override {
        if (!focus || !mouseAcquired) return false;
        out = mouse;
        return true;
    }
    bool AcquireKeyboard() override { return keyboardAcquired = focus; }
    bool AcquireMouse() override { return mouseAcquired = focus; }
    bool ReadGamepad(GamepadState& out) override {
        out = pad;
        if (!focus) out.connected = false;
        if (!out.connected) out.leftX = out.leftY = out.leftTrigger = out.rightTrigger = 0, out.buttons = 0;
        return true;
    }
    // Losing the focus un-acquires both devices, as the system does.
    void SetFocus(bool on) {
        focus = on;
        if (!on) keyboardAcquired = mouseAcquired = false;
    }

    bool mouseWorks = true, keyboardWorks = true;
    bool focus = true, keyboardAcquired = true, mouseAcquired = true;
    KeyboardState keys{};
    MouseState mouse{};
    GamepadState pad{};  // what ReadGamepad reports (count a pull-out in pad.removals)
};

}  // namespace bw
