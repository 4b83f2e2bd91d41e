/*
 * Starts the shared flow values unpaused, without failed attempts, at full brightness.
 */
#include "game/flow_globals.h"

namespace bw {

bool gamePaused = false;
std::int32_t failedAttempts = 0;
float ballBrightness = 1;
float ballBrightnessTarget = 1;

}  // namespace bw
