// The timed bonuses the rules read: how long SLOW, STOP and MOVE BACK still run, the AIM beam's
// time and the whirlpool shots left. The tokens that start them are a scene feature; their
// timers belong to the rules, which slow, stop or draw back the trains by them.
#pragma once

#include <cstdint>

namespace bw {

// Seconds left of each timed bonus (a timer is running while above 0.01).
struct BonusState {
    float aimTime = 0;     // counted down by the shooter, without a floor
    float stopTime = 0;
    float stopTick = 0;    // the STOP countdown: one tick each time stopTime falls below it
    float moveBackTime = 0;
    float slowTime = 0;
    std::int32_t whirlpoolShots = 0;
};

class RuleEffects;

// Counts the SLOW, STOP and MOVE BACK timers down by dt, ticking "Sound\Second.ogg" as STOP
// runs out (louder toward the end).
void TickBonusTimers(BonusState& bonus, RuleEffects& fx, float dt);

}  // namespace bw
