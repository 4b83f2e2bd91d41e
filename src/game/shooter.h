// The shooter: the small ship at the near edge of the scene that follows the mouse sideways and
// fires the current ball straight ahead along +z; the right button swaps it with the next one.
// It offers only colours still present in the trains, favouring those near a crusher, and
// carries the bonus states of the player's side (armed bomb, aim beam, whirlpool).
#pragma once

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace bw {

struct BallField;
struct Model;
struct Rules;
class RandomGenerator;
class RuleEffects;

constexpr float kShooterZ = -230;
// The ship's band. It stays this wide on a wide screen, whose view shows more to the sides:
// every track lies within it and shots fly straight ahead, so a ship beyond it could hit
// nothing, and every screen plays each level alike.
constexpr float kShooterMaxX = 280;
// The play camera's eye follows the ship sideways by this share of its x. Following the ship,
// not the pointer, the view stops where the ship stops; by a little over half, the ship at
// either end of its band stays whole on screen (following by a third, it ran out past the edge).
constexpr float kCameraFollow = 0.55f;

struct Shooter {
    float tailAngle = 0;
    float hoverTime = 0;
    std::int32_t aimMarker = -1;   // emitter shown at the aim point while whirlpool shots remain
    bool introActive = false;      // the fly-in of a new level is running
    float introTime = 0;           // 0…4 s of the fly-in
    float liftAngle = 0;           // 0…π/2: how far the ship is lifted and turned in the fly-in
    float throwFrame = 0;          // frame of the throwing animation
    bool throwing = false;
    std::int32_t throwFrameCount = 15;  // frames of the throwing animation (its model's, once loaded)
    float whirlTarget = 0;         // 1 while whirlpool shots remain
    float whirlLevel = 0;          // eases toward whirlTarget
    float raysSpin = 1;            // relaxes to 1
    float raysAngle = 0;
    std::int32_t engineLeft = -1, engineRight = -1;
    std::array<std::int32_t, 3> introEmitters{-1, -1, -1};
    std::int32_t currentColour = 0;  // the ball to fire
    std::int32_t nextColour = 0;     // the one after it
    std::int32_t colourCount = 4;    // NumColors of the level
    float x = 0, y = 18, z = kShooterZ;
    Model* ballModel = nullptr;      // owned by the resource cache
    Mat4 worldMatrix{};
    bool bombArmed = false;          // the next shot is a bomb
    float bombArmedTime = 0;
    // The aim point on the plane of the shots, and the one the whirlpool uses (its z kept inside
    // the field).
    float aimX = 0, aimZ = 0;
    float whirlAimX = 0, whirlAimZ = 0;
};


// Creates the shooter's emitters and puts it at (0, 18, −230). Called once at initialisation.
void LoadShooter(Rules& rules, RuleEffects& fx);
// Back to the middle of the bottom edge, fly-in off. Called when a level has been (re)built.
void ResetShooter(Shooter& s, RuleEffects& fx);
// The x of the play camera's eye for the ship's place.
inline float PlayCameraX(const Shooter& s) { return kCameraFollow * s.x; }
// Starts the fly-in of the next level of a chapter.
void StartShooterIntro(Shooter& s);
// One frame of the ship's motion: aim timer, fly-in, throwing animation, hover, whirlpool display.
void UpdateShooter(Rules& rules, RuleEffects& fx, float dt);
// Aims along the pick ray (origin, normalised direction): the aim point on the plane y = 40 and
// the ship's x below it, kept within −280…280.
void AimShooter(Rules& rules, RuleEffects& fx, const Vec3& origin, const Vec3& direction);
// Replaces the current and next colours by available ones when they are no longer in the trains.
// Jokers and an armed bomb stay; a bomb colour without a bomb armed is replaced. Nothing happens
// while the field has no train.
void MaintainColours(Rules& rules);
// Takes back an armed bomb (its level ends or is left): the current ball becomes an ordinary
// colour again.
void DisarmBomb(Rules& rules);
// Whether colour may be offered: it is in some train, and while balls are near a crusher their
// colours are preferred (others pass only 30 % of the time, drawn from random). True when no
// train holds an ordinary ball.
bool ColourAvailable(const BallField& field, RandomGenerator& random, std::int32_t colour);
// The left button: a whirlpool shot while any remain, else fires the current ball (a bomb when
// armed) and moves the next one up. A bomb colour is fired only as an armed bomb.
void FireShot(Rules& rules, RuleEffects& fx);
// The right button: exchanges the current and next balls; refused while a bomb is armed.
void SwapColours(Rules& rules, RuleEffects& fx);

// The distance from (x, y, z) along +z to the first ball of the field in the line of fire, at
// most 650.
float AimBeamLength(const BallField& field, float x, float y, float z);

}  // namespace bw
