#include "app/frame.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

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
#include "features/floating_text_drawing.h"
#include "features/hud.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/shadow_pass.h"
#include "features/shooter_drawing.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/shooter.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "gui/pointer.h"
#include "input/gamepad.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "render/camera.h"
#include "render/draw_states.h"
#include "render/loading_screen.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {

void SetCamera(Game& g, const Vec3& eye, const Vec3& target) {
    Camera& c = g.camera;
    c.eye = c.homeEye = eye;
    c.target = c.homeTarget = target;
    c.up = {0, 1, 0};
    if (g.renderDevice.device) ApplyView(g.renderDevice.device.get(), c.eye, c.target, c.up, &c.view);
}

void ResetBallMaterial(Game& g) {
    if (g.renderDevice.device)
        SetBallMaterial(g.ballMaterialState, g.gameFlow, *g.renderDevice.device, BallMaterialCode::Neutral, 1, 0);
}

// "%d%d:%d%d" of a count of seconds: tens of minutes, minutes, tens of seconds, seconds.
void FormatClock(char* out, std::size_t size, std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    // 754 seconds give 12 minutes and 34 seconds, shown as 12:34. Minutes wrap at 100, so the text
    // keeps its five characters and 6000 seconds read 00:00.
    const int minutes = seconds / 60 % 100, rest = seconds % 60;
    std::snprintf(out, size, "%d%d:%d%d", minutes / 10, minutes % 10, rest / 10, rest % 10);
}

namespace {

// The distance between two levels during a slide: the incoming one is drawn this far to the right
// of the current one, and the slide ends once the offset has reached minus this width.
constexpr float kSlideWidth = 1626;

// ---- the frame's pieces ----------------------------------------------------------------------

void EaseFadeAndBrightness(GameFlow& f, float dt) {
    if (f.levelStarting) {
        if (f.sceneFade > 0) {
            f.sceneFade -= dt;
            f.ballBrightness -= 0.6f * dt;
            f.ballBrightnessTarget = f.ballBrightness;
        }
    } else if (f.sceneFade < 1) {
        f.sceneFade += 0.5f * dt;
        f.ballBrightness += 0.25f * dt;
        f.ballBrightnessTarget = f.ballBrightness;
    }
    if (f.sceneFade > 1) {
        f.sceneFade = f.ballBrightness = f.ballBrightnessTarget = 1;
    } else if (f.sceneFade < 0) {
        f.sceneFade = 0;
        f.ballBrightness = f.ballBrightnessTarget = 0.4f;
    }
    if (std::fabs(f.ballBrightnessTarget - f.ballBrightness) > 0.01f)
        f.ballBrightness += (f.ballBrightnessTarget > f.ballBrightness ? 0.3f : -0.3f) * dt;
}

// The clock shows the time of the level on screen: a level just loaded (its time set back to 0)
// shows 00:00 through its intro, not the time of the level before.
void ShowLevelClock(CDemoApp& app) {
    Game& g = app.game();
    TextObject& clock = app.labels.clock;
    const std::int32_t seconds = static_cast<std::int32_t>(std::floor(g.gameFlow.levelTime));
    if (seconds == g.frameState.shownClockSeconds && !clock.text.empty()) return;
    g.gameFlow.levelSeconds = g.frameState.shownClockSeconds = seconds;
    char text[16];
    FormatClock(text, sizeof text, seconds);
    SetText(clock, text, 0.26f, false, 0xFFD1591F);
}

void ShowLevelQuota(CDemoApp& app) {
    FrameState& s = app.game().frameState;
    const LevelProgress& progress = app.game().scoring.levelProgress;
    if (std::strcmp(s.shownQuota, progress.label) == 0) return;
    std::snprintf(s.shownQuota, sizeof s.shownQuota, "%s", progress.label);
    SetText(app.labels.quota, s.shownQuota, -0.01f, false, app.labels.quota.colour);
}

void UpdateHudValues(CDemoApp& app) {
    Game& g = app.game();
    const std::int32_t score = g.scoring.score;
    if (!g.gameFlow.gamePaused) g.gameFlow.levelTime += g.gameFlow.frameDt;
    if (score != g.frameState.lastShownScore && !g.scoring.levelProgress.complete) {
        g.frameState.lastShownScore = score;
        char text[16];
        std::snprintf(text, sizeof text, "%08d", score);
        SetText(app.labels.score, text, -0.01f, false, app.labels.score.colour);
        UpdateRank(g.hud, g.rankIndex, score, false);
    }
}

void UpdateCamera(Game& g, float dt) {
    Camera& c = g.camera;
    GameFlow& f = g.gameFlow;
    if (f.state == GameState::WorldMap && !g.worldMap.covering) {
        c.eye = kLevelEye;
        c.target = kLevelTarget;
    }
    if (f.state != f.previousState) {
        SetHomeForState(g, f.state, g.guiWindow.frontEnd);
        f.previousState = f.state;
    }
    Update(c, g.random, dt);
    UpdateShooter(g, g.effects, dt);
    if (f.state == GameState::Playing) {
        const float a = PlayCameraX(g.shooter);
        c.homeEye = PlayEye(a);
        c.homeTarget = PlayTarget(a);
    }
    if (g.renderDevice.device) Apply(c, *g.renderDevice.device);
}

void LevelSlideStep(Game& g, float dt) {
    GameFlow& f = g.gameFlow;
    if (!g.guiWindow.active) f.slideOffset -= 400 * dt;
    if (f.slideOffset <= -kSlideWidth) {
        g.frameState.current = std::move(g.frameState.incoming);
        f.currentScene = g.frameState.current.get();
        f.incomingScene = nullptr;
        f.slideOffset = 0;
        KeepFishForLevel(g.levelFish, g.levelParams.Env, g.random);
        ResetShooter(g.shooter, g.effects);
        f.autoResumeTimer = 8;
        f.state = GameState::LevelIntro;
        ClearWhirlpool(g.shooter, g.bonusState, g.emitterState);
        f.gamePaused = true;
        f.autoResumeArmed = true;
    }
}

// A level scene moves (its props, hazards and caustics), then is drawn where it stands.
void UpdateAndDrawScene(Game& g, LevelScene& scene, Device& device, float dt) {
    UpdateLevelScene(scene, dt, g.gameFlow, g.levelPropsState, g.crushers, g.emitterState.gameList, g.random);
    DrawLevelScene(scene, device, g.gameFlow, g.levelPropsState, g.crushers);
}

// Fish swim; a fish freed from its bubble that reaches the surface is saved.
void UpdateLevelFish(Game& g, float dt) {
    for (Fish* fish : g.levelFish.list) {
        if (!UpdateFish(*fish, dt, &g.emitterState, g.random)) continue;
        g.levelFish.bonus += 1500;
        g.levelFish.saved += 1;
    }
}

}  // namespace

