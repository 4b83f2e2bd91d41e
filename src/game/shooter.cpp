#include "game/shooter.h"

#include <algorithm>
#include <cmath>

#include "audio/effects.h"
#include "features/bonus.h"
#include "features/emitter.h"
#include "game/ball_field.h"
#include "game/game_flow.h"
#include "game/level_params.h"
#include "game/shot.h"
#include "platform/rand.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

bool AnyTrain(const BallField& field) { return field.trainCount > 0; }

// Whether some ordinary ball of the trains has a colour that a draw of rand() mod colourCount
// can give; without one, no draw could ever be accepted.
bool SomeColourDrawable(const BallField& field, std::int32_t colourCount) {
    for (int i = 0; i < field.trainCount; ++i)
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next)
            if (b->colour >= 0 && b->colour < colourCount) return true;
    return false;
}

std::int32_t DrawColour(const BallField& field) {
    const std::int32_t n = shooter.colourCount > 0 ? shooter.colourCount : 1;
    std::int32_t c = rand() % n;
    if (!AnyTrain(field)) return c;
    // ColourAvailable is true for some drawable colour unless the trains hold only colours the
    // draw cannot give (and then ordinary balls exist, so it is false for all): stop there.
    bool ordinary = false;
    for (int i = 0; i < field.trainCount && !ordinary; ++i)
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next)
            if (b->colour != BallColour::Joker && b->colour != BallColour::Bomb) ordinary = true;
    if (ordinary && !SomeColourDrawable(field, n)) return c;
    while (!ColourAvailable(field, c)) c = rand() % n;
    return c;
}

}  // namespace

void LoadShooter() {
    shooter.ballModel = GetModel("Models\\Common\\Ball");
    // The first two balls of the run (the generator is seeded by now).
    shooter.currentColour = rand() % 4;
    shooter.nextColour = rand() % 4;
    shooter.engineLeft = CreatePresetEmitter(EmitterPreset::ShooterJet, {});
    shooter.engineRight = CreatePresetEmitter(EmitterPreset::ShooterJet, {});
    shooter.aimMarker = CreatePresetEmitter(EmitterPreset::ShooterSand, {});
    SetEmitterActive(shooter.aimMarker, false);
    for (std::int32_t& id : shooter.introEmitters) {
        id = CreatePresetEmitter(EmitterPreset::ShooterTrail, {});
        SetEmitterActive(id, false);
    }
    shooter.x = 0;
    shooter.y = 18;
    shooter.z = kShooterZ;
}

void ResetShooter() {
    shooter.x = 0;
    shooter.introActive = false;
    shooter.y = 18;
    shooter.z = kShooterZ;
    SetEmitterActive(shooter.engineLeft, true);
    SetEmitterActive(shooter.engineRight, true);
}

void StartShooterIntro() {
    shooter.introTime = 0;
    shooter.liftAngle = 0;
    shooter.introActive = true;
}

void UpdateShooter(float dt) {
    Shooter& s = shooter;
    bonusState.aimTime -= dt;
    if (s.bombArmed) s.bombArmedTime += dt;
    if (s.introActive) {
        s.introTime = std::min(s.introTime + dt, 4.0f);
        if (s.introTime < 1) s.liftAngle = s.introTime * kPi / 2;
        if (s.introTime > 3) s.liftAngle = (4 - s.introTime) * kPi / 2;
        // The ship glides to the middle of the bottom edge.
        const float k = (s.introTime / 4) * (s.introTime / 4);
        s.x = s.x * (1 - k);
        s.z = s.z * (1 - k) + kShooterZ * k;
    }
    if (s.throwing) {
        s.throwFrame += 30 * dt;
        if (s.throwFrame >= static_cast<float>(s.throwFrameCount)) {
            s.throwing = false;
            s.throwFrame = 0;
        }
    }
    s.y = 39.5f + 2 * std::sin(2 * s.hoverTime) + 28 * s.liftAngle;
    s.hoverTime += dt;
    s.tailAngle -= 3 * dt;
    s.worldMatrix = MatrixTranslation(s.x, s.y, s.z);
    SetEmitterMatrix(s.engineLeft, MatrixTranslation(s.x - 24, s.y - 9, s.z - 14));
    SetEmitterMatrix(s.engineRight, MatrixTranslation(s.x + 24, s.y - 9, s.z - 14));
    s.whirlLevel += (s.whirlTarget - s.whirlLevel) * dt;
    s.raysSpin += (1 - s.raysSpin) * 7 * dt;
    s.raysAngle += 2000 * s.raysSpin * dt;
}

