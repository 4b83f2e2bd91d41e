// The wiring of the modules: the GUI's, the map's and the level loading's hooks connected to each
// other and to the application, and their release at the end of a run.
#include "app/frame.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/demo_app.h"
#include "app/frame_parts.h"
#include "app/game.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/crusher.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/fish_drawing.h"
#include "features/floating_text.h"
#include "features/hud.h"
#include "features/level_names.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/results.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "game/score.h"
#include "features/shadow_pass.h"
#include "game/shooter.h"
#include "features/shooter_drawing.h"
#include "game/shot.h"
#include "game/track.h"
#include "gui/gui_description.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/rand.h"
#include "render/camera.h"
#include "render/loading_screen.h"
#include "render/text_drawing.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {

namespace {

Texture* CausticsTexture(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "noise%d%d.dds", frame / 10, frame % 10);
    return GetTexture(name);
}
void DrawLevelLoading(int progress) {
    ProgressBar& bar = frameState.levelLoadingBar;
    if (!renderDevice.device || !gameFlow.currentScene) return;
    if (!frameState.levelLoadingBarMade) frameState.levelLoadingBarMade = CreateProgressBar(bar, {0, 200, -200});
    bar.progress = progress;
    DrawLoadingScreen(*renderDevice.device, bar, levelLoadingDisplay.level);
}

void MapShowWindow() {
    SetWindowView(guiWindow.frontEnd);
    ShowWindow(GuiOf(TransitionalGame()));
}
void MapSelectWindow(std::string_view name) { SelectForm(gui, name); }
bool FrontEnd() { return guiWindow.frontEnd; }
bool LevelCompleted() { return frameState.levelCompleted; }
void MapDollyCamera(float d) {
    Camera& c = camera;
    const Vec3 toward = Normalize(c.target - c.eye);
    c.eye = c.eye - toward * d;
    c.homeEye = c.eye;
    if (renderDevice.device) ApplyView(renderDevice.device.get(), c.eye, c.target, c.up, &c.view);
}

// The map sets each label's world transform itself.
void MapDrawText(const TextObject& object, Device& device) { DrawText(device, object, 0, 0, 0, false, true); }

// The developer keys act on the level in play; only the unlocking is for the map as well. The
// win key pressed elsewhere would be kept and win the next level the moment it starts.
constexpr int kDeveloperUnlock = 60;  // beyond the last waypoint: every one is open

void ConnectDeveloperKeys(DeveloperKeyActions& keys) {
    const auto inPlay = [](void (*action)()) {
        return [action] {
            if (gameFlow.state == GameState::Playing) action();
        };
    };
    if (!keys.aim) keys.aim = inPlay([] { bonusState.aimTime = 15; });
    if (!keys.bomb) keys.bomb = inPlay(ArmBomb);
    if (!keys.slow) keys.slow = inPlay([] { bonusState.slowTime = 5; });
    if (!keys.stop) keys.stop = inPlay([] { bonusState.stopTime = bonusState.stopTick = 5; });
    if (!keys.joker) keys.joker = inPlay(GiveJoker);
    if (!keys.whirlpool) keys.whirlpool = inPlay([] {
        bonusState.whirlpoolShots = 0;
        AddWhirlpoolShots(3);
    });
    if (!keys.winLevel) keys.winLevel = inPlay([] { frameState.developerWin = true; });
    if (!keys.unlockAll) keys.unlockAll = [] { worldMap.maxReached = kDeveloperUnlock; };
}

}  // namespace

void ReleaseGame() {
    CloseMusic();
    ResetEffects();
    ResetFrameState();
    DestroyWorldMap();
    worldMap.hooks = {};
    DestroyLightRays(sceneLightRays);
    ClearBallField(ballField);
    ballField.shadowBuffer.reset();
    ClearBonusTokens();
    ClearFishList(levelFish);  // their models are the cache's
    levelPropsState = LevelPropsState{};  // the shadow pass's target goes with the device
    ResetEmitterState();
    ResetCrushers();
    ResetGui(gui);
    guiWindow = GuiWindow{};
    guiPointer = GuiPointer{};
    menuOptions = MenuOptions{};
    guiHooks = GuiHooks{};
    levelLoadingDisplay.draw = nullptr;
    SetEmitterDevice(nullptr);
    ClearFloatingTexts(playfieldTexts);
    ReleaseFloatingTextObjects(floatingTextObjects);
    ResetHud(hud);
    levelLoadingHooks = {};
    frameApp = nullptr;
}

