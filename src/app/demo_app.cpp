#include "app/demo_app.h"

#include "app/frame.h"
#include "app/frame_parts.h"
#include "app/game.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "features/crusher.h"
#include "features/bonus_drawing.h"
#include "features/emitter.h"
#include "features/hud.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/score.h"
#include "game/shooter.h"
#include "features/shooter_drawing.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "render/view.h"
#include "resources/font.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

// A data file the game cannot be played without (a menu that cannot be read, no level to play):
// start-up ends with a message naming it.
int CannotStartWithout(const std::string& file) {
    ShowMessageBox("Error", "The game cannot start: " + file + " is missing or damaged. Try to reinstall the game.");
    return kFailed;
}

// The scene file of level 81, the menu background; the level list's entry when it has none.
std::string MenuSceneFile() {
    LevelParams params;
    return ReadLevelParams(81, params) ? "Levels\\" + params.Filename : "level 81 of Data\\levels.xml";
}

}  // namespace

CDemoApp::CDemoApp() : game_(std::make_unique<Game>()) {}

CDemoApp::~CDemoApp() {
    // The caches may outlive this game: they must not reach into it.
    StopForgetting(&game_->frameState.menuLogo);
}

void CDemoApp::WindowProc(const WindowEvent& e) {
    Game& g = game();
    switch (e.type) {
        case WindowEventType::Activate: active = true; break;
        case WindowEventType::Deactivate:
            g.gameFlow.gamePaused = true;
            active = false;
            if (window_) window_->Minimise();
            break;
        case WindowEventType::KeyDown:
            if (guiKey) guiKey(e.key);
            break;
        case WindowEventType::SysKeyDown:
            if (e.altHeld && e.key == VirtualKey::Menu) return;  // Alt never opens a system menu
            // Alt+Enter switches between full screen and a window, once per press.
            if (e.altHeld && e.key == VirtualKey::Return && !e.repeat) ToggleWindowMode(GuiOf(g));
            break;
        default: CApplication::WindowProc(e); break;
    }
}

void CDemoApp::DrawLoading() const {
    if (game_->renderDevice.device) DrawStartupFrame(*game_->renderDevice.device, startup);
}

void CDemoApp::Step(const char* name, int progressAdded) {
    startupSteps.emplace_back(name);
    loadingProgress += progressAdded;
    startup.bar.progress = loadingProgress;
    DrawLoading();
}