void AimShooter(const Vec3& origin, const Vec3& direction) {
    float t = direction.y != 0 ? (origin.y - 40) / direction.y : -900;
    t = std::clamp(t, -900.0f, -460.0f);
    const Vec3 p = origin - direction * t;
    aimX = p.x;
    aimZ = p.z;
    shooter.x = std::clamp(aimX, -kShooterMaxX, kShooterMaxX);
    if (bonusState.whirlpoolShots > 0) {
        whirlAimX = aimX;
        whirlAimZ = std::clamp(aimZ, -150.0f, 400.0f);
        SetEmitterMatrix(shooter.aimMarker, MatrixTranslation(whirlAimX, 0, whirlAimZ));
    }
}

bool ColourAvailable(const BallField& field, std::int32_t colour) {
    int ordinary = 0;
    bool anyNearEnd = false;
    bool nearEnd[BallColour::FirstSpecial] = {};
    bool present = false;
    for (int i = 0; i < field.trainCount; ++i) {
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) {
            if (b->colour == colour) present = true;
            if (b->colour == BallColour::Joker || b->colour == BallColour::Bomb) continue;
            ++ordinary;
            if (b->colour >= 0 && b->colour < BallColour::FirstSpecial && b->pos > 0.93f) {
                nearEnd[b->colour] = true;
                anyNearEnd = true;
            }
        }
    }
    if (ordinary == 0) return true;
    if (!present) return false;
    if (!anyNearEnd || (colour >= 0 && colour < BallColour::FirstSpecial && nearEnd[colour])) return true;
    return static_cast<float>(rand()) / 32768.0f >= 0.7f;
}

namespace {

// The bomb colour is the mark of an armed bomb; without one, a ball of that colour would neither
// burst nor match anything.
bool DeadBall(std::int32_t colour) { return colour == BallColour::Bomb && !shooter.bombArmed; }

}  // namespace

void MaintainColours(BallField& field) {
    if (!AnyTrain(field)) return;
    if ((shooter.nextColour < BallColour::FirstSpecial && !ColourAvailable(field, shooter.nextColour)) ||
        DeadBall(shooter.nextColour))
        shooter.nextColour = DrawColour(field);
    if ((shooter.currentColour < BallColour::FirstSpecial && !ColourAvailable(field, shooter.currentColour)) ||
        DeadBall(shooter.currentColour))
        shooter.currentColour = DrawColour(field);
}

void DisarmBomb(BallField& field) {
    shooter.bombArmed = false;
    shooter.bombArmedTime = 0;
    if (shooter.currentColour == BallColour::Bomb) shooter.currentColour = DrawColour(field);
    if (shooter.nextColour == BallColour::Bomb) shooter.nextColour = DrawColour(field);
}

void FireShot(BallField& field) {
    if (gameFlow.gamePaused) return;
    if (bonusState.whirlpoolShots > 0) {
        WhirlpoolShot(field);
        return;
    }
    Shooter& s = shooter;
    if (DeadBall(s.currentColour)) s.currentColour = DrawColour(field);
    Ball* shot = FireBall(field, {s.x, 40, s.z + 30}, {0, 0, static_cast<float>(levelParams.ThrowSpeed)}, s.currentColour);
    if (s.bombArmed) {
        shot->bombElapsed = 0;
        shot->bombNextTick = 0.7f;
        shot->isBomb = true;
        shot->model = GetModel("Models\\Common\\BombBody");
        shot->model2 = GetModel("Models\\Common\\BombLed");
    }
    s.bombArmedTime = 0;
    s.bombArmed = false;
    s.throwing = true;
    s.currentColour = s.nextColour;
    PlaySound("Sound\\Ship_Throw.ogg");
    s.nextColour = DrawColour(field);
}

void SwapColours() {
    if (shooter.bombArmed || gameFlow.gamePaused) return;
    std::swap(shooter.currentColour, shooter.nextColour);
    PlaySound("Sound\\Ship_Swap.ogg");
}

float AimBeamLength(const BallField& field, float x, float y, float z) {
    float best = 650;
    for (int i = 0; i < field.trainCount; ++i) {
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)].get(); b; b = b->next) {
            const float dx = x - b->worldPos.x, dy = y - b->worldPos.y;
            if (dx * dx + dy * dy < b->radius * b->radius && b->worldPos.z - z < best) best = b->worldPos.z - z - b->radius;
        }
    }
    return best;
}

}  // namespace bw
