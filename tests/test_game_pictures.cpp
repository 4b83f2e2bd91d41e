// The whole game on the generated data and the OpenGL device (SDL's offscreen driver on Mesa),
// on a manual clock with scripted input: the frames the game itself draws, read back after each
// one and judged as a player would see them. A player whose profile stands at level 4-5 opens the
// main menu, turns it to another form, plays the level and opens the in-game menu over it.
// Skipped when no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/entry.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "features/world_map.h"
#include "gl_picture.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "render/camera.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "game_run.h"
#include "temp_folder.h"

namespace bw {
namespace {

// The game the run plays: the application's one game.
Game& Played() { return TransitionalGame(); }

constexpr int kWidth = 640, kHeight = 480;

// Scripted events, a real OpenGL device: the window of the scripted tests with an offscreen SDL
// window behind it for the device.
class PicturedWindow final : public Window {
public:
    explicit PicturedWindow(const WindowDesc& desc) : scripted(desc), sdl(CreateSdlWindow(desc)) {}
    bool PollEvent(WindowEvent& event) override { return TakePosted(event) || scripted.PollEvent(event); }
    void Show() override { scripted.Show(); }
    void Minimise() override { scripted.Minimise(); }
    void SetPlacement(int x, int y, int width, int height) override { scripted.SetPlacement(x, y, width, height); }
    void ClientSize(int& width, int& height) const override { scripted.ClientSize(width, height); }
    void ScreenSize(int& width, int& height) const override { scripted.ScreenSize(width, height); }
    void CursorPosition(int& x, int& y) const override { scripted.CursorPosition(x, y); }
    void SetCursorPosition(int x, int y) override { scripted.SetCursorPosition(x, y); }
    std::unique_ptr<Device> CreateDevice(const PresentParameters& params) override {
        return sdl ? sdl->CreateDevice(params) : nullptr;
    }
    InputDevices& Input() override { return scripted.Input(); }

    ScriptedWindow scripted;
    std::unique_ptr<Window> sdl;
};

Mat4 CurrentProjection() { return Played().renderDevice.device->GetTransform(TransformState::Projection); }

// Where a world point shows on the screen (pixels, top row 0; z in 0…1 when in front).
Vec3 OnScreen(const Vec3& world) {
    const Viewport vp{0, 0, kWidth, kHeight, 0, 1};
    return Project(world, vp, CurrentProjection(), Played().camera.view, Mat4::Identity());
}

// The game with a script run before each frame (20 ms of clock each) and the picture read back
// after it.
class PicturedGame : public CDemoApp {
public:
    std::function<void(PicturedGame&)> script;
    std::function<void(PicturedGame&, const std::vector<std::uint32_t>&)> look;
    ManualClock* clock = nullptr;
    PicturedWindow* pictured = nullptr;
    int frames = 0;
    int Frame() override {
        clock->Advance(20);
        ++frames;
        if (script) script(*this);
        const int result = CDemoApp::Frame();
        Device* device = Played().renderDevice.device.get();
        if (look && device) look(*this, static_cast<gl::GlDevice*>(device)->ReadPixels());
        return result;
    }
};

Rgb PixelAt(const std::vector<std::uint32_t>& pixels, const Vec3& at) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || pixels.size() != static_cast<std::size_t>(kWidth * kHeight))
        return {-1, -1, -1};
    return ToRgb(pixels[static_cast<std::size_t>(y * kWidth + x)]);
}

// The glass of the menu frame: a grid inside its brass border, clear of the current form's keys
// and texts (a caption's baseline runs through its key's middle).
std::vector<Vec3> GlassPoints(std::initializer_list<const char*> formNames = {}) {
    const Gui& gui = Played().gui;
    std::vector<const Form*> forms;
    for (const Form& f : gui.forms)
        for (const char* name : formNames)
            if (f.name == name) forms.push_back(&f);
    if (formNames.size() == 0 && gui.currentForm >= 0 && gui.currentForm < static_cast<int>(gui.forms.size()))
        forms.push_back(&gui.forms[static_cast<std::size_t>(gui.currentForm)]);
    std::vector<Vec3> points;
    for (float x = -90; x <= 90; x += 10)
        for (float y = -80; y <= 80; y += 8) {
            bool clear = !forms.empty();
            for (const Form* form : forms) {
                for (const Button& b : form->buttons) clear = clear && (std::fabs(b.x - x) > 60 || std::fabs(b.y - y) > 16);
                for (const TextObject& t : form->labels) clear = clear && (std::fabs(t.y + 4 - y) > 14);
            }
            if (clear) points.push_back(Played().guiWindow.windowPos + Vec3{x, y, 0});
        }
    return points;
}
// The glass is blue whatever shows through it: sand, rock or stone.
bool Glassy(Rgb c) { return c.b > c.r + 10; }
// The mean colour at points.
Rgb MeanColour(const std::vector<std::uint32_t>& pixels, const std::vector<Vec3>& points) {
    long r = 0, g = 0, b = 0, n = 0;
    for (const Vec3& p : points) {
        const Rgb c = PixelAt(pixels, OnScreen(p));
        if (c.r < 0) continue;
        r += c.r, g += c.g, b += c.b, ++n;
    }
    if (!n) return {-1, -1, -1};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}
