// The balance check on the generated data: an early level is won by the automated player, and a
// seeded play repeats exactly (the balance figures would mean nothing otherwise).
#include <gtest/gtest.h>

#include <filesystem>

#include "balance.h"

namespace bw::content {
namespace {

const std::filesystem::path kData = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";

TEST(Balance, TheFirstLevelIsWonAndASeededPlayRepeats) {
    BalanceSession session(kData);
    ASSERT_TRUE(session.ok()) << kData;
    BalancePlay first, again;
    ASSERT_TRUE(PlayBalanceLevel(1, 7, first));
    EXPECT_TRUE(first.won);
    EXPECT_FALSE(first.lost);
    EXPECT_GT(first.shots, 10);
    EXPECT_LT(first.seconds, kBalanceMaxSeconds);
    ASSERT_TRUE(PlayBalanceLevel(1, 7, again));
    EXPECT_EQ(again.won, first.won);
    EXPECT_EQ(again.shots, first.shots);
    EXPECT_FLOAT_EQ(again.seconds, first.seconds);
}

TEST(Balance, ALevelOutsideTheListDoesNotPlay) {
    BalanceSession session(kData);
    ASSERT_TRUE(session.ok());
    BalancePlay play;
    EXPECT_FALSE(PlayBalanceLevel(99, 1, play));
    BalanceSession missing(kData / "nowhere");
    EXPECT_FALSE(missing.ok());
}

}  // namespace
}  // namespace bw::content
