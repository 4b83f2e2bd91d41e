#include "autoplay/auto_player.h"

#include <algorithm>
#include <cmath>

#include "features/bonus.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "game/ball_field.h"
#include "game/game_flow.h"
#include "game/level_params.h"
#include "game/score.h"
#include "game/shooter.h"
#include "render/camera.h"

namespace bw {

namespace {

constexpr float kMuzzleZ = kShooterZ + 30;

}  // namespace

void AimAt(float x, float z) {
    const Vec3 d = Normalize({0, -242, 370});
    AimShooter(Vec3{x, 40, z} - d * 700, d);
}

Ball* FirstInLine(BallField& field, float x) {
    Ball* first = nullptr;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        if (t.finished) continue;
        for (Ball* b = &t; b; b = b->next) {
            if (b->pos < 0 || b->pos >= 1 || b->kind == BallKind::Flying) continue;
            if (std::fabs(b->worldPos.x - x) < b->radius + 13 && (!first || b->worldPos.z < first->worldPos.z)) first = b;
        }
    }
    return first;
}

namespace {

bool SameColour(const Ball* b, std::int32_t colour) {
    return b && b->kind != BallKind::Pusher && (b->colour == colour || colour == BallColour::Joker);
}

}  // namespace

// Bombs go where the danger is greatest.
float ShotValue(const Ball& h, std::int32_t colour) {
    const float danger = std::clamp(h.pos, 0.0f, 1.0f);
    if (colour == BallColour::Bomb) return 1 + danger;
    if (h.kind == BallKind::Pusher || !SameColour(&h, colour)) return 0;
    const bool pair = (h.joinedPrev && SameColour(h.prev, colour)) || (h.joinedNext && SameColour(h.next, colour));
    return (pair ? 3.0f : 1.0f) + danger;
}

namespace {

struct Aim {
    float x = 0;
    float value = 0;
};

// The best place to shoot colour: every ball is a candidate line, led by how far it moves while
// the shot flies.
Aim BestAim(BallField& field, std::int32_t colour) {
    Aim best;
    const float speed = levelParams.ThrowSpeed > 0 ? static_cast<float>(levelParams.ThrowSpeed) : 600.0f;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        if (t.finished) continue;
        for (Ball* b = t.next; b; b = b->next) {
            if (b->pos <= 0 || b->pos >= 1 || b->kind == BallKind::Flying) continue;
            const float flight = (b->worldPos.z - kMuzzleZ) / speed;
            const float ahead = b->pos + t.speed / 5000 * flight;
            const float x = PointAt(*t.track, ahead).x;
            if (std::fabs(x) > kShooterMaxX) continue;
            Ball* h = FirstInLine(field, x);
            if (!h) continue;
            const float value = ShotValue(*h, colour);
            if (value > best.value) best = {x, value};
        }
    }
    return best;
}

// A token coming down that the ship can still get under.
const BonusToken* TokenToCatch() {
    const BonusToken* best = nullptr;
    for (const BonusToken* t : bonusTokens) {
        if (t->attached || t->sinking || std::fabs(t->position.x) > kShooterMaxX + 40) continue;
        if (!best || t->position.z < best->position.z) best = t;
    }
    return best;
}

// The ball nearest to a crusher, where a whirlpool shot does the most good.
const Ball* MostDangerous(BallField& field) {
    const Ball* best = nullptr;
    for (int i = 0; i < field.trainCount; ++i)
        for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next)
            if (b->pos > 0 && b->pos < 1 && (!best || b->pos > best->pos)) best = b;
    return best;
}

}  // namespace

void AutoPlayerStep(AutoPlayer& player, BallField& field, float dt) {
    player.sinceShot += dt;
    player.sinceSwap += dt;
    if (const BonusToken* token = TokenToCatch()) {
        AimAt(token->position.x, 0);
        return;
    }
    if (player.sinceShot < player.shotInterval) return;

    if (bonusState.whirlpoolShots > 0) {
        if (const Ball* b = MostDangerous(field)) {
            AimAt(b->worldPos.x, b->worldPos.z);
            FireShot(field);
            player.sinceShot = 0;
            ++player.shots;
        }
        return;
    }

    Aim now = BestAim(field, shooter.currentColour);
    if (!shooter.bombArmed && player.sinceSwap >= 0.3f && shooter.nextColour != shooter.currentColour) {
        const Aim swapped = BestAim(field, shooter.nextColour);
        // Swap when the next ball completes a group where the current one would not, or joins
        // its colour where the current one fits nowhere.
        if ((swapped.value >= 3 && now.value < 3) || (swapped.value > 0 && now.value <= 0)) {
            SwapColours();
            player.sinceSwap = 0;
            ++player.swaps;
            now = swapped;
        }
    }
    // Nothing fits anywhere a shot can reach: wait for the trains to bring something.
    if (now.value <= 0) return;
    AimAt(now.x, 0);
    FireShot(field);
    player.sinceShot = 0;
    ++player.shots;
}

void StartHeadlessLevel(BallField& field) {
    ClearBallField(field);
    ResetProgress(field);
    levelLost = false;
    gameFlow.gamePaused = false;
    skillBonus = 0;
    bonusState = BonusState{};
    KeepFishForLevel(-1);
    fishSaved = fishBonus = 0;
    SpawnLevelFish();
    ClearFloatingTexts(playfieldTexts);
    ResetShooter();
}

AutoPlayResult PlayHeadlessLevel(AutoPlayer& player, BallField& field, Device& device, float dt, float maxSeconds) {
    return PlayHeadlessLevel(
        [&player](BallField& f, float step) {
            const std::int32_t before = player.shots;
            AutoPlayerStep(player, f, step);
            return player.shots - before;
        },
        field, device, dt, maxSeconds);
}

AutoPlayResult PlayHeadlessLevel(const PlayerStep& step, BallField& field, Device& device, float dt, float maxSeconds) {
    AutoPlayResult result;
    for (; result.seconds < maxSeconds; result.seconds += dt) {
        MaintainColours(field);
        result.shots += step(field, dt);
        if (levelProgress.complete) result.secondsAtQuota += dt;
        Update(camera, dt);
        UpdateShooter(dt);
        const std::int32_t scoreBefore = score;
        UpdateBonuses(dt);
        result.tokensCaught += (score - scoreBefore) / 2500;  // each caught token pays 2500
        for (Fish* f : levelFish) UpdateFish(*f, dt);
        for (int i = 0; i < field.trainCount; ++i)
            for (const Ball* b = field.trains[static_cast<std::size_t>(i)].get(); b; b = b->next)
                if (b->isBomb && b->bombElapsed + dt > 2.44f) {
                    ++result.bombsDetonated;
                    break;
                }
        UpdateBallField(field, dt);
        DrawBallField(field, device, dt);
        UpdateFloatingTexts(playfieldTexts, dt);
        if (field.trainCount == 0 && levelLost) {
            result.lost = true;
            break;
        }
        if (field.trainCount == 0 && levelProgress.complete) {
            result.won = true;
            break;
        }
    }
    result.fishSaved = fishSaved;
    return result;
}

}  // namespace bw
