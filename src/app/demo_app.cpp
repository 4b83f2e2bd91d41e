#include "app/demo_app.h"

#include "app/frame.h"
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
#include "platform/rand.h"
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

void CDemoApp::WindowProc(const WindowEvent& e) {
    switch (e.type) {
        case WindowEventType::Activate: active = true; break;
        case WindowEventType::Deactivate:
            gameFlow.gamePaused = true;
            active = false;
            if (window_) window_->Minimise();
            break;
        case WindowEventType::KeyDown:
            if (guiKey) guiKey(e.key);
            break;
        case WindowEventType::SysKeyDown:
            if (e.altHeld && e.key == VirtualKey::Menu) return;  // Alt never opens a system menu
            // Alt+Enter switches between full screen and a window, once per press.
            if (e.altHeld && e.key == VirtualKey::Return && !e.repeat) ToggleWindowMode(GuiOf(TransitionalGame()));
            break;
        default: CApplication::WindowProc(e); break;
    }
}

void CDemoApp::DrawLoading() {
    startup.bar.progress = loadingProgress;
    if (renderDevice.device) DrawStartupFrame(*renderDevice.device, startup);
}

void CDemoApp::Step(const char* name, int progressAdded) {
    startupSteps.emplace_back(name);
    loadingProgress += progressAdded;
    DrawLoading();
}