int CDemoApp::Initialise() {
    Game& g = game();
    RenderDeviceState& rd = g.renderDevice;
    Camera& cam = g.camera;
    // The random seed and the scene offset.
    g.random.Seed(GetTickCount());
    g.gameFlow.sceneOffsetMatrix = Mat4::Identity();
    startupSteps.emplace_back("seed");

    // The device, its render target, the fixed states and lights.
    rd.settings = {player.options.width, player.options.height, player.options.fullscreen};
    rd.trueProportions = player.options.trueProportions;
    switch (CreateRenderDevice(rd, *window_)) {
        case DeviceCreation::NoDevice:
            ShowMessageBox("Error", "Incorrect video settings. Try to reinstall the game.");
            return kFailed;
        case DeviceCreation::NoRenderTarget: return kFailed;
        case DeviceCreation::Ok: break;
    }
    Device& device = *rd.device;
    SetResourceDevice(&device);
    rd.appliedWidth = rd.settings.width;
    rd.appliedHeight = rd.settings.height;
    rd.appliedFullscreen = rd.settings.fullscreen;
    rd.readSettings = [this] {
        return VideoMode{player.options.width, player.options.height, player.options.fullscreen};
    };
    rd.restoreSettings = [this](const VideoMode& m) {
        player.options.width = m.width;
        player.options.height = m.height;
        player.options.fullscreen = m.fullscreen;
    };
    rd.afterReset = [this, &cam](Device& d) {
        // The login and the options change the video mode while the front-end menu is open:
        // its frame rests in the menu view, which the reset keeps.
        if (game().guiWindow.frontEnd && game().gameFlow.state == GameState::Window) {
            cam.homeEye = cam.eye = kMenuEye;
            cam.homeTarget = cam.target = kMenuTarget;
        } else {
            cam.homeEye = cam.eye = kLevelEye;
            cam.homeTarget = cam.target = kLevelTarget;
        }
        cam.up = {0, 1, 0};
        SetProjection(d, kPi / 4, 10, 1650, ViewAspect(game().renderDevice));
        bw::ApplyView(&d, cam.eye, cam.target, cam.up, &cam.view);
        SaveProgress(game(), player);
    };
    startupSteps.emplace_back("device");

    // The ball field's shadow buffer and burst models, the world map, the light rays; all
    // default-pool buffers are given back and made again around a device reset. The modules are
    // connected first: the map makes its shoals through the fish module as it is built.
    ConnectModules(*this);
    g.emitterState.device = &device;
    CreateFieldDeviceObjects(g.ballField, device);
    CreateWorldMap(g.worldMap, device, g.random);
    CreateLightRays(g.sceneLightRays, kSceneLightRays, device, g.random);
    rd.deviceObjects.push_back({[&g] {
                                              g.ballField.shadowBuffer.reset();
                                              ReleaseMapBuffers(g.worldMap);
                                              ReleaseLightRaysBuffer(g.sceneLightRays);
                                          },
                                          [&g](Device& d) {
                                              bool ok = CreateFieldDeviceObjects(g.ballField, d);
                                              ok = RecreateMapBuffers(g.worldMap, d) && ok;
                                              return RecreateLightRaysBuffer(g.sceneLightRays, d) && ok;
                                          }});
    startupSteps.emplace_back("game objects");

    // The loading screen's view, logo and bar.
    cam.eye = {0.1f, 0, -300};
    cam.target = {0, 0, 0};
    cam.up = {0, 1, 0};
    bw::ApplyView(&device, cam.eye, cam.target, cam.up, &cam.view);
    SetProjection(device, kPi / 4, 1, 1750, ViewAspect(rd));
    startup.logoModel = GetModel("Models\\Common\\LogoDG");
    if (startup.logoModel) startup.logoTexture = GetTexture("Logo1.dds");
    CreateProgressBar(startup.bar, {0, -90, 0});
    startupSteps.emplace_back("loading screen");

    loadingProgress = 0;
    Step("progress 0", 0);
    if (rd.settings.fullscreen && sleepInFullscreen) SleepMs(2000);
    // Audio and the logo sound; without an audio device the game runs silent.
    if (openAudio) openAudio();
    LoadSoundTable();
    SetSoundVolume(player.options.soundVol);
    PlaySound("Sound\\Logo.ogg", 1);
    Step("audio", 20);
    // The labels, then the playing-screen display that places and draws some of them.
    for (const char* font : {"text_font.gfd", "main_font.gfd"})
        if (!FindFont(font)) return CannotStartWithout(std::string("Fonts\\") + font);
    CreateText(labels.pause1, "", "text_font.gfd", 0xFFFFFFFF, 0, 150, 0, 0, 1, "CLICK to continue...");
    CreateText(labels.pause2, "", "text_font.gfd", 0xFFFFFFFF, 0, 125, 0, 0, 1, "Press SPACE to pause again.");
    CreateText(labels.levelName, "", "text_font.gfd", 0xFFFFDECD, 0, 180, 0, 0, 1.25f, "Level 1-1");
    CreateText(labels.whirlpoolHint, "", "text_font.gfd", 0xFFDDFFEE, 0, 210, 0, 0, 1, "Click to activate whirlpool");
    CreateText(labels.score, "", "main_font.gfd", 0xFF074155, 100, 290, 100, 1.0472f, 0.24f, "0000000");
    CreateText(labels.clock, "", "main_font.gfd", 0xFFD1591F, 100, 290, 100, 1.0472f, 0.24f, "00:00");
    CreateText(labels.quota, "", "main_font.gfd", 0xAA074155, 190, 290, 100, 1.0472f, 0.22f, "0/100");
    g.hud.drawText = [](Device& d, const TextObject& object) { DrawText(d, object, 0, 0, 0, false, true); };
    CreateHud(g.hud, g.scoring.levelProgress, g.guiPointer.interfaceModels);
    Step("results display", 20);
    LoadShooter(g, g.effects);
    Step("labels and shooter", 20);
    // The 3D cursor and pointer stick, the input devices.
    LoadPointerModels(g.guiPointer);
    CreateInputDevices(g.input, window_->Input());
    g.input.sensitivity = 0.83f;
    Step("input", 10);
    // The streamed sounds and the level list.
    if (!OpenLevelList()) return CannotStartWithout("Data\\levels.xml");
    g.gameFlow.state = GameState::Window;
    CreateMusic(player.options.musicVol);
    CreateCrusher(g.crushers.one, g.emitterState.gameList, device, g.random, true);
    CreateCrusher(g.crushers.two, g.emitterState.gameList, device, g.random, false);
    Step("level list", 5);
    Step("level music", 5);
    // The menu background scene.
    g.gameFlow.incomingScene = nullptr;
    if (!LoadLevelContent(g, g.effects, g.levelLoadingHooks, g.levelLoadingDisplay, ReplaceCurrentScene(g), 81))
        return CannotStartWithout(MenuSceneFile());
    Step("menu scene", 15);
    ResetProgress(g);
    Step("progress reset", 3);
    // The emitter list exists from the start, with the bubbles that rise over every level
    // scene; the caustics textures.
    char noise[32];
    for (int i = 0; i < 32; ++i) {
        std::snprintf(noise, sizeof noise, "noise%d%d.dds", i / 10, i % 10);
        GetTexture(noise);
    }
    CreatePresetEmitter(g.emitterState, g.random, EmitterPreset::SceneBubbles, {});
    Step("emitters", 0);
    // Shared models, textures and every sound, preloaded.
    GetModel("Models\\Common\\BallBlow");
    GetModel("Models\\Common\\BallBlow01");
    Step("shared models", 5);
    for (const char* m : {"Bonus", "BonusAim", "BombBody", "BombLed", "Pusher", "PusherMotor"})
        GetModel(std::string("Models\\Common\\") + m);
    Step("bonus models", 3);
    for (const char* t : {"Ripple.dds", "ParticleExplode.dds", "particlefire.dds", "ParticleFlare.dds", "particlesand.dds",
                          "particle.dds", "particleGreen.dds", "particlePink.dds", "particleYellow.dds", "particleRed.dds",
                          "particle1.dds"})
        GetTexture(t);
    Step("particle textures", 3);
    for (const char* t : {"BonusAim.dds", "BonusBomb.dds", "BonusBack.dds", "BonusStop.dds", "BonusSlow.dds", "BonusJoker.dds",
                          "Bonus.dds", "BonusEnv.dds"})
        GetTexture(t);
    Step("bonus textures", 3);
    for (const char* t : {"main_font.dds", "text_font.dds", "DecalJoker.dds", "ReflGem.dds", "BombTexMap.dds", "PusherM.dds",
                          "Puz.dds", "BallShadow.dds"})
        GetTexture(t);
    Step("other textures", 3);
    for (std::string_view name : GameSoundNames()) PlaySound(name, 0);
    Step("sounds", 3);
    // The GUI and the first window: "Login" for a new player, else "MainMenu".
    LoadWindowModels(GuiOf(g), device);
    if (!g.guiWindow.windowModel) return CannotStartWithout("Models\\Common\\Window.mdl");
    // Without its forms or the fonts its styles name, the menus could not be read or used.
    if (!LoadGuiDescription(g.gui) || !FindForm(g.gui, "Login") || !FindForm(g.gui, "MainMenu"))
        return CannotStartWithout("Data\\GUI.xml");
    for (const FontStyle& style : g.gui.fontStyles)
        if (!FindFont(style.family)) return CannotStartWithout("Fonts\\" + style.family);
    if (Settings().currentProfile == "default") {
        SelectForm(g.gui, "Login");
    } else {
        const std::string shown = "[" + Settings().currentProfile + "]";
        SetLabelText(g.gui, "MainMenu", "Player", shown.c_str(), true);
        SelectForm(g.gui, "MainMenu");
    }
    TakeProfileScore(g, player);
    startupSteps.emplace_back("gui");
    // The last loading screen, and the second logo when there is one.
    loadingProgress = 100;
    Step("progress 100", 0);
    // Each logo screen holds for two seconds; a key or a click ends the hold, as players expect.
    if (sleepInFullscreen) window_->WaitForPress(2000);
    if (Texture* second = GetTexture("logo2.dds")) {
        startup.logoTexture = second;
        DrawLoading();
        if (sleepInFullscreen) window_->WaitForPress(2000);
    }
    // The menu view.
    cam.eye = cam.homeEye = kMenuEye;
    cam.target = cam.homeTarget = kMenuTarget;
    cam.up = {0, 1, 0};
    SetProjection(device, kPi / 4, 10, 1650, ViewAspect(rd));
    bw::ApplyView(&device, cam.eye, cam.target, cam.up, &cam.view);
    ShowWindow(GuiOf(g));
    startupSteps.emplace_back("menu view");
    return 0;
}

