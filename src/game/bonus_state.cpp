#include "game/bonus_state.h"

#include "game/rule_effects.h"

namespace bw {

void TickBonusTimers(BonusState& b, RuleEffects& fx, float dt) {
    if (b.slowTime > 0.01f) b.slowTime -= dt;
    if (b.stopTime > 0.01f) {
        // Started together at 5, the ticks come as STOP falls below 5, 4, 3, 2 and 1 seconds;
        // the first two have no volume.
        if (b.stopTick > b.stopTime) {
            b.stopTick -= 1;
            fx.Sound("Sound\\Second.ogg", (3 - b.stopTick) / 3);
        }
        b.stopTime -= dt;
    }
    if (b.moveBackTime > 0.01f) b.moveBackTime -= dt;
}

}  // namespace bw