int CDemoApp::Initialise() {
    // 1. Random seed, scene offset, published camera and window.
    srand(GetTickCount());
    sceneOffsetMatrix = Mat4::Identity();
    startupSteps.emplace_back("seed");

    // 2–3. The device, its render target, the fixed states and lights.
    renderDevice.settings = {player.options.width, player.options.height, player.options.fullscreen};
    renderDevice.trueProportions = player.options.trueProportions;
    switch (CreateRenderDevice(*window_)) {
        case DeviceCreation::NoDevice:
            ShowMessageBox("Error", "Incorrect video settings. Try to reinstall the game.");
            return kFailed;
        case DeviceCreation::NoRenderTarget: return kFailed;
        case DeviceCreation::Ok: break;
    }
    Device& device = *renderDevice.device;
    SetResourceDevice(&device);
    renderDevice.appliedWidth = renderDevice.settings.width;
    renderDevice.appliedHeight = renderDevice.settings.height;
    renderDevice.appliedFullscreen = renderDevice.settings.fullscreen;
    renderDevice.readSettings = [this] {
        return VideoMode{player.options.width, player.options.height, player.options.fullscreen};
    };
    renderDevice.restoreSettings = [this](const VideoMode& m) {
        player.options.width = m.width;
        player.options.height = m.height;
        player.options.fullscreen = m.fullscreen;
    };
    renderDevice.afterReset = [this](Device& d) {
        // The login and the options change the video mode while the front-end menu is open:
        // its frame rests in the menu view, which the reset keeps.
        if (guiWindow.frontEnd && gameFlow.state == GameState::Window) {
            camera.homeEye = camera.eye = kMenuEye;
            camera.homeTarget = camera.target = kMenuTarget;
        } else {
            camera.homeEye = camera.eye = kLevelEye;
            camera.homeTarget = camera.target = kLevelTarget;
        }
        camera.up = {0, 1, 0};
        SetProjection(d, kPi / 4, 10, 1650, ViewAspect(renderDevice));
        bw::ApplyView(&d, camera.eye, camera.target, camera.up, &camera.view);
        SaveProfile(FindProfile(Settings().currentProfile), player);
        WriteSettingsFile();
    };
    startupSteps.emplace_back("device");

    // 4. The ball field's shadow buffer and burst models, the world map, the light rays; all
    // default-pool buffers are given back and made again around a device reset. The modules are
    // connected first: the map makes its shoals through the fish module as it is built.
    ConnectModules(*this);
    SetEmitterDevice(&device);
    CreateFieldDeviceObjects(ballField, device);
    CreateWorldMap(device);
    CreateLightRays(sceneLightRays, kSceneLightRays, device);
    renderDevice.deviceObjects.push_back({[] {
                                              ballField.shadowBuffer.reset();
                                              ReleaseMapBuffers();
                                              ReleaseLightRaysBuffer(sceneLightRays);
                                          },
                                          [](Device& d) {
                                              bool ok = CreateFieldDeviceObjects(ballField, d);
                                              ok = RecreateMapBuffers(d) && ok;
                                              return RecreateLightRaysBuffer(sceneLightRays, d) && ok;
                                          }});
    startupSteps.emplace_back("game objects");

    // 5. The loading screen's view, logo and bar.
    camera.eye = {0.1f, 0, -300};
    camera.target = {0, 0, 0};
    camera.up = {0, 1, 0};
    bw::ApplyView(&device, camera.eye, camera.target, camera.up, &camera.view);
    SetProjection(device, kPi / 4, 1, 1750, ViewAspect(renderDevice));
    startup.logoModel = GetModel("Models\\Common\\LogoDG");
    if (startup.logoModel) startup.logoTexture = GetTexture("Logo1.dds");
    CreateProgressBar(startup.bar, {0, -90, 0});
    startupSteps.emplace_back("loading screen");

    // 6.
    loadingProgress = 0;
    Step("progress 0", 0);
    if (renderDevice.settings.fullscreen && sleepInFullscreen) SleepMs(2000);
    // 7. Audio and the logo sound; without an audio device the game runs silent.
    if (openAudio) openAudio();
    LoadSoundTable();
    SetSoundVolume(player.options.soundVol);
    PlaySound("Sound\\Logo.ogg", 1);
    Step("audio", 20);
    // 8. The labels, then the playing-screen display that places and draws some of them.
    for (const char* font : {"text_font.gfd", "main_font.gfd"})
        if (!FindFont(font)) return CannotStartWithout(std::string("Fonts\\") + font);
    CreateText(labels.pause1, "", "text_font.gfd", 0xFFFFFFFF, 0, 150, 0, 0, 1, "CLICK to continue...");
    CreateText(labels.pause2, "", "text_font.gfd", 0xFFFFFFFF, 0, 125, 0, 0, 1, "Press SPACE to pause again.");
    CreateText(labels.levelName, "", "text_font.gfd", 0xFFFFDECD, 0, 180, 0, 0, 1.25f, "Level 1-1");
    CreateText(labels.whirlpoolHint, "", "text_font.gfd", 0xFFDDFFEE, 0, 210, 0, 0, 1, "Click to activate whirlpool");
    CreateText(labels.score, "", "main_font.gfd", 0xFF074155, 100, 290, 100, 1.0472f, 0.24f, "0000000");
    CreateText(labels.clock, "", "main_font.gfd", 0xFFD1591F, 100, 290, 100, 1.0472f, 0.24f, "00:00");
    CreateText(labels.quota, "", "main_font.gfd", 0xAA074155, 190, 290, 100, 1.0472f, 0.22f, "0/100");
    hud.drawText = [](Device& d, const TextObject& object) { DrawText(d, object, 0, 0, 0, false, true); };
    CreateHud(hud, levelProgress, guiPointer.interfaceModels);
    Step("results display", 20);
    LoadShooter();
    Step("labels and shooter", 20);
    // 10. The 3D cursor and pointer stick, the input devices.
    LoadPointerModels(TransitionalGame().guiPointer);
    CreateInputDevices(window_->Input());
    input.sensitivity = 0.83f;
    Step("input", 10);
    // 11–12. The streamed sounds and the level list.
    if (!OpenLevelList()) return CannotStartWithout("Data\\levels.xml");
    gameFlow.state = GameState::Window;
    CreateMusic(player.options.musicVol);
    CreateCrusher(crusher1, device, Music().created ? &Music().crusherLoop : nullptr);
    CreateCrusher(crusher2, device, nullptr);
    Step("level list", 5);
    Step("level music", 5);
    // 13. The menu background scene.
    gameFlow.incomingScene = nullptr;
    if (!LoadLevelContent(ReplaceCurrentScene(), 81)) return CannotStartWithout(MenuSceneFile());
    Step("menu scene", 15);
    ResetProgress(ballField);
    Step("progress reset", 3);
    // 14. The emitter list exists from the start, with the bubbles that rise over every level
    // scene; the caustics textures.
    char noise[32];
    for (int i = 0; i < 32; ++i) {
        std::snprintf(noise, sizeof noise, "noise%d%d.dds", i / 10, i % 10);
        GetTexture(noise);
    }
    CreatePresetEmitter(EmitterPreset::SceneBubbles, {});
    Step("emitters", 0);
    // 15–17. Shared models, textures and every sound, preloaded.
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
    // 18. The GUI and the first window: "Login" for a new player, else "MainMenu".
    LoadWindowModels(GuiOf(TransitionalGame()), device);
    if (!guiWindow.windowModel) return CannotStartWithout("Models\\Common\\Window.mdl");
    // Without its forms or the fonts its styles name, the menus could not be read or used.
    if (!LoadGuiDescription(gui) || !FindForm(gui, "Login") || !FindForm(gui, "MainMenu")) return CannotStartWithout("Data\\GUI.xml");
    for (const FontStyle& style : gui.fontStyles)
        if (!FindFont(style.family)) return CannotStartWithout("Fonts\\" + style.family);
    if (Settings().currentProfile == "default") {
        SelectForm(gui, "Login");
    } else {
        const std::string shown = "[" + Settings().currentProfile + "]";
        SetLabelText(gui, "MainMenu", "Player", shown.c_str(), true);
        SelectForm(gui, "MainMenu");
    }
    score = player.score;
    SyncPlayerScore(player);
    startupSteps.emplace_back("gui");
    // 19.
    loadingProgress = 100;
    Step("progress 100", 0);
    // Each logo screen holds for two seconds; a key or a click ends the hold, as players expect.
    if (sleepInFullscreen) window_->WaitForPress(2000);
    if (Texture* second = GetTexture("logo2.dds")) {
        startup.logoTexture = second;
        DrawLoading();
        if (sleepInFullscreen) window_->WaitForPress(2000);
    }
    // 20. The menu view.
    camera.eye = camera.homeEye = kMenuEye;
    camera.target = camera.homeTarget = kMenuTarget;
    camera.up = {0, 1, 0};
    SetProjection(device, kPi / 4, 10, 1650, ViewAspect(renderDevice));
    bw::ApplyView(&device, camera.eye, camera.target, camera.up, &camera.view);
    ShowWindow(GuiOf(TransitionalGame()));
    startupSteps.emplace_back("menu view");
    return 0;
}

