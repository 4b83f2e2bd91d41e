/*
 * Runs the whole application on a scripted window, a null device and a manual clock, and checks
 * its start-up, frame loop, exit codes and menus; further tests cover device resets, the
 * projection and the data folder search. The fixture's Run hands the application a window factory
 * whose queued events drive the loop until the window closes. Tests look inside through the
 * gameFrame hook, because the device is gone once Run returns. Flow, render device, input, shooter
 * and menu options are global, so tests reset what they touch, and tests without the fixture must
 * do so themselves.
 */
#include <gtest/gtest.h>

#include "app/entry.h"
#include "app/frame.h"
#include "app/game.h"
#include "game/game_flow.h"
#include "features/emitter.h"
#include "features/particle_emitter.h"
#include "game/shooter.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"
#include "no_display.h"
#include "temp_folder.h"

namespace bw {
namespace {

TEST(WindowPlacement, CentredAndClamped) {
    // Centring 800 on 1024 gives 512 - 400 = 112; 1024 on 800 would be negative and becomes 0. The
    // last row pins the rounding: (1000 - 201) / 2 in whole numbers is 399, but halving each size
    // first gives 500 - 100 = 400, and likewise 450 - 150 = 300 for y.
    struct Case {
        int sw, sh, w, h, x, y;
    } cases[] = {
        {1024, 768, 800, 600, 112, 84},   // centred
        {800, 600, 1024, 768, 0, 0},      // larger than the screen
        {2560, 1440, 800, 600, 400, 300}, // never right of 400 nor below 300
        {1281, 961, 1, 1, 400, 300},
        {1000, 900, 201, 301, 400, 300},
    };
    for (const auto& c : cases) {
        // Starts at -1, which no row expects, so an output left unwritten fails.
        int x = -1, y = -1;
        CentredWindowPosition(c.sw, c.sh, c.w, c.h, x, y);
        EXPECT_EQ(x, c.x) << c.sw << "x" << c.sh;
        EXPECT_EQ(y, c.y) << c.sw << "x" << c.sh;
    }
}

// The application on a scripted window and a null device, on a manual clock.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameFlow();  // the flow is global: start from program-start values whatever ran before
        ResetRenderDevice();
        ResetInput();
        SetDataFolder(std::filesystem::path(BRINEWICK_BINARY_DIR) / "data");  // start-up needs the menus and levels
    }
    // Goes from the top down: the game first, then the cached resources and the cache's device
    // pointer, then the render device, so the cache is not left pointing at a device that has
    // gone. The flow is not reset here but in SetUp.
    void TearDown() override {
        ReleaseGame();
        ReleaseResources();
        SetResourceDevice(nullptr);
        ResetRenderDevice();
        ResetInput();
        SetDataFolder({});
    }
    // Runs the application to its end and returns its exit code. The script is called after the
    // defaults are set, so it can override them, and events it adds come after the Activate. A
    // null script leaves the defaults as they are.
    int Run(const std::function<void(ScriptedWindow&)>& script) {
        return app.Run([&](const WindowDesc& desc) {
            auto w = std::make_unique<ScriptedWindow>(desc);
            // The unique_ptr goes to the application on return; this raw pointer is good only as
            // long as the application keeps the window.
            window = w.get();
            w->screenWidth = 1024;
            w->screenHeight = 768;
            // Frames run only while the application is active, so this event has to come before
            // anything that expects one.
            w->events.push_back({WindowEventType::Activate, 0, false, 0});
            w->closeAfterIdlePolls = 5;
            if (script) script(*w);
            return w;
        });
    }

    // The order of these members matters: the scoped clock refers to the clock above it, and
    // members die in reverse, so the application is destroyed while the manual clock still exists.
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    CDemoApp app;
    ScriptedWindow* window = nullptr;  // owned by app
};

