/*
 * Turns each controller reading into held buttons, fresh presses and pull-out reports in the input
 * record, then derives pointer movement and key-like commands from them. ReadGamepad has to run
 * first in a frame, since PadPointerStep and PadCommandsOf work on what it stored. The pointer's
 * sub-pixel remainder and last position live in the record between frames.
 */
#include "input/gamepad.h"

#include <algorithm>
#include <cmath>

namespace bw {

void ReadGamepad(InputRecord& r) {
    // Taken before r.pad is replaced, because the presses are found by comparing the old buttons
    // with the new.
    const std::uint32_t before = r.pad.buttons;
    GamepadState pad;
    if (!r.devices || !r.devices->ReadGamepad(pad)) pad = GamepadState{};
    // The first poll has no earlier count to compare with, so it stores the count and reports
    // nothing.
    r.padPulledOut = r.padRemovalsKnown && pad.removals != r.padRemovals && r.gamepadEnabled;
    r.padRemovals = pad.removals;
    r.padRemovalsKnown = true;
    if (!r.gamepadEnabled || !pad.connected) {
        const std::uint32_t removals = pad.removals;
        pad = GamepadState{};
        pad.removals = removals;
    }
    r.pad = pad;
    // Bits set now but not before: with 01 held and 11 read, the result is 10. A blanked reading
    // yields no presses.
    r.padPressed = pad.buttons & ~before;
    if (!pad.connected) {
        r.padCarryX = r.padCarryY = 0;
        r.padPointerHeld = false;
        return;
    }
    r.buttonDown[0] = r.buttonDown[0] || (pad.buttons & PadButton::A) || pad.rightTrigger > kPadTriggerDown;
    r.buttonDown[1] = r.buttonDown[1] || (pad.buttons & PadButton::B) || pad.leftTrigger > kPadTriggerDown;
}

namespace {

// A deflection past the dead zone, rescaled to 0…1 and squared: small moves of the stick give
// fine aim, a full one crosses the picture.
float Response(float v) {
    const float a = std::fabs(v);
    if (a <= kPadDeadZone) return 0;
    // A deflection of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, which squares to 0.25; copysign puts back
    // the direction that squaring loses.
    const float t = std::min(1.0f, (a - kPadDeadZone) / (1 - kPadDeadZone));
    return std::copysign(t * t, v);
}

}  // namespace

bool PadPointerStep(InputRecord& r, float dt, int width, int height, int& x, int& y) {
    if (!r.pad.connected || width <= 0 || height <= 0 || dt <= 0) return false;
    float dx = Response(r.pad.leftX), dy = Response(r.pad.leftY);
    const std::uint32_t b = r.pad.buttons;
    // The d-pad overrides the stick on its axis. With opposite directions held, right and down win
    // because they are tested last.
    if (b & PadButton::DpadLeft) dx = -1;
    if (b & PadButton::DpadRight) dx = 1;
    if (b & PadButton::DpadUp) dy = -1;
    if (b & PadButton::DpadDown) dy = 1;
    if (dx == 0 && dy == 0) {
        r.padCarryX = r.padCarryY = 0;
        r.padPointerHeld = false;
        return false;
    }
    const int fromX = r.padPointerHeld ? r.padPointerX : x, fromY = r.padPointerHeld ? r.padPointerY : y;
    // Both axes in picture widths, so the pointer moves as fast up as sideways.
    const float speed = kPadPointerSpeed * r.sensitivity * static_cast<float>(width) * dt;
    r.padCarryX += dx * speed;
    r.padCarryY += dy * speed;
    // At width 1024, sensitivity 1 and 1/60 s, full deflection is 15.36 pixels: 15 are moved and
    // 0.36 is carried. Truncating towards zero treats both directions alike.
    const float stepX = std::trunc(r.padCarryX), stepY = std::trunc(r.padCarryY);
    r.padCarryX -= stepX;
    r.padCarryY -= stepY;
    const int nx = std::clamp(fromX + static_cast<int>(stepX), 0, width - 1);
    const int ny = std::clamp(fromY + static_cast<int>(stepY), 0, height - 1);
    // Compared with the caller's position, not the held one, so a cursor reported late counts as
    // moved.
    const bool moved = nx != x || ny != y;
    x = r.padPointerX = nx;
    y = r.padPointerY = ny;
    r.padPointerHeld = true;
    return moved;
}

PadCommands PadCommandsOf(const InputRecord& r) {
    PadCommands c;
    const std::uint32_t p = r.padPressed;
    c.escape = (p & PadButton::Back) != 0;
    c.menu = (p & PadButton::Start) != 0;
    c.pulledOut = r.padPulledOut;
    c.letterStep = ((p & PadButton::Y) ? 1 : 0) - ((p & PadButton::X) ? 1 : 0);
    c.addLetter = (p & PadButton::RightShoulder) != 0;
    c.eraseLetter = (p & PadButton::LeftShoulder) != 0;
    return c;
}

}  // namespace bw
