// TRANSITIONAL: the rules' old entry points, for callers not yet handed a Rules and its effects.
// Each plays on the one game of the process and its scene effects; the field (or train) named
// must be that game's. This file, and its reach into the application, goes once every caller
// passes its own game.
#include "app/game.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/bonus_state.h"
#include "game/game_flow.h"
#include "game/level_loading.h"
#include "game/level_scene.h"
#include "game/matching.h"
#include "game/score.h"
#include "game/shooter.h"
#include "game/shot.h"
#include "game/train.h"
#include "input/input.h"
#include "render/render_device.h"

namespace bw {

namespace {
// Looks the game up on every call and keeps nothing here. It returns a reference, so the
// forwarders below change the game itself and not a copy.
Game& G() { return TransitionalGame(); }
// Takes the effects from the same game that G() returns, so a forwarder that passes both hands
// over a matching pair.
RuleEffects& Fx() { return TransitionalGame().effects; }
}  // namespace

// The unnamed field only selects this overload; the call works on the field of G(). Passing
// another field would leave that one untouched and advance the game's own.
void UpdateBallField(BallField&, float dt) { UpdateBallField(G(), Fx(), dt); }
void SettleBallField(BallField&, float dt) { SettleBallField(G(), Fx(), dt); }
// Settling comes first so that the drawing shows the settled positions. The settling step reaches
// its field through G(), while the drawing uses the field passed in, so both must be the same
// object.
void DrawBallField(BallField& field, Device& device, float dt) {
    SettleBallField(G(), Fx(), dt);
    DrawBallField(field, device);
}
// Drawing takes the field as const, but the material state is handed over from the game and is
// shared with SetBallMaterial below.
void DrawBallField(const BallField& field, Device& device) {
    DrawBallField(field, G().ballMaterialState, G().gameFlow, device);
}
void ResetBallMaterialState() { G().ballMaterialState = {}; }
int CurrentBallChapter() { return CurrentBallChapter(G().gameFlow); }
Material BallMaterial(std::int32_t colour, float alpha) { return BallMaterial(G().gameFlow, colour, alpha); }
void SetBallMaterial(Device& device, std::int32_t colour, float alpha, int stage) {
    SetBallMaterial(G().ballMaterialState, G().gameFlow, device, colour, alpha, stage);
}
const char* BallParticleTexture(std::int32_t colour) { return BallParticleTexture(G().gameFlow, colour); }

void ResetGameFlow() { G().gameFlow = {}; }
// Here the field passed in is the one worked on, unlike in the update calls above; only the
// effects come from the game.
void RemoveTrain(BallField& field, int index) { RemoveTrain(field, Fx(), index); }
void ClearBallField(BallField& field) { ClearBallField(field, Fx()); }
void AddBurstingBall(BallField& field, const Vec3& position, std::int32_t colour, std::int32_t burstSize) {
    AddBurstingBall(field, G().random, position, colour, burstSize);
}
void DeleteBall(Ball* ball) { DeleteBall(Fx(), ball); }

void SpawnTrain(BallField&, const Track& track) { SpawnTrain(G(), Fx(), track); }
// The train is the caller's while the rules are the game's, so the train must belong to that
// game's field.
void UpdateTrain(BallField&, Train& train, float dt) { UpdateTrain(G(), Fx(), train, dt); }
void CheckMatches(BallField&, Train& train) { CheckMatches(G(), Fx(), train); }

// Hands back the pointer from the rules' overload unchanged. The ball is fired in the game's
// field, whichever field was named.
Ball* FireBall(BallField&, const Vec3& position, const Vec3& velocity, std::int32_t colour) {
    return FireBall(G(), Fx(), position, velocity, colour);
}
void UpdateFlyingBalls(BallField&, float dt) { UpdateFlyingBalls(G(), Fx(), dt); }

void TickComboWindow(float dt) { TickComboWindow(G().scoring, dt); }
// Only the level progress inside the scoring state is handed over, whereas TickComboWindow gets
// the whole scoring state.
void AddProgress(std::int32_t n) { AddProgress(G().scoring.levelProgress, Fx(), n); }
void AddFishProgress() { AddFishProgress(G().scoring.levelProgress, Fx()); }
void ResetProgress(BallField&) { ResetProgress(G()); }
void LoadShooter() { LoadShooter(G(), Fx()); }
void ResetShooter() { ResetShooter(G().shooter, Fx()); }
void StartShooterIntro() { StartShooterIntro(G().shooter); }
void UpdateShooter(float dt) { UpdateShooter(G(), Fx(), dt); }
void AimShooter(const Vec3& origin, const Vec3& direction) { AimShooter(G(), Fx(), origin, direction); }
void MaintainColours(BallField&) { MaintainColours(G()); }
void DisarmBomb(BallField&) { DisarmBomb(G()); }
// The colour is looked for in the field passed in, but the generator is the game's.
bool ColourAvailable(const BallField& field, std::int32_t colour) { return ColourAvailable(field, G().random, colour); }
void FireShot(BallField&) { FireShot(G(), Fx()); }
void SwapColours() { SwapColours(G(), Fx()); }

bool AcceptPathFile(const Vec3* points, int count, bool namedPath1) {
    return AcceptPathFile(G().tracks, points, count, namedPath1);
}
bool LoadSceneObject(SceneObject& object, const SceneObjectRecord& record, int level) {
    return LoadSceneObject(object, record, level, G().random);
}
bool LoadLevelScene(LevelScene& scene, std::string_view path, int level) {
    return LoadLevelScene(G().tracks, G().random, G().levelLoadingDisplay, scene, path, level);
}
// The hooks and the display are members of the same game that is passed first, so these arguments
// refer to one object and its parts.
bool LoadLevelContent(LevelScene& scene, int level) {
    return LoadLevelContent(G(), Fx(), G().levelLoadingHooks, G().levelLoadingDisplay, scene, level);
}

void TickBonusTimers(float dt) { TickBonusTimers(G().bonusState, Fx(), dt); }

// ---- input and render device ----------------------------------------------------------------

void ResetInput() { input = InputRecord{}; }
// From here on the forwarders bind the global input record instead of going through G().
// ResetInput replaces that same record, so whatever earlier polls or clicks left in it is gone
// afterwards.
int CreateInputDevices(InputDevices& devices) { return CreateInputDevices(input, devices); }
int PollInput(float now) { return PollInput(input, now); }
bool LeftClick(float delay) { return LeftClick(input, delay); }
bool RightClick(float delay) { return RightClick(input, delay); }
bool KeyPressed(std::uint8_t key, float delay) { return KeyPressed(input, key, delay); }

// The device calls likewise share one global, renderDevice: creation, upkeep and reset must all
// see the same record.
void ResetRenderDevice() { ResetRenderDevice(renderDevice); }
DeviceCreation CreateRenderDevice(Window& window) { return CreateRenderDevice(renderDevice, window); }
Upkeep DeviceUpkeep(Window& window, std::uint32_t* previousTick) { return DeviceUpkeep(renderDevice, window, previousTick); }

}  // namespace bw
