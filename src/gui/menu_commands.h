// The menu commands: every button of every form runs one handler with the command
// "<form>.<button>", compared ignoring case with a fixed list in a fixed order (login, profile
// browsing, the options, starting, the in-game menu, quitting, the statistics). A button whose
// command is not in the list switches to the form its OnClick names. Also the option values the
// Options form edits before they are applied, and the count-up that closes the level statistics.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "gui/gui_context.h"
#include "gui/gui_description.h"
#include "platform/math.h"
#include "settings/settings.h"

namespace bw {

struct Resolution {
    std::int32_t width, height;
};
// The resolutions the Options form steps through, in order.
constexpr std::array<Resolution, 5> kOptionResolutions{{{800, 600}, {1024, 768}, {1280, 720}, {1280, 800}, {1280, 960}}};

// The resolutions the Options form offers: the list, and with full screen chosen the desktop's
// own size after it when the list lacks it (hooks.desktopSize). Returns how many of out it
// filled.
struct GuiHooks;
using OfferedResolutions = std::array<Resolution, kOptionResolutions.size() + 1>;
std::size_t OfferResolutions(const GuiHooks& hooks, bool fullscreen, OfferedResolutions& out);

// The values the Options form edits (applied only by "Options.OK"), and the menus' memory of who
// is playing. A game starts with the defaults: state = {} puts them back.
struct MenuOptions {
    std::int32_t optFullScreen = 0;  // 1 full screen, 0 windowed
    std::int32_t optWidth = 800, optHeight = 600;
    std::int32_t optSound = 100;     // percent
    std::int32_t optMusic = 100;     // percent
    bool optSymbols = false;         // the ways to play (PlayerOptions' symbols, trueProportions, gamepad)
    bool optTrueProportions = true;
    bool optGamepad = true;
    // The record the commands work on when the game has wired none (the menus alone, in tests).
    PlayerRecord unwiredPlayer;
    // The player who opened the Login form from the main menu: backing out of it returns to
    // them. Empty on the first start, when there is no player to return to.
    std::string playerBeforeLogin;
};


// Runs the command of the button chosen in the current form: the first named buttonName
// (case-sensitive) when it is given, else the first the picker placed by pointerWorld touches.
// False, and nothing happens, while a form change is turning the frame or the window is not at
// rest, when no button is chosen, and for a refused login or a profile browse that stops early.
bool RunButtonCommand(const GuiContext& ui, const Model* picker, const char* buttonName, const Mat4& pointerWorld);
// Runs command as if a button named so (with that OnClick) had been clicked, whatever the
// window's state. The result is RunButtonCommand's.
bool RunCommand(const GuiContext& ui, std::string_view command, std::string_view onClick);

// Writes the option values into the Options form's labels "SoundLabel", "MusicLabel", "ResLabel",
// "FSLabel", "SymbolsLabel", "ProportionsLabel" and "GamepadLabel", centred.
void RefreshOptionTexts(Gui& g, const MenuOptions& options);
// One frame of the statistics count-up: moves up to 1 + floor(26000 × dt) points from the time
// bonus, else the fish bonus, else the skill bonus, into the score; once all three are spent the
// window leaves, the level is marked completed, the progress is saved with the new score and the
// map opens.
void UpdateStatisticsTally(const GuiContext& ui, float dt);

}  // namespace bw
