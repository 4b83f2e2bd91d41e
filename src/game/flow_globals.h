// The few values of the game flow that the rules of the trains read. They belong to the frame
// function; they live here so that the trains can run (and be tested) without it.
#pragma once

#include <cstdint>

namespace bw {

extern bool gamePaused;              // the ball field does not move while set
extern std::int32_t failedAttempts;  // lives lost since the last won level: trains 5 % slower each
extern float ballBrightness;         // eased toward the target by the frame
extern float ballBrightnessTarget;   // set by the ball field from the danger of the leading ball

}  // namespace bw
