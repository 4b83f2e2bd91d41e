/*
 * Checks the sums at a level's end, where the bonus is 100 for each second saved (60 - 59 gives
 * 100) and never drops below zero.
 */
#include <gtest/gtest.h>

#include "features/results.h"

namespace bw {
namespace {

TEST(LevelResultsTest, TimeBonusIsAHundredPerSecondUnderTheAceTime) {
    struct Case {
        std::int32_t ace, seconds, bonus;
    } cases[] = {{60, 59, 100}, {60, 60, 0}, {60, 75, 0}, {60, 0, 6000}, {0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(TimeBonus(c.ace, c.seconds), c.bonus) << c.ace << " / " << c.seconds;
}

TEST(LevelResultsTest, AWonLevelForgivesTheFailedAttempts) {
    std::int32_t failed = 4;
    CountWonLevel(failed);
    EXPECT_EQ(failed, 0);
}

TEST(LevelResultsTest, LivesStopAtZeroButEveryLossSlowsTheTrains) {
    int lives = 1;
    std::int32_t failed = 0;
    CountLostLife(lives, failed);
    EXPECT_EQ(lives, 0);
    // With no lives left the loss is still counted, so failed reaches 2.
    CountLostLife(lives, failed);
    EXPECT_EQ(lives, 0) << "no game over, never negative";
    EXPECT_EQ(failed, 2);
}

}  // namespace
}  // namespace bw