TEST_F(AppTest, StartsInOrderDrawingTheLoadingScreenAfterEachStepAndQuitsWithZero) {
    int frames = 0;
    std::uint32_t presentsBeforeFirstFrame = 0;
    // The present count is copied in the first frame, when start-up has finished but no frame has
    // been presented yet; after Run the device is null and its statistics are lost.
    app.gameFrame = [&](CDemoApp&) {
        if (frames++ == 0) presentsBeforeFirstFrame = renderDevice.device->stats().presents;
        return 0;
    };
    EXPECT_EQ(Run(nullptr), 0);
    // Guards the fixed indexes below; with fewer steps they would read past the end of the list.
    ASSERT_GE(app.startupSteps.size(), 6u);
    EXPECT_EQ(app.startupSteps[0], "seed");
    EXPECT_EQ(app.startupSteps[1], "device");
    EXPECT_EQ(app.startupSteps[3], "loading screen");
    EXPECT_EQ(app.startupSteps.back(), "menu view");
    // Gives a step's position in the list, or the list's length when the name is absent, so an
    // absent step compares as coming last.
    auto at = [&](const char* name) { return std::find(app.startupSteps.begin(), app.startupSteps.end(), name) - app.startupSteps.begin(); };
    EXPECT_LT(at("audio"), at("input"));
    EXPECT_LT(at("input"), at("level list"));
    EXPECT_LT(at("level list"), at("gui"));
    EXPECT_EQ(app.loadingProgress, 100);
    // One loading frame per progress step (the steps named "progress …" included).
    auto drawn = std::count_if(app.startupSteps.begin(), app.startupSteps.end(), [](const std::string& s) {
        // These steps present no loading frame of their own; each remaining entry in the list
        // stands for one present.
        return s != "seed" && s != "device" && s != "game objects" && s != "loading screen" && s != "gui" && s != "menu view";
    });
    if (DataFileExists("Textures\\logo2.dds")) ++drawn;  // the second logo is shown once more
    EXPECT_EQ(presentsBeforeFirstFrame, static_cast<std::uint32_t>(drawn));
    // Depends on Run's closeAfterIdlePolls: 5 idle polls leave room for 4 frames. Changing that
    // default also changes the count the pacing test expects.
    EXPECT_EQ(frames, 4) << "frames run while active, until the close button";
    EXPECT_FLOAT_EQ(input.sensitivity, 0.83f);
    EXPECT_EQ(renderDevice.device, nullptr) << "closing the window ran Shutdown";
    EXPECT_EQ(camera.eye, (Vec3{0.1f, 400, -400}));
}

// Looks for the oldest creation of this preset in the log and gives the emitter's id, or -1 when
// none was logged.
int FirstCreated(const EmitterLog& log, EmitterPreset preset) {
    for (const EmitterLog::Entry& e : log.entries)
        if (e.what == EmitterLog::What::Create && e.preset == preset) return e.id;
    return -1;
}

// The bubbles that rise over the levels exist from start-up, and the first two balls of the run
// come from the generator seeded with the start-up tick, not from the shooter's initial values.
TEST_F(AppTest, StartUpMakesTheSceneBubblesAndDrawsTheFirstBalls) {
    EmitterLog log;
    EmitterLog* previous = SetEmitterLog(&log);
    int runs = 0, allZero = 0, bubbles = 0;
    for (std::uint32_t start : {1000u, 2345u, 40017u, 123456u, 987654u, 31337u}) {
        SCOPED_TRACE(start);
        // The tick has to be set before Run, since start-up takes its seed from it; six different
        // ticks give six different seeds.
        clock.Set(start);
        // The shooter is global and still holds the previous round's colours, so it goes back to
        // its initial values before each start-up.
        shooter = Shooter{};
        log.entries.clear();
        CDemoApp game;
        std::int32_t current = -1, next = -1;
        game.gameFrame = [&](CDemoApp&) {
            // Works as a first-frame test: current starts at -1 and a drawn colour is 0 to 3, so
            // later frames, in which the colours could have moved on, are skipped. The emitter is
            // looked up here too, while the game's list is alive.
            if (current < 0) {
                current = shooter.currentColour;
                next = shooter.nextColour;
                const Emitter* e = FindEmitter(emitterState.gameList, FirstCreated(log, EmitterPreset::SceneBubbles));
                if (e && e->active && !e->timed) ++bubbles;
            }
            return 0;
        };
        ASSERT_EQ(game.Run([](const WindowDesc& desc) {
            auto w = std::make_unique<ScriptedWindow>(desc);
            w->events.push_back({WindowEventType::Activate, 0, false, 0});
            w->closeAfterIdlePolls = 2;
            return w;
        }), 0);
        EXPECT_EQ(log.Created(EmitterPreset::SceneBubbles), 1);
        EXPECT_GE(current, 0);
        EXPECT_LT(current, 4);
        EXPECT_GE(next, 0);
        EXPECT_LT(next, 4);
        ++runs;
        allZero += current == 0 && next == 0 ? 1 : 0;
    }
    // The log is a local of this test, so the earlier one is put back before it goes out of scope.
    SetEmitterLog(previous);
    EXPECT_EQ(bubbles, runs) << "the bubbles respawn for ever";
    // Colour 0 twice is a legal draw, so one run showing it proves nothing. Of the six runs up to
    // three may do so (3 < 6 - 2); four or more mean that the colours are not being drawn.
    EXPECT_LT(allZero, runs - 2);
}

