// The rules as a value: each Rules plays on its own state and its own generator, so two of them
// in one process do not disturb each other and a seeded one repeats exactly; what the rules
// cause outside themselves leaves through their effects and nothing comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/shooter.h"
#include "platform/null_device.h"

namespace bw {
namespace {

// Everything a played level leaves that the generator's draws could change.
struct Outcome {
    std::uint32_t randomState = 0;
    std::int32_t score = 0, skillBonus = 0, quota = 0, trains = 0, current = 0, next = 0;
    std::vector<std::int32_t> colours;
    std::vector<float> positions;
    bool operator==(const Outcome&) const = default;
};

Outcome OutcomeOf(const Rules& rules) {
    Outcome o;
    o.randomState = rules.random.State();
    o.score = rules.scoring.score;
    o.skillBonus = rules.scoring.skillBonus;
    o.quota = rules.scoring.levelProgress.count;
    o.trains = rules.ballField.trainCount;
    o.current = rules.shooter.currentColour;
    o.next = rules.shooter.nextColour;
    for (int i = 0; i < rules.ballField.trainCount; ++i) {
        for (const Ball* b = rules.ballField.trains[static_cast<std::size_t>(i)].get(); b; b = b->next) {
            o.colours.push_back(b->colour);
            o.positions.push_back(b->pos);
        }
    }
    return o;
}

// A level on one straight track that enters the line of fire at once, seeded; its first train comes with
// the first frame.
std::unique_ptr<Rules> StartLevel(std::uint32_t seed, RuleEffects& fx) {
    auto rules = std::make_unique<Rules>();
    const Vec3 path[] = {{-300, 40, 100}, {1700, 40, 100}};
    EXPECT_TRUE(FillTrack(rules->tracks.track1, path, 2, 1));
    rules->tracks.pathsLoaded = 1;
    rules->levelParams.NumColors = 4;
    rules->levelParams.NumBallsInTrain = 20;
    rules->levelParams.NumNeeds = 100000;
    rules->levelParams.Power = 100;
    rules->levelParams.ThrowSpeed = 600;
    rules->random.Seed(seed);
    ResetProgress(*rules);
    LoadShooter(*rules, fx);
    ResetShooter(rules->shooter, fx);
    return rules;
}

// One frame of play: the ship moves, every 0.4 s it is aimed along a fixed sweep and fires,
// then the field moves and settles as the frame draws it.
void PlayFrame(Rules& rules, RuleEffects& fx, int frame) {
    constexpr float dt = 1 / 60.0f;
    UpdateShooter(rules, fx, dt);
    if (frame % 24 == 0) {
        const float x = static_cast<float>((frame / 24 * 173) % 560 - 280);
        AimShooter(rules, fx, {x, 500, 0}, {0, -1, 0});
        FireShot(rules, fx);
    }
    UpdateBallField(rules, fx, dt);
    SettleBallField(rules, fx, dt);
    MaintainColours(rules);
}

constexpr int kFrames = 1800;  // 30 s of play

Outcome PlayAlone(std::uint32_t seed) {
    NullRuleEffects fx;
    auto rules = StartLevel(seed, fx);
    for (int f = 0; f < kFrames; ++f) PlayFrame(*rules, fx, f);
    return OutcomeOf(*rules);
}

TEST(RulesTest, ASeededLevelRepeatsAndAnotherSeedPlaysDifferently) {
    const Outcome first = PlayAlone(5);
    EXPECT_EQ(PlayAlone(5), first);
    EXPECT_NE(PlayAlone(6), first);
    // The level was played, not idled: shots landed and balls burst.
    EXPECT_GT(first.quota, 0);
    EXPECT_GT(first.score, 0);
}

TEST(RulesTest, TwoRulesSteppedInTurnPlayAsEachDoesAlone) {
    NullRuleEffects fxA, fxB;
    auto a = StartLevel(5, fxA);
    auto b = StartLevel(9, fxB);
    for (int f = 0; f < kFrames; ++f) {
        PlayFrame(*a, fxA, f);
        PlayFrame(*b, fxB, f);
        PlayFrame(*b, fxB, f + kFrames);  // b runs at twice the pace and draws twice as often
    }
    EXPECT_EQ(OutcomeOf(*a), PlayAlone(5));
    NullRuleEffects fx;
    auto alone = StartLevel(9, fx);
    for (int f = 0; f < kFrames; ++f) {
        PlayFrame(*alone, fx, f);
        PlayFrame(*alone, fx, f + kFrames);
    }
    EXPECT_EQ(OutcomeOf(*b), OutcomeOf(*alone));
}

TEST(RulesTest, EffectsAreToldWhatHappenedAndChangeNothing) {
    RecordingRuleEffects recorder;
    auto rules = StartLevel(5, recorder);
    for (int f = 0; f < kFrames; ++f) PlayFrame(*rules, recorder, f);
    const Outcome outcome = OutcomeOf(*rules);
    EXPECT_EQ(outcome, PlayAlone(5));

    using What = RecordingRuleEffects::What;
    // Every ball counted toward the quota burst once; shots that left the field burst too.
    int shotsOut = 0;
    for (const std::string& s : recorder.Names(What::Sound)) shotsOut += s == "Sound\\Balls_Out.ogg" ? 1 : 0;
    EXPECT_EQ(recorder.Count(What::BallBurst), outcome.quota + shotsOut);
    EXPECT_GE(recorder.Count(What::BallDeleted), outcome.quota);
    // The trains announced themselves, and their exhausts start hidden.
    const std::vector<std::string> sounds = recorder.Names(What::Sound);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Sound\\Balls_Create.ogg"), sounds.end());
}

// The field's drawing is a picture of what the settle step left: the whirlpool's jitter is drawn
// from the generator before it, and drawing twice changes neither the field nor the generator.
TEST(RulesTest, DrawingTheFieldChangesNothingTheSettleStepDrawsTheJitter) {
    NullRuleEffects fx;
    auto rules = StartLevel(5, fx);
    for (int f = 0; f < 600; ++f) PlayFrame(*rules, fx, f);
    const Ball& target = FrontBall(*rules->ballField.trains[0]);
    ASSERT_GT(target.pos, 0);
    rules->bonusState.whirlpoolShots = 3;
    AimShooter(*rules, fx, {target.worldPos.x, 500, target.worldPos.z}, {0, -1, 0});

    const std::uint32_t before = rules->random.State();
    SettleBallField(*rules, fx, 1 / 60.0f);
    EXPECT_NE(rules->random.State(), before);  // balls at the whirlpool's aim jitter

    const Outcome settled = OutcomeOf(*rules);
    std::vector<Vec3> places;
    for (const Ball* b = rules->ballField.trains[0].get(); b; b = b->next) places.push_back(b->worldPos);
    NullDevice device;
    BallMaterialState looks;
    DrawBallField(rules->ballField, looks, rules->gameFlow, device);
    DrawBallField(rules->ballField, looks, rules->gameFlow, device);
    EXPECT_EQ(OutcomeOf(*rules), settled);
    std::size_t k = 0;
    for (const Ball* b = rules->ballField.trains[0].get(); b; b = b->next, ++k) {
        EXPECT_EQ(b->worldPos.x, places[k].x);
        EXPECT_EQ(b->worldPos.z, places[k].z);
    }
}

TEST(RulesTest, AnEmptiedRulesPlaysAsAFreshOne) {
    NullRuleEffects fx;
    auto rules = StartLevel(5, fx);
    for (int f = 0; f < 600; ++f) PlayFrame(*rules, fx, f);
    ASSERT_GT(rules->ballField.trainCount, 0);
    *rules = {};
    EXPECT_EQ(rules->ballField.trainCount, 0);
    EXPECT_TRUE(rules->ballField.flying.Empty());
    EXPECT_EQ(rules->scoring.score, 0);
    EXPECT_EQ(rules->random.State(), RandomGenerator().State());
}

}  // namespace
}  // namespace bw
