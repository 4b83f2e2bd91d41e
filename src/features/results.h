// Results of a level: the time bonus of the level just won, whether its results have been counted
// into the score, and how won and lost levels change the lives and the trains' failure count.
// The game flow decides when a level is won or a life lost; the statistics tally counts the
// bonuses into the score.
#pragma once

#include <cstdint>

namespace bw {

struct LevelResults {
    // max(ace time − seconds played, 0) × 100 of the level just won; the tally counts it into
    // the score.
    std::int32_t timeBonus = 0;
    // The won level's results have been counted (set at the end of the tally); cleared whenever
    // a level starts or resumes. The map's Start and Menu and "IngameMenu.Continue" read it.
    bool levelCompleted = false;
};

// The results of the run.
extern LevelResults levelResults;

// The time bonus of a level won after levelSeconds whose ace time is aceSeconds: 100 points per
// second under the ace time, 0 at or past it.
std::int32_t TimeBonus(std::int32_t aceSeconds, std::int32_t levelSeconds);

// A level won: stores its time bonus and sets failedAttempts (the trains' slow-down count) back
// to 0.
void CountWonLevel(LevelResults& results, std::int32_t aceSeconds, std::int32_t levelSeconds,
                   std::int32_t& failedAttempts);

// A life lost: the profile's lives go down by one while above 0 (there is no game over; play
// goes on at 0) and failedAttempts goes up by one.
void CountLostLife(int& lives, std::int32_t& failedAttempts);

}  // namespace bw