TEST_F(AppTest, WindowIsCaptionedAndCentred) {
    std::string caption;
    int x = -1, y = -1;
    // The description is copied during a frame, while the application certainly still owns the
    // window. The expected position is Run's 1024 × 768 screen around an 800 × 600 window: 112 and
    // 84.
    app.gameFrame = [&](CDemoApp& a) {
        auto* w = static_cast<ScriptedWindow*>(a.window());
        caption = w->desc.caption, x = w->desc.x, y = w->desc.y;
        return 0;
    };
    EXPECT_EQ(Run(nullptr), 0);
    EXPECT_EQ(caption, "Brinewick");
    EXPECT_EQ(x, 112);
    EXPECT_EQ(y, 84);
}

TEST_F(AppTest, StartUpFailuresExitWithOne) {
    NoDisplay noDisplay;  // the message box goes to stderr
    // A factory that returns null stands for a window that could not be made. The device failure
    // below uses a second application, so that it begins from an unused one.
    EXPECT_EQ(app.Run([](const WindowDesc&) { return std::unique_ptr<Window>(); }), 1) << "no window";
    CDemoApp second;
    EXPECT_EQ(second.Run([](const WindowDesc& d) {
        auto w = std::make_unique<ScriptedWindow>(d);
        w->failDevice = true;
        return w;
    }), 1) << "no device";
}

// The only frame breaks the device and makes 100 resets fail, far more than the five allowed, so
// no attempt can succeed. No second frame runs while the device still needs its reset.
TEST_F(AppTest, FiveFailedResetsEndTheProgramWithTwo) {
    int frames = 0;
    app.gameFrame = [&](CDemoApp&) {
        ++frames;
        renderDevice.device->faults().status = DeviceStatus::NeedsReset;
        renderDevice.device->faults().failResets = 100;
        return 0;
    };
    // Takes away the scripted close, which would otherwise compete with the failed resets to end
    // the run and give exit code 0.
    EXPECT_EQ(Run([&](ScriptedWindow& w) { w.closeAfterIdlePolls = 0; }), 2);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(renderDevice.resetFailures, 5);
}