// The brass keys of the current form, along the middle of each, through their captions.
std::vector<Vec3> ButtonPoints() {
    const Gui& gui = Played().gui;
    std::vector<Vec3> points;
    if (gui.currentForm < 0 || gui.currentForm >= static_cast<int>(gui.forms.size())) return points;
    for (const Button& b : gui.forms[static_cast<std::size_t>(gui.currentForm)].buttons)
        for (float dx = -24; dx <= 24; dx += 6) points.push_back(TransformCoord({dx, 0, 0}, b.world));
    return points;
}
// Brass, or a caption's dark blue: not the grey stone of the level's pillars.
bool KeyOrCaption(Rgb c) { return c.r > c.b + 40 || c.b > c.r + 40; }

class GamePictures : public ::testing::Test {
protected:
    void SetUp() override {
        data = GeneratedData();
        if (!std::filesystem::exists(data / "Data" / "GUI.xml")) GTEST_SKIP() << "no generated data";
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        scope.emplace();
    }
    void TearDown() override { scope.reset(); }
    // Runs the game for a player whose profile stands at waypoint `waypoint`; false when no
    // OpenGL window could be made.
    bool Run(PicturedGame& game, int waypoint) {
        user.Write("Settings.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>Tester"
                   "<Profile>default<Options Width=\"640\" Height=\"480\" Fullscreen=\"false\" SoundVol=\"0\" MusicVol=\"0\"/>"
                   "<GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"1\" Difficulty=\"1\" Lifes=\"3\"/></Profile>"
                   "<Profile>Tester<Options Width=\"640\" Height=\"480\" Fullscreen=\"false\" SoundVol=\"0\" MusicVol=\"0\"/>"
                   "<GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"" + std::to_string(waypoint) +
                       "\" Difficulty=\"1\" Lifes=\"3\"/></Profile>\n</Settings>\n");
        bool windowMade = true;
        game.clock = &clock;
        game.sleepInFullscreen = false;
        GameMain(
            game,
            [&](const WindowDesc& desc) -> std::unique_ptr<Window> {
                auto w = std::make_unique<PicturedWindow>(desc);
                if (!w->sdl) {
                    windowMade = false;
                    return nullptr;
                }
                game.pictured = w.get();
                w->scripted.events.push_back({WindowEventType::Activate, 0, false, 0});
                return w;
            },
            {}, data, user.path());
        // Run's Shutdown has released every buffer before the device, whatever the quit.
        return windowMade;
    }

    std::filesystem::path data;
    std::optional<GameRunScope> scope;  // from SetUp to TearDown
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};
};

