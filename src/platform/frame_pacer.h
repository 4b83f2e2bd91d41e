// Keeps the frame loop to the display's pace when the buffer swap does not wait for it (no vsync
// from the driver, a virtual screen): a machine with time to spare then spends it asleep instead
// of drawing pictures nobody sees. Time comes from the installed clock.
#pragma once

#include <cstdint>

namespace bw {

class FramePacer {
public:
    // Called at the end of each frame: sleeps until one interval after the end of the previous
    // wait (the first call only starts the pace); intervalMs 0 or less returns at once. A frame that ran late is not made up for by the next ones: after a stall of more than
    // an interval the pace starts afresh from now.
    void Wait(double intervalMs);

private:
    std::uint32_t next_ = 0;  // tick at which the next frame may start
    double fraction_ = 0;     // the part of a millisecond the ticks have not reached yet
    bool started_ = false;
};

}  // namespace bw