TEST_F(AppTest, DeactivationPausesMinimisesAndStopsFrames) {
    int frames = 0;
    app.gameFrame = [&](CDemoApp&) {
        ++frames;
        return 0;
    };
    int code = Run([](ScriptedWindow& w) {
        // Alt goes down and then the window loses its focus, as when the player switches to
        // another program. Both events are handled before the first frame, hence the frame count
        // of 0.
        w.events.push_back({WindowEventType::SysKeyDown, VirtualKey::Menu, true, 0});
        w.events.push_back({WindowEventType::Deactivate, 0, false, 0});
        // Keeps the inactive loop going for 50 polls; the last one closes the window, which leaves
        // at least 49 sleeps of 1 ms. The check on the clock is a lower bound because the logo
        // screens of start-up can move it as well.
        w.closeAfterIdlePolls = 50;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(gameFlow.gamePaused);
    EXPECT_FALSE(app.active);
    EXPECT_GE(clock.Ticks(), 1000u + 49u) << "the inactive loop sleeps 1 ms per pass";
}

// The Options step only through resolutions the screen can show (800 × 600 always); full screen
// also offers the desktop's own size, once, and a window gives it up for the list's largest.
TEST_F(AppTest, OptionsOfferOnlyResolutionsTheScreenShows) {
    // The left list goes on from where the right one stopped. On 1280 × 800, ResRight passes
    // 1024x768, 1280x720 and 1280x800 and wraps to 800x600; ResLeft then wraps back to 1280x800
    // and goes down to 1280x720. 1280x960 is left out because 960 is more than 800. In full screen
    // 1280x800 still appears once, being both in the list and the desktop's size.
    struct Case {
        int sw, sh;
        std::vector<std::string> right, left;  // what ResRight, then ResLeft, show from 800 × 600
        bool fullscreen = false;               // chosen (FSRight) before stepping
        std::string windowedAfter;             // shown once FSLeft goes back to a window
    } cases[] = {
        {1024, 768, {"1024x768", "800x600", "1024x768"}, {"800x600", "1024x768"}, false, ""},
        {1280, 800, {"1024x768", "1280x720", "1280x800", "800x600"}, {"1280x800", "1280x720"}, false, ""},
        {1920, 1080, {"1024x768", "1280x720", "1280x800", "1280x960", "800x600"}, {"1280x960", "1280x800"}, false, ""},
        {1280, 800, {"1024x768", "1280x720", "1280x800", "800x600"}, {"1280x800"}, true, "1280x800"},
        {1920, 1080, {"1024x768", "1280x720", "1280x800", "1280x960", "1920x1080", "800x600"}, {"1920x1080"}, true,
         "1280x960"},
    };
    for (const Case& c : cases) {
        // The options are global; without this a case would start from the resolution the previous
        // one ended on instead of 800 × 600.
        menuOptions = MenuOptions{};
        std::vector<std::string> right, left;
        std::string windowed;
        auto shown = [] { return std::to_string(menuOptions.optWidth) + "x" + std::to_string(menuOptions.optHeight); };
        CDemoApp game;
        game.gameFrame = [&](CDemoApp&) {
            // All the stepping is done in the first frame; once right has entries, later frames do
            // nothing until the window closes.
            if (!right.empty()) return 0;
            RunCommand(GuiOf(TransitionalGame()), "MainMenu.Options", "Options");
            if (c.fullscreen) RunCommand(GuiOf(TransitionalGame()), "Options.FSRight", "");
            for (std::size_t i = 0; i < c.right.size(); ++i) {
                RunCommand(GuiOf(TransitionalGame()), "Options.ResRight", "");
                right.push_back(shown());
            }
            for (std::size_t i = 0; i < c.left.size(); ++i) {
                RunCommand(GuiOf(TransitionalGame()), "Options.ResLeft", "");
                left.push_back(shown());
            }
            // Going back to a window comes last, from wherever ResLeft ended: 1920x1080 is only
            // the desktop's size and becomes 1280x960, while 1280x800 is in the list and stays.
            if (c.fullscreen) {
                RunCommand(GuiOf(TransitionalGame()), "Options.FSLeft", "");
                windowed = shown();
            }
            return 0;
        };
        game.Run([&](const WindowDesc& desc) {
            auto w = std::make_unique<ScriptedWindow>(desc);
            w->screenWidth = c.sw;
            w->screenHeight = c.sh;
            w->events.push_back({WindowEventType::Activate, 0, false, 0});
            w->closeAfterIdlePolls = 5;
            return w;
        });
        EXPECT_EQ(right, c.right) << c.sw << "x" << c.sh;
        EXPECT_EQ(left, c.left) << c.sw << "x" << c.sh;
        if (c.fullscreen) {
            EXPECT_EQ(windowed, c.windowedAfter) << c.sw << "x" << c.sh;
        }
        // Each case starts a new application, so the global game and render device of the last one
        // are released inside the loop; TearDown would come only after all the cases.
        ReleaseGame();
        ResetRenderDevice();
    }
}

// The projection follows the window's shape when the player's "true proportions" is on: at
// start, after the Options change the resolution, and at once when the option is turned off.
TEST_F(AppTest, TheViewTakesTheWindowsShapeWithTrueProportions) {
    CDemoApp game;
    std::vector<float> aspects;
    // Reads the shape back from the matrix: m[1][1] is cot(fov / 2) and m[0][0] is the same
    // divided by the aspect, so their quotient is the aspect whatever the field of view.
    auto aspect = [] {
        const Mat4& p = renderDevice.device->GetTransform(TransformState::Projection);
        return p.m[1][1] / p.m[0][0];
    };
    int frame = 0;
    game.gameFrame = [&](CDemoApp& a) {
        ++frame;
        // Two steps right from 800 × 600 pass 1024 × 768 and end on 1280 × 720. OK only asks for
        // the change; the device is reset between frames, so the result is read in frame 3, with
        // frame 2 left for it to take effect.
        if (frame == 1) {
            aspects.push_back(aspect());
            RunCommand(GuiOf(TransitionalGame()), "MainMenu.Options", "Options");
            RunCommand(GuiOf(TransitionalGame()), "Options.ResRight", "");
            RunCommand(GuiOf(TransitionalGame()), "Options.ResRight", "");
            RunCommand(GuiOf(TransitionalGame()), "Options.OK", "MainMenu");
        } else if (frame == 3) {
            aspects.push_back(aspect());
            a.player.options.trueProportions = false;  // what the Options' OK stores
        } else if (frame == 4) {
            aspects.push_back(aspect());
            // Compares the whole matrix, not just its shape, so the field of view must also be
            // back at exactly π/4.
            EXPECT_EQ(renderDevice.device->GetTransform(TransformState::Projection),
                      MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650));
        }
        return 0;
    };
    ASSERT_EQ(game.Run([](const WindowDesc& desc) {
        auto w = std::make_unique<ScriptedWindow>(desc);
        w->screenWidth = 1920;
        w->screenHeight = 1080;
        w->events.push_back({WindowEventType::Activate, 0, false, 0});
        w->closeAfterIdlePolls = 6;
        return w;
    }), 0);
    // The third reading is taken in frame 4, so this also proves that the window stayed open long
    // enough.
    ASSERT_EQ(aspects.size(), 3u);
    EXPECT_NEAR(aspects[0], 4.0f / 3, 1e-4f) << "800 × 600";
    EXPECT_NEAR(aspects[1], 16.0f / 9, 1e-4f) << "1280 × 720 after the reset";
    EXPECT_NEAR(aspects[2], kProjectionAspect, 1e-4f) << "off";
    ReleaseGame();
    ResetRenderDevice();
}

// The hook stands in for the menus' key handling and shows that keys arrive in the order of their
// events, with Escape passed on like a letter and not taken by the loop.
TEST_F(AppTest, KeyDownGoesToTheGui) {
    std::vector<std::uint32_t> keys;
    app.guiKey = [&](std::uint32_t k) { keys.push_back(k); };
    Run([](ScriptedWindow& w) {
        w.events.push_back({WindowEventType::KeyDown, VirtualKey::Escape, false, 0});
        w.events.push_back({WindowEventType::KeyDown, 'A', false, 0});
    });
    EXPECT_EQ(keys, (std::vector<std::uint32_t>{VirtualKey::Escape, 'A'}));
}

// Calls MeasureFrameStep directly, without Run. The 400 ms gap is cut to 0.05 s, and the last
// call, with no time gone by, gives 0: the 350 ms above the cap are dropped, not carried over to
// the next frame.
TEST_F(AppTest, FrameStepComesFromTheTickCounterAndIsClamped) {
    EXPECT_EQ(app.MeasureFrameStep(), 0) << "the first frame takes its own tick";
    clock.Advance(30);
    EXPECT_FLOAT_EQ(app.MeasureFrameStep(), 0.03f);
    clock.Advance(400);
    EXPECT_FLOAT_EQ(app.MeasureFrameStep(), 0.05f);
    EXPECT_EQ(app.MeasureFrameStep(), 0);
}

// The two logo screens at the end of start-up hold two seconds each; a press ends one.
TEST_F(AppTest, LogoScreensHoldUnlessAPressEndsThem) {
    if (!DataFileExists("Textures\\logo2.dds")) GTEST_SKIP() << "no second logo in the data";
    for (int presses : {0, 1, 2}) {
        SCOPED_TRACE(presses);
        // The three runs share one fixture, so the global state is torn down and set up again by
        // hand before each. The clock is not set back, which is why times are measured from
        // started.
        TearDown();
        SetUp();
        const std::uint32_t started = clock.Ticks();
        std::uint32_t firstFrame = 0;
        app.gameFrame = [&](CDemoApp&) {
            // 0 can mean "not yet set" because the clock starts at 1000 and only goes forward.
            if (!firstFrame) firstFrame = clock.Ticks();
            return 0;
        };
        Run([&](ScriptedWindow& w) { w.pressesWaiting = presses; });
        // No press gives 2 × 2000 = 4000 ms, one press 2000 and two presses 0. The exact match
        // also requires that nothing else in start-up moves the clock.
        EXPECT_EQ(firstFrame - started, static_cast<std::uint32_t>(2000 * (2 - presses)));
    }
}

// Where the swap does not wait for the display, the frame loop waits the window's pacing;
// the frame step measures the frame with its wait.
TEST_F(AppTest, FramesKeepTheWindowsPacingAndTheStepIncludesTheWait) {
    std::vector<std::uint32_t> starts;
    std::vector<float> steps;
    // Each frame spends 3 ms on its work, so the loop has to add 17 ms to reach the 20 ms pace; a
    // step of 0.02 s shows that the wait is counted.
    app.gameFrame = [&](CDemoApp&) {
        starts.push_back(clock.Ticks());
        steps.push_back(gameFlow.frameDt);
        clock.Advance(3);  // the frame's own work
        return 0;
    };
    Run([](ScriptedWindow& w) { w.pacingMs = 20; });
    ASSERT_EQ(starts.size(), 4u);
    for (std::size_t i = 2; i < starts.size(); ++i) {  // the first frame's end starts the pace
        EXPECT_EQ(starts[i] - starts[i - 1], 20u);
        EXPECT_FLOAT_EQ(steps[i], 0.02f);
    }
}

// Works without Run: the key table is filled in by hand, PollInput reads it with the time in
// seconds, and PreFrame acts on what was read. Developer keys need Right Shift held as well.
TEST_F(AppTest, PauseAndDeveloperKeys) {
    ScriptedInputDevices devices;
    CreateInputDevices(devices);
    int aims = 0, wins = 0;
    app.developerKeys.aim = [&] { ++aims; };
    app.developerKeys.winLevel = [&] { ++wins; };
    devices.keys[Key::F1] = 0x80;
    PollInput(1);
    app.PreFrame();
    EXPECT_EQ(aims, 0) << "F1 alone is no developer key";
    devices.keys[Key::RightShift] = 0x80;
    devices.keys[Key::F7] = 0x80;
    PollInput(1.1f);
    app.PreFrame();
    // Only 0.1 s after the previous poll: aiming, which has no repeat delay, counts again, while
    // winning waits.
    PollInput(1.2f);
    app.PreFrame();
    EXPECT_EQ(aims, 2);
    EXPECT_EQ(wins, 1) << "winning repeats only after 0.2 s";
    EXPECT_FALSE(gameFlow.gamePaused);
    devices.keys = {};
    devices.keys[Key::Pause] = 0x80;
    PollInput(1.3f);
    guiWindow.active = true;
    app.PreFrame();
    EXPECT_FALSE(gameFlow.gamePaused) << "no keys while a menu is open";
    guiWindow.active = false;
    // No new poll comes between the two calls, so the Pause press ignored behind the open menu is
    // still there to act on when the menu has closed.
    app.PreFrame();
    EXPECT_TRUE(gameFlow.gamePaused);

    // On the map the main menu it gave way to is still open: F9 unlocks all the same.
    int unlocks = 0;
    app.developerKeys.unlockAll = [&] { ++unlocks; };
    gameFlow.gamePaused = false;
    devices.keys = {};
    devices.keys[Key::RightShift] = 0x80;
    devices.keys[Key::F9] = 0x80;
    // P is held together with the developer key to show that the open window lets F9 through on
    // the map but still holds back the pause.
    devices.keys[Key::P] = 0x80;
    PollInput(1.4f);
    guiWindow.active = true;
    gameFlow.state = GameState::WorldMap;
    app.PreFrame();
    EXPECT_EQ(unlocks, 1);
    EXPECT_FALSE(gameFlow.gamePaused) << "no pause behind a window";
    gameFlow.state = GameState::Window;
    PollInput(1.5f);
    app.PreFrame();
    EXPECT_EQ(unlocks, 1) << "not in the menu itself";
    guiWindow.active = false;
    // TearDown does not reset the flow, and tests without the fixture have no SetUp to do it, so
    // the changed state is put back here.
    ResetGameFlow();
}

// Three resets are made to fail and the fourth works. Call 1 tries 1280 × 720, call 2 fails and
// puts 800 × 600 back, call 3 fails with that, and call 4 succeeds, recreates the objects and sets
// the failure count to 0.
TEST(RenderDeviceUpkeep, FailedResetsRestoreTheLastModeAtTheSecondAndCount) {
    ManualClock clock;
    ScopedClock scoped(clock);
    ResetRenderDevice();
    ScriptedWindow window({"", 0, 0, 800, 600, false});
    window.screenWidth = 1920;
    window.screenHeight = 1080;
    ASSERT_EQ(CreateRenderDevice(window), DeviceCreation::Ok);
    ASSERT_NE(renderDevice.stillShadowTarget, nullptr);
    const std::uint32_t made = renderDevice.targetsMade;
    int released = 0, recreated = 0;
    // Counts how often the object is released and made again. The second callback must return true
    // to report success, and ++recreated > 0 does that on each call.
    renderDevice.deviceObjects.push_back({[&] { ++released; }, [&](Device&) { return ++recreated > 0; }});
    renderDevice.settings = {1280, 720, false};
    renderDevice.modeChangeRequested = true;
    renderDevice.device->faults().failResets = 3;
    std::uint32_t tick = 0;
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    EXPECT_EQ(renderDevice.resetFailures, 1);
    EXPECT_EQ(renderDevice.settings.width, 1280) << "the first failure keeps the requested mode";
    EXPECT_EQ(window.desc.width, 1280);
    // (1920 - 1280) / 2: the window is resized and moved even though the reset itself failed.
    EXPECT_EQ(window.desc.x, 320) << "re-centred";
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    EXPECT_EQ(renderDevice.settings.width, 800) << "the second restores the last working mode";
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    EXPECT_EQ(renderDevice.resetFailures, 3);
    // The objects stay released across the failed attempts; a release on each try would give 3
    // here.
    EXPECT_EQ(released, 1) << "default-pool objects are released once";
    EXPECT_EQ(renderDevice.renderTarget, nullptr);
    EXPECT_EQ(renderDevice.stillShadowTarget, nullptr);
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::Continue);
    EXPECT_EQ(renderDevice.resetFailures, 0);
    EXPECT_EQ(recreated, 1);
    ASSERT_NE(renderDevice.renderTarget, nullptr);
    EXPECT_EQ(renderDevice.renderTarget->width(), 1024u);
    ASSERT_NE(renderDevice.stillShadowTarget, nullptr);
    EXPECT_NE(renderDevice.targetsMade, made) << "the still shadow is known lost with the old targets";
    EXPECT_EQ(renderDevice.appliedWidth, 800);
    // 301 ms pass between the moment the tick is taken and the return, so the caller's tick does
    // not include the pause.
    EXPECT_EQ(tick, clock.Ticks() - 300 - 1) << "the tick was taken before the final pause";
    EXPECT_EQ(renderDevice.device->GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::Continue) << "one reset per change";
    EXPECT_EQ(released, 1);

    // A lost device cannot be reset yet: upkeep waits 300 ms and ends the frame without reporting
    // a failure, unlike a driver error, which does report one.
    renderDevice.device->faults().status = DeviceStatus::Lost;
    std::uint32_t before = clock.Ticks();
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrame);
    EXPECT_EQ(clock.Ticks() - before, 300u);
    renderDevice.device->faults().status = DeviceStatus::DriverError;
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    // The callbacks registered above capture this test's locals by reference, so the global render
    // device must drop them before the test returns.
    ResetRenderDevice();
}

