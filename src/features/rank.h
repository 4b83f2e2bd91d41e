// Ranks: the player's standing, earned by the score, and the bonus effects that grow with it.
#pragma once

#include <cstdint>

namespace bw {

constexpr int kRankCount = 10;

struct RankRow {
    std::int32_t threshold;  // the score that reaches this rank
    const char* name;        // e.g. "Rank:  2.Snail"
    const char* bonusText;   // shown when the rank is reached
};
extern const RankRow kRanks[kRankCount];

// The current rank 0…9.
extern std::int32_t &rankIndex;

// The rank that score earns: the number of thresholds of ranks 1…9 it reaches.
std::int32_t ComputeRank(std::int64_t score);
// How far score has come from its rank's threshold toward the next one, 0…100 (100 at the top
// rank).
float RankPercent(std::int64_t score);

}  // namespace bw
