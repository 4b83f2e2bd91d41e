// The mouse and keyboard as the input record reads them: a keyboard state of 256 bytes indexed
// by DirectInput scan codes (bit 7 = down) and a mouse with absolute axes (the sum of all
// movement so far) and eight buttons. Devices are foreground devices: while the window does not
// have the focus, reads fail and the device must be acquired again, which succeeds only once
// the focus is back.
#pragma once

#include <array>
#include <cstdint>

namespace bw {

struct MouseState {
    std::int32_t x = 0, y = 0, z = 0;
    std::array<std::uint8_t, 8> buttons{};  // bit 7 set = down; left, right, middle first
};

using KeyboardState = std::array<std::uint8_t, 256>;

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
    // Losing the focus un-acquires both devices, as the system does.
    void SetFocus(bool on) {
        focus = on;
        if (!on) keyboardAcquired = mouseAcquired = false;
    }

    bool mouseWorks = true, keyboardWorks = true;
    bool focus = true, keyboardAcquired = true, mouseAcquired = true;
    KeyboardState keys{};
    MouseState mouse{};
};

}  // namespace bw
