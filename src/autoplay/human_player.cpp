#include "autoplay/human_player.h"

#include <cmath>

#include "app/game.h"
#include "features/bonus.h"
#include "autoplay/auto_player.h"
#include "game/ball_field.h"
#include "game/level_params.h"
#include "game/shooter.h"
#include "game/track.h"
#include "platform/rand.h"

namespace bw {

namespace {

constexpr float kMuzzleZ = kShooterZ + 30;
constexpr float kLineStep = 6;  // how finely a person tells apart the lines a shot can take

// A roughly normal error of spread sd: the sum of three uniform draws.
float Error(RandomGenerator& random, float sd) {
    float s = 0;
    for (int i = 0; i < 3; ++i) s += static_cast<float>(random.Next()) / 32767.0f - 0.5f;
    return s * 2 * sd;
}

struct Target {
    const Ball* ball = nullptr;
    float value = 0;
};

// The best ball to shoot colour at among those in plain view: the first on each line. With
// whirlpool shots in hand, whatever colour: the one nearest to its crusher.
Target BestVisible(BallField& field, const BonusState& bonuses, std::int32_t colour) {
    Target best;
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += kLineStep) {
        const Ball* h = FirstInLine(field, x);
        if (!h || h->pos <= 0 || h->pos >= 1) continue;
        const float v = bonuses.whirlpoolShots > 0 ? 1 + h->pos : ShotValue(*h, colour);
        if (v > best.value) best = {h, v};
    }
    return best;
}

}  // namespace

void HumanPlayerStep(HumanPlayer& player, Game& game, float dt) {
    BallField& field = game.ballField;
    const Shooter& ship = game.shooter;
    player.sinceShot += dt;
    player.sinceNewBall += dt;
    if (ship.currentColour != player.lookedAt) {
        player.lookedAt = ship.currentColour;
        player.sinceNewBall = 0;
    }
    // Tokens coming down are chased as soon as they are seen.
    for (const BonusToken* t : game.bonusTokens)
        if (!t->attached && !t->sinking && std::fabs(t->position.x) <= kShooterMaxX + 40) {
            AimAt(game, t->position.x, 0);
            return;
        }
    if (player.sinceShot < player.shotInterval || player.sinceNewBall < player.reaction) return;

    Target now = BestVisible(field, game.bonusState, ship.currentColour);
    if (!ship.bombArmed && game.bonusState.whirlpoolShots <= 0 && ship.nextColour != ship.currentColour) {
        const Target swapped = BestVisible(field, game.bonusState, ship.nextColour);
        if ((swapped.value >= 3 && now.value < 3) || (swapped.value > 0 && now.value <= 0)) {
            SwapColours(game, game.effects);
            ++player.swaps;
            player.lookedAt = ship.currentColour;
            player.sinceNewBall = 0;  // the swapped-in ball is sized up anew
            return;
        }
    }
    const Ball* b = now.ball;
    if (!b || now.value <= 0) return;  // nothing fits: wait for the trains to bring something
    // Where the ball will be, as far as a person judges its motion, and an aim that strays the
    // more the farther the target is.
    const Train* train = nullptr;
    for (int i = 0; i < field.trainCount; ++i)
        for (const Ball* q = field.trains[static_cast<std::size_t>(i)].get(); q && !train; q = q->next)
            if (q == b) train = field.trains[static_cast<std::size_t>(i)].get();
    float x = b->worldPos.x;
    if (train) {
        const float speed = game.levelParams.ThrowSpeed > 0 ? static_cast<float>(game.levelParams.ThrowSpeed) : 600.0f;
        const float flight = (b->worldPos.z - kMuzzleZ) / speed;
        const float ahead = b->pos + train->speed / 5000 * flight * player.leadJudged;
        x = PointAt(*train->track, ahead).x;
    }
    const float distance = b->worldPos.z - kMuzzleZ;
    x += Error(game.random, 1.5f + player.aimError * distance);
    AimAt(game, x, b->worldPos.z);
    FireShot(game, game.effects);
    player.sinceShot = 0;
    // The next ball comes up, even when it has the same colour.
    player.lookedAt = ship.currentColour;
    player.sinceNewBall = 0;
    ++player.shots;
}

}  // namespace bw
