// The balance check on the generated data: an early level is won by the automated player, and a
// seeded play repeats exactly (the balance figures would mean nothing otherwise).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The human-like player wins the first level as well, and its seeded play repeats too.
TEST(Balance, TheHumanLikePlayerWinsTheFirstLevelAndASeededPlayRepeats) {
    BalanceSession session(kData);
    ASSERT_TRUE(session.ok()) << kData;
    BalancePlay first, again;
    ASSERT_TRUE(PlayBalanceLevel(1, 3, first, BalancePlayer::Human));
    EXPECT_TRUE(first.won);
    ASSERT_TRUE(PlayBalanceLevel(1, 3, again, BalancePlayer::Human));
    EXPECT_EQ(again.shots, first.shots);
    EXPECT_FLOAT_EQ(again.seconds, first.seconds);
    EXPECT_LE(first.secondsAtQuota, first.seconds);
}

TEST(Balance, PlaysThatEndedWithOneSpecialBallLeftNowEnd) {
    // These plays once had their quota met with one train left holding only a bomb that its own
    // blast had missed, rolling past the crusher for ever.
    BalanceSession session(kData);
    ASSERT_TRUE(session.ok());
    const struct {
        int level;
        std::uint32_t seed;
    } plays[] = {{3, 4}, {5, 5}, {13, 9}, {14, 4}, {21, 5}, {22, 6}};
    for (const auto& p : plays) {
        BalancePlay play;
        ASSERT_TRUE(PlayBalanceLevel(p.level, p.seed, play));
        EXPECT_TRUE(play.won || play.lost) << "level " << p.level << " seed " << p.seed;
    }
}

TEST(Balance, ALevelThatDoesNotEndOrLoadIsAFailure) {
    std::vector<BalanceRow> rows(3);
    rows[0] = {1, true, 10, 9, 0, 100, 40};
    rows[1] = {2, true, 10, 9, 1, 300, 90};
    rows[2] = {3, false};
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ReportBalanceFailures(rows, out), 2);
    PrintBalance(rows, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    EXPECT_NE(text.find("level 2 did not end in 1 of 10 plays"), std::string::npos) << text;
    EXPECT_NE(text.find("level 3 does not load"), std::string::npos) << text;
    EXPECT_EQ(text.find("level 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("19 of 20 plays ended"), std::string::npos) << text;
    EXPECT_EQ(ReportBalanceFailures({rows[0]}, out = std::tmpfile()), 0);
    std::fclose(out);
}

std::string Table(const std::vector<BalanceRow>& rows) {
    std::FILE* out = std::tmpfile();
    if (!out) return {};
    PrintBalance(rows, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
}

// Every play is a game of its own and what the threads share changes nothing a play does, so
// the table is the same byte for byte on several threads as on one, for either player.
TEST(Balance, ThreadsPrintTheTableOfOneThread) {
    const std::vector<int> levels = {1, 12, 2, 21, 3};
    for (BalancePlayer who : {BalancePlayer::Perfect, BalancePlayer::Human}) {
        SCOPED_TRACE(who == BalancePlayer::Human ? "human-like" : "automated");
        const std::string alone = Table(RunBalance(kData, 2, 1, who, levels));
        ASSERT_NE(alone.find("10 of 10 plays ended"), std::string::npos) << alone;
        EXPECT_EQ(Table(RunBalance(kData, 2, 4, who, levels)), alone);
    }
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