TEST_F(GamePictures, MenusShowWholeOverTheLevelWithTheSameGlassOnEveryForm) {
    PicturedGame game;
    enum class Step { MainMenu, Options, MainAgain, Map, Level, IngameMenu, Done } step = Step::MainMenu;
    std::optional<Rgb> mainGlass, optionsGlass;  // the glass's mean colour
    int playingFrames = 0;
    struct Seen {
        double glassy = 0;
        float frameTop = -1, hubTop = -1;
        double keys = 0;
    } overLevel;
    game.script = [&](PicturedGame& g) {
        ScriptedWindow& w = g.pictured->scripted;
        if (g.frames > 50 * 60) {  // a minute of game time: give up
            g.pictured->PostQuit(3);
            return;
        }
        switch (step) {
            case Step::Map:
                if (Played().gameFlow.state == GameState::WorldMap && Played().worldMap.zoom >= 1) {
                    Mat4 viewInverse;
                    ASSERT_TRUE(MatrixInverse(Played().camera.view, &viewInverse));
                    const Vec3 at = TransformCoord(Played().worldMap.startPlacement.Row(3), viewInverse);
                    const Vec3 eye = Played().camera.eye;
                    EXPECT_TRUE(GuiClick(GuiOf(Played()), PointerRay{eye, Normalize(at - eye)})) << "the Start button";
                    step = Step::Level;
                }
                break;
            case Step::Level:
                if (Played().gameFlow.state == GameState::LevelIntro) Played().gameFlow.gamePaused = false;  // the click that starts play
                if (Played().gameFlow.state == GameState::Playing && ++playingFrames == 50) {
                    EXPECT_EQ(Played().gameFlow.currentLevel, 35);
                    w.events.push_back({WindowEventType::KeyDown, VirtualKey::Escape, false, 0});
                    step = Step::IngameMenu;
                }
                break;
            default: break;
        }
    };
    // The share of points that show as they should; points off the screen count as not shown.
    auto share = [](const std::vector<std::uint32_t>& pixels, const std::vector<Vec3>& points, bool (*looks)(Rgb)) {
        int shown = 0;
        for (const Vec3& p : points) shown += looks(PixelAt(pixels, OnScreen(p))) ? 1 : 0;
        return points.empty() ? 0.0 : static_cast<double>(shown) / static_cast<double>(points.size());
    };
    auto glassShare = [&](const std::vector<std::uint32_t>& pixels) { return share(pixels, GlassPoints(), Glassy); };
    game.look = [&](PicturedGame& g, const std::vector<std::uint32_t>& pixels) {
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
        const bool resting = Played().gameFlow.state == GameState::Window && AtRest();
        if (step == Step::MainMenu && resting && CurrentFormName() == "MainMenu") {
            mainGlass = MeanColour(pixels, GlassPoints({"MainMenu", "Options"}));
            EXPECT_TRUE(RunButtonCommand(GuiOf(Played()), nullptr, "Options", Mat4::Identity()));
            step = Step::Options;
        } else if (step == Step::Options && resting && CurrentFormName() == "Options") {
            optionsGlass = MeanColour(pixels, GlassPoints({"MainMenu", "Options"}));
            EXPECT_TRUE(RunButtonCommand(GuiOf(Played()), nullptr, "OK", Mat4::Identity()));
            step = Step::MainAgain;
        } else if (step == Step::MainAgain && resting && CurrentFormName() == "MainMenu") {
            EXPECT_TRUE(RunButtonCommand(GuiOf(Played()), nullptr, "Start", Mat4::Identity())) << "Play";
            step = Step::Map;
        } else if (step == Step::IngameMenu && resting && CurrentFormName() == "IngameMenu") {
            overLevel.glassy = glassShare(pixels);
            overLevel.keys = share(pixels, ButtonPoints(), KeyOrCaption);
            overLevel.frameTop = OnScreen(Played().guiWindow.windowPos + Vec3{0, 104, 0}).y;
            overLevel.hubTop = OnScreen(Played().guiWindow.windowPos + Vec3{0, 112, 6}).y;
            step = Step::Done;
            g.pictured->PostQuit(0);
        }
    };
    if (!Run(game, 28)) GTEST_SKIP() << "no OpenGL 3.3 window";
    ASSERT_EQ(step, Step::Done) << "frames " << game.frames << " state " << static_cast<int>(Played().gameFlow.state) << " form "
                                << CurrentFormName();
    ASSERT_TRUE(mainGlass && optionsGlass);
    EXPECT_LT(Distance(*optionsGlass, *mainGlass), 30) << "the glass looks the same turned round to the next form: "
                                                       << mainGlass->r << " " << mainGlass->g << " " << mainGlass->b << " then "
                                                       << optionsGlass->r << " " << optionsGlass->g << " " << optionsGlass->b;
    EXPECT_GT(overLevel.glassy, 0.95) << "no scenery of the level cuts through the in-game menu's glass";
    EXPECT_GT(overLevel.keys, 0.95) << "no scenery of the level cuts through the in-game menu's keys";
    EXPECT_GT(overLevel.frameTop, 0) << "the frame's top is on the screen";
    EXPECT_GT(overLevel.hubTop, 0) << "the rotor hub is on the screen";
}

}  // namespace
}  // namespace bw
