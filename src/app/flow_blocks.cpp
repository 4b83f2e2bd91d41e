// The state blocks of the frame: a level starting, loading, sliding in, its intro, play, a life
// lost and a level won; and the score kept with the player record.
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
    ShowWindow(GuiOf(TransitionalGame()));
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
    PlayAmbientSound(TransitionalGame().random);
    if (ballField.trainCount == 0 && levelLost) {
        LoseLife(player);
        return;
    }
    if ((ballField.trainCount == 0 && levelProgress.complete && !levelLost) || frameState.developerWin) WinLevel(player);
}

}  // namespace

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
}  // namespace bw
