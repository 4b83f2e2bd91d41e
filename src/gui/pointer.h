// The 3D pointer: an invisible stick (the model "Picker") that runs from the camera's eye along
// the line under the mouse cursor. A button counts as pointed at when the stick's collision tree
// touches the button's. It serves the menu buttons, the four interface buttons of the playing
// screen and (through the map's hooks) the world map. A successful click locks further clicks
// for as long as the "Cursor" model has frames (at 60 frames per second).
#pragma once

#include <array>
#include <cstdint>

#include "gui/gui_context.h"
#include "gui/gui_description.h"
#include "platform/math.h"

namespace bw {

// The line under the cursor: the camera's eye and the pick ray's direction (need not be unit).
struct PointerRay {
    Vec3 eye{};
    Vec3 direction{0, 0, 1};
};

enum class InterfaceButton : std::int32_t { Menu = 0, Close = 1, Minimise = 2, WindowMode = 3 };
constexpr int kInterfaceButtonCount = 4;

struct GuiPointer {
    Model* cursorModel = nullptr;  // not drawn: its frame count sets the length of the click lock
    Model* pickerModel = nullptr;  // the stick; from the model cache (valid until ReleaseResources)
    Mat4 pointerWorld{};           // recomputed before every hover and click test
    bool clickLock = false;
    float clickFrame = 0;          // advances at 60 per second while locked
    // The playing screen's menu, close, minimise and window-mode buttons, all placed by one
    // matrix; set by the playing-screen display (null: never touched).
    std::array<Model*, kInterfaceButtonCount> interfaceModels{};
    Mat4 interfaceMatrix{};
    std::array<bool, kInterfaceButtonCount> interfaceHover{};
};


// Loads "Cursor" and "Picker" from Models\Common into p. False when either is missing: then
// nothing is ever pointed at (and a click lock, if one came about, would end at once).
bool LoadPointerModels(GuiPointer& p);

// The stick's world matrix for ray: scaled 3 times along its x axis, x turned onto the ray's
// direction, placed at the eye.
Mat4 PointerMatrix(const PointerRay& ray);

// Once a frame before any click: the pointer matrix, the interface buttons' hover, then the
// menu buttons' hover (state Window) or the map's (state WorldMap).
void GuiPointerMove(const GuiContext& ui, const PointerRay& ray);
// Shrinks the buttons of the current form that the stick of p touches and lights their
// captions; restores the others.
void HoverButtons(Gui& g, const GuiPointer& p);
// A left click: runs the button under the pointer (state Window), the map's click (WorldMap) or
// an interface button (Playing). True when the click was used: clicks are then locked and a
// click sound plays (a menu button's one of four, drawn from the context's generator). False
// while locked, and for a click on nothing.
bool GuiClick(const GuiContext& ui, const PointerRay& ray);
// Counts down the click lock. Once a frame in the states Window and WorldMap.
void AnimateCursor(GuiPointer& p, float dt);

// Marks the first interface button the stick touches (menu, close, minimise, window mode).
void InterfaceHover(GuiPointer& p);
// Acts on the hovered interface button (state Playing only); false when none is hovered.
bool InterfaceClick(const GuiContext& ui);
// Switches between full screen and a window, as the window-mode button and Alt+Enter do: flips
// the Fullscreen setting, requests the mode change for the next frame and pauses the game.
void ToggleWindowMode(const GuiContext& ui);

}  // namespace bw