void CDemoApp::PreFrame() {
    Game& g = game();
    InputRecord& keys = g.input;
    // The main menu stays open behind the map it gave way to; unlocking the map's waypoints is
    // for the map all the same.
    const bool onMap = g.gameFlow.state == GameState::WorldMap;
    if (!g.guiWindow.active || onMap) {
        if (KeyPressed(keys, Key::RightShift, 0)) {
            auto run = [](const std::function<void()>& f) {
                if (f) f();
            };
            if (KeyPressed(keys, Key::F1, 0)) run(developerKeys.aim);
            if (KeyPressed(keys, Key::F2, 0)) run(developerKeys.bomb);
            if (KeyPressed(keys, Key::F3, 0)) run(developerKeys.slow);
            if (KeyPressed(keys, Key::F4, 0)) run(developerKeys.stop);
            if (KeyPressed(keys, Key::F5, 0)) run(developerKeys.joker);
            if (KeyPressed(keys, Key::F6, 0)) run(developerKeys.whirlpool);
            if (KeyPressed(keys, Key::F9, 0)) run(developerKeys.unlockAll);
            if (KeyPressed(keys, Key::F7, 0.2f)) run(developerKeys.winLevel);
        }
        if (!g.guiWindow.active &&
            (KeyPressed(keys, Key::P, 0) || KeyPressed(keys, Key::Pause, 0) || KeyPressed(keys, Key::Space, 0)))
            g.gameFlow.gamePaused = true;
    }
}