void ResetFrameState() {
    frameState = FrameState{};
    gameFlow.currentScene = gameFlow.incomingScene = nullptr;
}

void ConnectModules(CDemoApp& app) {
    frameApp = &app;
    GuiHooks& g = guiHooks;
    g.player = &app.player;
    g.score = &score;
    g.timeBonus = &frameState.timeBonus;
    g.fishBonus = &fishBonus;
    g.skillBonus = &frameState.tallySkillBonus;
    CDemoApp* a = &app;
    g.setCursorPosition = [a](int x, int y) {
        if (a->window()) a->window()->SetCursorPosition(x, y);
    };
    g.openMapView = [] { OpenMap(); };
    g.startMap = [](int level) { StartMapAt(worldMap, level); };
    g.mapHover = [a](const Model& picker, const Mat4& world) { MapHover(picker, world, camera.view); };
    g.mapClick = [a](const Model& picker, const Mat4& world) { return MapClick(picker, world, camera.view); };
    g.levelCompleted = [] { return frameState.levelCompleted; };
    g.markLevelCompleted = [] { frameState.levelCompleted = true; };
    g.saveProgress = [a] { SaveProgress(a->player); };
    g.raiseLevelLost = [] { levelLost = true; };
    g.rememberAppliedMode = [](int w, int h, bool full) {
        renderDevice.appliedWidth = w;
        renderDevice.appliedHeight = h;
        renderDevice.appliedFullscreen = full;
    };
    // The mode is read from the settings when the next frame applies it: the options store the
    // new mode only after raising the request.
    g.requestModeChange = [] { renderDevice.modeChangeRequested = true; };
    g.resolutionFits = [a](int w, int h) { return !a->window() || ResolutionFitsScreen(w, h, *a->window()); };
    // The ways to play: what is made from them is remade only when they change.
    g.optionsApplied = [](const PlayerOptions& o) {
        ballMaterialState.symbols = o.symbols;
        worldMap.tutorialSymbols = o.symbols;
    };
    g.optionsApplied(app.player.options);
    g.desktopSize = [a](int& w, int& h) {
        if (!a->window()) return false;
        a->window()->ScreenSize(w, h);
        return w > 0 && h > 0;
    };
    g.postQuit = [a](int code) {
        if (a->window()) a->window()->PostQuit(code);
    };
    g.minimise = [a] {
        gameFlow.gamePaused = true;
        a->active = false;
        if (a->window()) a->window()->Minimise();
    };

    WorldMapHooks& m = worldMap.hooks;
    m.drawText = MapDrawText;
    m.setCamera = SetCamera;
    m.dollyCamera = MapDollyCamera;
    m.showWindow = MapShowWindow;
    m.selectWindow = MapSelectWindow;
    m.frontEndMode = FrontEnd;
    m.levelCompleted = LevelCompleted;
    m.causticsTexture = CausticsTexture;

    if (!app.guiKey) app.guiKey = [](std::uint32_t key) { GuiKey(GuiOf(TransitionalGame()), key); };
    ConnectDeveloperKeys(app.developerKeys);
    levelLoadingDisplay.draw = DrawLevelLoading;
    levelLoadingHooks.setUpProps = [](LevelScene& scene) { SetUpLevelProps(scene, levelPropsState); };
    levelLoadingHooks.createFish = [](const FishEntry& entry, int env) {
        if (entry.inBubble) return;  // those ride in bubbles on the trains' balls
        for (int i = 0; i < entry.count; ++i)
            CreateFish(levelFish, entry.model, entry.texture, {99999, 0, 0}, entry.bounds, entry.scale1, entry.scale2, env);
    };
    SetEmitterDevice(renderDevice.device.get());
}

}  // namespace bw
