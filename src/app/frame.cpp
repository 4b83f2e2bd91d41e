#include "app/frame.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/demo_app.h"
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
#include "game/shadow_pass.h"
#include "game/shooter.h"
#include "game/shooter_drawing.h"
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

FrameState frameState;

namespace {

constexpr float kSlideWidth = 1626;

// The application whose frame is running (its camera is what the map and the state blocks move).
CDemoApp* frameApp = nullptr;
FloatingTextObjects floatingTextObjects;
// The map's six shoals of fish.
std::array<FishList, kShoalCount> mapShoals;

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

// ---- the state blocks ------------------------------------------------------------------------

void ZeroBonusTimers() {
    bonusState.aimTime = bonusState.slowTime = bonusState.stopTime = bonusState.moveBackTime = 0;
}

// The quota label then reads "0%" again.
void ClearLevelQuota() {
    ClearQuota(levelProgress);
    AddProgress(0);
}

void SetLabel(const char* form, const char* label, const char* text) { SetLabelText(gui, form, label, text, false); }

// A level whose files cannot be played is refused as a whole: the scene on screen, the level in
// play and its tracks stay as they were, and the map opens again over them with a note.
void RefuseLevel() {
    std::fprintf(stderr, "level %d cannot be loaded; its files are missing or damaged\n", gameFlow.currentLevel);
    gameFlow.currentLevel = gameFlow.currentScene ? gameFlow.currentScene->level : 0;
    ReopenMapForRefusedLevel();
}

void NextLevelBlock() {
    auto incoming = std::make_unique<LevelScene>();
    InitLevelScene(*incoming);
    AgeFish();
    if (!LoadLevelContent(*incoming, gameFlow.currentLevel)) {
        RefuseLevel();
        return;
    }
    SetCamera(kLevelEye, kLevelTarget);
    gameFlow.gamePaused = true;
    guiWindow.frontEnd = false;
    ClearWhirlpool();
    frameState.incoming = std::move(incoming);
    gameFlow.incomingScene = frameState.incoming.get();
    ResetProgress(ballField);
    PlaySound("Sound\\Level_Next.ogg", 1);
    if (frameApp) frameApp->previousTick = GetTickCount();
    StartShooterIntro();
    gameFlow.levelStarting = true;
    ClearBallField(ballField);
    DisarmBomb(ballField);  // a bomb armed in the level left behind goes with it
    gameFlow.endSequenceTimer = 0;
    gameFlow.finalLevelFrame = 0;
    gameFlow.state = GameState::LevelSlide;
}

void LoadLevelBlock() {
    auto loaded = std::make_unique<LevelScene>();
    InitLevelScene(*loaded);
    KeepFishForLevel(-1);
    if (!LoadLevelContent(*loaded, gameFlow.currentLevel)) {
        RefuseLevel();
        return;
    }
    frameState.current = std::move(loaded);
    gameFlow.currentScene = frameState.current.get();
    gameFlow.endSequenceTimer = 0;
    gameFlow.finalLevelFrame = 0;
    guiWindow.frontEnd = false;
    gameFlow.gamePaused = true;
    gameFlow.autoResumeTimer = 5;
    gameFlow.autoResumeArmed = true;
    ClearWhirlpool();
    SetCamera(kLevelEye, kLevelTarget);
    KeepFishForLevel(levelParams.Env);
    ResetProgress(ballField);
    ResetShooter();
    if (frameApp) frameApp->previousTick = GetTickCount();
    gameFlow.state = GameState::LevelIntro;
    ResetBallMaterial(renderDevice.device.get());
    ClearBallField(ballField);
    DisarmBomb(ballField);
}

void PlayingBlock(PlayerRecord& player);

// The intro's and the pause's texts stand at depth 0 of the play camera, where the view is
// about 560 units wide: a long level name is set smaller until it fits with a margin.
constexpr float kPauseTextWidth = 480;
constexpr float kLevelNameSize = 1.25f;

void ShowLevelName(TextObject& label, std::string_view levelName) {
    char text[kMaxTextLength + 1];
    std::snprintf(text, sizeof text, "Level %.*s", static_cast<int>(levelName.size()), levelName.data());
    if (label.text == text || !label.font) return;
    SetText(label, text, FittingTextSize(*label.font, text, kLevelNameSize, kPauseTextWidth), true, label.colour);
}

void LevelIntroBlock(PlayerRecord& player) {
    frameState.levelCompleted = false;
    if (frameApp) ShowLevelName(frameApp->labels.levelName, LevelNameOf(worldMap.selected));
    if (gameFlow.transitionTimer > 0) {
        gameFlow.transitionTimer -= 50 * gameFlow.frameDt;
        return;
    }
    // An armed bomb stays armed: the intro also ends every pause in the in-game menu. The bomb
    // is taken back where a level ends or is left.
    gameFlow.state = GameState::Playing;
    gameFlow.transitionTimer = 0;
    PlayingBlock(player);
}

// True when the remaining blocks are skipped this frame.
bool WindowPendingBlock() {
    if (gameFlow.transitionTimer < 30) {
        gameFlow.transitionTimer += 50 * gameFlow.frameDt;
        return true;
    }
    gameFlow.state = GameState::LevelIntro;
    ShowWindow(gui);
    return false;
}

void LoseLife(PlayerRecord& player) {
    CountLostLife(player.lives, gameFlow.failedAttempts);
    ClearWhirlpool();
    DisarmBomb(ballField);
    ClearLevelQuota();
    levelLost = false;
    gameFlow.levelTime = 0;
    gameFlow.levelSeconds = 0;
    SelectForm(gui, "LostLife");
    ZeroBonusTimers();
    shooter.currentColour = shooter.nextColour = 0;
    gameFlow.state = GameState::WindowPending;
}

void FillStatistics() {
    char text[32];
    const std::int32_t ace = levelParams.NumNeeds;
    FormatClock(text, sizeof text, gameFlow.levelSeconds);
    SetLabel("Statistics", "Time", text);
    FormatClock(text, sizeof text, ace);
    SetLabel("Statistics", "AceTime", text);
    frameState.timeBonus = TimeBonus(ace, gameFlow.levelSeconds);
    std::snprintf(text, sizeof text, "%04d", frameState.timeBonus);
    SetLabel("Statistics", "TimeBonus", text);
    std::snprintf(text, sizeof text, "%d", fishSaved);
    SetLabel("Statistics", "Fishes", text);
    std::snprintf(text, sizeof text, "%04d", fishBonus);
    SetLabel("Statistics", "FishesBonus", text);
    std::snprintf(text, sizeof text, "%d", skillBonus / 150);
    SetLabel("Statistics", "Combos", text);
    frameState.tallySkillBonus = skillBonus;
    std::snprintf(text, sizeof text, "%04d", skillBonus);
    SetLabel("Statistics", "SkillBonus", text);
    std::snprintf(text, sizeof text, "%04d", score);
    SetLabel("Statistics", "TotalBonus", text);
}

// The last level's celebration: every kind of fish of the sea comes to swim over the scene.
void AddCelebrationShoal() {
    const std::array<float, 6> area{-500, 100, -400, 500, 270, 400};
    const auto add = [&area](int count, const char* model, const char* texture) {
        for (int i = 0; i < count; ++i)
            CreateFish(levelFish, model, texture, {-50, 100, 100}, area, 0.27f,
                       0.9f + 0.1f * static_cast<float>(rand()) / 32768.0f, levelParams.Env);
    };
    add(4, "FishButterflyOrange", "FishButterflyBlue.dds");
    add(4, "FishButterflyOrange", "FishButterflyOrange.dds");
    add(4, "FishOrangeGreen", "");
    add(9, "Krivetka", "");
    add(4, "FishWhiteBlue", "");
    for (const char* texture : {"FishSmall2.dds", "FishSmall4.dds", "FishSmall1.dds"}) add(100, "FishSmall", texture);
}

void WinLevel(PlayerRecord& player) {
    LevelScene* scene = gameFlow.currentScene;
    if (scene && scene->level == 54 && gameFlow.endSequenceTimer == 0) {
        AddCelebrationShoal();
        gameFlow.finalLevelModel = GetModel("Models\\Common\\E6IcekillKilled");
        gameFlow.finalLevelFrame = 1;
        PlaySound("Sound\\Game_End.ogg", 1);
        gameFlow.endSequenceTimer = 20;
        CreateWinFountain(crusher1.placement);
        CreateWinFountain(crusher1.placement);
    }
    if (gameFlow.endSequenceTimer >= 0.1f) {
        gameFlow.endSequenceTimer -= gameFlow.frameDt;
        return;
    }
    CreateWinFountain(crusher1.placement);
    if (pathsLoaded > 1) CreateWinFountain(crusher2.placement);
    ClearWhirlpool();
    DisarmBomb(ballField);
    CountWonLevel(gameFlow.failedAttempts);
    RecordLevelCompletion(player);
    // Saved at once, so a game closed during the statistics keeps the level; the statistics save
    // again once their count-up has put the bonuses into the score.
    SaveProgress(player);
    frameState.developerWin = false;
    PlaySound("Sound\\Game_Win.ogg", 1);
    ClearLevelQuota();
    FillStatistics();
    SelectForm(gui, "Statistics");
    ZeroBonusTimers();
    skillBonus = 0;
    shooter.currentColour = shooter.nextColour = 0;
    gameFlow.state = GameState::WindowPending;
}

void PlayingBlock(PlayerRecord& player) {
    gameFlow.levelStarting = false;
    PlayAmbientSound();
    if (ballField.trainCount == 0 && levelLost) {
        LoseLife(player);
        return;
    }
    if ((ballField.trainCount == 0 && levelProgress.complete && !levelLost) || frameState.developerWin) WinLevel(player);
}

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

Texture* CausticsTexture(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "noise%d%d.dds", frame / 10, frame % 10);
    return GetTexture(name);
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
            device.SetRenderState(RenderState::ZEnable, 0);
            device.SetRenderState(RenderState::AlphaBlendEnable, 1);
            device.SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::SrcAlpha));
            device.SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha));
            Material m{};
            m.diffuse = m.ambient = {0.1f, 0.25f, 0.5f, f.menuOverlayAlpha};
            device.SetMaterial(m);
            device.SetTexture(0, nullptr);
            DrawModel(device, inverse, logo, 0, false);
            device.SetRenderState(RenderState::AlphaBlendEnable, 0);
            device.SetRenderState(RenderState::ZEnable, 1);
        }
    }
    if (!guiWindow.active || guiWindow.frontEnd) {
        if (f.menuOverlayAlpha > 0) f.menuOverlayAlpha -= 0.25f * dt;
    } else if (f.menuOverlayAlpha < 0.4f) {
        f.menuOverlayAlpha += 0.25f * dt;
    }
}

}  // namespace