void CDemoApp::ApplyView() {
    Camera& c = game().camera;
    bw::ApplyView(game().renderDevice.device.get(), c.eye, c.target, c.up, &c.view);
}

// The unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32
// ms. A stall of 200 ms would give 0.2 s and is cut to 0.05, so the game slows down instead of
// jumping.
float CDemoApp::MeasureFrameStep() {
    std::uint32_t now = GetTickCount();
    if (firstFrame) {
        // The first call measures from itself and so returns 0.
        previousTick = now;
        firstFrame = false;
    }
    float dt = static_cast<float>(now - previousTick) / 1000.0f;
    previousTick = now;
    if (dt < 0) dt = 0;
    if (dt > 0.05f) dt = 0.05f;
    return dt;
}

int CDemoApp::Frame() {
    // The Options' OK (or a login) may have changed the player's "true proportions".
    FollowProportions(game().renderDevice, player.options.trueProportions);
    if (gameFrame) {
        Game& g = game();
        if (!g.renderDevice.device) return kFailed;
        switch (DeviceUpkeep(g.renderDevice, *window_, &previousTick)) {
            case Upkeep::EndFrame: return 0;
            case Upkeep::EndFrameFailed: return kFailed;
            case Upkeep::Continue: break;
        }
        g.gameFlow.frameDt = MeasureFrameStep();
        PollInput(g.input, static_cast<float>(GetTickCount()) / 1000.0f);
        return gameFrame(*this);
    }
    return GameFrame(*this);
}

void CDemoApp::Shutdown() {
    // Every way out of the program comes here once. The game's objects and audio go first; then
    // every buffer and texture, the application's own labels among them, before the device (each
    // frees itself through it).
    Game& g = game();
    ReleaseGame(g);
    CloseSoundBuffers();  // through the backend in use, and the refused files are forgotten
    if (closeAudio) closeAudio();
    for (TextObject* t : {&labels.pause1, &labels.pause2, &labels.levelName, &labels.whirlpoolHint, &labels.score, &labels.clock,
                          &labels.quota, &startup.bar.label})
        FreeText(*t);
    startup = StartupScreen{};
    ReleaseResources();  // the drawing modules forget what they looked up in the caches
    SetResourceDevice(nullptr);
    // The device's hooks reach into this object; the targets are the device's and go first.
    RenderDeviceState& r = g.renderDevice;
    r.readSettings = nullptr;
    r.restoreSettings = nullptr;
    r.afterReset = nullptr;
    r.deviceObjects.clear();
    r.stillShadowTarget.reset();
    r.renderTarget.reset();
    r.device.reset();
    CApplication::Shutdown();
}

int CDemoApp::ResetFailures() const { return game().renderDevice.resetFailures; }

}  // namespace bw
