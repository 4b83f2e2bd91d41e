// The parts of one game's scene that the rules' effects reach: the rules themselves (with the
// game's generator), the bonus tokens, the level fish, the crushers, the playfield texts, the
// emitters, the camera and the player's rank. Each is the game's own; this only names them, so
// the scene effects and the bonuses, which touch many of them at once, take one argument.
#pragma once

#include <cstdint>

namespace bw {

struct Rules;
struct BonusTokenList;
struct LevelFish;
struct Crushers;
struct FloatingTextPool;
struct EmitterState;
struct Camera;

struct SceneState {
    Rules& rules;
    BonusTokenList& tokens;
    LevelFish& fish;
    Crushers& crushers;
    FloatingTextPool& texts;
    EmitterState& emitters;
    Camera& camera;
    const std::int32_t& rank;  // the player's rank, 0…kRankCount − 1
};

}  // namespace bw