ShadowCasters GameShadowCasters(Game& g, const FishView& fishView) {
    ShadowCasters casters;
    casters.field = &g.ballField;
    casters.fishView = &fishView;
    casters.fish = &g.levelFish.list;
    casters.tokens = &g.bonusTokens;
    casters.tokenDrawing = &g.bonusDrawing;
    casters.shooterState = &g.shooter;
    casters.shooterDrawing = &g.shooterDrawing;
    casters.bonuses = &g.bonusState;
    casters.sceneOffset = g.gameFlow.sceneOffsetMatrix;
    return casters;
}

namespace {

void RenderShadows(Game& g, Device& device, const FishView& fishView) {
    GameFlow& f = g.gameFlow;
    LevelScene* shadowed = f.slideOffset > -650 ? f.currentScene : f.incomingScene;
    if (!shadowed) return;
    ShadowCasters casters = GameShadowCasters(g, fishView);
    casters.shooter = f.state == GameState::Playing || f.state == GameState::LevelSlide;
    casters.playing = f.state == GameState::Playing;
    casters.slideOffset = f.slideOffset;
    casters.celebrating = f.finalLevelFrame > 0;
    const RenderDeviceState& r = g.renderDevice;
    const ShadowTarget target{r.renderTarget.get(), r.stillShadowTarget.get(), r.targetsMade};
    ShadowPass(device, *shadowed, g.levelPropsState, target, casters);
}

// The panel is placed at the view of this frame (the pointer tests its buttons there), the
// depth under its strip is given back when it was masked, it is drawn, and its blinking ends on
// time.
void PlaceAndDrawHud(CDemoApp& app, Device& device, bool masked) {
    Game& g = app.game();
    const std::uint32_t tick = GetTickCount();
    g.guiPointer.interfaceMatrix = HudPanelMatrix(g.hud, device.GetTransform(TransformState::View),
                                                  device.GetTransform(TransformState::Projection), g.gameFlow.transitionTimer);
    HudButtons buttons;
    for (std::size_t i = 0; i < buttons.models.size(); ++i) {
        buttons.models[i] = g.guiPointer.interfaceModels[i];
        buttons.hover[i] = g.guiPointer.interfaceHover[i];
    }
    GameLabels& l = app.labels;
    device.SetTransform(TransformState::World, Mat4::Identity());
    if (masked) UnmaskHudCover(device, g.hud, g.gameFlow.transitionTimer);
    DrawHud(device, g.hud, g.scoring.levelProgress, g.gameFlow.transitionTimer, HudLabels{&l.quota, &l.score, &l.clock}, buttons,
            tick);
    if (g.hud.uiModel && g.hud.quotaBar) EndHudBlinking(g.hud, g.scoring.levelProgress, tick);
}

// Where the middle of the view crosses depth z: the pause texts stand there, so they stay on
// screen as the camera follows the shooter.
float ViewMiddleX(const Camera& c, float z) {
    const float run = c.target.z - c.eye.z;
    return run != 0 ? c.eye.x + (c.target.x - c.eye.x) * (z - c.eye.z) / run : c.eye.x;
}

// The pause texts pulse, but never fade below readable.
void PulsePauseTexts(GameLabels& l) {
    const float phase = static_cast<float>(GetTickCount() % 2000) / 2000.0f;
    const int alpha = static_cast<int>(std::floor(150 + 105 * (0.5 + 0.5 * std::sin(1.5 * kPi * phase))));
    const Color colour = (static_cast<Color>(alpha) << 24) | 0x00FFFFFF;
    for (TextObject* t : {&l.pause1, &l.pause2, &l.levelName})
        if (t->colour != colour) SetText(*t, nullptr, -1, false, colour);
}

// The shadow keeps them apart from the sand.
void DrawPauseTexts(Device& device, const GameLabels& l, const Camera& view) {
    for (const TextObject* t : {&l.pause1, &l.pause2, &l.levelName})
        DrawTextShadowed(device, *t, ViewMiddleX(view, t->z), 0, 0, false);
}

// The in-game menu's backdrop, looked up on first use (and again after the caches let it go).
const Model* MenuLogo(Game& g) {
    const Model*& logo = g.frameState.menuLogo;
    if (!logo) {
        ForgetOnRelease(&logo, [&logo] { logo = nullptr; });
        logo = GetModel("Models\\Common\\LogoDG");
    }
    return logo;
}

void DrawMenuOverlay(Device& device, const Game& g, const Model* logo) {
    if (g.gameFlow.menuOverlayAlpha <= 0 || g.guiWindow.frontEnd || !logo) return;
    Mat4 inverse;
    if (!MatrixInverse(g.camera.view, &inverse)) return;
    inverse.m[3][1] += 1;
    device.Apply(kBlended.ZTest(false));
    Material m{};
    m.diffuse = m.ambient = {0.1f, 0.25f, 0.5f, g.gameFlow.menuOverlayAlpha};
    device.SetMaterial(m);
    device.SetTexture(0, nullptr);
    DrawModel(device, inverse, logo, 0);
    device.Apply(kOpaque.ZTest(true));
}

// The veil rises while a window is open over a level and fades away otherwise.
void FadeMenuOverlay(Game& g, float dt) {
    float& alpha = g.gameFlow.menuOverlayAlpha;
    if (!g.guiWindow.active || g.guiWindow.frontEnd) {
        if (alpha > 0) alpha -= 0.25f * dt;
    } else if (alpha < 0.4f) {
        alpha += 0.25f * dt;
    }
}

// What the controller's buttons ask beside the clicks: Back is Escape; Start pauses a level and
// opens the in-game menu, or closes that menu again; a controller pulled out during a level
// pauses it; the face and shoulder buttons type a name. key is the GUI's key handler.
void ApplyPadCommands(const PadCommands& c, const Gui& g, const GuiWindow& window, GameFlow& flow,
                      const std::function<void(std::uint32_t)>& key) {
    const bool inLevel = flow.state == GameState::Playing || flow.state == GameState::LevelIntro;
    if (c.pulledOut && inLevel) flow.gamePaused = true;
    if (!key) return;
    if (c.escape) key(VirtualKey::Escape);
    if (c.menu) {
        const Form* form = CurrentForm(g);
        if (flow.state == GameState::Playing && !window.active) {
            flow.gamePaused = true;
            key(VirtualKey::Escape);
        } else if (window.active && form && EqualsIgnoreCase(form->name, "IngameMenu")) {
            key(VirtualKey::Escape);
        }
    }
    if (window.active) {
        if (c.letterStep != 0) StepLetterKeys(g, c.letterStep, key);
        if (c.addLetter) AddLetterKeys(g, key);
        if (c.eraseLetter) EraseLetterKeys(g, key);
    }
}

}  // namespace

