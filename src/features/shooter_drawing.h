// Drawing the shooter: the ship (body, launcher, propeller, next-ball cradle), the ball it is
// about to fire or the armed bomb, the AIM beam and the whirlpool rays, and its silhouette for
// the shadow pass. The rules of the shooter (game/shooter.h) never need a device; this module
// holds the parts' models and textures, looked up once in the resource cache.
//
// Frame order: UpdateShooter, then (in the level states) DrawShooter after the ball field and
// the emitters; the shadow pass draws ShooterSilhouette, not the frame.
#pragma once

#include <cstdint>

#include "platform/device.h"

namespace bw {

struct BallField;
struct BallMaterialState;
struct BonusState;
struct EmitterState;
struct GameFlow;
struct Model;
struct Shooter;

// The shooter's models and textures. Every pointer belongs to the resource cache (valid until
// ReleaseResources, which forgets them) and is null when its file did not load. Not copied: each
// state is known to the cache; assigning {} forgets the parts (they are looked up again).
struct ShooterDrawing {
    bool loaded = false;  // LoadShooterModels has run
    Model *shipBody = nullptr, *shipManip = nullptr, *shipNext = nullptr, *shipTail = nullptr;
    Model *bonusAim = nullptr, *bombBody = nullptr, *bombLed = nullptr;
    Model *megaRays = nullptr, *raysWhirp = nullptr;
    Texture* bodyTexture = nullptr;     // ShipBody's own texture
    Texture* altBodyTexture = nullptr;  // "bite2.dds", from rank 5
    Texture* raysTexture = nullptr;     // "MegaRays.dds"
    Texture* aimTexture = nullptr;      // the beam's own texture

    ShooterDrawing() = default;
    ~ShooterDrawing();
    ShooterDrawing(const ShooterDrawing&) = delete;
    ShooterDrawing& operator=(const ShooterDrawing&) = delete;
    ShooterDrawing& operator=(ShooterDrawing&&) noexcept;
};

// Looks the parts up ("Models\Common\ShipBody" …) and the textures into g, and gives the
// shooter the ball model and the launcher's frame count for its throwing animation. A part that
// cannot be loaded stays null and is not drawn. ReleaseResources forgets the parts of g.
void LoadShooterModels(ShooterDrawing& g, Shooter& s);

// Right before DrawShooter: looks the parts up on first use, shows the whirlpool's aim marker
// while the whirlpool is charged (hides it otherwise), and switches the fly-in emitters with the
// fly-in, moving them with the ship (the shooter's emitters live in emitters).
void UpdateShooterDrawing(ShooterDrawing& g, Shooter& s, EmitterState& emitters);

// Draws the shooter with device: whirlpool rays at the aim point while the whirlpool is charged,
// the ship (its alternative body from rank 5) as it hovers and turns in the fly-in, the AIM beam
// up to the first ball of field in the line of fire while the AIM timer runs, the next ball in
// its cradle and, when playing and no whirlpool shot is left, the ball to fire (or the armed
// bomb, its spikes growing and its lamp blinking), in the ball materials of the flow's chapter.
// Changes nothing but pixels (and the decals the material state resolves on first use).
// Leaves z on, blending off, clockwise culling, stage 1 off and the neutral ball material.
void DrawShooter(Device& device, const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses,
                 std::int32_t rank, const BallField& field, BallMaterialState& materials, const GameFlow& flow,
                 bool playing);

// A model placed for drawing: DrawModel(device, world, model, frame).
struct PlacedModel {
    const Model* model = nullptr;
    Mat4 world;
    int frame = 0;
};
constexpr int kShooterSilhouetteParts = 4;
// What the shooter's silhouette for the shadow pass is made of: body, launcher and, when playing
// and no whirlpool shot is left, the ball to fire (or the bomb's body and lamp). Fills parts
// from the first and returns how many; the pass draws them in its flat colour.
int ShooterSilhouette(const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses, bool playing,
                      PlacedModel (&parts)[kShooterSilhouetteParts]);

// The world matrices DrawShooter uses (tests, and the shadow pass).
Mat4 ShipMatrix(const Shooter& s);         // mirror (−1, 1, 1), the fly-in turn, the ship's place
Mat4 CurrentBallMatrix(const Shooter& s);  // 7 down and 30 ahead of the ship (3 × throwFrame while throwing)


}  // namespace bw
