// The window presentation of the menus: the current form is shown inside a 3D frame that drops in
// from above (an information panel slides in from the right), turns half a revolution whenever
// the form changes, bobs while open and leaves again when closed; bubbles rise beside a menu
// frame. Also the keys the menus take (Escape, Enter, typing a player name).
//
// One state record (GuiWindow) beside the widget tree (Gui); the game flow calls UpdateGuiWindow
// and DrawGui once a frame while a window or the map is shown.
#pragma once

#include <cstdint>
#include <functional>

#include "gui/gui_context.h"
#include "gui/gui_description.h"
#include "platform/device.h"
#include "platform/math.h"

namespace bw {

enum class WindowPhase : std::int32_t { Appearing = 0, AtRest = 1, Hiding = 2, Tally = 3 };

constexpr Vec3 kWindowStartPos{0, 500, -200};
// Where a menu frame comes to rest (it drops in from y = 530): 200 in the front end, seen from the
// menu camera; lower over a level, whose camera looks from lower down and further back, so that
// the whole frame with its rotor stays on the screen.
constexpr float kWindowRestY = 200;
constexpr float kLevelWindowRestY = 140;
constexpr float kWindowTopY = 530;

struct GuiWindow {
    // The frame models, from the model cache (valid until ReleaseResources); null when missing.
    Model* windowModel = nullptr;
    Model* rotorModel = nullptr;
    Model* infoModel = nullptr;
    Model* rotorsModel = nullptr;
    Texture* windowTexture = nullptr;  // the frame's, the buttons' and the bubbles' one texture
    Vec3 windowPos = kWindowStartPos;
    float rotorAngle = 0;        // radians: the rotor's spin and the bobbing phase
    float flipAngle = 0;         // radians: the frame's turn about y; 0 or π at rest
    bool flipFirstHalf = true;   // the next turn goes 0 → π (else π → 2π)
    bool switching = true;       // a form change is turning the frame; widgets hidden meanwhile
    WindowPhase phase = WindowPhase::AtRest;
    bool active = false;         // a window is open
    bool frontEnd = true;        // the menus belong to the front end, not to a running game
    int bubbleEmitter = -1;      // the WindowBubbles emitter in the game list; −1 when none
};


// Loads "Window", "Rotor", "Info" and "Rotors" from Models\Common into the context's window.
// Without "Window" it stops there and the GUI draws nothing. Otherwise takes the rotor's texture,
// creates the bubble emitter (switched off) among the context's emitters on device and places
// the frame at (0, 500, −200).
void LoadWindowModels(const GuiContext& ui, Device& device);

// True when the current form of g is shown in an information panel (any frame kind but "window").
bool IsInfoForm(const Gui& g);

// Opens the current form: sound, bubbles, start position (only when at rest, so a frame that is
// still leaving turns back from where it is), the game state Window (remembering the state to
// return to) and the phase Appearing.
void ShowWindow(const GuiContext& ui);
// Closes the open window: sound, bubbles off, phase Hiding. The game state comes back when the
// frame has left (UpdateGuiWindow).
void HideWindow(const GuiContext& ui);

// Advances the form turn, the slide of the phase, the rotor and bobbing, and the bubbles; in the
// phase Tally the statistics count-up. Once a frame in the states Window and WorldMap.
void UpdateGuiWindow(const GuiContext& ui, float dt);
// The rest height of a menu frame now: kWindowRestY in the front end, else kLevelWindowRestY.
float WindowRestY(const GuiWindow& w);
// Right before DrawGui, under the same conditions: eases every button of the current form toward
// its target scale and places it on the frame (the world matrix it is drawn with and the
// pointer tests against). Nothing without the window model or while a form change is turning
// the frame (the buttons are not shown then).
void PlaceButtons(Gui& g, const GuiWindow& w);
// Draws the frame and, unless a form change is turning it, the buttons (where PlaceButtons put
// them) and labels of the current form, over whatever was drawn before (the GUI is depth-tested
// only against itself), with the faces toward the viewer only, so its glass looks the same
// whichever way the frame is turned. Nothing without the window model.
void DrawGui(const Gui& g, const GuiWindow& w, Device& device);

// A key-down with its virtual-key code: Escape (in-game menu, closing it, or pressing the form's
// way back: its Back button, else Cancel, else an information panel's OK, run as a click on it
// would), Enter (the OK button), letters, digits and Backspace (the player name). Only at rest.
void GuiKey(const GuiContext& ui, std::uint32_t key);

// Typing a name without a keyboard, as keys handed to key (the GUI's key handler, as the
// keyboard's keys go): steps the last letter of the current form's name field through A…Z
// (step ±1, wrapping; an empty field or its hint starts at A), adds a letter (an A) or erases
// the last one. No key on a form without a name field.
void StepLetterKeys(const Gui& g, int step, const std::function<void(std::uint32_t)>& key);
void AddLetterKeys(const Gui& g, const std::function<void(std::uint32_t)>& key);
void EraseLetterKeys(const Gui& g, const std::function<void(std::uint32_t)>& key);

}  // namespace bw
