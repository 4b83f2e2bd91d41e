// The crushers at the ends of the tracks, as far as the ball field drives them: the alarm it
// raises as the leading ball comes close, and the fire burst while a ball is past the end.
// Their drawing and sound come with the level props.
#pragma once

#include <cstdint>

#include "game/track.h"

namespace bw {

struct Crusher {
    float alarm = 0;       // target activity 0…1, written by the ball field
    float activity = 0;    // eased toward alarm by the crusher's update
    float flashTimer = 0;  // 0 when idle; limits the fire bursts
    std::int32_t spitRequests = 0;  // fire bursts asked for (read by tests until bursts exist)
};

extern Crusher crusher1;
extern Crusher crusher2;

// The crusher standing at the end of track (crusher 2 for a track bound to it, else crusher 1).
Crusher& CrusherOf(const Track& track);

// A fire burst of the crusher; at most one while its flash timer runs.
void CrusherSpit(Crusher& crusher);

}  // namespace bw
