/*
 * Turns a score into a rank and the progress toward the next, both read from one threshold table.
 */
#include "features/rank.h"

namespace bw {

// The names keep their double spaces after "Rank:" where they have them.
const RankRow kRanks[kRankCount] = {
    {0, "Rank: 0.Plankton", ""},
    {100000, "Rank:  1.Coral", "Nothing yet."},
    {220000, "Rank:  2.Snail", "+10 sec. to Aim Bonus"},
    {450000, "Rank: 3.Goldfish", "x1.5 to Bomb Range"},
    {800000, "Rank:  4.Crab", "+1 shot to Whirlpool"},
    {1300000, "Rank: 5.Jellyfish", "Abyss Armour"},
    {2200000, "Rank: 6.Crampfish", "+20 sec. to Aim Bonus"},
    {2800000, "Rank: 7.Octopus", "x2 to Bomb Range"},
    {3400000, "Rank:  8.Shark", "+30 sec. to Aim Bonus"},
    {4000000, "Rank:  9.Whale", "+2 shots to Whirlpool"},
};


// Stops at the first threshold not met, so the rows must ascend; 220000 exactly gives rank 2, a
// negative score 0.
std::int32_t ComputeRank(std::int64_t score) {
    std::int32_t rank = 0;
    while (rank + 1 < kRankCount && score >= kRanks[rank + 1].threshold) ++rank;
    return rank;
}

float RankPercent(std::int64_t score) {
    const std::int32_t r = ComputeRank(score);
    // Row r + 1 does not exist for the top rank.
    if (r == kRankCount - 1) return 100;
    const auto from = static_cast<double>(kRanks[r].threshold);
    const auto to = static_cast<double>(kRanks[r + 1].threshold);
    // 160000 is rank 1 and 60000 of the 120000 points to rank 2, so 50.
    return static_cast<float>((static_cast<double>(score) - from) / (to - from) * 100.0);
}

}  // namespace bw
