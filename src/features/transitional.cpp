// TRANSITIONAL: the scene features' old entry points, for callers not yet handed their state.
// Each works on the one game of the process (its states, its generator, its emitters); this
// file, and its reach into the application, goes once every caller passes its own game.
#include "app/game.h"
#include "platform/clock.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/crusher.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/hud.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/shadow_pass.h"
#include "features/shooter_drawing.h"
#include "features/world_map.h"
#include "render/camera.h"

namespace bw {

namespace {
// Called afresh by the functions below, which keep no reference to the game between calls. Passing
// the state as an extra argument is also what selects the fuller overload; with the caller's
// arguments alone, a function here would call itself without end.
Game& G() { return TransitionalGame(); }
// The scene state is reached through the game's effects, so functions below that pass both Scene()
// and effects hand over two views of the same game.
SceneState& Scene() { return G().effects.scene(); }
// Returned by reference so that draws advance the game's one sequence; a copy would hand out the
// same numbers again. One more or one fewer draw in any feature therefore shifts what the next one
// gets.
RandomGenerator& Random() { return G().random; }
}  // namespace

// ---- emitters -------------------------------------------------------------------------------

void ResetEmitterState() { ResetEmitterState(G().emitterState); }
// Stores the bare pointer without taking ownership, so the caller has to set another one before
// the device goes away.
void SetEmitterDevice(Device* device) { G().emitterState.device = device; }
// Hands back the log that was set before, so that a caller can put it back when done. With A set,
// setting B returns A, and passing that A in again ends the nesting.
EmitterLog* SetEmitterLog(EmitterLog* log) {
    EmitterLog* previous = G().emitterState.log;
    G().emitterState.log = log;
    return previous;
}
int CreatePresetEmitter(EmitterPreset preset, const Vec3& position) {
    return CreatePresetEmitter(G().emitterState, Random(), preset, position);
}
void CreateWinFountain(const Mat4& matrix) { CreateWinFountain(G().emitterState, Random(), matrix); }
void SetEmitterMatrix(int id, const Mat4& matrix) { SetEmitterMatrix(G().emitterState, id, matrix); }
void SetEmitterActive(int id, bool active) { SetEmitterActive(G().emitterState, id, active); }
void StopEmitter(int id) { StopEmitter(G().emitterState, id); }
void ExplodeBall(BallField& field, const Vec3& position, std::int32_t colour, BurstStyle style) {
    // The flow goes along here, unlike in the overload with BurstHooks further down, which works
    // on a list and device of the caller's choosing.
    ExplodeBall(G().emitterState, Random(), G().gameFlow, field, position, colour, style);
}

// The emitter goes into the caller's list, which need not be the game's; the generator is all that
// is taken from the game.
int CreateEmitter(EmitterList& list, std::uint32_t count, float velocityX, float velocityY, float velocityZ,
                  float accelerationX, float accelerationY, float accelerationZ, float spread, float particleLife,
                  float emitterLife, float particleSize, std::uint8_t timed, Texture* texture, Device& device,
                  std::uint8_t additive, float growth, const Mat4& matrix) {
    return CreateEmitter(list, count, velocityX, velocityY, velocityZ, accelerationX, accelerationY, accelerationZ,
                         spread, particleLife, emitterLife, particleSize, timed, texture, device, additive, growth,
                         matrix, Random());
}
void UpdateEmitters(EmitterList& list, float dt) { UpdateEmitters(list, dt, Random()); }
int CreatePresetEmitter(EmitterList& list, EmitterPreset preset, const Mat4& matrix, Device& device, int variant,
                        std::string_view texture) {
    // The generator sits before variant and texture here, not at the end as in the other list
    // functions.
    return CreatePresetEmitter(list, preset, matrix, device, Random(), variant, texture);
}
int CreateWinFountain(EmitterList& list, const Mat4& matrix, Device& device) {
    return CreateWinFountain(list, matrix, device, Random());
}
void ExplodeBall(const BurstHooks& hooks, const Vec3& position, int colour, BurstStyle style, EmitterList& list,
                 Device& device) {
    ExplodeBall(hooks, position, colour, style, list, device, Random());
}

// ---- bonuses --------------------------------------------------------------------------------

void ClearBonusTokens() { ClearBonusTokens(G().bonusTokens); }
bool CreateBonus(std::int32_t kind, Ball& ball) {
    // Creation gets the whole scene state, while ReleaseBonuses and RemoveBonusesOf below get by
    // with the token list.
    return CreateBonus(Scene(), kind, ball);
}
void ReleaseBonuses(Ball& ball) { ReleaseBonuses(G().bonusTokens, ball); }
void RemoveBonusesOf(Ball& ball) { RemoveBonusesOf(G().bonusTokens, ball); }
void UpdateBonuses(float dt) {
    UpdateBonuses(Scene(), dt);
}
void ApplyBonus(BonusKind kind) { ApplyBonus(G().bonusState, G().rankIndex, kind); }
void ArmBomb() { ArmBomb(G().shooter); }
void GiveJoker() { GiveJoker(G().shooter); }
void AddWhirlpoolShots(std::int32_t shots) { AddWhirlpoolShots(G().shooter, G().bonusState, shots); }
void ClearWhirlpool() { ClearWhirlpool(G().shooter, G().bonusState, G().emitterState); }
void WhirlpoolShot(BallField& field) {
    // Both arguments lead to the same game, since Scene() is itself read from effects. A caller
    // passing its own must keep the two matched in the same way.
    WhirlpoolShot(Scene(), G().effects, field);
}
void BlastBalls(BallField& field, Vec3 centre, float radius, bool whirlpool, const Ball* source) {
    BlastBalls(Scene(), G().effects, field, centre, radius, whirlpool, source);
}

// The caches forget their pointers for every game; these drawings are the process game's.
Model* BonusTokenModel() {
    // The load has to come before the read, because it is what fills in the model pointer. The
    // shadow pass or a caller may ask before any token has been drawn.
    LoadBonusDrawing(G().bonusDrawing);
    return G().bonusDrawing.model;
}
void DrawBonuses(Device& d) {
    // With no tokens the lookup is put off, so DrawBonuses may be handed a drawing that holds no
    // parts yet, together with an empty list.
    if (!G().bonusTokens.Empty()) LoadBonusDrawing(G().bonusDrawing);
    DrawBonuses(d, G().bonusDrawing, G().bonusTokens, G().ballMaterialState, G().gameFlow);
}

// ---- crushers -------------------------------------------------------------------------------

void ResetCrushers() { G().crushers = {}; }
// ResetCrushers overwrites the state this looks in, so ask again after a reset instead of keeping
// the reference.
Crusher& CrusherOf(const Track& track) { return CrusherOf(G().crushers, track); }
bool CreateCrusher(Crusher& crusher, Device& device, mrSound* machineSound) {
    // Creation and UpdateCrusher are given the same emitter list, so what is added here stays
    // within reach of the later updates.
    return CreateCrusher(crusher, G().emitterState.gameList, device, Random(), machineSound);
}
void UpdateCrusher(Crusher& crusher, float dt) { UpdateCrusher(crusher, G().emitterState.gameList, dt); }

// ---- level scene ----------------------------------------------------------------------------

void SetUpLevelProps(LevelScene& scene) { SetUpLevelProps(scene, G().levelPropsState); }

void DrawLevelScene(LevelScene& scene, Device& device, float dt) {
    Game& g = G();
    // The update takes all of dt and comes first, so the drawing shows this frame's state. Calling
    // this function twice in a frame would move the scene on twice.
    UpdateLevelScene(scene, dt, g.gameFlow, g.levelPropsState, g.crushers, g.emitterState.gameList, g.random);
    DrawLevelScene(scene, device, g.gameFlow, g.levelPropsState, g.crushers);
}

bool ShadowPass(Device& device, LevelScene& scene, Texture* target, const ShadowCasters& casters) {
    // Wrapping the texture leaves still null, so there is no kept layer and the scenery is drawn
    // anew in each pass. It goes through the overload below, not straight to the pass, so that the
    // missing casters are filled in there as well.
    return ShadowPass(device, scene, ShadowTarget{target}, casters);
}

bool ShadowPass(Device& device, LevelScene& scene, const ShadowTarget& target, const ShadowCasters& casters) {
    Game& g = G();
    // A copy, because casters is const and the caller may use it again; the game's parts are
    // filled in here alone.
    ShadowCasters all = casters;
    // A null here means the game's own part, not "casts no shadow", so a caller cannot switch off
    // the tokens by leaving them null. Fish still need the caller's fishView, the shooter still
    // needs its flag, and a null field stays null, which leaves out the ball shadows.
    if (!all.fish) all.fish = &g.levelFish.list;
    if (!all.tokens) all.tokens = &g.bonusTokens;
    if (!all.tokenDrawing) all.tokenDrawing = &g.bonusDrawing;
    if (!all.shooterState) all.shooterState = &g.shooter;
    if (!all.shooterDrawing) all.shooterDrawing = &g.shooterDrawing;
    if (!all.bonuses) all.bonuses = &g.bonusState;
    // Set whatever the caller passed, as is the scene offset below. At finalLevelFrame 0 the boss
    // and crushers still cast shadows; from 1 on they count as gone. Both values are part of
    // StillShadowRecord, so a change in either has the still layer drawn again.
    all.celebrating = g.gameFlow.finalLevelFrame > 0;
    all.sceneOffset = g.sceneOffsetMatrix;
    return ShadowPass(device, scene, g.levelPropsState, target, all);
}

bool CreateLightRays(LightRays& set, const LightRaySetParams& params, Device& device) {
    return CreateLightRays(set, params, device, Random());
}

// ---- HUD ------------------------------------------------------------------------------------

static_assert(kHudButtonCount == kInterfaceButtonCount && static_cast<int>(HudButton::WindowMode) ==
              static_cast<int>(InterfaceButton::WindowMode));

// The rank index passed here is the one DrawShooter reads, where 5 and above selects the
// alternative ship body.
void UpdateRank(Hud& h, std::int32_t points, bool silent) { UpdateRank(h, G().rankIndex, points, silent); }
void DrawHud(Device& device, Hud& h, LevelProgress& progress, float transitionTimer, const HudLabels& labels) {
    // Read once and used for both the drawing and the end of the blinking, so the two judge by the
    // same instant even if the clock moves on in between.
    const std::uint32_t tick = GetTickCount();
    // Built from the view and projection the device holds now, so the camera must be set before
    // this call. The matrix is left in guiPointer for the pointer to use against the panel.
    G().guiPointer.interfaceMatrix = HudPanelMatrix(h, device.GetTransform(TransformState::View),
                                                     device.GetTransform(TransformState::Projection), transitionTimer);
    HudButtons buttons;
    // One index serves both arrays, which holds only while the two button enumerations agree; the
    // static_assert above checks their count and the place of WindowMode.
    for (std::size_t i = 0; i < buttons.models.size(); ++i) {
        buttons.models[i] = G().guiPointer.interfaceModels[i];
        buttons.hover[i] = G().guiPointer.interfaceHover[i];
    }
    DrawHud(device, h, progress, transitionTimer, labels, buttons, tick);
    // The quota bar and the announcement only stopped blinking when the panel was drawn.
    if (h.uiModel && h.quotaBar) EndHudBlinking(h, progress, tick);
}


// ---- fish -----------------------------------------------------------------------------------

Fish* CreateFish(FishList& list, std::string_view model, std::string_view texture, Vec3 position,
                 const std::array<float, 6>& bounds, float scale1, float scale2, std::int32_t env) {
    return CreateFish(list, model, texture, position, bounds, scale1, scale2, env, Random());
}
void SpawnLevelFish() { SpawnLevelFish(G().levelFish, G().levelParams, Random()); }
void CreateBubbleFish(Ball& ball) { CreateBubbleFish(G().levelFish, G().levelParams, ball, Random()); }
void TrySpawnBubble(BallField& field) { TrySpawnBubble(G().levelFish, G().levelParams, field, Random()); }
// Freeing gets the playfield texts, which DeleteFishOf does not, so the latter has no text list to
// write to.
void FreeFish(Ball& ball) { FreeFish(G().levelFish, G().playfieldTexts, ball); }
void DeleteFishOf(Ball& ball) { DeleteFishOf(G().levelFish, ball); }
void UpdateFish(Fish& fish, float dt) {
    // A true result is what counts a fish as saved, and it is added up here because the fuller
    // UpdateFish is not given the level's totals. Two such results add 3000 to bonus and 2 to
    // saved; a false one leaves both alone.
    if (!UpdateFish(fish, dt, &G().emitterState, Random())) return;
    G().levelFish.bonus += 1500;
    G().levelFish.saved += 1;
}
void ScareFish(FishList& list, const Vec3& origin, const Vec3& direction) {
    ScareFish(list, origin, direction, Random());
}
void AgeFish() { AgeFish(G().levelFish); }
void KeepFishForLevel(std::int32_t env) { KeepFishForLevel(G().levelFish, env, Random()); }
void ShiftFreedFish() { ShiftFreedFish(G().levelFish); }

// ---- shooter --------------------------------------------------------------------------------

void LoadShooterModels() { LoadShooterModels(G().shooterDrawing, G().shooter); }
Mat4 ShipMatrix() { return ShipMatrix(G().shooter); }
Mat4 CurrentBallMatrix() { return CurrentBallMatrix(G().shooter); }
void DrawShooter(Device& d, const BallField& field, bool playing) {
    Game& g = G();
    // Has to come first: DrawShooter takes the drawing as const and cannot look up missing parts,
    // so without this a first frame would have null models. If the shadow pass has already loaded
    // them, only the emitters are brought up to date.
    UpdateShooterDrawing(g.shooterDrawing, g.shooter, g.emitterState);
    DrawShooter(d, g.shooterDrawing, g.shooter, g.bonusState, g.rankIndex, field, g.ballMaterialState, g.gameFlow,
                playing);
}
void DrawShooterShadow(Device& d, bool playing) {
    Game& g = G();
    // The shadow pass runs before the shooter is drawn: the first frame's pass looks the parts up.
    if (!g.shooterDrawing.loaded) LoadShooterModels();
    DrawShooterShadow(d, g.shooterDrawing, g.shooter, g.bonusState, playing);
}

// ---- world map ------------------------------------------------------------------------------

bool CreateWorldMap(Device& device) { return CreateWorldMap(G().worldMap, device, Random()); }
void DestroyWorldMap() { DestroyWorldMap(G().worldMap); }
void ReleaseMapBuffers() { ReleaseMapBuffers(G().worldMap); }
// Takes no generator, unlike CreateWorldMap, so making the buffers again does not disturb the
// game's random sequence.
bool RecreateMapBuffers(Device& device) { return RecreateMapBuffers(G().worldMap, device); }
void OpenMap() { OpenMap(G().worldMap, G().gameFlow); }
void ReopenMapForRefusedLevel() { ReopenMapForRefusedLevel(G().worldMap, G().gameFlow); }
void StartMapAt(int profileLevel) { StartMapAt(G().worldMap, profileLevel); }
void SelectWaypoint(int i) { SelectWaypoint(G().worldMap, i); }
void RecordLevelCompletion(PlayerRecord& player) { RecordLevelCompletion(G().worldMap, G().gameFlow, player); }
// Draws the map as well as advancing it. The overload that takes the state only advances it, so a
// caller that moves over to that one must call DrawMap itself afterwards.
void UpdateMap(Device& device, float dt) {
    UpdateMap(G().worldMap, G().gameFlow, dt, Random());
    DrawMap(G().worldMap, device);
}
Mat4 TutorialOkPlacement() { return TutorialOkPlacement(G().worldMap); }
Mat4 TutorialOkCaptionPlacement() { return TutorialOkCaptionPlacement(G().worldMap); }
bool MapHover(const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view) {
    return MapHover(G().worldMap, pointerModel, pointerWorld, view);
}
bool MapClick(const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view) {
    // A click is handed the game flow and can change it; MapHover above gets the map alone.
    return MapClick(G().worldMap, G().gameFlow, pointerModel, pointerWorld, view);
}

// ---- camera ---------------------------------------------------------------------------------

void Update(Camera& c, float dt) { Update(c, Random(), dt); }

}  // namespace bw
