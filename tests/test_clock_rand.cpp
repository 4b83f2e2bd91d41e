#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/rand.h"

namespace bw {
namespace {

TEST(Random, SeedOneGivesTheKnownSequence) {
    RandomGenerator random;  // a game's generator starts at seed 1
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected) EXPECT_EQ(random.Next(), value);
}

TEST(Random, StaysInRangeAndRepeatsPerSeed) {
    RandomGenerator a(12345), b(12345);
    // Both generators are stepped in turn, so the match also shows that neither disturbs the
    // other's state.
    for (int i = 0; i < 10000; ++i) {
        int v = a.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandMax);
        ASSERT_EQ(v, b.Next());
    }
}

TEST(Clock, ManualClockDrivesTicksAndSleep) {
    ManualClock manual(1000);
    {
        // The inner block ends the clock's replacement, so the check after it sees the former
        // clock again.
        ScopedClock scope(manual);
        EXPECT_EQ(GetTickCount(), 1000u);
        manual.Advance(16);
        EXPECT_EQ(GetTickCount(), 1016u);
        SleepMs(2000);  // returns at once on a manual clock
        EXPECT_EQ(GetTickCount(), 3016u);
        manual.Set(0xFFFFFFFFu);
        manual.Advance(2);
        EXPECT_EQ(GetTickCount(), 1u);  // 32-bit wrap, as the tick counter does
    }
    EXPECT_EQ(&CurrentClock(), SetClock(nullptr));  // the system clock is back
}

TEST(Clock, SystemClockSleepsAndAdvances) {
    std::uint32_t before = GetTickCount();
    SleepMs(20);
    // Unsigned subtraction stays right even if the counter wraps in between. The check allows 19
    // ms because a counter of whole milliseconds can lose part of one.
    std::uint32_t elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 19u);
}

}  // namespace
}  // namespace bw
