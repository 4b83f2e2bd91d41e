#include "game/level_loading.h"

#include <memory>

#include "game/game_flow.h"
#include "features/fish.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/score.h"
#include "game/track.h"
#include "resources/resource_cache.h"

namespace bw {


bool IsContainedName(std::string_view name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// What a refused level must leave as it was: the parameters and tracks of the level in play.
struct LoadedLevelState {
    LevelParams params = levelParams;
    Track first = track1;
    Track second = track2;
    std::int32_t paths = pathsLoaded;
    void Restore() const {
        levelParams = params;
        track1 = first;
        track2 = second;
        pathsLoaded = paths;
    }
};

}  // namespace

bool LoadLevelContent(LevelScene& scene, int level) {
    if (level == 0) return false;
    // Every refusal below puts the level in play back as it was, so a player who picks a damaged
    // level keeps the one on screen. (Two tracks are too large to keep on the stack.)
    const auto before = std::make_unique<const LoadedLevelState>();
    const auto refuse = [&before] {
        before->Restore();
        return false;
    };
    if (!ReadLevelParams(level, levelParams)) return refuse();
    // The list names the scene file relative to Levels\; a name that climbs out of it is refused
    // so that a level list cannot make the game open files elsewhere.
    if (!IsContainedName(levelParams.Filename)) return refuse();
    if (!LoadLevelScene(scene, "Levels\\" + levelParams.Filename, level)) return refuse();
    // Without a track no train can roll: the level could never be won or lost.
    if (pathsLoaded == 0) {
        scene.objects.clear();
        return refuse();
    }
    gameFlow.levelTime = 0;
    fishSaved = 0;
    fishBonus = 0;
    if (levelLoadingHooks.setUpProps) levelLoadingHooks.setUpProps(scene);
    scene.particleTexture = GetTexture("particle.dds");
    scene.particleExplodeTexture = GetTexture("ParticleExplode.dds");
    if (levelLoadingHooks.createFish)
        for (int i = 0; i < levelParams.fishCount; ++i)
            levelLoadingHooks.createFish(levelParams.fish[static_cast<std::size_t>(i)], levelParams.Env);
    scene.level = level;
    ResetProgress(ballField);
    ClearBallField(ballField);
    return true;
}

}  // namespace bw
