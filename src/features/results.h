// Results of a level: the time bonus of a won level, and how won and lost levels change the
// lives and the trains' failure count. The game flow decides when a level is won or a life lost
// and keeps the won level's bonuses until the statistics tally counts them into the score.
#pragma once

#include <cstdint>

namespace bw {

// The time bonus of a level won after levelSeconds whose ace time is aceSeconds: 100 points per
// second under the ace time, 0 at or past it.
std::int32_t TimeBonus(std::int32_t aceSeconds, std::int32_t levelSeconds);

// A level won: failedAttempts (the trains' slow-down count) goes back to 0.
void CountWonLevel(std::int32_t& failedAttempts);

// A life lost: the profile's lives go down by one while above 0 (there is no game over; play
// goes on at 0) and failedAttempts goes up by one.
void CountLostLife(int& lives, std::int32_t& failedAttempts);

}  // namespace bw