void CDemoApp::PreFrame() {
    // The main menu stays open behind the map it gave way to; unlocking the map's waypoints is
    // for the map all the same.
    const bool onMap = gameFlow.state == GameState::WorldMap;
    if (!guiWindow.active || onMap) {
        if (KeyPressed(Key::RightShift, 0)) {
            auto run = [](const std::function<void()>& f) {
                if (f) f();
            };
            if (KeyPressed(Key::F1, 0)) run(developerKeys.aim);
            if (KeyPressed(Key::F2, 0)) run(developerKeys.bomb);
            if (KeyPressed(Key::F3, 0)) run(developerKeys.slow);
            if (KeyPressed(Key::F4, 0)) run(developerKeys.stop);
            if (KeyPressed(Key::F5, 0)) run(developerKeys.joker);
            if (KeyPressed(Key::F6, 0)) run(developerKeys.whirlpool);
            if (KeyPressed(Key::F9, 0)) run(developerKeys.unlockAll);
            if (KeyPressed(Key::F7, 0.2f)) run(developerKeys.winLevel);
        }
        if (!guiWindow.active && (KeyPressed(Key::P, 0) || KeyPressed(Key::Pause, 0) || KeyPressed(Key::Space, 0)))
            gameFlow.gamePaused = true;
    }
}

void CDemoApp::ApplyView() { bw::ApplyView(renderDevice.device.get(), camera.eye, camera.target, camera.up, &camera.view); }

float CDemoApp::MeasureFrameStep() {
    std::uint32_t now = GetTickCount();
    if (firstFrame) {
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
    FollowProportions(renderDevice, player.options.trueProportions);
    if (gameFrame) {
        if (!renderDevice.device) return kFailed;
        switch (DeviceUpkeep(*window_, &previousTick)) {
            case Upkeep::EndFrame: return 0;
            case Upkeep::EndFrameFailed: return kFailed;
            case Upkeep::Continue: break;
        }
        gameFlow.frameDt = MeasureFrameStep();
        PollInput(static_cast<float>(GetTickCount()) / 1000.0f);
        return gameFrame(*this);
    }
    return GameFrame(*this);
}

void CDemoApp::Shutdown() {
    // Every way out of the program comes here once. The game's objects and audio go first; then
    // every buffer and texture, the application's own labels among them, before the device (each
    // frees itself through it).
    ReleaseGame();
    CloseSoundBuffers();  // through the backend in use, and the refused files are forgotten
    if (closeAudio) closeAudio();
    for (TextObject* t : {&labels.pause1, &labels.pause2, &labels.levelName, &labels.whirlpoolHint, &labels.score, &labels.clock,
                          &labels.quota, &startup.bar.label})
        FreeText(*t);
    startup = StartupScreen{};
    ReleaseResources();  // the drawing modules forget what they looked up in the caches
    SetResourceDevice(nullptr);
    // The device's hooks reach into this object.
    renderDevice.readSettings = nullptr;
    renderDevice.restoreSettings = nullptr;
    renderDevice.afterReset = nullptr;
    renderDevice.deviceObjects.clear();
    CApplication::Shutdown();
}

int CDemoApp::ResetFailures() const { return renderDevice.resetFailures; }

}  // namespace bw
