// Only recorded for now.
#include "features/fish.h"

namespace bw {

std::int32_t fishSaved = 0;
std::int32_t fishBonus = 0;

namespace {
FishLog* fishLog = nullptr;
}

FishLog* SetFishLog(FishLog* log) {
    FishLog* previous = fishLog;
    fishLog = log;
    return previous;
}

void FreeFish(Ball& ball) {
    if (fishLog) fishLog->freed.push_back(&ball);
}

void DeleteFishOf(Ball& ball) {
    if (fishLog) fishLog->deleted.push_back(&ball);
}

void TrySpawnBubble(BallField&) {
    if (fishLog) ++fishLog->spawnChecks;
}

}  // namespace bw
