#include "game/score.h"

#include <cstdio>

#include "audio/effects.h"
#include "game/ball_field.h"
#include "game/level_params.h"
#include "game/shooter.h"
#include "platform/clock.h"

namespace bw {


namespace {
void SetProgressLabel(LevelProgress& p) {
    const std::int64_t count = p.count < p.needed ? p.count : p.needed;
    const int percent = p.needed > 0 ? static_cast<int>(count * 100 / p.needed) : 100;
    std::snprintf(p.label, sizeof p.label, "%d%%", percent);
}
}  // namespace

void AddProgress(std::int32_t n) {
    LevelProgress& p = levelProgress;
    p.count += n;
    // A quota of nothing has no percentage to count up: it is met at once.
    if (p.needed > 0) p.shownPercent += static_cast<float>(n) / static_cast<float>(p.needed) * 100.0f;
    if (p.count >= p.needed) {
        p.shownPercent = 100;
        p.count = p.needed;
        if (!p.complete) {
            PlaySound("Sound\\Game_Finish.ogg");
            p.finishTick = GetTickCount();
        }
        p.complete = true;
    }
    SetProgressLabel(p);
}

void TickComboWindow(float dt) {
    comboTimer -= dt;
    if (comboTimer < 0) {
        if (comboCount > 1) skillBonus += 250 * comboCount;
        comboCount = 0;
    }
}

void AddFishProgress() { AddProgress(5); }

void ResetProgress(BallField& field) {
    LevelProgress& p = levelProgress;
    p.needed = levelParams.NumNeeds;
    // The label is refreshed from the previous level's count, but a count that already meets
    // the new quota must not announce a finished level before it has started.
    SetProgressLabel(p);
    p.shownPercent = 0;
    p.complete = false;
    p.count = 0;
    field.colourCount = levelParams.NumColors;
    shooter.colourCount = levelParams.NumColors;
}

void ClearQuota(LevelProgress& p) {
    p.shownPercent = 0;
    p.complete = false;
    p.count = 0;
}

}  // namespace bw
