// Building a level from its files: the level list entry, the scene file with its tracks, the
// scene's textures and the level's fish.
#pragma once

#include "game/level_params.h"
#include "game/level_scene.h"

namespace bw {

// Where level loading hands over to modules that own the rest of a level. Each module installs
// its function when it is built; a null entry is skipped.
struct LevelLoadingHooks {
    void (*resetLevelTime)() = nullptr;                      // game flow: levelTime := 0
    void (*resetFishCounters)() = nullptr;                   // fish: both counters := 0
    void (*setUpProps)(LevelScene& scene) = nullptr;         // props set-up and render-list sorts
    void (*createFish)(const FishEntry& entry, int env) = nullptr;  // entry.count fish of one kind
};
extern LevelLoadingHooks levelLoadingHooks;

// Builds scene for level: reads its parameters into levelParams, loads Levels\<Filename> (which
// fills the tracks), sets up props, the scene textures and the fish, and stores the level number.
// False when level is 0, the level is not in the list or cannot be played, its Filename leaves
// the Levels folder, or the scene file is missing or damaged.
bool LoadLevelContent(LevelScene& scene, int level);

// Whether a data name stays inside the folder it is relative to (no absolute path, drive or "..").
bool IsContainedName(std::string_view name);

}  // namespace bw
