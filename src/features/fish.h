// Fish in bubbles as the trains see them: freeing the fish of a burst ball, losing it with its
// bubble or its ball, and the chance of a new bubble each frame. Recorded until the fish exist.
#pragma once

#include <cstdint>
#include <vector>

namespace bw {

struct Ball;
struct BallField;

// Fish freed in the current level, and the points they earned (both 0 at level load).
extern std::int32_t fishSaved;
extern std::int32_t fishBonus;

// Frees the fish riding in ball's bubble ("FISH SAVED!"); nothing when there is none.
void FreeFish(Ball& ball);
// Deletes the fish riding in ball's bubble without saving it (its bubble shrank away, or the
// ball is being deleted).
void DeleteFishOf(Ball& ball);
// Once per ball-field update: may wrap a ball of the field's trains in a bubble with a fish.
void TrySpawnBubble(BallField& field);

// What the fish calls were asked, for tests. Off unless installed.
struct FishLog {
    std::vector<const Ball*> freed;
    std::vector<const Ball*> deleted;
    int spawnChecks = 0;
};
// Installs log (nullptr removes it); returns the previous one.
FishLog* SetFishLog(FishLog* log);

}  // namespace bw
