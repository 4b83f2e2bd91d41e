// The game's window on a real X server (the tests' Xvfb, which has no window manager): full
// screen through the Options as a player sets it, the picture scaled onto the screen and the
// cursor read in its pixels, Alt+Enter, the HUD's minimise that the window system does not
// carry out, and the window's icon and cursor. Skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/entry.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "gui/gui_description.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_window.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "resources/dds.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "temp_folder.h"
#include "x11_probe.h"

namespace bw {
namespace {

TEST(FitPicture, ScalesToFitAndCentres) {
    struct Case {
        int bw, bh, dw, dh;
        PictureRect want;
    } cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},        // the window is the back buffer
        {800, 600, 1024, 768, {0, 0, 1024, 768}},      // same shape, larger
        {800, 600, 1280, 1024, {0, 32, 1280, 960}},    // bands above and below
        {800, 600, 1920, 1080, {240, 0, 1440, 1080}},  // bands left and right
        {1280, 720, 1024, 768, {0, 96, 1024, 576}},
        {1280, 960, 1024, 768, {0, 0, 1024, 768}},     // shrunk
        {0, 0, 1024, 768, {0, 0, 0, 0}},               // no back buffer yet
    };
    for (const Case& c : cases) {
        const PictureRect r = FitPicture(c.bw, c.bh, c.dw, c.dh);
        EXPECT_EQ(r.x, c.want.x) << c.bw << "x" << c.bh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.y, c.want.y) << c.bw << "x" << c.bh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.width, c.want.width) << c.bw << "x" << c.bh << " in " << c.dw << "x" << c.dh;
        EXPECT_EQ(r.height, c.want.height) << c.bw << "x" << c.bh << " in " << c.dw << "x" << c.dh;
    }
}

// Where the X server has the game's window.
x11::Rect Locate() {
    x11::Rect r;
    x11::Locate(SDL_GL_GetCurrentWindow(), r);
    return r;
}

SDL_Rect ScreenBounds() {
    SDL_Rect r{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &r);
    return r;
}

Uint32 PushQuit(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    return 0;
}

void PushAltEnter(bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

// The game (CDemoApp) on an SDL window of the X server, with the game frame replaced by a script
// that gets the frame's number. The data folder links to the generated data. A timer closes the
// window after 30 s whatever happens, so that a game that stops running frames ends the test
// instead of hanging it.
class RealWindowGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        hadDriver_ = driver != nullptr;
        if (driver) savedDriver_ = driver;
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // Start-up refuses to go on without the menus, the fonts and the levels.
        const std::filesystem::path generated = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(generated))
            std::filesystem::create_symlink(e.path(), data_.path() / e.path().filename());
        before_ = CurrentFolder();
        SetCurrentFolder(data_.path());
        ResetGameFlow();
        ResetRenderDevice();
        ResetInput();
        ResetSettings();
        menuOptions = MenuOptions{};
        guiPointer = GuiPointer{};
        app_.sleepInFullscreen = false;
    }
    void TearDown() override {
        if (!std::getenv("DISPLAY")) return;
        ReleaseGame();
        ReleaseResources();
        SetResourceDevice(nullptr);
        ResetRenderDevice();
        ResetInput();
        guiPointer = GuiPointer{};
        SetCurrentFolder(before_);
        if (hadDriver_) ::setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        else ::unsetenv("SDL_VIDEODRIVER");
    }
    int Run(const std::function<void(CDemoApp&, int frame)>& script) {
        int frame = 0;
        app_.gameFrame = [&](CDemoApp& a) {
            script(a, ++frame);
            return 0;
        };
        SDL_TimerID guard = 0;
        const int code = app_.Run([&](const WindowDesc& desc) {
            std::unique_ptr<Window> w = CreateSdlWindow(desc);
            if (w) guard = SDL_AddTimer(30000, PushQuit, nullptr);
            return w;
        });
        if (guard) SDL_RemoveTimer(guard);
        return code;
    }
    // The Options as the player uses them: open, the arrows' commands, OK.
    static void ChooseInOptions(int resolutionSteps, bool toggleFullScreen) {
        RunCommand(GuiOf(TransitionalGame()), "MainMenu.Options", "Options");
        for (int i = 0; i < resolutionSteps; ++i) RunCommand(GuiOf(TransitionalGame()), "Options.ResRight", "");
        if (toggleFullScreen) RunCommand(GuiOf(TransitionalGame()), "Options.FSRight", "");
        RunCommand(GuiOf(TransitionalGame()), "Options.OK", "MainMenu");
    }

    CDemoApp app_;
    TempFolder data_;
    std::filesystem::path before_;
    bool hadDriver_ = false;
    std::string savedDriver_;
};