TEST(RenderDeviceUpkeep, TheModeIsReadFromTheSettingsWhenApplied) {
    ManualClock clock;
    ScopedClock scoped(clock);
    ResetRenderDevice();
    ScriptedWindow window({"", 112, 84, 800, 600, false});
    window.screenWidth = 1024;
    window.screenHeight = 768;
    ASSERT_EQ(CreateRenderDevice(window), DeviceCreation::Ok);
    // The options raise the request first and store the new mode afterwards.
    VideoMode stored{800, 600, false};
    VideoMode restored{};
    int restores = 0;
    // Hands out the stored mode as it is at the moment of the call. Since the request is raised
    // while stored still says 800 × 600, the test passes only if upkeep asks for the mode when
    // applying it, not when the request is made.
    renderDevice.readSettings = [&] { return stored; };
    renderDevice.restoreSettings = [&](const VideoMode& m) {
        restored = m;
        ++restores;
    };
    renderDevice.modeChangeRequested = true;
    stored = {1024, 768, false};
    std::uint32_t tick = 0;
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::Continue);
    EXPECT_EQ(window.desc.width, 1024);
    EXPECT_EQ(window.desc.height, 768);
    EXPECT_EQ(window.desc.x, 0) << "re-centred";
    EXPECT_EQ(renderDevice.params.width, 1024u) << "the back buffer takes the new client size";
    EXPECT_EQ(renderDevice.appliedWidth, 1024);

    // A mode that keeps failing: the second failure hands the last working mode back.
    stored = {1280, 960, true};
    renderDevice.modeChangeRequested = true;
    renderDevice.device->faults().failResets = 2;
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    EXPECT_EQ(restores, 0) << "the first failure keeps the requested mode";
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::EndFrameFailed);
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(restored.width, 1024);
    EXPECT_EQ(restored.height, 768);
    EXPECT_FALSE(restored.fullscreen);
    // The restore callback here leaves stored at 1280 × 960, so an applied width of 1024 shows
    // that this third try uses the mode handed back and does not read the settings again.
    EXPECT_EQ(DeviceUpkeep(window, &tick), Upkeep::Continue);
    EXPECT_EQ(renderDevice.appliedWidth, 1024);
    ResetRenderDevice();
}

