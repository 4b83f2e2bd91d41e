/*
 * Checks the fixed pool of floating texts, from spawning through ageing to expiry and reuse of
 * slots, and the table that turns a score into a rank.
 */
#include <gtest/gtest.h>

#include <string>

#include "features/floating_text.h"
#include "features/rank.h"

namespace bw {
namespace {

TEST(FloatingText, SpawnAgeExpireAndClear) {
    FloatingTextPool pool;
    FloatingText* t = SpawnFloatingText(pool, "text_font.gfd", "COMBO x3", 0xdd8888ee, 1, 2, 3, 0, 0.7f, 1.33f);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->font, "text_font.gfd");
    EXPECT_EQ(t->position, (Vec3{1, 2, 3}));
    // The lifetime is 1.33 s: at 1.3 the text still lives, at 1.35 its slot is free.
    UpdateFloatingTexts(pool, 1.3f);
    EXPECT_EQ(pool.LiveCount(), 1);
    EXPECT_FLOAT_EQ(t->age, 1.3f);
    UpdateFloatingTexts(pool, 0.05f);
    EXPECT_EQ(pool.LiveCount(), 0);

    const std::string longText(100, 'x');
    for (int i = 0; i < kFloatingTextSlots; ++i)
        ASSERT_NE(SpawnFloatingText(pool, "f", longText, 0, 0, 0, 0, 0, 1, 5), nullptr);
    // Text of 100 characters is cut to 63, not refused; a full pool does refuse, with null.
    EXPECT_EQ(std::string(pool.slots[0].text).size(), 63u);
    EXPECT_EQ(SpawnFloatingText(pool, "f", "full", 0, 0, 0, 0, 0, 1, 5), nullptr);
    ClearFloatingTexts(pool);
    EXPECT_EQ(pool.LiveCount(), 0);
    EXPECT_NE(SpawnFloatingText(pool, "f", "again", 0, 0, 0, 0, 0, 1, 5), nullptr);
}

TEST(Rank, ThresholdsOfTheTable) {
    struct Case {
        long long score;
        // Thresholds are inclusive: 449999 gives 2, 450000 gives 3. Scores beyond the last
        // threshold stay at rank 9.
        int rank;
    } cases[] = {{0, 0}, {99999, 0}, {100000, 1}, {449999, 2}, {450000, 3}, {3999999, 8}, {4000000, 9}, {90000000, 9}};
    for (const Case& c : cases) EXPECT_EQ(ComputeRank(c.score), c.rank) << c.score;
    EXPECT_STREQ(kRanks[2].name, "Rank:  2.Snail");
}

}  // namespace
}  // namespace bw
