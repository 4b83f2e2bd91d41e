// Shots: balls fired by the shooter that fly along +z until they leave the field or touch a
// train, which they then join in front of or behind the ball they touched.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace bw {

struct Ball;
struct BallField;
struct Rules;
class RuleEffects;

constexpr float kFieldEndZ = 400;   // a shot beyond this is gone
constexpr float kShotSubStep = 2.6f;  // no shot moves further between two hit tests

// Creates a shot at position with velocity (only z is used) and colour, appended to the
// field's flying list. The returned ball belongs to the field; it stays valid until it leaves
// the field or, once in a train, until that ball is deleted.
Ball* FireBall(Rules& rules, RuleEffects& fx, const Vec3& position, const Vec3& velocity, std::int32_t colour);

// Moves every shot in sub-steps of at most 2.6 units; a shot past z = 400 is deleted, a shot
// that touches a ball of an unfinished train (while the level is not lost) is inserted.
void UpdateFlyingBalls(Rules& rules, RuleEffects& fx, float dt);


}  // namespace bw