TEST(RenderDeviceUpkeep, PresentParametersFollowTheSettings) {
    // The window's size differs from both modes below, so each expected width shows where it came
    // from: the client area in a window, the settings in full screen.
    ScriptedWindow window({"", 0, 0, 1024, 768, false});
    PresentParameters windowed = BuildPresentParameters({800, 600, false}, window);
    EXPECT_TRUE(windowed.windowed);
    EXPECT_EQ(windowed.width, 1024u) << "windowed takes the client size";
    EXPECT_FALSE(windowed.presentImmediate);
    PresentParameters full = BuildPresentParameters({1280, 720, true}, window);
    EXPECT_FALSE(full.windowed);
    EXPECT_EQ(full.width, 1280u);
    EXPECT_EQ(full.height, 720u);
    EXPECT_TRUE(full.presentImmediate);
}

TEST(View, ProjectionKeepsAspectAndPickRayGoesThroughTheCursor) {
    NullDevice device({1280, 720, true});
    SetProjection(device, kPi / 4, 10, 1650);
    const Mat4& p = device.GetTransform(TransformState::Projection);
    EXPECT_NEAR(p.m[1][1] / p.m[0][0], 1.3f, 1e-5f);
    // True proportions: the back buffer's shape; narrower than 1.3 the view opens upward so that
    // the sides stay where 1.3 put them. Off, or without a size, the fixed 1.3 and π/4.
    struct Case {
        bool on;
        std::uint32_t w, h;
        float aspect, halfWidth;  // tan of the horizontal half-angle
    } cases[] = {{true, 1280, 720, 16.0f / 9, 0.7364f}, {true, 1280, 800, 1.6f, 0.6627f}, {true, 800, 600, 4.0f / 3, 0.5523f},
                 {true, 1280, 1024, 1.25f, 0.5385f}, {false, 1280, 720, 1.3f, 0.5385f}, {true, 0, 0, 1.3f, 0.5385f}};
    for (const Case& c : cases) {
        // With the option off, or with a size of 0 that would leave nothing to divide, the aspect
        // falls back to 1.3.
        const float aspect = ProjectionAspect(c.on, c.w, c.h);
        EXPECT_NEAR(aspect, c.aspect, 1e-5f) << c.w << "x" << c.h << " " << c.on;
        SetProjection(device, kPi / 4, 10, 1650, aspect);
        // 1 / m[0][0] is tan(fov / 2) × aspect. With tan(π/8) = 0.4142, 16:9 gives 0.7364 and 1.3
        // gives 0.5385. At 1280 × 1024 the aspect of 1.25 would give only 0.5178, so the vertical
        // angle is widened until the width is 0.5385 again.
        EXPECT_NEAR(1 / p.m[0][0], c.halfWidth, 1e-3f) << c.w << "x" << c.h << " " << c.on;
        EXPECT_NEAR(p.m[1][1] / p.m[0][0], c.aspect, 1e-4f) << "round: one pixel is as wide as it is high";
    }
    EXPECT_EQ(FieldOfViewFor(kPi / 4, 1.3f), kPi / 4) << "off, exactly the old projection";
    SetProjection(device, kPi / 4, 10, 1650);
    ApplyView(&device, {0, 282, -520}, {0, 0, 145}, {0, 1, 0});
    // Half of 1280 × 720, the middle of the back buffer.
    Ray ray = PickRay(device, 640, 360);
    Vec3 toTarget = Normalize(Vec3{0, 0, 145} - Vec3{0, 282, -520});
    Vec3 dir = Normalize(ray.direction);
    EXPECT_NEAR(Dot(dir, toTarget), 1.0f, 1e-4f) << "the centre of the screen looks at the target";
    // The ray runs from the near plane at 10 to the far plane at 1650, about 1640 long in the
    // centre, so callers that need a unit direction must normalise it.
    EXPECT_GT(Length(ray.direction), 1000.0f) << "not normalised: near to far";
    Ray left = PickRay(device, 0, 360);
    // The camera looks towards +z, so the screen's left is -x. At the edge the slope is 0.5385,
    // which normalised is about -0.47, well past the bound.
    EXPECT_LT(Normalize(left.direction).x, -0.3f);
    EXPECT_FALSE(ApplyView(nullptr, {}, {0, 0, 1}, {0, 1, 0}));
}

