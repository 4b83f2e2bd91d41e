#include "platform/frame_pacer.h"

#include <cmath>
#include <cstdint>

#include "platform/clock.h"

namespace bw {

void FramePacer::Wait(double intervalMs) {
    if (!(intervalMs > 0)) {
        started_ = false;
        return;
    }
    const std::uint32_t now = GetTickCount();
    if (!started_) {  // the pace starts with the end of the first frame
        started_ = true;
        next_ = now;
        fraction_ = 0;
        return;
    }
    // The deadline moves by whole intervals, so a 16.67 ms interval alternates 16 and 17 ms
    // sleeps and keeps 60 frames a second on a millisecond clock.
    fraction_ += intervalMs;
    const double whole = std::floor(fraction_);
    fraction_ -= whole;
    next_ += static_cast<std::uint32_t>(whole);
    const auto ahead = static_cast<std::int32_t>(next_ - now);  // wraps with the tick counter
    if (ahead > 0) {
        SleepMs(static_cast<std::uint32_t>(ahead));
    } else if (-ahead > static_cast<std::int32_t>(intervalMs)) {
        next_ = now;
        fraction_ = 0;
    }
}

}  // namespace bw
