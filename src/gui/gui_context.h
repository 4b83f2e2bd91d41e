// What the menus work on, gathered for one call: the widget tree with the window, pointer and
// option states beside it, the hooks to the rest of the game, the game's flow (the menus open and
// close the Window state), the emitters the window's bubbles live in and the generator the click
// sounds draw from. Every member is the owning game's own; the context holds no state of its
// own and is made afresh wherever it is needed.
#pragma once

namespace bw {

struct EmitterState;
struct GameFlow;
struct Gui;
struct GuiHooks;
struct GuiPointer;
struct GuiWindow;
struct MenuOptions;
class RandomGenerator;

struct GuiContext {
    Gui& gui;
    GuiWindow& window;
    GuiPointer& pointer;
    MenuOptions& options;
    GuiHooks& hooks;
    GameFlow& flow;
    EmitterState& emitters;
    RandomGenerator& random;
};

}  // namespace bw
