/*
 * Plays levels without a person or a front end. On each step the player chases a falling token if
 * there is one; otherwise it tries a line of fire for every ball in reach, scores the ball each
 * line would hit, and fires along the best, swapping colours when that helps. PlayHeadlessLevel
 * runs this player, or another step function, together with the game's own updates and gathers the
 * result. It starts from the state it finds, so StartHeadlessLevel comes first for a fresh level.
 */
#include "autoplay/auto_player.h"

#include <algorithm>
#include <cmath>

#include "app/game.h"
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

// Builds a slanted ray through the point (x, 40, z), starting 700 units back along it. For x = 0
// and z = 0 the origin is about (0, 423, -586). The direction has no x part, so the ray keeps the
// wanted x at whatever height it is intersected.
void AimAt(Game& game, float x, float z) {
    const Vec3 d = Normalize({0, -242, 370});
    AimShooter(game, game.effects, Vec3{x, 40, z} - d * 700, d);
}

// Finds the ball a shot flying towards +z along x meets first: the one with the smallest z whose
// centre is less than its radius plus 13 from the line. The head of each train is included. Null
// means the line is clear.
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

// Accepts null, so callers can pass a neighbour that may not exist. A joker shot matches every
// ball but a pusher.
bool SameColour(const Ball* b, std::int32_t colour) {
    return b && b->kind != BallKind::Pusher && (b->colour == colour || colour == BallColour::Joker);
}

}  // namespace

// Bombs go where the danger is greatest.
float ShotValue(const Ball& h, std::int32_t colour) {
    // Danger adds at most 1, so it ranks targets within a class and never lifts a single ball
    // above a pair: a pair at 0.2 scores 3.2, a single ball at 0.9 scores 1.9. AutoPlayerStep
    // relies on 3 being the lowest score of a pair.
    const float danger = std::clamp(h.pos, 0.0f, 1.0f);
    if (colour == BallColour::Bomb) return 1 + danger;
    if (h.kind == BallKind::Pusher || !SameColour(&h, colour)) return 0;
    const bool pair = (h.joinedPrev && SameColour(h.prev, colour)) || (h.joinedNext && SameColour(h.next, colour));
    return (pair ? 3.0f : 1.0f) + danger;
}

namespace {

// A value of 0 means no useful shot was found, and x then says nothing.
struct Aim {
    float x = 0;
    float value = 0;
};

// The best place to shoot colour: every ball is a candidate line, led by how far it moves while
// the shot flies.
Aim BestAim(const LevelParams& level, BallField& field, std::int32_t colour) {
    Aim best;
    // The fallback also keeps the division below from meeting a speed of 0.
    const float speed = level.ThrowSpeed > 0 ? static_cast<float>(level.ThrowSpeed) : 600.0f;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        if (t.finished) continue;
        for (Ball* b = t.next; b; b = b->next) {
            if (b->pos <= 0 || b->pos >= 1 || b->kind == BallKind::Flying) continue;
            // Example: a ball 300 units past the muzzle and a shot speed of 600 give 0.5 s of
            // flight; a train speed of 100 then moves the aim 100 / 5000 * 0.5 = 0.01 further
            // along the track.
            const float flight = (b->worldPos.z - kMuzzleZ) / speed;
            const float ahead = b->pos + t.speed / 5000 * flight;
            const float x = PointAt(*t.track, ahead).x;
            if (std::fabs(x) > kShooterMaxX) continue;
            // The score goes to whatever stands in the line now, which may be a nearer ball than
            // the candidate.
            Ball* h = FirstInLine(field, x);
            if (!h) continue;
            const float value = ShotValue(*h, colour);
            if (value > best.value) best = {x, value};
        }
    }
    return best;
}

