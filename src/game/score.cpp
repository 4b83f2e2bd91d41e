#include "game/score.h"

#include <cstdio>

#include "game/rule_effects.h"
#include "game/rules.h"
#include "platform/clock.h"

namespace bw {


namespace {
void SetProgressLabel(LevelProgress& p) {
    const std::int64_t count = p.count < p.needed ? p.count : p.needed;
    const int percent = p.needed > 0 ? static_cast<int>(count * 100 / p.needed) : 100;
    std::snprintf(p.label, sizeof p.label, "%d%%", percent);
}
}  // namespace

void AddProgress(LevelProgress& p, RuleEffects& fx, std::int32_t n) {
    p.count += n;
    // A quota of nothing has no percentage to count up: it is met at once.
    if (p.needed > 0) p.shownPercent += static_cast<float>(n) / static_cast<float>(p.needed) * 100.0f;
    if (p.count >= p.needed) {
        p.shownPercent = 100;
        p.count = p.needed;
        if (!p.complete) {
            fx.Sound("Sound\\Game_Finish.ogg", 1);
            p.finishTick = GetTickCount();
        }
        p.complete = true;
    }
    SetProgressLabel(p);
}

void TickComboWindow(Scoring& s, float dt) {
    s.comboTimer -= dt;
    if (s.comboTimer < 0) {
        if (s.comboCount > 1) s.skillBonus += 250 * s.comboCount;
        s.comboCount = 0;
    }
}

void AddFishProgress(LevelProgress& progress, RuleEffects& fx) { AddProgress(progress, fx, 5); }

void ResetProgress(Rules& rules) {
    const LevelParams& params = rules.levelParams;
    LevelProgress& p = rules.scoring.levelProgress;
    p.needed = params.NumNeeds;
    // The label is refreshed from the previous level's count, but a count that already meets
    // the new quota must not announce a finished level before it has started.
    SetProgressLabel(p);
    p.shownPercent = 0;
    p.complete = false;
    p.count = 0;
    rules.ballField.colourCount = params.NumColors;
    rules.shooter.colourCount = params.NumColors;
}

void ClearQuota(LevelProgress& p) {
    p.shownPercent = 0;
    p.complete = false;
    p.count = 0;
}

}  // namespace bw
