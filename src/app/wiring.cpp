// The wiring of the modules: the GUI's, the map's and the level loading's hooks connected to each
// other and to the application, and their release at the end of a run. Every hook holds the game
// it was connected for.
#include <cstdio>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/frame_parts.h"
#include "app/game.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "features/bonus.h"
#include "features/crusher.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/floating_text_drawing.h"
#include "features/hud.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/level_loading.h"
#include "gui/gui_description.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "render/camera.h"
#include "render/loading_screen.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

Texture* CausticsTexture(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "noise%d%d.dds", frame / 10, frame % 10);
    return GetTexture(name);
}

// A level's loading screen over the scene on screen (none before the first scene is built): the
// bar is made on first use and shows progress.
void ShowLevelLoading(Game& g, int progress) {
    FrameState& s = g.frameState;
    if (!g.renderDevice.device || !g.gameFlow.currentScene) return;
    if (!s.levelLoadingBarMade) s.levelLoadingBarMade = CreateProgressBar(s.levelLoadingBar, {0, 200, -200});
    s.levelLoadingBar.progress = progress;
    DrawLoadingScreen(*g.renderDevice.device, s.levelLoadingBar, g.levelLoadingDisplay.level);
}

void DollyCamera(Game& g, float d) {
    Camera& c = g.camera;
    const Vec3 toward = Normalize(c.target - c.eye);
    c.eye = c.eye - toward * d;
    c.homeEye = c.eye;
    if (g.renderDevice.device) ApplyView(g.renderDevice.device.get(), c.eye, c.target, c.up, &c.view);
}

void ConnectMap(Game& g) {
    WorldMapHooks& m = g.worldMap.hooks;
    // The map sets each label's world transform itself.
    m.drawText = [](const TextObject& object, Device& device) { DrawText(device, object, 0, 0, 0, false, true); };
    m.setCamera = [&g](const Vec3& eye, const Vec3& target) { SetCamera(g, eye, target); };
    m.dollyCamera = [&g](float d) { DollyCamera(g, d); };
    m.showWindow = [&g] {
        SetWindowView(g, g.guiWindow.frontEnd);
        ShowWindow(GuiOf(g));
    };
    m.selectWindow = [&g](std::string_view name) { SelectForm(g.gui, name); };
    m.frontEndMode = [&g] { return g.guiWindow.frontEnd; };
    m.levelCompleted = [&g] { return g.frameState.levelCompleted; };
    m.causticsTexture = CausticsTexture;
}

// The developer keys act on the level in play; only the unlocking is for the map as well. The
// win key pressed elsewhere would be kept and win the next level the moment it starts.
constexpr int kDeveloperUnlock = 60;  // beyond the last waypoint: every one is open

void ConnectDeveloperKeys(Game& g, DeveloperKeyActions& keys) {
    const auto inPlay = [&g](std::function<void(Game&)> action) {
        return [&g, action] {
            if (g.gameFlow.state == GameState::Playing) action(g);
        };
    };
    if (!keys.aim) keys.aim = inPlay([](Game& game) { game.bonusState.aimTime = 15; });
    if (!keys.bomb) keys.bomb = inPlay([](Game& game) { ArmBomb(game.shooter); });
    if (!keys.slow) keys.slow = inPlay([](Game& game) { game.bonusState.slowTime = 5; });
    if (!keys.stop) keys.stop = inPlay([](Game& game) { game.bonusState.stopTime = game.bonusState.stopTick = 5; });
    if (!keys.joker) keys.joker = inPlay([](Game& game) { GiveJoker(game.shooter); });
    if (!keys.whirlpool) keys.whirlpool = inPlay([](Game& game) {
        game.bonusState.whirlpoolShots = 0;
        AddWhirlpoolShots(game.shooter, game.bonusState, 3);
    });
    if (!keys.winLevel) keys.winLevel = inPlay([](Game& game) { game.frameState.developerWin = true; });
    if (!keys.unlockAll) keys.unlockAll = [&g] { g.worldMap.maxReached = kDeveloperUnlock; };
}

}  // namespace

void ReleaseGame(Game& g) {
    CloseMusic();
    ResetEffects();
    ResetFrameState(g);
    DestroyWorldMap(g.worldMap);
    g.worldMap.hooks = {};
    DestroyLightRays(g.sceneLightRays);
    ClearBallField(g.ballField, g.effects);
    g.ballField.shadowBuffer.reset();
    ClearBonusTokens(g.bonusTokens);
    ClearFishList(g.levelFish.list);  // their models are the cache's
    g.levelPropsState = LevelPropsState{};  // the shadow pass's target goes with the device
    ResetEmitterState(g.emitterState);
    g.crushers = {};
    ResetGui(g.gui);
    g.guiWindow = GuiWindow{};
    g.guiPointer = GuiPointer{};
    g.menuOptions = MenuOptions{};
    g.guiHooks = GuiHooks{};
    g.levelLoadingDisplay.draw = nullptr;
    g.emitterState.device = nullptr;
    ClearFloatingTexts(g.playfieldTexts);
    ResetHud(g.hud);
    g.levelLoadingHooks = {};
}