// A token coming down that the ship can still get under.
const BonusToken* TokenToCatch(const BonusTokenList& tokens) {
    const BonusToken* best = nullptr;
    for (const BonusToken* t : tokens) {
        if (t->attached || t->sinking || std::fabs(t->position.x) > kShooterMaxX + 40) continue;
        // Shots fly towards +z, so the smallest z is the token nearest the ship.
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

void AutoPlayerStep(AutoPlayer& player, Game& game, float dt) {
    BallField& field = game.ballField;
    const Shooter& ship = game.shooter;
    // Both timers run on even while a token is chased, so the player can fire as soon as the chase
    // ends.
    player.sinceShot += dt;
    player.sinceSwap += dt;
    if (const BonusToken* token = TokenToCatch(game.bonusTokens)) {
        AimAt(game, token->position.x, 0);
        return;
    }
    if (player.sinceShot < player.shotInterval) return;

    if (game.bonusState.whirlpoolShots > 0) {
        if (const Ball* b = MostDangerous(field)) {
            AimAt(game, b->worldPos.x, b->worldPos.z);
            FireShot(game, game.effects);
            player.sinceShot = 0;
            ++player.shots;
        }
        // Holds fire when no ball is on the track, so a whirlpool shot is not spent on nothing.
        return;
    }

    Aim now = BestAim(game.levelParams, field, ship.currentColour);
    if (!ship.bombArmed && player.sinceSwap >= 0.3f && ship.nextColour != ship.currentColour) {
        // With the current colour at 1.4 and the next at 3.2 the player swaps; at 3.1 against 3.9,
        // or 1.2 against 1.9, it does not, since the gain is only in danger.
        const Aim swapped = BestAim(game.levelParams, field, ship.nextColour);
        // Swap when the next ball completes a group where the current one would not, or joins
        // its colour where the current one fits nowhere.
        if ((swapped.value >= 3 && now.value < 3) || (swapped.value > 0 && now.value <= 0)) {
            SwapColours(game, game.effects);
            player.sinceSwap = 0;
            ++player.swaps;
            // The aim was worked out for the colour now loaded, so the shot can go in this same
            // step.
            now = swapped;
        }
    }
    // Nothing fits anywhere a shot can reach: wait for the trains to bring something.
    if (now.value <= 0) return;
    AimAt(game, now.x, 0);
    FireShot(game, game.effects);
    player.sinceShot = 0;
    ++player.shots;
}

// Clears what an earlier level left behind. The level parameters are read here but not set, so
// they must already hold the level to play.
void StartHeadlessLevel(Game& game) {
    ClearBallField(game.ballField, game.effects);
    ResetProgress(game);
    // Left true, this would end the next run as lost as soon as no train is on the field.
    game.ballField.levelLost = false;
    game.gameFlow.gamePaused = false;
    game.scoring.skillBonus = 0;
    game.bonusState = BonusState{};
    KeepFishForLevel(game.levelFish, -1, game.random);
    game.levelFish.saved = game.levelFish.bonus = 0;
    SpawnLevelFish(game.levelFish, game.levelParams, game.random);
    ClearFloatingTexts(game.playfieldTexts);
    ResetShooter(game.shooter, game.effects);
}

AutoPlayResult PlayHeadlessLevel(Game& game, AutoPlayer& player, Device* device, float dt, float maxSeconds) {
    return PlayHeadlessLevel(
        game,
        [&player](Game& g, float step) {
            // AutoPlayerStep returns nothing, so its shots are taken from the change in the
            // player's running count.
            const std::int32_t before = player.shots;
            AutoPlayerStep(player, g, step);
            return player.shots - before;
        },
        device, dt, maxSeconds);
}

// Ends on a win, a loss or after maxSeconds of game time, when both flags stay false. dt must be
// above 0 or the clock never advances. device may be null, and then nothing is drawn.
AutoPlayResult PlayHeadlessLevel(Game& game, const PlayerStep& step, Device* device, float dt, float maxSeconds) {
    AutoPlayResult result;
    BallField& field = game.ballField;
    for (; result.seconds < maxSeconds; result.seconds += dt) {
        MaintainColours(game);
        result.shots += step(game, dt);
        if (game.scoring.levelProgress.complete) result.secondsAtQuota += dt;
        Update(game.camera, game.random, dt);
        UpdateShooter(game, game.effects, dt);
        // Taken right around UpdateBonuses so that points from shots do not count as tokens; a
        // gain of 5000 means two.
        const std::int32_t scoreBefore = game.scoring.score;
        UpdateBonuses(game.effects.scene(), dt);
        result.tokensCaught += (game.scoring.score - scoreBefore) / 2500;  // each caught token pays 2500
        UpdateLevelFish(game.levelFish, dt, game.emitterState, game.random);
        // Runs before the field update and looks one step ahead: with dt 0.02, a bomb at 2.43
        // counts now. The break leaves only the inner loop, so a train adds at most one per step.
        for (int i = 0; i < field.trainCount; ++i)
            for (const Ball* b = field.trains[static_cast<std::size_t>(i)].get(); b; b = b->next)
                if (b->isBomb && b->bombElapsed + dt > 2.44f) {
                    ++result.bombsDetonated;
                    break;
                }
        UpdateBallField(game, game.effects, dt);
        SettleBallField(game, game.effects, dt);
        if (device) DrawBallField(field, game.ballMaterialState, game.gameFlow, *device);
        UpdateFloatingTexts(game.playfieldTexts, dt);
        // Tested before the win, so a lost level counts as lost even when its quota is complete.
        // Either outcome waits until the last train is gone.
        if (field.trainCount == 0 && field.levelLost) {
            result.lost = true;
            break;
        }
        if (field.trainCount == 0 && game.scoring.levelProgress.complete) {
            result.won = true;
            break;
        }
    }
    result.fishSaved = game.levelFish.saved;
    return result;
}

}  // namespace bw
