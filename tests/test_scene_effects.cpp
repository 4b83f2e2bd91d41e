// The scene effects of a game change that game's scene only, and draw from its generator: two
// games in one process stay apart, and the same seed gives the same scene.
#include <gtest/gtest.h>

#include <memory>

#include "app/game.h"
#include "features/emitter.h"
#include "game/ball.h"

namespace bw {
namespace {

// What the effects of one game leave behind after the same calls.
struct SceneAfter {
    int tokens = 0, bursts = 0, created = 0, texts = 0;
    std::uint32_t random = 0;
    bool operator==(const SceneAfter&) const = default;
};

SceneAfter Play(Game& game, Ball& ball) {
    EmitterLog log;
    game.emitterState.log = &log;
    RuleEffects& fx = game.effects;
    fx.TokenOnBall(-1, ball);  // a random kind, and its trail
    fx.BallBurst(game.ballField, ball.worldPos, 2, RuleBurst::Normal);
    fx.CreateEmitter(RuleEmitter::InsertPuff, ball.worldPos);
    fx.Text("text_font.gfd", "150", 0xffffffffu, ball.worldPos, 1, 1);
    game.emitterState.log = nullptr;
    SceneAfter after;
    after.tokens = game.bonusTokens.Count();
    after.bursts = game.ballField.bursting.Count();
    after.created = log.Count(EmitterLog::What::Create);
    after.texts = game.playfieldTexts.LiveCount();
    after.random = game.random.State();
    return after;
}

TEST(SceneEffects, ChangeOnlyTheirOwnGameAndRepeatForTheSameSeed) {
    auto a = std::make_unique<Game>(), b = std::make_unique<Game>();
    a->random.Seed(5);
    b->random.Seed(5);
    Ball ballA, ballB;
    ballA.worldPos = ballB.worldPos = {10, 40, 100};

    const SceneAfter first = Play(*a, ballA);
    EXPECT_EQ(first.tokens, 1);
    EXPECT_EQ(first.bursts, 1);
    EXPECT_EQ(first.created, 2) << "the token's trail and the puff";
    EXPECT_EQ(first.texts, 1);
    EXPECT_NE(first.random, 5u) << "the token's kind and the burst drew from the game's generator";
    EXPECT_EQ(b->bonusTokens.Count(), 0) << "the other game is untouched";
    EXPECT_EQ(b->ballField.bursting.Count(), 0);
    EXPECT_EQ(b->random.State(), 5u);

    EXPECT_EQ(Play(*b, ballB), first) << "the same seed, the same scene";

    a->effects.BallDeleted(ballA);
    EXPECT_EQ(a->bonusTokens.Count(), 0) << "the token goes with its ball";
    EXPECT_EQ(b->bonusTokens.Count(), 1);
    b->effects.BallDeleted(ballB);
    a->ballField.bursting.Clear();
    b->ballField.bursting.Clear();
}

}  // namespace
}  // namespace bw
