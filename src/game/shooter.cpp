/*
 * Runs the player's ship: its flight and intro, its aim, the two balls it holds and the firing of
 * them. UpdateShooter moves the ship and its emitters by dt, AimShooter turns a view ray into an
 * aim point, and FireShot launches the current colour, moves the next one up and draws a
 * replacement. Colour choice goes through DrawColour and ColourAvailable, which look at the balls
 * in the trains. Draws come from the rules' shared generator, so changing their number or order
 * changes what a seeded game does afterwards. LoadShooter has to come first, because the later
 * calls use the emitter ids it stores.
 */
#include "game/shooter.h"

#include <algorithm>
#include <cmath>

#include "game/ball_field.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/shot.h"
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

// Redraws until ColourAvailable accepts. With four colours and trains holding just 1 and 2,
// neither near the end, draws of 0 and 3 are rejected until a 1 or 2 comes. With no train the
// first draw stands.
std::int32_t DrawColour(Rules& rules) {
    const BallField& field = rules.ballField;
    RandomGenerator& random = rules.random;
    // At least 1, since a modulus by zero is undefined.
    const std::int32_t n = rules.shooter.colourCount > 0 ? rules.shooter.colourCount : 1;
    std::int32_t c = random.Next() % n;
    if (!AnyTrain(field)) return c;
    // ColourAvailable is true for some drawable colour unless the trains hold only colours the
    // draw cannot give (and then ordinary balls exist, so it is false for all): stop there.
    bool ordinary = false;
    for (int i = 0; i < field.trainCount && !ordinary; ++i)
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next)
            if (b->colour != BallColour::Joker && b->colour != BallColour::Bomb) ordinary = true;
    if (ordinary && !SomeColourDrawable(field, n)) return c;
    while (!ColourAvailable(field, random, c)) c = random.Next() % n;
    return c;
}

}  // namespace

// The first colours ignore the level's colour count; MaintainColours redraws an unsuitable one
// once there are trains. The aim marker and intro trails exist from here on but start hidden.
void LoadShooter(Rules& rules, RuleEffects& fx) {
    Shooter& s = rules.shooter;
    s.ballModel = GetModel("Models\\Common\\Ball");
    // The first two balls of the run (the generator is seeded by now).
    s.currentColour = rules.random.Next() % 4;
    s.nextColour = rules.random.Next() % 4;
    s.engineLeft = fx.CreateEmitter(RuleEmitter::ShooterJet, {});
    s.engineRight = fx.CreateEmitter(RuleEmitter::ShooterJet, {});
    s.aimMarker = fx.CreateEmitter(RuleEmitter::ShooterSand, {});
    fx.ShowEmitter(s.aimMarker, false);
    for (std::int32_t& id : s.introEmitters) {
        id = fx.CreateEmitter(RuleEmitter::ShooterTrail, {});
        fx.ShowEmitter(id, false);
    }
    s.x = 0;
    s.y = 18;
    s.z = kShooterZ;
}

void ResetShooter(Shooter& s, RuleEffects& fx) {
    s.x = 0;
    s.introActive = false;
    s.y = 18;
    s.z = kShooterZ;
    fx.ShowEmitter(s.engineLeft, true);
    fx.ShowEmitter(s.engineRight, true);
}

void StartShooterIntro(Shooter& s) {
    s.introTime = 0;
    s.liftAngle = 0;
    s.introActive = true;
}