// ---- public ----------------------------------------------------------------------------------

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
    ResetGuiWindow();
    ResetGuiPointer();
    ResetMenuOptions();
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

LevelScene& ReplaceCurrentScene() {
    frameState.current = std::make_unique<LevelScene>();
    InitLevelScene(*frameState.current);
    gameFlow.currentScene = frameState.current.get();
    return *frameState.current;
}

void SyncPlayerScore(PlayerRecord& player) {
    if (player.score != frameState.syncedScore) {  // a profile was loaded
        score = player.score;
        UpdateRank(hud, score, true);
    }
    player.score = score;
    frameState.syncedScore = score;
}

void SaveProgress(PlayerRecord& player) {
    SyncPlayerScore(player);
    SaveProfile(FindProfile(Settings().currentProfile), player);
    WriteSettingsFile();
}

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

void RunStateBlocks(PlayerRecord& player) {
    if (!gameFlow.incomingScene && gameFlow.state == GameState::NextLevel) NextLevelBlock();
    if (gameFlow.state == GameState::LoadLevel) LoadLevelBlock();
    if (gameFlow.state == GameState::LevelIntro) LevelIntroBlock(player);
    else if (gameFlow.state == GameState::WindowPending) {
        if (WindowPendingBlock()) return;
    } else if (gameFlow.state == GameState::Playing) {
        PlayingBlock(player);
    }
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
    PollInput(static_cast<float>(GetTickCount()) / 1000.0f);
    int mouseX = 0, mouseY = 0;
    window.CursorPosition(mouseX, mouseY);
    // 11. (before the GUI, which tests its stick along this ray)
    const Ray pick = PickRay(device, static_cast<float>(mouseX), static_cast<float>(mouseY));
    const Vec3 direction = Normalize(pick.direction);
    const PointerRay pointer{camera.eye, direction};
    // 10.
    frameState.clickTaken = false;
    GuiPointerMove(gui, pointer);
    if (LeftClick(0.2f)) frameState.clickTaken = GuiClick(gui, pointer);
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
            ShadowPass(device, *shadowed, renderDevice.renderTarget.get(), casters);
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
        for (Fish* fish = levelFish.head.next; fish; fish = fish->next) UpdateFish(*fish, dt);
        DrawFishList(device, levelFish, fishView);
    }
    // 24.
    DrawBonuses(device);
    // 25.
    if ((f.state == GameState::Playing && !f.gamePaused) || f.state == GameState::LevelSlide) {
        UpdateBallField(ballField, dt);
        DrawBallField(ballField, device, dt);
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
        UpdateGuiWindow(gui, dt);
        if (!(f.state == GameState::WorldMap && worldMap.covering)) DrawGui(gui, device);
    }
    // 31.
    if (worldMap.active) {
        for (int s = 0; s < kShoalCount; ++s)
            if (ShoalShown(s)) ScareFish(mapShoals[static_cast<std::size_t>(s)], pick.origin, direction);
        UpdateMap(device, dt);
    }
    // 32.
    if (f.state == GameState::Window || f.state == GameState::WorldMap) {
        ResetBallMaterial(&device);
        AnimateCursor(dt);
    }
    // 33.
    device.EndScene();
    device.Present();
    return 0;
}