// Full screen at 800 × 600 and at 1024 × 768, chosen in the Options: the window covers the
// screen, the picture fills it (scaled, black bands where the shapes differ, nothing stale), the
// cursor reads in the picture's pixels; back to a window, it is centred at the chosen size.
TEST_F(RealWindowGame, FullScreenFromTheOptionsCoversTheScreenWithThePicture) {
    SDL_Rect screen{0, 0, 0, 0};  // known once the window is open
    struct Mode {
        int steps, width, height;
    };
    const Mode modes[] = {{0, 800, 600}, {1, 1024, 768}};
    int mode = 0, step = 0, checked = 0;
    const int code = Run([&](CDemoApp& a, int) {
        if (screen.w == 0) screen = ScreenBounds();
        const Mode& m = modes[mode];
        if (step == 0) {  // full screen at the mode's resolution
            ChooseInOptions(m.steps, true);
            ++step;
            return;
        }
        if (step == 1) {
            EXPECT_TRUE(renderDevice.appliedFullscreen) << "the mode change ran";
            EXPECT_EQ(renderDevice.params.width, static_cast<std::uint32_t>(m.width));
            const x11::Rect on = Locate();
            EXPECT_EQ(on.x, screen.x);
            EXPECT_EQ(on.y, screen.y);
            EXPECT_EQ(on.width, screen.w) << m.width << "x" << m.height;
            EXPECT_EQ(on.height, screen.h) << m.width << "x" << m.height;

            // A red picture with a green top-left quarter, drawn in back-buffer pixels.
            Device& d = *renderDevice.device;
            d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFFFF0000, 1);
            d.SetViewport({0, 0, static_cast<std::uint32_t>(m.width / 2), static_cast<std::uint32_t>(m.height / 2), 0, 1});
            d.Clear(ClearFlags::Target, 0xFF00FF00, 1);
            d.SetViewport({0, 0, static_cast<std::uint32_t>(m.width), static_cast<std::uint32_t>(m.height), 0, 1});
            int dw = 0, dh = 0;
            a.window()->ClientSize(dw, dh);
            const std::vector<std::uint32_t> pixels = static_cast<gl::GlDevice&>(d).ReadPixels();
            ASSERT_EQ(pixels.size(), static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
            const PictureRect p = FitPicture(m.width, m.height, dw, dh);
            auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] & 0xFFFFFF; };
            EXPECT_EQ(at(p.x + p.width / 4, p.y + p.height / 4), 0x00FF00u) << "the top-left quarter";
            EXPECT_EQ(at(p.x + p.width * 3 / 4, p.y + p.height / 4), 0xFF0000u) << "the top right";
            EXPECT_EQ(at(p.x + p.width * 3 / 4, p.y + p.height - 2), 0xFF0000u) << "the bottom row of the picture";
            EXPECT_EQ(at(p.x + 1, p.y + p.height * 3 / 4), 0xFF0000u) << "the left edge of the picture";
            if (p.y > 0) {
                EXPECT_EQ(at(dw / 2, p.y / 2), 0u) << "the band above is black";
                EXPECT_EQ(at(dw / 2, p.y + p.height + (dh - p.y - p.height) / 2), 0u) << "the band below";
            }

            // The cursor set to the middle of the picture is the middle of the screen, and
            // reads back as that point of the picture.
            a.window()->SetCursorPosition(m.width / 2, m.height / 2);
            int rx = -1, ry = -1;
            EXPECT_TRUE(x11::Pointer(SDL_GL_GetCurrentWindow(), rx, ry));
            EXPECT_NEAR(rx, screen.x + screen.w / 2, 2);
            EXPECT_NEAR(ry, screen.y + p.y + p.height / 2, 2);
            int cx = -1, cy = -1;
            for (int tries = 0; tries < 50; ++tries) {
                SDL_PumpEvents();
                a.window()->CursorPosition(cx, cy);
                if (std::abs(cx - m.width / 2) <= 1 && std::abs(cy - m.height / 2) <= 1) break;
                SDL_Delay(10);
            }
            EXPECT_NEAR(cx, m.width / 2, 1);
            EXPECT_NEAR(cy, m.height / 2, 1);
            ChooseInOptions(0, true);  // back to a window
            ++step;
            return;
        }
        EXPECT_FALSE(renderDevice.appliedFullscreen);
        const x11::Rect on = Locate();
        int x = 0, y = 0;
        CentredWindowPosition(screen.w, screen.h, m.width, m.height, x, y);
        EXPECT_EQ(on.x, x) << m.width << "x" << m.height << " windowed";
        EXPECT_EQ(on.y, y);
        EXPECT_EQ(on.width, m.width);
        EXPECT_EQ(on.height, m.height);
        EXPECT_EQ(renderDevice.params.width, static_cast<std::uint32_t>(m.width));
        ++checked;
        step = 0;
        if (++mode == 2) a.window()->PostQuit(0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(checked, 2) << "both modes were tried";
}

// Alt+Enter switches to full screen and back, once per press however long the keys are held.
// The HUD's minimise button, which this window system does not carry out, pauses the game but
// does not stop its frames for good.
TEST_F(RealWindowGame, AltEnterTogglesFullScreenAndAMinimiseThatDoesNotHappenLetsTheGameGoOn) {
    SDL_Rect screen{0, 0, 0, 0};
    int step = 0, framesAfterMinimise = 0;
    bool wasFull = false, backInWindow = false;
    const int code = Run([&](CDemoApp& a, int) {
        if (screen.w == 0) screen = ScreenBounds();
        switch (step) {
            case 0:
                PushAltEnter(false);
                PushAltEnter(true);  // the held keys repeat
                ++step;
                return;
            case 1:
            case 2:  // the key events arrive before this frame, the mode changes in the next
                if (!renderDevice.appliedFullscreen) return;
                wasFull = a.player.options.fullscreen && Locate().width == screen.w;
                PushAltEnter(false);
                step = 3;
                return;
            case 3:
                if (renderDevice.appliedFullscreen) return;
                backInWindow = !a.player.options.fullscreen && Locate().width == a.player.options.width;
                // The HUD's minimise button, pointed at and clicked during play.
                gameFlow.state = GameState::Playing;
                guiPointer.interfaceHover.fill(false);
                guiPointer.interfaceHover[static_cast<std::size_t>(InterfaceButton::Minimise)] = true;
                EXPECT_TRUE(InterfaceClick(GuiOf(TransitionalGame())));
                EXPECT_FALSE(a.active);
                EXPECT_TRUE(gameFlow.gamePaused);
                step = 4;
                return;
            default:
                if (++framesAfterMinimise == 3) a.window()->PostQuit(0);
                return;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(wasFull) << "Alt+Enter went full screen";
    EXPECT_TRUE(backInWindow) << "the second Alt+Enter went back; the repeat did nothing";
    EXPECT_EQ(framesAfterMinimise, 3) << "frames run again after the refused minimise";
    EXPECT_TRUE(gameFlow.gamePaused) << "the level stays paused until a click";
}

// The window shows the generated icon, and over the window the pointer is the game's cursor.
// The desktop finds the game's entry by the window's class, and shows its title and icon.
TEST_F(RealWindowGame, TheWindowHasTheGameClassTitleAndTheGeneratedIconAndCursor) {
    const WindowImage icon = ReadWindowImage("Textures\\Icon.dds");
    const WindowImage cursor = ReadWindowImage("Textures\\Cursor.dds");
    ASSERT_FALSE(icon.empty());
    ASSERT_FALSE(cursor.empty());
    bool checked = false;
    Run([&](CDemoApp& a, int) {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        std::string windowClass, title;
        ASSERT_TRUE(x11::ClassAndTitle(window, windowClass, title));
        EXPECT_EQ(windowClass, "Brinewick");
        EXPECT_EQ(title, "Brinewick");
        const x11::Picture shownIcon = x11::Icon(window);
        ASSERT_EQ(shownIcon.width, icon.width) << "the window has the icon";
        ASSERT_EQ(shownIcon.height, icon.height);
        const std::size_t middle = static_cast<std::size_t>(icon.height / 2 * icon.width + icon.width / 2);
        EXPECT_EQ(shownIcon.pixels[middle], icon.pixels[middle]);

        // The pointer over the window: the X server shows the game's cursor there.
        const x11::Rect on = Locate();
        x11::WarpInto(window, on.width / 2, on.height / 2);
        const x11::Picture shown = x11::ShownCursor(window);
        ASSERT_EQ(shown.width, cursor.width);
        ASSERT_EQ(shown.height, cursor.height);
        EXPECT_EQ(shown.hotX, kCursorTip);
        EXPECT_EQ(shown.hotY, kCursorTip);
        const std::size_t inside = static_cast<std::size_t>(10 * cursor.width + 5);  // in the arrow's body
        EXPECT_EQ(shown.pixels[inside], cursor.pixels[inside]);
        checked = true;
        a.window()->PostQuit(0);
    });
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace bw
