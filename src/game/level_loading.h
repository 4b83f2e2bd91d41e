// Building a level from its files: the level list entry, the scene file with its tracks, the
// scene's textures and the level's fish.
#pragma once

#include <functional>

#include "game/level_params.h"
#include "game/level_scene.h"

namespace bw {

struct Rules;
class RuleEffects;

// Where level loading hands over to the modules of the props and of the swimming fish, which are
// not built yet. Each installs its function when it is built; a null entry is skipped.
// What a level's loading asks of the scene above the rules; each call acts on the game that set
// the hooks.
struct LevelLoadingHooks {
    std::function<void(LevelScene& scene)> setUpProps;                // props set-up and render-list sorts
    std::function<void(const FishEntry& entry, int env)> createFish;  // entry.count fish of one kind
};

// Builds scene for level: reads its parameters into levelParams, resets the level time and the
// fish counters, loads Levels\<Filename> (which fills the tracks, showing its progress on
// display), sets up props (hooks), the scene textures and the fish (hooks), stores the level
// number, and then starts the quota and colours of the level (ResetProgress) on an emptied ball
// field (ClearBallField).
// False when level is 0, the level is not in the list or cannot be played, its Filename leaves
// the Levels folder, the scene file is missing or damaged, or it holds no track; levelParams,
// the tracks and the level counters then keep the values of the level in play.
bool LoadLevelContent(Rules& rules, RuleEffects& fx, const LevelLoadingHooks& hooks, LevelLoadingDisplay& display,
                      LevelScene& scene, int level);

// Whether a data name stays inside the folder it is relative to (no absolute path, drive or "..").
bool IsContainedName(std::string_view name);

}  // namespace bw
