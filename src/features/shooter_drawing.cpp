#include "features/shooter_drawing.h"

#include <algorithm>
#include <cmath>

#include "features/bonus.h"
#include "features/emitter.h"
#include "features/rank.h"
#include "game/ball.h"
#include "game/ball_material.h"
#include "game/shooter.h"
#include "platform/clock.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

constexpr DrawState kGlowState =
    DrawState{}.Lighting(false).ZWrite(false).With(kGlow).With(kBothFaces).With(kTextureColour).With(kTextureAlpha);
constexpr DrawState kSolidState = DrawState{}
                                      .Lighting(true)
                                      .ZTest(true)
                                      .ZWrite(true)
                                      .With(kOpaque)
                                      .With(kUsualWinding)
                                      .With(kModulateTexture)
                                      .Alpha(0, TextureOp::SelectArg1, TextureArg::Diffuse)
                                      .StageOff(1);

Texture* OwnTexture(const Model* m) { return m ? GetTexture(m->textureName) : nullptr; }

// The fly-in turn and the ship's place, without the mirror.
Mat4 ShipPlacement(const Shooter& s) {
    const Mat4 place = MatrixTranslation(s.x, s.y, s.z);
    return s.introActive ? MatrixRotationY(s.liftAngle) * place : place;
}

Mat4 Mirror() { return MatrixScaling(-1, 1, 1); }

// The ball materials a pass draws in; the shadow pass draws in a flat colour of its own.
struct Materials {
    BallMaterialState& state;
    const GameFlow& flow;
    void Set(Device& d, std::int32_t colour, float alpha, int stage) const {
        SetBallMaterial(state, flow, d, colour, alpha, stage);
    }
};

// The ball to fire: a bomb while one is armed (its spikes growing, its lamp blinking), else the
// current colour's ball; nothing while whirlpool shots remain (the click fires the whirlpool
// instead). Fills out from the first and returns how many.
int CurrentBallParts(const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses, PlacedModel* out) {
    if (bonuses.whirlpoolShots > 0) return 0;
    const Mat4 world = CurrentBallMatrix(s);
    if (!s.bombArmed) {
        out[0] = {s.ballModel, world, 0};
        return 1;
    }
    out[0] = {g.bombBody, world, std::min(10, static_cast<int>(20 * s.bombArmedTime))};
    out[1] = {g.bombLed, world, static_cast<int>(GetTickCount() % 1000 / 64)};
    return 2;
}

// The ball to fire in its ball material (none given: in the material already set).
void DrawCurrentBall(Device& d, const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses,
                     const Materials* materials) {
    PlacedModel parts[2];
    const int n = CurrentBallParts(g, s, bonuses, parts);
    if (n == 0) return;
    if (materials) {
        if (s.bombArmed) materials->Set(d, BallColour::Bomb, 1, 0);
        else materials->Set(d, s.currentColour, 1, 0);
    }
    for (int i = 0; i < n; ++i) DrawModel(d, parts[i].world, parts[i].model, parts[i].frame);
}

// Unlit, see-through glow: the texture alone, added to what is behind, both sides, no depth writes.
void GlowStates(Device& d) { d.Apply(kGlowState); }

void DrawWhirlpoolRays(Device& d, const ShooterDrawing& g, const Shooter& s) {
    // The fans lie flat around the vertical axis and spin about it over the aim point, at the
    // height of the balls the whirlpool takes.
    const float k = s.whirlLevel;
    const Mat4 world = MatrixRotationX(kPi / 2) * MatrixScaling(k, k, k) * MatrixRotationY(0.002f * s.raysAngle) *
                       MatrixTranslation(s.whirlAimX, 40, s.whirlAimZ);
    GlowStates(d);
    d.SetTexture(0, g.raysTexture);
    DrawModel(d, world, g.megaRays, 0);
    DrawModel(d, MatrixRotationY(-0.004f * s.raysAngle) * world, g.raysWhirp, 0);
}

void DrawAimBeam(Device& d, const ShooterDrawing& g, const Shooter& s, const BallField& field) {
    // The beam model runs 600 units along +z from z = 30 of its own space; it is stretched so
    // that it starts at the launcher's mouth and ends just short of the first ball in line.
    const float length = 0.85f * AimBeamLength(field, s.x, 40, s.z + 30);
    if (length <= 0) return;
    const Mat4 world = MatrixTranslation(0, 0, -30) * MatrixScaling(1, 1, length / 600) * MatrixTranslation(s.x, 40, s.z + 30);
    GlowStates(d);
    d.SetTexture(0, g.aimTexture);
    DrawModel(d, world, g.bonusAim, 0);
}

// Lit, opaque, textured by stage 0 times the material.
void SolidStates(Device& d) {
    d.SetVertexFormat(Fvf::Model);
    d.Apply(kSolidState);
}

void ForgetParts(ShooterDrawing& g) {
    g.loaded = false;
    g.shipBody = g.shipManip = g.shipNext = g.shipTail = nullptr;
    g.bonusAim = g.bombBody = g.bombLed = nullptr;
    g.megaRays = g.raysWhirp = nullptr;
    g.bodyTexture = g.altBodyTexture = g.raysTexture = g.aimTexture = nullptr;
}

}  // namespace

