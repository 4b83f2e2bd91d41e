// Balls: the one record behind every ball of the game (train balls, pushers, shots in flight,
// bursting-ball animations), the colour values and kinds, and how a ball rolls.
#pragma once

#include <array>
#include <cstdint>

#include "game/track.h"
#include "platform/math.h"

namespace bw {

struct Model;
class RandomGenerator;

// Colour values: 0…9 are the ordinary colours (a level uses the first NumColors); colours from
// 10 up are never given to train balls at spawn.
namespace BallColour {
constexpr std::int32_t Bomb = 13;   // the shot of the BOMB bonus
constexpr std::int32_t Joker = 666; // the shot of the JOKER BALL bonus; matches any neighbour
constexpr std::int32_t FirstSpecial = 10;
}  // namespace BallColour

enum class BallKind : std::int32_t {
    Normal = 0,       // at rest in a train
    Pusher = 1,       // the pusher at the rear of a train
    Flying = 2,       // a shot in flight, and then while it is being inserted into a train
    RollingBack = 3,  // its segment is being drawn back across a gap
    Settled = 4,      // just came to rest against a neighbour; the match test looks at it
};

enum class BubbleState : std::int32_t { None = 0, Growing = 1, Shrinking = 2, Holding = 3 };

// A train's list runs from its pusher (rear) through next toward the front ball; pos grows
// along next.
struct Ball {
    Vec3 velocity{};      // a shot's velocity; only z (its speed along +z) is used
    Vec3 aheadPoint{};    // track point 0.01 in front, refreshed while drawing; orients pushers
    float insertT = 0;    // insertion progress 0…1; a bursting animation's frame counter
    float bubbleHold = 0; // seconds the bubble has been held
    std::int32_t drive = 0;  // target speed; non-zero only for pushers and rolling-back balls
    float speed = 0;      // speed units: a ball moves speed / 5000 track fractions per second
    float pos = 0;        // position on the train's track, in track fractions
    float bubbleT = 0;    // bubble growth 0…1
    Quat orientation{};
    Model* model = nullptr;   // owned by the resource cache; null when it failed to load
    Model* model2 = nullptr;  // "PusherMotor" or "BombLed"
    std::int32_t colour = 0;
    BallKind kind = BallKind::Normal;
    BubbleState bubbleState = BubbleState::None;
    Ball* prev = nullptr;     // neighbour behind; none for a pusher
    Ball* next = nullptr;     // neighbour in front; none for the front ball
    bool joinedPrev = false;  // coupled to prev
    bool joinedNext = false;  // coupled to next
    float radius = 13;        // 10 for pushers, 13 × scale while a bubble grows or shrinks
    bool burst = false;       // marked to burst by the match test
    std::int32_t chainLevel = 0;
    std::int32_t trailEmitter = -1;  // emitter following a shot in flight
    float wobblePhase = 0;
    // What the drawing passes take from the frame (SettleBallField sets them): the wobble phase
    // and the lift of the ball's drawing, per pass (0 the ball, 1 and 2 a bubble's two halves).
    std::array<float, 3> drawWobble{};
    std::array<float, 3> drawLift{};
    std::int32_t burstSize = 0;  // bursting animations only: 500 large, 20 small
    Vec3 worldPos{};          // refreshed from the track while drawing and during insertion
    Vec3 startPos{};          // where an insertion starts
    float scale = 1;
    bool hidden = false;      // skipped by this frame's drawing (outside 0…1.1); riders are not drawn
    bool isBomb = false;
    float bombElapsed = 0;    // seconds since the bomb joined a train
    float bombNextTick = 0;   // bombElapsed of the next countdown tick
    // The ball's track point for the hit tests of one shot update (the balls do not move while
    // the shots fly, so it is looked up once per frame instead of once per sub-step).
    Vec3 hitPoint{};
};

// Clears every field, sets radius 13 and scale 1, and gives the ball a random orientation
// (axis x, y, z and then the angle, drawn from random).
void InitBall(Ball& ball, RandomGenerator& random);

// Turns the ball's orientation to match rolling from oldPos to newPos on track.
void RollBall(const Track& track, Ball& ball, float newPos, float oldPos);

}  // namespace bw
