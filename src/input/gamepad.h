// The game controller in the input record: its reading at each poll (the fire and swap buttons
// folded into the mouse buttons, presses and pull-outs found), the pointer moved by the left
// stick or the d-pad, and the buttons that stand for keys. Every function takes the record it
// works on.
#pragma once

#include <cstdint>

#include "input/input.h"

namespace bw {

// A trigger counts as a held button when pulled further in than this.
constexpr float kPadTriggerDown = 0.5f;
// The stick's rest: deflections below this move nothing (worn sticks do not rest at 0).
constexpr float kPadDeadZone = 0.2f;
// How fast the stick takes the pointer at full deflection, in picture widths per second at a
// sensitivity of 1; the record's sensitivity scales it as it scales the mouse.
constexpr float kPadPointerSpeed = 0.9f;

// Reads the controller of record.devices into record (called by PollInput after the mouse):
// the state, the buttons that went down since the previous poll, whether a controller was
// pulled out, and A / the right trigger held as the left button, B / the left trigger as the
// right one. With record.gamepadEnabled false the controller reads as absent (its pull-outs
// are counted but not reported).
void ReadGamepad(InputRecord& record);

// Moves the pointer at (x, y), in pixels of a picture width × height, by the left stick (or the
// d-pad, as a full deflection) over dt seconds; what is left below a pixel is carried in the
// record to the next frame. The pointer stays inside the picture. True when it moved.
bool PadPointerStep(InputRecord& record, float dt, int width, int height, int& x, int& y);

// What the controller's buttons ask of the game at this poll, beside the clicks.
struct PadCommands {
    bool escape = false;     // Back: as the Escape key
    bool menu = false;       // Start: pause and open the in-game menu, or close it
    bool pulledOut = false;  // a controller was pulled out: pause
    int letterStep = 0;      // Y +1, X −1: the last letter of a name being typed steps through A…Z
    bool addLetter = false;  // right shoulder: one more letter
    bool eraseLetter = false;  // left shoulder: one letter less
};
PadCommands PadCommandsOf(const InputRecord& record);

}  // namespace bw
