#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/frame_pacer.h"

namespace bw {
namespace {

// Frames that each take workMs on a manual clock, paced at intervalMs: the ticks at which
// each frame starts.
std::vector<std::uint32_t> FrameStarts(double intervalMs, const std::vector<std::uint32_t>& workMs, std::uint32_t start = 1000) {
    ManualClock clock(start);
    ScopedClock scoped(clock);
    FramePacer pacer;
    std::vector<std::uint32_t> starts;
    for (std::uint32_t work : workMs) {
        starts.push_back(GetTickCount());
        clock.Advance(work);
        pacer.Wait(intervalMs);
    }
    starts.push_back(GetTickCount());
    return starts;
}

TEST(FramePacer, QuickFramesKeepTheDisplaysPaceOnAMillisecondClock) {
    // The first frame starts the pace; the 60 after it take a second.
    const auto starts = FrameStarts(1000.0 / 60, std::vector<std::uint32_t>(61, 5));
    EXPECT_EQ(starts[1] - starts[0], 5u);
    EXPECT_NEAR(static_cast<double>(starts.back() - starts[1]), 1000, 1) << "60 frames in a second";
    for (std::size_t i = 2; i < starts.size(); ++i) {
        EXPECT_GE(starts[i] - starts[i - 1], 16u);
        EXPECT_LE(starts[i] - starts[i - 1], 17u);
    }
    // The same across the tick counter's wrap.
    const auto wrapped = FrameStarts(1000.0 / 60, std::vector<std::uint32_t>(61, 5), 0xFFFFFF00u);
    EXPECT_NEAR(static_cast<double>(wrapped.back() - wrapped[1]), 1000, 1);
}

TEST(FramePacer, SlowFramesAndStallsAreNotMadeUpFor) {
    // Frames slower than the interval run back to back.
    const auto slow = FrameStarts(10, {25, 25, 25});
    EXPECT_EQ(slow.back() - slow.front(), 75u);
    // After a stall the pace starts afresh: the next quick frames are paced, not rushed.
    const auto stalled = FrameStarts(10, {2, 200, 2, 2, 2});
    EXPECT_EQ(stalled[2] - stalled[1], 200u);
    for (std::size_t i = 3; i < stalled.size(); ++i) EXPECT_EQ(stalled[i] - stalled[i - 1], 10u) << "frame " << i;
}

TEST(FramePacer, NoIntervalNeverSleeps) {
    const auto starts = FrameStarts(0, {1, 1, 1});
    EXPECT_EQ(starts.back() - starts.front(), 3u);
}

}  // namespace
}  // namespace bw