// The search order is the current folder, the executable's folder, then the install folder.
// Failures tell the cases apart: -1 when no install folder is given, -2 when it does not exist and
// -3 when it exists but holds no data.
TEST(EntryPoint, DataFolderProbeAndExitCodes) {
    auto start = CurrentFolder();
    TempFolder data, elsewhere, empty;
    std::filesystem::create_directories(data.path() / "Data");
    { std::ofstream(data.path() / "Data" / "GUI.xml") << "<GUI/>"; }
    SetCurrentFolder(data.path());
    EXPECT_EQ(FindDataFolder({}, {}), 0) << "the current folder, any letter case";
    SetCurrentFolder(elsewhere.path());
    EXPECT_EQ(FindDataFolder(data.path(), {}), 0) << "beside the executable";
    EXPECT_TRUE(std::filesystem::equivalent(CurrentFolder(), data.path()));
    // A successful search makes the data folder current, as checked above, so each probe starts
    // from a folder without data; otherwise the next one would succeed at its first step and test
    // nothing.
    SetCurrentFolder(elsewhere.path());
    EXPECT_EQ(FindDataFolder(empty.path(), data.path()), 0) << "the install folder";
    SetCurrentFolder(elsewhere.path());
    EXPECT_EQ(FindDataFolder(empty.path(), {}), -1);
    EXPECT_EQ(FindDataFolder(empty.path(), empty.path() / "missing"), -2);
    EXPECT_EQ(FindDataFolder(empty.path(), empty.path()), -3);
    CDemoApp app;
    NoDisplay noDisplay;  // the message box goes to stderr
    // The window factory is null, so this also shows that GameMain returns the search's code
    // before it would call the factory.
    EXPECT_EQ(GameMain(app, nullptr, empty.path(), {}, {}), -1) << "no window is made without data";
    // Leaves the temporary folders before their destructors delete them, so that later tests do
    // not run with a removed current folder.
    SetCurrentFolder(start);
    SetDataFolder(start);
}

}  // namespace
}  // namespace bw
