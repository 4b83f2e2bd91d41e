#include "game/level_loading.h"

#include <memory>

#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/score.h"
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
    explicit LoadedLevelState(Rules& r) : rules(r), params(r.levelParams), tracks(r.tracks) {}
    Rules& rules;
    LevelParams params;
    Tracks tracks;
    void Restore() const {
        rules.levelParams = params;
        rules.tracks = tracks;
    }
};

}  // namespace

bool LoadLevelContent(Rules& rules, RuleEffects& fx, const LevelLoadingHooks& hooks, LevelLoadingDisplay& display,
                      LevelScene& scene, int level) {
    LevelParams& params = rules.levelParams;
    if (level == 0) return false;
    // Every refusal below puts the level in play back as it was, so a player who picks a damaged
    // level keeps the one on screen. (Two tracks are too large to keep on the stack.)
    const auto before = std::make_unique<const LoadedLevelState>(rules);
    const auto refuse = [&before] {
        before->Restore();
        return false;
    };
    if (!ReadLevelParams(level, params)) return refuse();
    // The list names the scene file relative to Levels\; a name that climbs out of it is refused
    // so that a level list cannot make the game open files elsewhere.
    if (!IsContainedName(params.Filename)) return refuse();
    if (!LoadLevelScene(rules.tracks, rules.random, display, scene, "Levels\\" + params.Filename, level)) return refuse();
    // Without a track no train can roll: the level could never be won or lost.
    if (rules.tracks.pathsLoaded == 0) {
        scene.objects.clear();
        return refuse();
    }
    rules.gameFlow.levelTime = 0;
    fx.LevelStarting();
    if (hooks.setUpProps) hooks.setUpProps(scene);
    scene.particleTexture = GetTexture("particle.dds");
    scene.particleExplodeTexture = GetTexture("ParticleExplode.dds");
    if (hooks.createFish)
        for (int i = 0; i < params.fishCount; ++i)
            hooks.createFish(params.fish[static_cast<std::size_t>(i)], params.Env);
    scene.level = level;
    ResetProgress(rules);
    ClearBallField(rules.ballField, fx);
    return true;
}

}  // namespace bw
