/*
 * Plain arithmetic on the caller's values; nothing is kept between calls.
 */
#include "features/results.h"

namespace bw {

std::int32_t TimeBonus(std::int32_t aceSeconds, std::int32_t levelSeconds) {
    // Ace 90 and 75 seconds played leave 15, worth 1500.
    const std::int32_t spare = aceSeconds - levelSeconds;
    return spare > 0 ? spare * 100 : 0;
}

void CountWonLevel(std::int32_t& failedAttempts) { failedAttempts = 0; }

void CountLostLife(int& lives, std::int32_t& failedAttempts) {
    if (lives > 0) --lives;
    ++failedAttempts;
}

}  // namespace bw
