// The input record: mouse, keyboard and game controller read once per frame, and the click and
// key queries with repeat delays that the game flow and the GUI use. The controller's fire
// buttons (A, the right trigger) hold the left button down and its swap buttons (B, the left
// trigger) the right one, so every click query answers to either device. Each game holds its
// own record.
#pragma once

#include <array>
#include <cstdint>

#include "platform/input_devices.h"

namespace bw {

struct InputRecord {
    float clock = 0;              // seconds, time of the last successful poll
    float moveX = 0, moveY = 0;   // movement since the previous poll × sensitivity
    float sensitivity = 1.0f;
    InputDevices* devices = nullptr;  // not owned; the window's
    bool mousePresent = false;
    bool mouseReacquired = true;  // the next good read reports no movement
    float repeatDelay[3] = {0, 0, 0};  // left, right, middle
    float nextTime[3] = {0, 0, 0};
    bool buttonDown[3] = {false, false, false};
    std::int32_t lastX = 0, lastY = 0, lastZ = 0;
    bool keyboardPresent = false;
    std::array<float, 256> keyNextTime{};
    KeyboardState keyState{};
    // The game controller; while gamepadEnabled is false (the player's option) it is ignored.
    bool gamepadEnabled = true;
    GamepadState pad{};               // as read at the last poll; nothing held while ignored
    std::uint32_t padPressed = 0;     // PadButton bits that went down at the last poll
    bool padPulledOut = false;        // a controller was pulled out between the last two polls
    std::uint32_t padRemovals = 0;    // the devices' removal count as last seen
    bool padRemovalsKnown = false;    // padRemovals holds a reading
    float padCarryX = 0, padCarryY = 0;  // the stick's pointer movement below a whole pixel
    // Where the stick put the pointer last frame, while it keeps moving it: a window system may
    // report a moved cursor a frame late, and the stick goes on from where it left it.
    bool padPointerHeld = false;
    int padPointerX = 0, padPointerY = 0;
};

// Sets up the mouse, then the keyboard, on devices; stops at the first failure, leaving what was
// made so far. Returns 0, or −1 (E_FAIL style) when a device could not be made.
int CreateInputDevices(InputRecord& record, InputDevices& devices);
// Reads the keyboard, the mouse and then the controller (now in seconds). A failed read of the
// keyboard or the mouse re-acquires that device and ends the poll early, leaving the clock
// unchanged. Returns 0, or −1 when a read failed.
int PollInput(InputRecord& record, float now);
// True when the button is down, the clock is past its next time and a mouse or a controller is
// present; a delay above 0.001 s then holds further clicks back from the next poll on.
bool LeftClick(InputRecord& record, float delay);
bool RightClick(InputRecord& record, float delay);
// True when the keyboard is present, the key is down and the clock is past its next time, which
// then becomes clock + delay (0 reports the key on every poll while held).
bool KeyPressed(InputRecord& record, std::uint8_t key, float delay);


}  // namespace bw