void ResetFrameState(Game& g) {
    StopForgetting(&g.frameState.menuLogo);
    ReleaseFloatingTextObjects(g.frameState.floatingTextObjects);
    g.frameState = FrameState{};
    g.gameFlow.currentScene = g.gameFlow.incomingScene = nullptr;
}

void ConnectModules(CDemoApp& app) {
    Game& game = app.game();
    CDemoApp* a = &app;
    Game* g = &game;
    GuiHooks& hooks = game.guiHooks;
    hooks.player = &app.player;
    hooks.score = &game.scoring.score;
    hooks.timeBonus = &game.frameState.timeBonus;
    hooks.fishBonus = &game.levelFish.bonus;
    hooks.skillBonus = &game.frameState.tallySkillBonus;
    hooks.setCursorPosition = [a](int x, int y) {
        if (a->window()) a->window()->SetCursorPosition(x, y);
    };
    hooks.openMapView = [g] { OpenMap(g->worldMap, g->gameFlow); };
    hooks.startMap = [g](int level) { StartMapAt(g->worldMap, level); };
    hooks.mapHover = [g](const Model& picker, const Mat4& world) { MapHover(g->worldMap, picker, world, g->camera.view); };
    hooks.mapClick = [g](const Model& picker, const Mat4& world) {
        return MapClick(g->worldMap, g->gameFlow, picker, world, g->camera.view);
    };
    hooks.levelCompleted = [g] { return g->frameState.levelCompleted; };
    hooks.markLevelCompleted = [g] { g->frameState.levelCompleted = true; };
    hooks.saveProgress = [a] { SaveProgress(a->game(), a->player); };
    hooks.profileLoaded = [a] { TakeProfileScore(a->game(), a->player); };
    hooks.raiseLevelLost = [g] { g->ballField.levelLost = true; };
    hooks.rememberAppliedMode = [g](int w, int ht, bool full) {
        g->renderDevice.appliedWidth = w;
        g->renderDevice.appliedHeight = ht;
        g->renderDevice.appliedFullscreen = full;
    };
    // The mode is read from the settings when the next frame applies it: the options store the
    // new mode only after raising the request.
    hooks.requestModeChange = [g] { g->renderDevice.modeChangeRequested = true; };
    hooks.resolutionFits = [a](int w, int ht) { return !a->window() || ResolutionFitsScreen(w, ht, *a->window()); };
    // The ways to play: what is made from them is remade only when they change.
    hooks.optionsApplied = [g](const PlayerOptions& o) {
        g->ballMaterialState.symbols = o.symbols;
        g->worldMap.tutorialSymbols = o.symbols;
    };
    hooks.optionsApplied(app.player.options);
    hooks.desktopSize = [a](int& w, int& h) {
        if (!a->window()) return false;
        a->window()->ScreenSize(w, h);
        return w > 0 && h > 0;
    };
    hooks.postQuit = [a](int code) {
        if (a->window()) a->window()->PostQuit(code);
    };
    hooks.minimise = [a] {
        a->game().gameFlow.gamePaused = true;
        a->active = false;
        if (a->window()) a->window()->Minimise();
    };

    ConnectMap(game);
    if (!app.guiKey) app.guiKey = [g](std::uint32_t key) { GuiKey(GuiOf(*g), key); };
    ConnectDeveloperKeys(game, app.developerKeys);
    game.levelLoadingDisplay.draw = [g](int progress) { ShowLevelLoading(*g, progress); };
    game.levelLoadingHooks.setUpProps = [g](LevelScene& scene) { SetUpLevelProps(scene, g->levelPropsState); };
    game.levelLoadingHooks.createFish = [g](const FishEntry& entry, int env) {
        if (entry.inBubble) return;  // those ride in bubbles on the trains' balls
        for (int i = 0; i < entry.count; ++i)
            CreateFish(g->levelFish.list, entry.model, entry.texture, {99999, 0, 0}, entry.bounds, entry.scale1, entry.scale2, env,
                       g->random);
    };
    game.emitterState.device = game.renderDevice.device.get();
}

}  // namespace bw