// ---- public ----------------------------------------------------------------------------------

void SetHomeForState(Game& g, GameState state, bool frontEnd) {
    const bool menu = state == GameState::Window && frontEnd;
    g.camera.homeEye = menu ? kMenuEye : kLevelEye;
    g.camera.homeTarget = menu ? kMenuTarget : kLevelTarget;
}

void SetWindowView(Game& g, bool frontEnd) {
    if (frontEnd) SetCamera(g, kMenuEye, kMenuTarget);
    else SetCamera(g, kLevelEye, kLevelTarget);
}

void FollowShooterEmitters(Game& g, GameState state) {
    const bool playing = state == GameState::Playing;
    SetEmitterActive(g.emitterState, g.shooter.engineLeft, playing);
    SetEmitterActive(g.emitterState, g.shooter.engineRight, playing);
}

int GameFrame(CDemoApp& app) {
    Game& g = app.game();
    GameFlow& f = g.gameFlow;
    Window& window = *app.window();
    if (!g.renderDevice.device) return kFailed;

    // The first frame's step is measured from its own start; no texture stays bound from before.
    if (app.firstFrame) {
        app.previousTick = GetTickCount();
        app.firstFrame = false;
    }
    g.renderDevice.device->SetTexture(0, nullptr);
    g.renderDevice.device->SetTexture(1, nullptr);

    // Keep the device usable: a frame that ends here changes nothing of the game.
    switch (DeviceUpkeep(g.renderDevice, window, &app.previousTick)) {
        case Upkeep::EndFrame: return 0;
        case Upkeep::EndFrameFailed: return kFailed;
        case Upkeep::Continue: break;
    }
    Device& device = *g.renderDevice.device;

    // Measure the step, then let the level music follow the slow and stop bonuses.
    const float dt = f.frameDt = app.MeasureFrameStep();
    MusicInputs music{g.guiWindow.active, g.guiWindow.frontEnd, g.bonusState.slowTime, g.bonusState.stopTime,
                      app.player.options.musicVol};
    UpdateLevelMusic(music);

    // The block of the current state: a level starting, sliding in, its intro, play.
    RunStateBlocks(app);
    // The main menu gives way to the map without leaving; once a level takes over it is gone,
    // or pausing, the developer keys and the level slide would wait for it.
    if (f.state != GameState::Window && f.state != GameState::WorldMap && g.guiWindow.active) {
        g.guiWindow.active = false;
        g.guiWindow.phase = WindowPhase::AtRest;
    }

    // The menu music in the front end, the level's elsewhere; finished one-shot sounds go.
    music.windowOpen = g.guiWindow.active;
    music.frontEnd = g.guiWindow.frontEnd;
    UpdateMusicStreams(music);
    ReleaseFinishedSounds();

    // Read the mouse, the keyboard and the controller, whose stick moves the system's cursor so
    // that the pointer, the aim and the cursor stay one; its buttons stand for keys.
    g.input.gamepadEnabled = app.player.options.gamepad;
    PollInput(g.input, static_cast<float>(GetTickCount()) / 1000.0f);
    int mouseX = 0, mouseY = 0;
    window.CursorPosition(mouseX, mouseY);
    if (PadPointerStep(g.input, dt, static_cast<int>(g.renderDevice.params.width), static_cast<int>(g.renderDevice.params.height),
                       mouseX, mouseY))
        window.SetCursorPosition(mouseX, mouseY);
    ApplyPadCommands(PadCommandsOf(g.input), g.gui, g.guiWindow, g.gameFlow, app.guiKey);

    // The ray through the cursor (before the GUI, which tests its stick along it).
    const Ray pick = PickRay(device, static_cast<float>(mouseX), static_cast<float>(mouseY));
    const Vec3 direction = Normalize(pick.direction);
    const PointerRay pointer{g.camera.eye, direction};

    // The GUI takes the pointer first; a click it uses is not a shot.
    g.frameState.clickTaken = false;
    GuiPointerMove(GuiOf(g), pointer);
    if (LeftClick(g.input, 0.2f)) g.frameState.clickTaken = GuiClick(GuiOf(g), pointer);

    // Aim, fire and swap while playing.
    if (f.state == GameState::Playing && !g.frameState.clickTaken) {
        AimShooter(g, g.effects, pick.origin, direction);
        ScareFish(g.levelFish.list, pick.origin, direction, g.random);
        MaintainColours(g);
        if (!f.gamePaused && LeftClick(g.input, 0.4f)) FireShot(g, g.effects);
        if (!f.gamePaused && !g.shooter.bombArmed && RightClick(g.input, 0.3f)) SwapColours(g, g.effects);
    }

    // A click, or the end of the wait after a level starts, ends the pause.
    if ((f.gamePaused && f.state == GameState::Playing && !g.frameState.clickTaken &&
         (LeftClick(g.input, 0) || RightClick(g.input, 0))) ||
        (f.autoResumeArmed && f.autoResumeTimer < 0)) {
        f.gamePaused = false;
        f.autoResumeArmed = false;
    }
    f.autoResumeTimer -= dt;

    // The scene fades in as a level starts; the balls brighten toward their target.
    EaseFadeAndBrightness(f, dt);

    // The shadow texture, at most every 10 ms.
    const FishView fishView{f.state == GameState::Playing && !f.gamePaused, f.state == GameState::LevelSlide};
    if (GetTickCount() - g.frameState.shadowTick > 10) {
        RenderShadows(g, device, fishView);
        g.frameState.shadowTick = GetTickCount();
    }

    // Begin the scene. The colour is cleared too: the map view looks past the edge of the map,
    // where nothing is drawn.
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    device.BeginScene();
    device.SetVertexFormat(Fvf::Model);
    device.SetTransform(TransformState::World, Mat4::Identity());
    ResetBallMaterial(g);

    // The clock and the score of the level in play.
    if (f.state == GameState::Playing) UpdateHudValues(app);

    // The camera springs home and follows the aim; the shooter moves.
    UpdateCamera(g, dt);

    // Over a level, the panel's opaque strip hides what lies under it: nothing is shaded there
    // until the panel.
    const bool hudCovers = f.state == GameState::LevelIntro || f.state == GameState::Playing || f.state == GameState::WindowPending;
    if (hudCovers) MaskHudCover(device, g.hud, f.transitionTimer);

    // A new level's scene slides in beside the old one.
    if (f.state == GameState::LevelSlide && f.incomingScene) {
        LevelSlideStep(g, dt);
        if (f.incomingScene) {
            f.sceneOffsetMatrix = MatrixTranslation(f.slideOffset + kSlideWidth, 0, 0);
            UpdateAndDrawScene(g, *f.incomingScene, device, dt);
        }
        ResetBallMaterial(g);
    }
    f.sceneOffsetMatrix = MatrixTranslation(f.slideOffset, 0, 0);
    const bool mapCovers = g.worldMap.covering;
    const bool mapHidesLevel = f.state == GameState::WorldMap && mapCovers;

    // Bonus tokens fall and the crushers work, unless the map hides the level.
    if (!mapHidesLevel) {
        UpdateBonuses(g.effects.scene(), dt);
        UpdateCrusher(g.crushers.one, g.emitterState.gameList, dt);
        UpdateCrusher(g.crushers.two, g.emitterState.gameList, dt);
    }

    // The final level's defeated boss.
    if (f.finalLevelFrame > 0 && f.finalLevelFrame < 62 && f.finalLevelModel) {
        f.finalLevelFrame += 30 * dt;
        device.SetTexture(0, GetTexture("E6_Icekill.dds"));
        DrawModel(device, Mat4::Identity(), f.finalLevelModel, static_cast<int>(f.finalLevelFrame));
    }

    // The level scene, the fish and the bonus tokens.
    if (!mapCovers && f.currentScene) UpdateAndDrawScene(g, *f.currentScene, device, dt);
    if (!mapHidesLevel) {
        UpdateLevelFish(g, dt);
        DrawFishList(device, g.levelFish.list, fishView);
    }
    if (!g.bonusTokens.Empty()) LoadBonusDrawing(g.bonusDrawing);
    DrawBonuses(device, g.bonusDrawing, g.bonusTokens, g.ballMaterialState, g.gameFlow);

    // The balls move and are drawn only in play and during a slide: a pause, a window or the
    // map hides the trains.
    if ((f.state == GameState::Playing && !f.gamePaused) || f.state == GameState::LevelSlide) {
        UpdateBallField(g, g.effects, dt);
        SettleBallField(g, g.effects, dt);
        DrawBallField(g.ballField, g.ballMaterialState, g.gameFlow, device);
    }

    // Particles, floating texts and light rays.
    FollowShooterEmitters(g, f.state);
    if (!mapCovers) {
        UpdateEmitters(g.emitterState.gameList, dt, g.random);
        DrawEmitters(g.emitterState.gameList, device);
        UpdateFloatingTexts(g.playfieldTexts, dt);
        DrawFloatingTexts(device, g.playfieldTexts, g.frameState.floatingTextObjects);
        UpdateLightRays(g.sceneLightRays, dt);
        DrawLightRays(g.sceneLightRays, device, f.sceneFade);
    }

    // The shooter, and over a level the HUD with its labels and the pause texts.
    const bool inLevel = f.state == GameState::LevelIntro || f.state == GameState::Playing || f.state == GameState::WindowPending;
    if (inLevel || f.state == GameState::LevelSlide) {
        UpdateShooterDrawing(g.shooterDrawing, g.shooter, g.emitterState);
        DrawShooter(device, g.shooterDrawing, g.shooter, g.bonusState, g.rankIndex, g.ballField, g.ballMaterialState, g.gameFlow,
                    f.state == GameState::Playing);
    }
    if (inLevel) {
        ShowLevelQuota(app);
        ShowLevelClock(app);
        UpdateHudBonus(g.hud, g.bonusState, g.shooter.bombArmed);
        PlaceAndDrawHud(app, device, hudCovers);
        if (f.gamePaused) {
            PulsePauseTexts(app.labels);
            DrawPauseTexts(device, app.labels, g.camera);
        }
    }

    // The crushers' flames, and the whirlpool hint while shots are left.
    if (g.crushers.oneShown) DrawCrusherFlames(g.crushers.one, device, f.sceneOffsetMatrix);
    if (g.crushers.twoShown) DrawCrusherFlames(g.crushers.two, device, f.sceneOffsetMatrix);
    if (f.state == GameState::Playing && g.bonusState.whirlpoolShots > 0) {
        const TextObject& hint = app.labels.whirlpoolHint;
        DrawTextShadowed(device, hint, ViewMiddleX(g.camera, hint.z), 0, 0, false);
    }

    // The blue veil over a level while a menu is open on it.
    device.SetTransform(TransformState::World, Mat4::Identity());
    DrawMenuOverlay(device, g, MenuLogo(g));
    FadeMenuOverlay(g, dt);

    // The menus move and are drawn, unless the map covers them.
    const bool menus = f.state == GameState::Window || f.state == GameState::WorldMap;
    if (menus) {
        ResetBallMaterial(g);
        UpdateGuiWindow(GuiOf(g), dt);
        if (!(f.state == GameState::WorldMap && g.worldMap.covering)) {
            PlaceButtons(g.gui, g.guiWindow);
            DrawGui(g.gui, g.guiWindow, device);
        }
    }

    // The world map, its shoals startled by the pointer.
    if (g.worldMap.active) {
        ScareMapFish(g.worldMap, pick.origin, direction, g.random);
        UpdateMap(g.worldMap, g.gameFlow, dt, g.random);
        DrawMap(g.worldMap, device);
    }

    // The 3D cursor of the menus.
    if (f.state == GameState::Window || f.state == GameState::WorldMap) {
        ResetBallMaterial(g);
        AnimateCursor(g.guiPointer, dt);
    }

    device.EndScene();
    device.Present();
    return 0;
}

}  // namespace bw
