#include "app/frame.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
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
#include "features/floating_text_drawing.h"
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
#include "input/gamepad.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "render/camera.h"
#include "render/draw_states.h"
#include "render/loading_screen.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "render/view.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {

CDemoApp* frameApp = nullptr;
FloatingTextObjects floatingTextObjects;

void SetCamera(const Vec3& eye, const Vec3& target) {
    Camera& c = camera;
    c.eye = c.homeEye = eye;
    c.target = c.homeTarget = target;
    c.up = {0, 1, 0};
    if (renderDevice.device) ApplyView(renderDevice.device.get(), c.eye, c.target, c.up, &c.view);
}

void ResetBallMaterial(Device* device) {
    if (device) SetBallMaterial(*device, BallMaterialCode::Neutral, 1, 0);
}

// "%d%d:%d%d" of a count of seconds: tens of minutes, minutes, tens of seconds, seconds.
void FormatClock(char* out, std::size_t size, std::int32_t seconds) {
    if (seconds < 0) seconds = 0;
    const int minutes = seconds / 60 % 100, rest = seconds % 60;
    std::snprintf(out, size, "%d%d:%d%d", minutes / 10, minutes % 10, rest / 10, rest % 10);
}

namespace {

constexpr float kSlideWidth = 1626;

// ---- the frame's pieces ----------------------------------------------------------------------

void EaseFadeAndBrightness(float dt) {
    GameFlow& f = gameFlow;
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
void ShowLevelClock() {
    TextObject& clock = frameApp->labels.clock;
    const std::int32_t seconds = static_cast<std::int32_t>(std::floor(gameFlow.levelTime));
    if (seconds == frameState.shownClockSeconds && !clock.text.empty()) return;
    gameFlow.levelSeconds = frameState.shownClockSeconds = seconds;
    char text[16];
    FormatClock(text, sizeof text, seconds);
    SetText(clock, text, 0.26f, false, 0xFFD1591F);
}

void UpdateHudValues() {
    GameLabels& l = frameApp->labels;
    if (!gameFlow.gamePaused) gameFlow.levelTime += gameFlow.frameDt;
    if (score != frameState.lastShownScore && !levelProgress.complete) {
        frameState.lastShownScore = score;
        char text[16];
        std::snprintf(text, sizeof text, "%08d", score);
        SetText(l.score, text, -0.01f, false, l.score.colour);
        UpdateRank(hud, score, false);
    }
}

void UpdateCamera(float dt) {
    Camera& c = camera;
    if (gameFlow.state == GameState::WorldMap && !worldMap.covering) {
        c.eye = kLevelEye;
        c.target = kLevelTarget;
    }
    if (gameFlow.state != gameFlow.previousState) {
        SetHomeForState(gameFlow.state, guiWindow.frontEnd);
        gameFlow.previousState = gameFlow.state;
    }
    Update(c, dt);
    UpdateShooter(dt);
    if (gameFlow.state == GameState::Playing) {
        const float a = PlayCameraX();
        c.homeEye = PlayEye(a);
        c.homeTarget = PlayTarget(a);
    }
    if (renderDevice.device) Apply(c, *renderDevice.device);
}

void LevelSlideStep(float dt) {
    GameFlow& f = gameFlow;
    if (!guiWindow.active) f.slideOffset -= 400 * dt;
    if (f.slideOffset <= -kSlideWidth) {
        frameState.current = std::move(frameState.incoming);
        f.currentScene = frameState.current.get();
        f.incomingScene = nullptr;
        f.slideOffset = 0;
        KeepFishForLevel(levelParams.Env);
        ResetShooter();
        f.autoResumeTimer = 8;
        f.state = GameState::LevelIntro;
        ClearWhirlpool();
        f.gamePaused = true;
        f.autoResumeArmed = true;
    }
}

// Where the middle of the view crosses depth z: the pause texts stand there, so they stay on
// screen as the camera follows the shooter.
float ViewMiddleX(float z) {
    const Camera& c = camera;
    const float run = c.target.z - c.eye.z;
    return run != 0 ? c.eye.x + (c.target.x - c.eye.x) * (z - c.eye.z) / run : c.eye.x;
}

void DrawPauseTexts(Device& device) {
    // They pulse, but never fade below readable; the shadow keeps them apart from the sand.
    const float phase = static_cast<float>(GetTickCount() % 2000) / 2000.0f;
    const int alpha = static_cast<int>(std::floor(150 + 105 * (0.5 + 0.5 * std::sin(1.5 * kPi * phase))));
    const Color colour = (static_cast<Color>(alpha) << 24) | 0x00FFFFFF;
    GameLabels& l = frameApp->labels;
    for (TextObject* t : {&l.pause1, &l.pause2, &l.levelName}) {
        if (t->colour != colour) SetText(*t, nullptr, -1, false, colour);
        DrawTextShadowed(device, *t, ViewMiddleX(t->z), 0, 0, false);
    }
}

void DrawMenuOverlay(Device& device, const Camera& view, float dt) {
    GameFlow& f = gameFlow;
    const Model*& logo = frameState.menuLogo;
    if (!logo) {
        ForgetOnRelease([] { frameState.menuLogo = nullptr; });
        logo = GetModel("Models\\Common\\LogoDG");
    }
    if (f.menuOverlayAlpha > 0 && !guiWindow.frontEnd && logo) {
        Mat4 inverse;
        if (MatrixInverse(view.view, &inverse)) {
            inverse.m[3][1] += 1;
            device.Apply(kBlended.ZTest(false));
            Material m{};
            m.diffuse = m.ambient = {0.1f, 0.25f, 0.5f, f.menuOverlayAlpha};
            device.SetMaterial(m);
            device.SetTexture(0, nullptr);
            DrawModel(device, inverse, logo, 0, false);
            device.Apply(kOpaque.ZTest(true));
        }
    }
    if (!guiWindow.active || guiWindow.frontEnd) {
        if (f.menuOverlayAlpha > 0) f.menuOverlayAlpha -= 0.25f * dt;
    } else if (f.menuOverlayAlpha < 0.4f) {
        f.menuOverlayAlpha += 0.25f * dt;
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

void SetHomeForState(GameState state, bool frontEnd) {
    const bool menu = state == GameState::Window && frontEnd;
    camera.homeEye = menu ? kMenuEye : kLevelEye;
    camera.homeTarget = menu ? kMenuTarget : kLevelTarget;
}

void SetWindowView(bool frontEnd) {
    if (frontEnd) SetCamera(kMenuEye, kMenuTarget);
    else SetCamera(kLevelEye, kLevelTarget);
}

void FollowShooterEmitters(GameState state) {
    const bool playing = state == GameState::Playing;
    SetEmitterActive(shooter.engineLeft, playing);
    SetEmitterActive(shooter.engineRight, playing);
}

int GameFrame(CDemoApp& app) {
    frameApp = &app;
    Window& window = *app.window();
    GameFlow& f = gameFlow;
    if (!renderDevice.device) return kFailed;
    // 1.–2.
    if (app.firstFrame) {
        app.previousTick = GetTickCount();
        app.firstFrame = false;
    }
    renderDevice.device->SetTexture(0, nullptr);
    renderDevice.device->SetTexture(1, nullptr);
    // 4. A frame that ends here changes nothing of the game.
    switch (DeviceUpkeep(window, &app.previousTick)) {
        case Upkeep::EndFrame: return 0;
        case Upkeep::EndFrameFailed: return kFailed;
        case Upkeep::Continue: break;
    }
    Device& device = *renderDevice.device;
    // 5.
    const float dt = f.frameDt = app.MeasureFrameStep();
    SyncPlayerScore(app.player);
    // 6.
    MusicInputs music{guiWindow.active, guiWindow.frontEnd, bonusState.slowTime, bonusState.stopTime,
                      app.player.options.musicVol};
    UpdateLevelMusic(music);
    // 7.
    RunStateBlocks(app.player);
    // The main menu gives way to the map without leaving; once a level takes over it is gone,
    // or pausing, the developer keys and the level slide would wait for it.
    if (f.state != GameState::Window && f.state != GameState::WorldMap && guiWindow.active) {
        guiWindow.active = false;
        guiWindow.phase = WindowPhase::AtRest;
    }
    // 8.
    music.windowOpen = guiWindow.active;
    music.frontEnd = guiWindow.frontEnd;
    UpdateMusicStreams(music);
    ReleaseFinishedSounds();
    // 9.
    input.gamepadEnabled = app.player.options.gamepad;
    PollInput(static_cast<float>(GetTickCount()) / 1000.0f);
    int mouseX = 0, mouseY = 0;
    window.CursorPosition(mouseX, mouseY);
    // The stick moves the system's cursor, so the pointer, the aim and the cursor stay one.
    if (PadPointerStep(input, dt, static_cast<int>(renderDevice.params.width), static_cast<int>(renderDevice.params.height), mouseX,
                       mouseY))
        window.SetCursorPosition(mouseX, mouseY);
    ApplyPadCommands(PadCommandsOf(input), gui, guiWindow, gameFlow, app.guiKey);
    // 11. (before the GUI, which tests its stick along this ray)
    const Ray pick = PickRay(device, static_cast<float>(mouseX), static_cast<float>(mouseY));
    const Vec3 direction = Normalize(pick.direction);
    const PointerRay pointer{camera.eye, direction};
    // 10.
    frameState.clickTaken = false;
    GuiPointerMove(GuiOf(TransitionalGame()), pointer);
    if (LeftClick(0.2f)) frameState.clickTaken = GuiClick(GuiOf(TransitionalGame()), pointer);
    SyncPlayerScore(app.player);  // a login loads the profile's score
    // 12.
    if (f.state == GameState::Playing && !frameState.clickTaken) {
        AimShooter(pick.origin, direction);
        ScareFish(levelFish, pick.origin, direction);
        MaintainColours(ballField);
        if (!f.gamePaused && LeftClick(0.4f)) FireShot(ballField);
        if (!f.gamePaused && !shooter.bombArmed && RightClick(0.3f)) SwapColours();
    }
    // 13.
    if ((f.gamePaused && f.state == GameState::Playing && !frameState.clickTaken && (LeftClick(0) || RightClick(0))) ||
        (f.autoResumeArmed && f.autoResumeTimer < 0)) {
        f.gamePaused = false;
        f.autoResumeArmed = false;
    }
    f.autoResumeTimer -= dt;
    // 14.
    EaseFadeAndBrightness(dt);
    // 15.
    const FishView fishView{f.state == GameState::Playing && !f.gamePaused, f.state == GameState::LevelSlide};
    if (GetTickCount() - frameState.shadowTick > 10) {
        LevelScene* shadowed = f.slideOffset > -650 ? f.currentScene : f.incomingScene;
        if (shadowed) {
            ShadowCasters casters;
            casters.field = &ballField;
            casters.shooter = f.state == GameState::Playing || f.state == GameState::LevelSlide;
            casters.playing = f.state == GameState::Playing;
            casters.slideOffset = f.slideOffset;
            casters.fishView = &fishView;
            const ShadowTarget target{renderDevice.renderTarget.get(), renderDevice.stillShadowTarget.get(),
                                      renderDevice.targetsMade};
            ShadowPass(device, *shadowed, target, casters);
        }
        frameState.shadowTick = GetTickCount();
    }
    // 16.
    // The colour too: the map view looks past the edge of the map, where nothing is drawn.
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    device.BeginScene();
    device.SetVertexFormat(Fvf::Model);
    device.SetTransform(TransformState::World, Mat4::Identity());
    ResetBallMaterial(&device);
    // 17.
    if (f.state == GameState::Playing) UpdateHudValues();
    // 18.
    UpdateCamera(dt);
    // The panel's opaque strip hides what lies under it: nothing is shaded there until the panel.
    const bool hudCovers = f.state == GameState::LevelIntro || f.state == GameState::Playing || f.state == GameState::WindowPending;
    if (hudCovers) MaskHudCover(device, hud, f.transitionTimer);
    // 19.
    if (f.state == GameState::LevelSlide && f.incomingScene) {
        LevelSlideStep(dt);
        if (f.incomingScene) {
            sceneOffsetMatrix = MatrixTranslation(f.slideOffset + kSlideWidth, 0, 0);
            DrawLevelScene(*f.incomingScene, device, dt);
        }
        ResetBallMaterial(&device);
    }
    sceneOffsetMatrix = MatrixTranslation(f.slideOffset, 0, 0);
    const bool mapCovers = worldMap.covering;
    const bool mapHidesLevel = f.state == GameState::WorldMap && mapCovers;
    // 20.
    if (!mapHidesLevel) {
        UpdateBonuses(dt);
        UpdateCrusher(crusher1, dt);
        UpdateCrusher(crusher2, dt);
    }
    // 21.
    if (f.finalLevelFrame > 0 && f.finalLevelFrame < 62 && f.finalLevelModel) {
        f.finalLevelFrame += 30 * dt;
        device.SetTexture(0, GetTexture("E6_Icekill.dds"));
        DrawModel(device, Mat4::Identity(), f.finalLevelModel, static_cast<int>(f.finalLevelFrame), false);
    }
    // 22.
    if (!mapCovers && f.currentScene) DrawLevelScene(*f.currentScene, device, dt);
    // 23.
    if (!mapHidesLevel) {
        for (Fish* fish : levelFish) UpdateFish(*fish, dt);
        DrawFishList(device, levelFish, fishView);
    }
    // 24.
    DrawBonuses(device);
    // 25.
    if ((f.state == GameState::Playing && !f.gamePaused) || f.state == GameState::LevelSlide) {
        UpdateBallField(ballField, dt);
        SettleBallField(ballField, dt);
        DrawBallField(ballField, device);
    }
    // 26.
    FollowShooterEmitters(f.state);
    if (!mapCovers) {
        UpdateEmitters(emitterState.gameList, dt);
        DrawEmitters(emitterState.gameList, device);
        UpdateFloatingTexts(playfieldTexts, dt);
        DrawFloatingTexts(device, playfieldTexts, floatingTextObjects);
        UpdateLightRays(sceneLightRays, dt);
        DrawLightRays(sceneLightRays, device, f.sceneFade);
    }
    // 27.
    const bool inLevel = f.state == GameState::LevelIntro || f.state == GameState::Playing || f.state == GameState::WindowPending;
    if (inLevel || f.state == GameState::LevelSlide) DrawShooter(device, ballField, f.state == GameState::Playing);
    if (inLevel) {
        GameLabels& l = frameApp->labels;
        if (std::strcmp(frameState.shownQuota, levelProgress.label) != 0) {
            std::snprintf(frameState.shownQuota, sizeof frameState.shownQuota, "%s", levelProgress.label);
            SetText(l.quota, frameState.shownQuota, -0.01f, false, l.quota.colour);
        }
        ShowLevelClock();
        UpdateHudBonus(hud, bonusState, shooter.bombArmed);
        device.SetTransform(TransformState::World, Mat4::Identity());
        if (hudCovers) UnmaskHudCover(device, hud, f.transitionTimer);
        DrawHud(device, hud, levelProgress, f.transitionTimer, HudLabels{&l.quota, &l.score, &l.clock});
        if (f.gamePaused) DrawPauseTexts(device);
    }
    // 28.
    if (crusher1Shown) DrawCrusherFlames(crusher1, device);
    if (crusher2Shown) DrawCrusherFlames(crusher2, device);
    if (f.state == GameState::Playing && bonusState.whirlpoolShots > 0) {
        const TextObject& hint = frameApp->labels.whirlpoolHint;
        DrawTextShadowed(device, hint, ViewMiddleX(hint.z), 0, 0, false);
    }
    // 29.
    device.SetTransform(TransformState::World, Mat4::Identity());
    DrawMenuOverlay(device, camera, dt);
    // 30.
    const bool menus = f.state == GameState::Window || f.state == GameState::WorldMap;
    if (menus) {
        ResetBallMaterial(&device);
        UpdateGuiWindow(GuiOf(TransitionalGame()), dt);
        if (!(f.state == GameState::WorldMap && worldMap.covering)) {
            PlaceButtons(gui, guiWindow);
            DrawGui(gui, guiWindow, device);
        }
    }
    // 31.
    if (worldMap.active) {
        ScareMapFish(worldMap, pick.origin, direction, GameRandom());
        UpdateMap(worldMap, gameFlow, dt, GameRandom());
        DrawMap(worldMap, device);
    }
    // 32.
    if (f.state == GameState::Window || f.state == GameState::WorldMap) {
        ResetBallMaterial(&device);
        AnimateCursor(guiPointer, dt);
    }
    // 33.
    device.EndScene();
    device.Present();
    return 0;
}

}  // namespace bw
