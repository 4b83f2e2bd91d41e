// The game in its real window, played with SDL's virtual game controller only, with a
// screenshot of each screen (the cursor marked with a red ring): the controller is plugged in once the game runs, a new player types
// a name and logs in with the stick and A, starts the map and level 1 and plays it until it is
// won; on the way the controller is pulled out (the pause text) and plugged in again, and Start
// opens the in-game menu. The clock is a manual one, 20 ms a frame, so the run is the same
// however slowly the screen draws. Run on a virtual screen (scripts/pad-playthrough.sh).
//
//   brinewick_pad_playthrough DATA_DIR OUT_DIR
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/entry.h"
#include "app/frame.h"
#include "pad_driver.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"

namespace bw {
namespace {

// The virtual controller, plugged in and pulled out as a player would; the pad state is copied
// onto it before each frame.
class VirtualPad {
public:
    bool PlugIn() {
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index_ < 0) return false;
        stick_ = SDL_JoystickOpen(index_);  // to set its values; the game opens its own
        return stick_ != nullptr;
    }
    void PullOut() {
        if (stick_) SDL_JoystickClose(stick_);
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        stick_ = nullptr;
        index_ = -1;
    }
    bool In() const { return stick_ != nullptr; }
    void Set(const GamepadState& pad) {
        if (!stick_) return;
        auto axis = [](float v) { return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767)); };
        // A virtual controller's triggers span the whole axis: released is its lowest value.
        auto trigger = [](float v) { return static_cast<Sint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535 - 32768)); };
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTX, axis(pad.leftX));
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_LEFTY, axis(pad.leftY));
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, trigger(pad.leftTrigger));
        SDL_JoystickSetVirtualAxis(stick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, trigger(pad.rightTrigger));
        const std::pair<SDL_GameControllerButton, std::uint32_t> buttons[] = {
            {SDL_CONTROLLER_BUTTON_A, PadButton::A},         {SDL_CONTROLLER_BUTTON_B, PadButton::B},
            {SDL_CONTROLLER_BUTTON_X, PadButton::X},         {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
            {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},   {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
            {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
        };
        for (const auto& [button, bit] : buttons) SDL_JoystickSetVirtualButton(stick_, button, (pad.buttons & bit) ? 1 : 0);
    }

private:
    int index_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

class PadPlaythrough : public CDemoApp {
public:
    PadPlaythrough(ManualClock& clock, std::filesystem::path out) : clock_(clock), out_(std::move(out)) { sleepInFullscreen = false; }

    int Frame() override {
        clock_.Advance(20);
        ++frames_;
        Script();
        pad_.Set(state_);
        return CDemoApp::Frame();
    }
    bool won() const { return player_.step == PadPlayer::Step::Won; }

private:
    // A screenshot of the screen. X leaves the cursor out of it: a ring is drawn where the
    // window has it (the window stands centred on the screen).
    void Shot(const char* name) {
        int sw = 0, sh = 0, cw = 0, ch = 0, wx = 0, wy = 0, x = 0, y = 0;
        window()->ScreenSize(sw, sh);
        window()->ClientSize(cw, ch);
        CentredWindowPosition(sw, sh, cw, ch, wx, wy);
        window()->CursorPosition(x, y);
        x += wx, y += wy;
        const std::string ring =
            "circle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + 9) + "," + std::to_string(y);
        const std::string file = (out_ / (std::string(name) + ".png")).string();
        const std::string command = "import -window root '" + file + "' && convert '" + file +
                                    "' -fill none -stroke '#ff2020' -strokewidth 3 -draw '" + ring + "' '" + file + "'";
        if (std::system(command.c_str()) == 0) std::printf("  %s.png\n", name);
        std::fflush(stdout);
    }
    void Script() {
        if (frames_ > 60 * 50 * 10) return window()->PostQuit(3);
        if (frames_ == 30 && !pad_.PlugIn()) {
            std::fprintf(stderr, "no virtual controller: %s\n", SDL_GetError());
            return window()->PostQuit(4);
        }
        if (!pad_.In() && !pulledOut_) return;
        const PadView view = RunningGameView();
        int x = 0, y = 0;
        window()->CursorPosition(x, y);
        const PadPlayer::Step before = player_.step;
        // The screens as the player meets them.
        if (before == PadPlayer::Step::ToOk && !typedShot_) {
            Shot("01-login-name-typed-with-the-pad");
            typedShot_ = true;
        }
        if (before == PadPlayer::Step::MainMenu && !menuShot_ && FormAtRest(view.window) && ShownFormName(view.gui) == "MainMenu" &&
            pointerOn(view, "MainMenu", "Start", x, y)) {
            Shot("02-main-menu-pointer-moved-by-the-stick");
            menuShot_ = true;
        }
        if (before == PadPlayer::Step::Map && view.map.zoom >= 1 && !mapShot_) {
            int tx = 0, ty = 0;
            ScreenOf(view, WorldOfCameraPlacement(view, view.map.startPlacement), tx, ty);
            if (std::abs(tx - x) <= 2 && std::abs(ty - y) <= 2) {
                Shot("03-map-pointer-on-start");
                mapShot_ = true;
            }
        }
        if (before == PadPlayer::Step::Play && view.flow.state == GameState::Playing) {
            if (player_.shots == 4 && !playShot_ && BallsInFlight(view)) {
                Shot("04-level-aimed-and-fired-with-the-pad");
                playShot_ = true;
            }
            if (player_.shots == 8 && !pulledOut_ && !view.flow.gamePaused && !player_.thumb.Busy()) {
                pad_.PullOut();
                pulledOut_ = true;
                pulledAt_ = frames_;
                return;
            }
            if (pulledOut_ && !pad_.In()) {
                if (frames_ == pulledAt_ + 20) Shot("05-controller-pulled-out-pauses");
                if (frames_ == pulledAt_ + 40) pad_.PlugIn();
                return;
            }
            if (player_.shots == 14 && !menuAsked_ && !player_.thumb.Busy()) {
                player_.thumb.Queue(PadButton::Start);
                menuAsked_ = true;
            }
        }
        if (menuAsked_ && !menuShot2_) {
            player_.thumb.Step(state_);
            if (view.flow.state == GameState::Window && ShownFormName(view.gui) == "IngameMenu" && FormAtRest(view.window)) {
                Shot("06-start-opens-the-in-game-menu");
                menuShot2_ = true;
                player_.thumb.Queue(PadButton::Start);
            }
            return;
        }
        if (player_.step == PadPlayer::Step::Play && view.flow.state == GameState::Playing && player_.shots == 30 && !lateShot_) {
            Shot("07-level-later");
            lateShot_ = true;
        }
        player_.Frame(view, state_, x, y);
        if (player_.step == PadPlayer::Step::Won && FormAtRest(view.window) && wonAt_ == 0) wonAt_ = frames_;
        if (wonAt_ > 0 && frames_ == wonAt_ + 10) {
            Shot("08-level-won-statistics");
            window()->PostQuit(0);
        }
    }
    static bool pointerOn(const PadView& view, const char* form, const char* button, int x, int y) {
        const Button* b = FindButton(view.gui, form, button);
        if (!b) return false;
        int tx = 0, ty = 0;
        ScreenOf(view, b->world.Row(3), tx, ty);
        return std::abs(tx - x) <= 2 && std::abs(ty - y) <= 2;
    }
    static bool BallsInFlight(const PadView& view) { return view.field.flying.begin() != view.field.flying.end(); }

    ManualClock& clock_;
    std::filesystem::path out_;
    VirtualPad pad_;
    GamepadState state_;
    PadPlayer player_;
    int frames_ = 0, pulledAt_ = 0, wonAt_ = 0;
    bool typedShot_ = false, menuShot_ = false, mapShot_ = false, playShot_ = false, pulledOut_ = false, menuAsked_ = false,
         menuShot2_ = false, lateShot_ = false;
};

}  // namespace
}  // namespace bw

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    // Unpaced: the manual clock decides the game's time, not the display.
    ::setenv("BRINEWICK_NO_FRAME_LIMIT", "1", 1);
    bw::SdlSystem system;
    bw::SetSystemServices(&system);
    bw::ManualClock clock{1000};
    bw::ScopedClock scoped{clock};
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const std::filesystem::path user = out / "user";
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user);
    bw::PadPlaythrough game(clock, out);
    std::printf("screenshots in %s:\n", out.string().c_str());
    const int code = bw::GameMain(game, bw::CreateSdlWindow, {}, argv[1], user);
    std::printf("exit %d, level %s\n", code, game.won() ? "won" : "not won");
    return code == 0 && game.won() ? 0 : 1;
}
