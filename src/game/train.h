// Trains: a pusher driving a chain of balls along a track toward the crusher. The physics of
// one train per frame: the pusher's drive, each ball's speed and position, the exact spacing of
// coupled balls, and segments drawn back across gaps.
#pragma once

#include <cstdint>

#include "game/ball.h"
#include "game/track.h"

namespace bw {

struct BallField;
struct Rules;
class RuleEffects;

// A train is its pusher (the Ball part) followed by the train's own fields. It owns the balls
// of its next chain; deleting the train deletes them (RemoveTrain).
struct Train : Ball {
    const Track* track = nullptr;  // the track it rolls on (track1 or track2)
    bool finished = false;  // no balls left: the pusher runs out into the crusher
    bool spawner = false;   // will still start the next train on its track
    std::int32_t fireEmitter = -1;  // the pusher's exhaust, shown once finished or lost
    float bonusMark = 0;    // pusher pos at the last end-of-level bonus award
    std::int32_t endBonus = 0;
};

// Builds a new train before the start of track in the next free slot of field, with
// NumBallsInTrain balls of random colours below the field's colour count. Does nothing when
// 32 trains exist or the track holds no path.
void SpawnTrain(Rules& rules, RuleEffects& fx, const Track& track);

// One frame of one train of the rules' field: pusher drive, ball motion, the match test, gaps
// drawn back, bubbles.
void UpdateTrain(Rules& rules, RuleEffects& fx, Train& train, float dt);


// Lays out the coupled neighbours of ball after it moved (both directions, stopping at the first
// gap whose balls do not touch), couples balls that touch, and animates an insertion.
void ResolveChain(Train& train, Ball& ball);

// Whether a and b touch on train's track; false off the track (pos ≥ 1) or without a track.
bool Touching(const Train& train, const Ball& a, const Ball& b);
// Couples ball to behind (the ball behind it) when they touch; true when they are coupled.
bool JoinIfTouching(Train& train, Ball& behind, Ball& ball);

// The train's front ball: the last of its next chain, or the pusher of a train without balls.
Ball& FrontBall(Train& train);

}  // namespace bw
