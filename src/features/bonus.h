// Bonuses as the trains see them: the bonus timers and the calls that create, throw and remove
// tokens and set off bombs. The timers run here already; tokens and blasts are recorded until
// the bonus tokens exist.
#pragma once

#include <cstdint>
#include <vector>

namespace bw {

struct Ball;
struct BallField;

enum class BonusKind : std::int32_t { Aim = 0, Stop = 1, Bomb = 2, Joker = 3, MoveBack = 4, Slow = 5, Whirlpool = 6 };

// Seconds left of each timed bonus (a timer is running while above 0.01).
struct BonusState {
    float aimTime = 0;
    float stopTime = 0;
    float stopTick = 0;    // the STOP countdown: one tick each time stopTime falls below it
    float moveBackTime = 0;
    float slowTime = 0;
    std::int32_t whirlpoolShots = 0;
};
extern BonusState bonusState;

// Counts the SLOW, STOP and MOVE BACK timers down by dt, ticking "Sound\Second.ogg" as STOP
// runs out (louder toward the end).
void TickBonusTimers(float dt);

// Puts a token of kind (< 0: a random kind) on ball. Always true.
bool CreateBonus(std::int32_t kind, Ball& ball);
// Throws every token sitting on ball toward the shooter.
void ReleaseBonuses(Ball& ball);
// Deletes every token sitting on ball, without effect (the ball is about to be deleted).
void RemoveBonusesOf(Ball& ball);
// Sets off the bomb ball bomb in field.
void DetonateBomb(BallField& field, Ball& bomb);

// What the bonus calls were asked, for tests. Off unless installed.
struct BonusLog {
    enum class What : std::uint8_t { Create, Release, Remove, Detonate };
    struct Entry {
        What what;
        std::int32_t kind;  // Create only
        const Ball* ball;
    };
    std::vector<Entry> entries;
    int Count(What what) const;
};
// Installs log (nullptr removes it); returns the previous one.
BonusLog* SetBonusLog(BonusLog* log);

}  // namespace bw