// ---- the glue --------------------------------------------------------------------------------

namespace {

void DrawLevelLoading(int progress) {
    ProgressBar& bar = frameState.levelLoadingBar;
    if (!renderDevice.device || !gameFlow.currentScene) return;
    if (!frameState.levelLoadingBarMade) frameState.levelLoadingBarMade = CreateProgressBar(bar, {0, 200, -200});
    bar.progress = progress;
    DrawLoadingScreen(*renderDevice.device, bar, levelLoadingDisplay.level);
}

void MapShowWindow() {
    SetWindowView(guiWindow.frontEnd);
    ShowWindow(gui);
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

bool MapCreateFish(int shoal, const MapFishSpec& s) {
    const std::array<float, 6> box{s.boxMin.x, s.boxMin.y, s.boxMin.z, s.boxMax.x, s.boxMax.y, s.boxMax.z};
    return CreateFish(mapShoals[static_cast<std::size_t>(shoal)], s.model, s.texture, {99999, 0, 0}, box, s.scale1, s.scale2, 0);
}
void MapUpdateShoal(int shoal, float dt) {
    for (Fish* f = mapShoals[static_cast<std::size_t>(shoal)].head.next; f; f = f->next) UpdateFish(*f, dt);
}
void MapDrawShoal(int shoal, Device& device) { DrawFishList(device, mapShoals[static_cast<std::size_t>(shoal)], FishView{}); }
void MapDestroyShoals() {
    for (FishList& shoal : mapShoals) ClearFishList(shoal);
}

// The map's own texts ("Locked!", "Level …"): the playfield's pool is not drawn while the map
// covers the screen.
FloatingTextPool mapTexts;

void MapSpawnText(std::string_view font, std::string_view text, Color colour, const Vec3& at, float rotationX, float size,
                  float lifetime) {
    SpawnFloatingText(mapTexts, font, text, colour, at.x, at.y, at.z, rotationX, size, lifetime);
}
void MapUpdateTexts(float dt) { UpdateFloatingTexts(mapTexts, dt); }
void MapDrawTexts(Device& device) { DrawFloatingTexts(device, mapTexts, floatingTextObjects); }
void MapClearTexts() { ClearFloatingTexts(mapTexts); }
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
    g.startMap = StartMapAt;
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
    m.spawnFloatingText = MapSpawnText;
    m.updateFloatingTexts = MapUpdateTexts;
    m.drawFloatingTexts = MapDrawTexts;
    m.clearFloatingTexts = MapClearTexts;
    m.setCamera = SetCamera;
    m.dollyCamera = MapDollyCamera;
    m.showWindow = MapShowWindow;
    m.selectWindow = MapSelectWindow;
    m.frontEndMode = FrontEnd;
    m.levelCompleted = LevelCompleted;
    m.causticsTexture = CausticsTexture;
    m.createFish = MapCreateFish;
    m.updateShoal = MapUpdateShoal;
    m.drawShoal = MapDrawShoal;
    m.destroyShoals = MapDestroyShoals;

    if (!app.guiKey) app.guiKey = [](std::uint32_t key) { GuiKey(gui, key); };
    ConnectDeveloperKeys(app.developerKeys);
    levelLoadingDisplay.draw = DrawLevelLoading;
    levelLoadingHooks.setUpProps = SetUpLevelProps;
    levelLoadingHooks.createFish = [](const FishEntry& entry, int env) {
        if (entry.inBubble) return;  // those ride in bubbles on the trains' balls
        for (int i = 0; i < entry.count; ++i)
            CreateFish(levelFish, entry.model, entry.texture, {99999, 0, 0}, entry.bounds, entry.scale1, entry.scale2, env);
    };
    SetEmitterDevice(renderDevice.device.get());
}

}  // namespace bw
