/*
 * Polls keyboard, mouse and controller into the input record, from which the click and key queries
 * then answer without touching a device. CreateInputDevices has to supply the devices before
 * PollInput can succeed. Queries compare the record's clock with a next allowed time per button or
 * key, so delays advance only with successful polls.
 */
#include "input/input.h"

#include "input/gamepad.h"

namespace bw {


void ResetInput() { input = InputRecord{}; }

int CreateInputDevices(InputDevices& devices) {
    // Stored before anything can fail, so polling still runs, with the controller at least, when
    // the mouse could not be made.
    input.devices = &devices;
    if (!devices.CreateMouse()) return -1;
    input.mousePresent = true;
    if (!devices.CreateKeyboard()) return -1;
    input.keyboardPresent = true;
    return 0;
}

int PollInput(float now) {
    InputDevices* d = input.devices;
    if (!d) return -1;
    if (input.keyboardPresent && !d->ReadKeyboard(input.keyState)) {
        if (d->AcquireKeyboard()) input.keyboardPresent = true;
        // Even a successful re-acquire ends this poll; the keys are read at the next one.
        return -1;
    }
    if (input.mousePresent) {
        MouseState m;
        if (!d->ReadMouse(m)) {
            input.mouseReacquired = true;
            d->AcquireMouse();
            return -1;
        }
        input.moveX = static_cast<float>(m.x - input.lastX) * input.sensitivity;
        input.moveY = static_cast<float>(m.y - input.lastY) * input.sensitivity;
        // The jump across the lost interval is dropped, while the position below is still stored
        // so that the next difference is right.
        if (input.mouseReacquired) {
            input.moveX = input.moveY = 0;
            input.mouseReacquired = false;
        }
        input.lastX = m.x;
        input.lastY = m.y;
        input.lastZ = m.z;
        for (int b = 0; b < 3; ++b) input.buttonDown[b] = (m.buttons[static_cast<std::size_t>(b)] & 0x80) != 0;
    } else {
        for (bool& down : input.buttonDown) down = false;
    }
    // Has to follow the mouse, whose pass overwrites buttonDown; the controller then adds its own
    // held buttons.
    ReadGamepad(input);
    // A click's delay counts from the poll after the click.
    for (int b = 0; b < 3; ++b)
        if (input.repeatDelay[b] > 0.001f) {
            // The clock still holds the time of the previous poll, when the click was taken: a
            // click at 10.0 with delay 0.3 blocks until 10.3. Setting the delay to 0.001 marks it
            // as handled.
            input.nextTime[b] = input.clock + input.repeatDelay[b];
            input.repeatDelay[b] = 0.001f;
        }
    input.clock = now;
    return 0;
}

namespace {
bool Click(int b, float delay) {
    if ((!input.mousePresent && !input.pad.connected) || !input.buttonDown[b] || input.clock < input.nextTime[b]) return false;
    // The next time is not moved here, so further queries in the same poll also see the click.
    // KeyPressed differs: it moves its time at once, so with a positive delay a second query
    // fails.
    if (delay > 0.001f) input.repeatDelay[b] = delay;
    return true;
}
}  // namespace

bool LeftClick(float delay) { return Click(0, delay); }
bool RightClick(float delay) { return Click(1, delay); }

bool KeyPressed(std::uint8_t key, float delay) {
    if (!input.keyboardPresent || !(input.keyState[key] & 0x80) || input.clock < input.keyNextTime[key]) return false;
    input.keyNextTime[key] = input.clock + delay;
    return true;
}

}  // namespace bw
