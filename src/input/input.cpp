#include "input/input.h"

#include "input/gamepad.h"

namespace bw {

int CreateInputDevices(InputRecord& r, InputDevices& devices) {
    r.devices = &devices;
    if (!devices.CreateMouse()) return -1;
    r.mousePresent = true;
    if (!devices.CreateKeyboard()) return -1;
    r.keyboardPresent = true;
    return 0;
}

int PollInput(InputRecord& r, float now) {
    InputDevices* d = r.devices;
    if (!d) return -1;
    if (r.keyboardPresent && !d->ReadKeyboard(r.keyState)) {
        if (d->AcquireKeyboard()) r.keyboardPresent = true;
        return -1;
    }
    if (r.mousePresent) {
        MouseState m;
        if (!d->ReadMouse(m)) {
            r.mouseReacquired = true;
            d->AcquireMouse();
            return -1;
        }
        r.moveX = static_cast<float>(m.x - r.lastX) * r.sensitivity;
        r.moveY = static_cast<float>(m.y - r.lastY) * r.sensitivity;
        if (r.mouseReacquired) {
            r.moveX = r.moveY = 0;
            r.mouseReacquired = false;
        }
        r.lastX = m.x;
        r.lastY = m.y;
        r.lastZ = m.z;
        for (int b = 0; b < 3; ++b) r.buttonDown[b] = (m.buttons[static_cast<std::size_t>(b)] & 0x80) != 0;
    } else {
        for (bool& down : r.buttonDown) down = false;
    }
    ReadGamepad(r);
    // A click's delay counts from the poll after the click.
    for (int b = 0; b < 3; ++b)
        if (r.repeatDelay[b] > 0.001f) {
            r.nextTime[b] = r.clock + r.repeatDelay[b];
            r.repeatDelay[b] = 0.001f;
        }
    r.clock = now;
    return 0;
}

namespace {
bool Click(InputRecord& r, int b, float delay) {
    if ((!r.mousePresent && !r.pad.connected) || !r.buttonDown[b] || r.clock < r.nextTime[b]) return false;
    if (delay > 0.001f) r.repeatDelay[b] = delay;
    return true;
}
}  // namespace

bool LeftClick(InputRecord& r, float delay) { return Click(r, 0, delay); }
bool RightClick(InputRecord& r, float delay) { return Click(r, 1, delay); }

bool KeyPressed(InputRecord& r, std::uint8_t key, float delay) {
    if (!r.keyboardPresent || !(r.keyState[key] & 0x80) || r.clock < r.keyNextTime[key]) return false;
    r.keyNextTime[key] = r.clock + delay;
    return true;
}

}  // namespace bw
