// The state blocks of the frame: a level starting, loading, sliding in, its intro, play, a life
// lost and a level won; and the score kept with the player record.
#include <array>
#include <cstdio>
#include <string>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/frame_parts.h"
#include "app/game.h"
#include "audio/effects.h"
#include "features/bonus.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/hud.h"
#include "features/level_names.h"
#include "features/results.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/level_loading.h"
#include "game/score.h"
#include "game/shooter.h"
#include "gui/gui_description.h"
#include "gui/gui_window.h"
#include "platform/clock.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {

namespace {

void ZeroBonusTimers(BonusState& b) { b.aimTime = b.slowTime = b.stopTime = b.moveBackTime = 0; }

// The quota label then reads "0%" again.
void ClearLevelQuota(Game& g) {
    ClearQuota(g.scoring.levelProgress);
    AddProgress(g.scoring.levelProgress, g.effects, 0);
}

// A level whose files cannot be played is refused as a whole: the scene on screen, the level in
// play and its tracks stay as they were, and the map opens again over them with a note.
void RefuseLevel(Game& g) {
    GameFlow& f = g.gameFlow;
    std::fprintf(stderr, "level %d cannot be loaded; its files are missing or damaged\n", f.currentLevel);
    f.currentLevel = f.currentScene ? f.currentScene->level : 0;
    ReopenMapForRefusedLevel(g.worldMap, f);
}

bool LoadLevelInto(Game& g, LevelScene& scene) {
    return LoadLevelContent(g, g.effects, g.levelLoadingHooks, g.levelLoadingDisplay, scene, g.gameFlow.currentLevel);
}

void NextLevelBlock(CDemoApp& app) {
    Game& g = app.game();
    GameFlow& f = g.gameFlow;
    auto incoming = std::make_unique<LevelScene>();
    InitLevelScene(*incoming);
    AgeFish(g.levelFish);
    if (!LoadLevelInto(g, *incoming)) {
        RefuseLevel(g);
        return;
    }
    SetCamera(g, kLevelEye, kLevelTarget);
    f.gamePaused = true;
    g.guiWindow.frontEnd = false;
    ClearWhirlpool(g.shooter, g.bonusState, g.emitterState);
    g.frameState.incoming = std::move(incoming);
    f.incomingScene = g.frameState.incoming.get();
    ResetProgress(g);
    PlaySound("Sound\\Level_Next.ogg", 1);
    app.previousTick = GetTickCount();
    StartShooterIntro(g.shooter);
    f.levelStarting = true;
    ClearBallField(g.ballField, g.effects);
    DisarmBomb(g);  // a bomb armed in the level left behind goes with it
    f.endSequenceTimer = 0;
    f.finalLevelFrame = 0;
    f.state = GameState::LevelSlide;
}

void LoadLevelBlock(CDemoApp& app) {
    Game& g = app.game();
    GameFlow& f = g.gameFlow;
    auto loaded = std::make_unique<LevelScene>();
    InitLevelScene(*loaded);
    KeepFishForLevel(g.levelFish, -1, g.random);
    if (!LoadLevelInto(g, *loaded)) {
        RefuseLevel(g);
        return;
    }
    g.frameState.current = std::move(loaded);
    f.currentScene = g.frameState.current.get();
    f.endSequenceTimer = 0;
    f.finalLevelFrame = 0;
    g.guiWindow.frontEnd = false;
    f.gamePaused = true;
    f.autoResumeTimer = 5;
    f.autoResumeArmed = true;
    ClearWhirlpool(g.shooter, g.bonusState, g.emitterState);
    SetCamera(g, kLevelEye, kLevelTarget);
    KeepFishForLevel(g.levelFish, g.levelParams.Env, g.random);
    ResetProgress(g);
    ResetShooter(g.shooter, g.effects);
    app.previousTick = GetTickCount();
    f.state = GameState::LevelIntro;
    ResetBallMaterial(g);
    ClearBallField(g.ballField, g.effects);
    DisarmBomb(g);
}

void PlayingBlock(CDemoApp& app);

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

void LevelIntroBlock(CDemoApp& app) {
    Game& g = app.game();
    GameFlow& f = g.gameFlow;
    g.frameState.levelCompleted = false;
    ShowLevelName(app.labels.levelName, LevelNameOf(g.worldMap.selected));
    if (f.transitionTimer > 0) {
        f.transitionTimer -= 50 * f.frameDt;
        return;
    }
    // An armed bomb stays armed: the intro also ends every pause in the in-game menu. The bomb
    // is taken back where a level ends or is left.
    f.state = GameState::Playing;
    f.transitionTimer = 0;
    PlayingBlock(app);
}

// True when the remaining blocks are skipped this frame.
bool WindowPendingBlock(Game& g) {
    GameFlow& f = g.gameFlow;
    if (f.transitionTimer < 30) {
        f.transitionTimer += 50 * f.frameDt;
        return true;
    }
    f.state = GameState::LevelIntro;
    ShowWindow(GuiOf(g));
    return false;
}

void LoseLife(Game& g, PlayerRecord& player) {
    CountLostLife(player.lives, g.gameFlow.failedAttempts);
    ClearWhirlpool(g.shooter, g.bonusState, g.emitterState);
    DisarmBomb(g);
    ClearLevelQuota(g);
    g.ballField.levelLost = false;
    g.gameFlow.levelTime = 0;
    g.gameFlow.levelSeconds = 0;
    SelectForm(g.gui, "LostLife");
    ZeroBonusTimers(g.bonusState);
    g.shooter.currentColour = g.shooter.nextColour = 0;
    g.gameFlow.state = GameState::WindowPending;
}

void FillStatistics(Game& g) {
    const auto set = [&g](const char* label, const char* text) { SetLabelText(g.gui, "Statistics", label, text, false); };
    char text[32];
    const std::int32_t ace = g.levelParams.NumNeeds;
    const std::int32_t skill = g.scoring.skillBonus;
    FormatClock(text, sizeof text, g.gameFlow.levelSeconds);
    set("Time", text);
    FormatClock(text, sizeof text, ace);
    set("AceTime", text);
    g.frameState.timeBonus = TimeBonus(ace, g.gameFlow.levelSeconds);
    std::snprintf(text, sizeof text, "%04d", g.frameState.timeBonus);
    set("TimeBonus", text);
    std::snprintf(text, sizeof text, "%d", g.levelFish.saved);
    set("Fishes", text);
    std::snprintf(text, sizeof text, "%04d", g.levelFish.bonus);
    set("FishesBonus", text);
    std::snprintf(text, sizeof text, "%d", skill / 150);
    set("Combos", text);
    g.frameState.tallySkillBonus = skill;
    std::snprintf(text, sizeof text, "%04d", skill);
    set("SkillBonus", text);
    std::snprintf(text, sizeof text, "%04d", g.scoring.score);
    set("TotalBonus", text);
}

// The last level's celebration: every kind of fish of the sea comes to swim over the scene.
void AddCelebrationShoal(Game& g) {
    const std::array<float, 6> area{-500, 100, -400, 500, 270, 400};
    const auto add = [&g, &area](int count, const char* model, const char* texture) {
        for (int i = 0; i < count; ++i) {
            const float scale2 = 0.9f + 0.1f * static_cast<float>(g.random.Next()) / 32768.0f;
            CreateFish(g.levelFish.list, model, texture, {-50, 100, 100}, area, 0.27f, scale2, g.levelParams.Env, g.random);
        }
    };
    add(4, "FishButterflyOrange", "FishButterflyBlue.dds");
    add(4, "FishButterflyOrange", "FishButterflyOrange.dds");
    add(4, "FishOrangeGreen", "");
    add(9, "Krivetka", "");
    add(4, "FishWhiteBlue", "");
    for (const char* texture : {"FishSmall2.dds", "FishSmall4.dds", "FishSmall1.dds"}) add(100, "FishSmall", texture);
}

void WinLevel(Game& g, PlayerRecord& player) {
    GameFlow& f = g.gameFlow;
    LevelScene* scene = f.currentScene;
    if (scene && scene->level == 54 && f.endSequenceTimer == 0) {
        AddCelebrationShoal(g);
        f.finalLevelModel = GetModel("Models\\Common\\E6IcekillKilled");
        f.finalLevelFrame = 1;
        PlaySound("Sound\\Game_End.ogg", 1);
        f.endSequenceTimer = 20;
        CreateWinFountain(g.emitterState, g.random, g.crushers.one.placement);
        CreateWinFountain(g.emitterState, g.random, g.crushers.one.placement);
    }
    if (f.endSequenceTimer >= 0.1f) {
        f.endSequenceTimer -= f.frameDt;
        return;
    }
    CreateWinFountain(g.emitterState, g.random, g.crushers.one.placement);
    if (g.tracks.pathsLoaded > 1) CreateWinFountain(g.emitterState, g.random, g.crushers.two.placement);
    ClearWhirlpool(g.shooter, g.bonusState, g.emitterState);
    DisarmBomb(g);
    CountWonLevel(f.failedAttempts);
    RecordLevelCompletion(g.worldMap, f, player);
    // Saved at once, so a game closed during the statistics keeps the level; the statistics save
    // again once their count-up has put the bonuses into the score.
    SaveProgress(g, player);
    g.frameState.developerWin = false;
    PlaySound("Sound\\Game_Win.ogg", 1);
    ClearLevelQuota(g);
    FillStatistics(g);
    SelectForm(g.gui, "Statistics");
    ZeroBonusTimers(g.bonusState);
    g.scoring.skillBonus = 0;
    g.shooter.currentColour = g.shooter.nextColour = 0;
    f.state = GameState::WindowPending;
}

void PlayingBlock(CDemoApp& app) {
    Game& g = app.game();
    g.gameFlow.levelStarting = false;
    PlayAmbientSound(g.random);
    const BallField& field = g.ballField;
    if (field.trainCount == 0 && field.levelLost) {
        LoseLife(g, app.player);
        return;
    }
    if ((field.trainCount == 0 && g.scoring.levelProgress.complete && !field.levelLost) || g.frameState.developerWin)
        WinLevel(g, app.player);
}

}  // namespace

LevelScene& ReplaceCurrentScene(Game& g) {
    g.frameState.current = std::make_unique<LevelScene>();
    InitLevelScene(*g.frameState.current);
    g.gameFlow.currentScene = g.frameState.current.get();
    return *g.frameState.current;
}

void TakeProfileScore(Game& g, const PlayerRecord& player) {
    g.scoring.score = player.score;
    UpdateRank(g.hud, g.rankIndex, g.scoring.score, true);
}

void SaveProgress(Game& g, PlayerRecord& player) {
    player.score = g.scoring.score;
    SaveProfile(FindProfile(Settings().currentProfile), player);
    WriteSettingsFile();
}

void RunStateBlocks(CDemoApp& app) {
    const GameFlow& f = app.game().gameFlow;
    if (!f.incomingScene && f.state == GameState::NextLevel) NextLevelBlock(app);
    if (f.state == GameState::LoadLevel) LoadLevelBlock(app);
    if (f.state == GameState::LevelIntro) LevelIntroBlock(app);
    else if (f.state == GameState::WindowPending) {
        if (WindowPendingBlock(app.game())) return;
    } else if (f.state == GameState::Playing) {
        PlayingBlock(app);
    }
}
}  // namespace bw