// The height is computed afresh here, so the y of 18 set by LoadShooter and ResetShooter lasts
// just until this runs.
void UpdateShooter(Rules& rules, RuleEffects& fx, float dt) {
    Shooter& s = rules.shooter;
    rules.bonusState.aimTime -= dt;
    if (s.bombArmed) s.bombArmedTime += dt;
    if (s.introActive) {
        // Time stops at 4 but introActive stays set, so k remains 1 and the ship is held at x 0
        // and kShooterZ until ResetShooter clears the flag.
        s.introTime = std::min(s.introTime + dt, 4.0f);
        // The lift rises to a quarter turn in the first second, holds for two and falls back in
        // the last. At its peak it adds 28 × π/2, about 44, to the height.
        if (s.introTime < 1) s.liftAngle = s.introTime * kPi / 2;
        if (s.introTime > 3) s.liftAngle = (4 - s.introTime) * kPi / 2;
        // The ship glides to the middle of the bottom edge.
        const float k = (s.introTime / 4) * (s.introTime / 4);
        // The blend acts on the already reduced x, so the pull compounds from frame to frame: at 2
        // seconds k is 0.25 and an x of 100 becomes 75 in that one frame.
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
    fx.MoveEmitter(s.engineLeft, MatrixTranslation(s.x - 24, s.y - 9, s.z - 14));
    fx.MoveEmitter(s.engineRight, MatrixTranslation(s.x + 24, s.y - 9, s.z - 14));
    // Closes a share dt of the remaining gap, 2% in a frame of 0.02 s, so the level nears its
    // target ever more slowly.
    s.whirlLevel += (s.whirlTarget - s.whirlLevel) * dt;
    s.raysSpin += (1 - s.raysSpin) * 7 * dt;
    s.raysAngle += 2000 * s.raysSpin * dt;
}

void AimShooter(Rules& rules, RuleEffects& fx, const Vec3& origin, const Vec3& direction) {
    Shooter& s = rules.shooter;
    // Solves for the ray's crossing of the height 40, at which FireShot launches balls. From y 640
    // with direction.y −1, t is −600 and p.y is 40. The clamp keeps the point 460 to 900 direction
    // lengths ahead; a level ray takes the far limit.
    float t = direction.y != 0 ? (origin.y - 40) / direction.y : -900;
    t = std::clamp(t, -900.0f, -460.0f);
    const Vec3 p = origin - direction * t;
    s.aimX = p.x;
    s.aimZ = p.z;
    // The ship stops at its side limits while aimX keeps the unclamped value, which the whirlpool
    // aim uses.
    s.x = std::clamp(s.aimX, -kShooterMaxX, kShooterMaxX);
    if (rules.bonusState.whirlpoolShots > 0) {
        s.whirlAimX = s.aimX;
        s.whirlAimZ = std::clamp(s.aimZ, -150.0f, 400.0f);
        fx.MoveEmitter(s.aimMarker, MatrixTranslation(s.whirlAimX, 0, s.whirlAimZ));
    }
}

// Once ordinary balls are past 0.93 of the track, their colours are accepted outright; another
// colour that is present passes by chance. The generator is used in that last case alone.
bool ColourAvailable(const BallField& field, RandomGenerator& random, std::int32_t colour) {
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
    // Passes about three times in ten if Next() spreads evenly over 0 to 32767.
    return static_cast<float>(random.Next()) / 32768.0f >= 0.7f;
}

namespace {

// The bomb colour is the mark of an armed bomb; without one, a ball of that colour would neither
// burst nor match anything.
bool DeadBall(const Shooter& s, std::int32_t colour) { return colour == BallColour::Bomb && !s.bombArmed; }

}  // namespace

// The next ball is tested before the current one, and both tests may draw random numbers, so the
// order is part of a repeatable game. Special colours stay, apart from a bomb colour with no bomb
// armed.
void MaintainColours(Rules& rules) {
    const BallField& field = rules.ballField;
    Shooter& s = rules.shooter;
    if (!AnyTrain(field)) return;
    if ((s.nextColour < BallColour::FirstSpecial && !ColourAvailable(field, rules.random, s.nextColour)) ||
        DeadBall(s, s.nextColour))
        s.nextColour = DrawColour(rules);
    if ((s.currentColour < BallColour::FirstSpecial && !ColourAvailable(field, rules.random, s.currentColour)) ||
        DeadBall(s, s.currentColour))
        s.currentColour = DrawColour(rules);
}

void DisarmBomb(Rules& rules) {
    Shooter& s = rules.shooter;
    s.bombArmed = false;
    s.bombArmedTime = 0;
    if (s.currentColour == BallColour::Bomb) s.currentColour = DrawColour(rules);
    if (s.nextColour == BallColour::Bomb) s.nextColour = DrawColour(rules);
}

// Whirlpool shots take precedence and leave both held colours as they are.
void FireShot(Rules& rules, RuleEffects& fx) {
    if (rules.gameFlow.gamePaused) return;
    if (rules.bonusState.whirlpoolShots > 0) {
        fx.WhirlpoolFired(rules.ballField);
        return;
    }
    Shooter& s = rules.shooter;
    if (DeadBall(s, s.currentColour)) s.currentColour = DrawColour(rules);
    Ball* shot = FireBall(rules, fx, {s.x, 40, s.z + 30}, {0, 0, static_cast<float>(rules.levelParams.ThrowSpeed)},
                          s.currentColour);
    // The bomb fields must be set before bombArmed is cleared below, as that flag is what tells a
    // bomb from an ordinary shot.
    if (s.bombArmed) {
        shot->bombElapsed = 0;
        shot->bombNextTick = 0.7f;
        shot->isBomb = true;
        shot->model = GetModel("Models\\Common\\BombBody");
        shot->model2 = GetModel("Models\\Common\\BombLed");
    }
    s.bombArmedTime = 0;
    s.bombArmed = false;
    // The frame is not rewound, so a shot during a running throw lets that animation play on.
    s.throwing = true;
    s.currentColour = s.nextColour;
    fx.Sound("Sound\\Ship_Throw.ogg", 1);
    s.nextColour = DrawColour(rules);
}

void SwapColours(Rules& rules, RuleEffects& fx) {
    Shooter& s = rules.shooter;
    // FireShot makes a bomb of whatever ball is current while bombArmed is set, so a swap then
    // would put the bomb on the other colour.
    if (s.bombArmed || rules.gameFlow.gamePaused) return;
    std::swap(s.currentColour, s.nextColour);
    fx.Sound("Sound\\Ship_Swap.ogg", 1);
}

float AimBeamLength(const BallField& field, float x, float y, float z) {
    float best = 650;
    for (int i = 0; i < field.trainCount; ++i) {
        // Unlike the colour scans, this starts at the train's first entry, so that one can stop
        // the beam too.
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)].get(); b; b = b->next) {
            const float dx = x - b->worldPos.x, dy = y - b->worldPos.y;
            // The beam ends at the ball's near side: a ball of radius 15 centred 300 ahead gives
            // 285. With nothing in the way it keeps 650.
            if (dx * dx + dy * dy < b->radius * b->radius && b->worldPos.z - z < best) best = b->worldPos.z - z - b->radius;
        }
    }
    return best;
}

}  // namespace bw
