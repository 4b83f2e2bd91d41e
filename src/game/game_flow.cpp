/*
 * Puts the flow state back to its defaults and the scene offset to identity.
 */
#include "game/game_flow.h"

#include "resources/model.h"

namespace bw {


void ResetGameFlow() {
    gameFlow = GameFlow{};
    sceneOffsetMatrix = Mat4::Identity();
}

}  // namespace bw