ShooterDrawing::~ShooterDrawing() { StopForgetting(this); }

ShooterDrawing& ShooterDrawing::operator=(ShooterDrawing&&) noexcept {
    ForgetParts(*this);
    return *this;
}

void LoadShooterModels(ShooterDrawing& g, Shooter& s) {
    ForgetOnRelease(&g, [&g] { ForgetParts(g); });
    g.loaded = true;
    g.shipBody = GetModel("Models\\Common\\ShipBody");
    g.shipManip = GetModel("Models\\Common\\ShipManip");
    g.shipNext = GetModel("Models\\Common\\ShipNext");
    g.shipTail = GetModel("Models\\Common\\ShipTail");
    g.bonusAim = GetModel("Models\\Common\\BonusAim");
    g.bombBody = GetModel("Models\\Common\\BombBody");
    g.bombLed = GetModel("Models\\Common\\BombLed");
    g.megaRays = GetModel("Models\\Common\\MegaRays");
    g.raysWhirp = GetModel("Models\\Common\\RaysWhirp");
    g.bodyTexture = OwnTexture(g.shipBody);
    g.altBodyTexture = GetTexture("bite2.dds");
    g.raysTexture = GetTexture("MegaRays.dds");
    g.aimTexture = OwnTexture(g.bonusAim);
    if (!s.ballModel) s.ballModel = GetModel("Models\\Common\\Ball");
    if (g.shipManip && g.shipManip->frames > 0) s.throwFrameCount = static_cast<std::int32_t>(g.shipManip->frames);
}

Mat4 ShipMatrix(const Shooter& s) { return Mirror() * ShipPlacement(s); }

Mat4 CurrentBallMatrix(const Shooter& s) {
    const float ahead = s.throwing ? 3 * s.throwFrame : 30;
    return MatrixTranslation(0, -7, ahead) * ShipPlacement(s);
}

void UpdateShooterDrawing(ShooterDrawing& g, Shooter& s, EmitterState& emitters) {
    if (!g.loaded) LoadShooterModels(g, s);
    SetEmitterActive(emitters, s.aimMarker, s.whirlLevel > 0.03f);
    for (int id : s.introEmitters) {
        SetEmitterActive(emitters, id, s.introActive);
        if (s.introActive) SetEmitterMatrix(emitters, id, MatrixTranslation(0, -5, -30) * ShipPlacement(s));
    }
}

void DrawShooter(Device& d, const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses, std::int32_t rank,
                 const BallField& field, BallMaterialState& materialState, const GameFlow& flow, bool playing) {
    const Materials materials{materialState, flow};
    // 1. Whirlpool rays.
    if (s.whirlLevel > 0.03f) DrawWhirlpoolRays(d, g, s);

    // 2. The ship. The mirror turns the winding over, so its parts cull the other way.
    SolidStates(d);
    materials.Set(d, BallMaterialCode::Neutral, 1, -1);
    const Mat4 ship = ShipMatrix(s);
    d.SetTexture(0, rank >= 5 && g.altBodyTexture ? g.altBodyTexture : g.bodyTexture);
    d.Apply(kReversedWinding);
    DrawModel(d, ship, g.shipBody, 0);
    DrawModel(d, ship, g.shipManip, static_cast<int>(s.throwFrame));
    d.Apply(kUsualWinding);
    DrawModel(d, MatrixRotationZ(s.tailAngle) * ShipPlacement(s), g.shipTail, 0);

    // 3. AIM beam.
    if (bonuses.aimTime > 0) {
        DrawAimBeam(d, g, s, field);
        SolidStates(d);
    }

    // 4. The next ball: its cradle in the ball's colours, and the ball itself seated in it, half
    // size, bobbing up as the launcher throws.
    const float lift = s.throwing ? std::sin(kPi * s.throwFrame / 10) : 0;
    materials.Set(d, s.nextColour, 1, 0);
    d.Apply(kReversedWinding);
    DrawModel(d, MatrixTranslation(0, lift, 0) * ship, g.shipNext, 0);
    d.Apply(kUsualWinding);
    DrawModel(d, MatrixScaling(0.5f, 0.5f, 0.5f) * MatrixTranslation(0, 23 + lift, -12) * ShipPlacement(s), s.ballModel, 0);

    // 5. The ball to fire.
    if (playing) DrawCurrentBall(d, g, s, bonuses, &materials);

    materials.Set(d, BallMaterialCode::Neutral, 1, 0);
}

int ShooterSilhouette(const ShooterDrawing& g, const Shooter& s, const BonusState& bonuses, bool playing,
                      PlacedModel (&parts)[kShooterSilhouetteParts]) {
    const Mat4 ship = ShipMatrix(s);
    int n = 0;
    parts[n++] = {g.shipBody, ship, 0};
    parts[n++] = {g.shipManip, ship, static_cast<int>(s.throwFrame)};
    if (playing) n += CurrentBallParts(g, s, bonuses, parts + n);
    return n;
}

}  // namespace bw
