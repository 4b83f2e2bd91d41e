/*
 * Follows fish from their creation as level scenery or inside a ball's bubble, through being freed
 * by a match or a blast, to being kept or dropped at a level change. The tests call the game's own
 * functions on the fixture's Game and then read the shared fish list and its saved and bonus
 * counters. Freeing takes two steps: the match or blast marks the fish, and the next
 * UpdateLevelFish counts it and lets it swim.
 */
#include <gtest/gtest.h>

#include "field_fixture.h"
#include "features/bonus.h"
#include "features/fish.h"
#include "game/matching.h"

namespace bw {
namespace {

class FishTest : public testing::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        levelParams.fishCount = 2;
        // The counts 3 and 1 make the four fish the spawn test expects. The first box runs from
        // −300 to 300 in x and starts at 100 in y.
        levelParams.fish[0] = {"Fish1", "fish1.dds", 1, 1, {-300, 100, 100, 300, 400, 300}, 3, 0};
        levelParams.fish[1] = {"Fish2", "fish2.dds", 0.5f, 0.8f, {}, 1, 1};
        levelParams.Env = 2;
    }
    // Seconds until the first bubble appears on a held train (or −1 within the limit).
    float FirstBubble(float limit) {
        // Detects the bubble by its sound, so the sound log must hold no earlier Fish_In entry.
        // The time returned is that of the step's start, up to one frame short of the time
        // simulated.
        for (float t = 0; t < limit; t += 1 / 60.0f) {
            UpdateBallField(game(), game().effects, 1 / 60.0f);
            if (sounds.Count("Sound\\Fish_In.ogg") > 0) return t;
        }
        return -1;
    }
    // The bw:: prefix is needed because the member's own name hides the free function.
    void SpawnLevelFish() { bw::SpawnLevelFish(game().levelFish, levelParams, game().random); }
    void KeepFishForLevel(int env) { bw::KeepFishForLevel(game().levelFish, env, game().random); }
    // One frame of the level's fish, as the game runs them: each one freed counts.
    void UpdateLevelFish(float dt) { bw::UpdateLevelFish(game().levelFish, dt, game().emitterState, game().random); }

    // These references are bound after the base class is constructed, so game() can already be
    // used here. They see later changes to the same Game.
    LevelParams& levelParams = game().levelParams;
    BallField& ballField = game().ballField;
    FishList& levelFish = game().levelFish.list;
    std::int32_t& fishSaved = game().levelFish.saved;
    std::int32_t& fishBonus = game().levelFish.bonus;
};

TEST_F(FishTest, LevelFishSwimInsideTheirBoxes) {
    SpawnLevelFish();
    ASSERT_EQ(levelFish.Count(), 4);  // every entry, the bubble kind too
    const Fish* f = levelFish.First();
    for (int i = 0; i < 3; ++i, f = f->next) {  // the three of the first entry
        EXPECT_GE(f->position.x, -300);
        EXPECT_LE(f->position.x, 300);
        EXPECT_GE(f->position.y, 100);
        EXPECT_EQ(f->env, 2);
        EXPECT_FALSE(f->fromBubble);
    }
    Fish& swimmer = *levelFish.First();
    // One minute of swimming in steps of 1/60 s.
    for (int i = 0; i < 60 * 60; ++i) UpdateFish(swimmer, 1 / 60.0f, &game().emitterState, game().random);
    EXPECT_EQ(swimmer.state, FishState::Swimming);
    EXPECT_GT(swimmer.position.y, 0);
    // A missing model makes no fish.
    levelFish.models = [](std::string_view) -> Model* { return nullptr; };
    EXPECT_EQ(CreateFish(levelFish, "Gone", "", {}, {}, 1, 1, 0, game().random), nullptr);
    EXPECT_EQ(levelFish.Count(), 4);
}

TEST_F(FishTest, BubblesComeAfterTwentyFiveSecondsThenAfterFiftyFivePlusFivePerFish) {
    // Neighbouring colours all differ, so no run of equal balls can form while the test waits.
    PlaceTrain(0.3f, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    game().bonusState.stopTime = 1000;  // hold the train
    ballField.fishTimer = 25;
    const float first = FirstBubble(60);
    EXPECT_GE(first, 25 - 1 / 60.0f);
    EXPECT_LT(first, 40);
    // Still exactly 55, because FirstBubble returns in the very step that reset the timer, before
    // the next countdown. With no fish saved the wait is 55 + 5 × 0.
    EXPECT_EQ(ballField.fishTimer, 55);
    ASSERT_EQ(levelFish.Count(), 1);
    EXPECT_EQ(levelFish.First()->state, FishState::InBubble);
    EXPECT_NE(levelFish.First()->ball, nullptr);

    // While that bubble is held no other appears, however long the timer has run out.
    ballField.fishTimer = 0;
    for (int i = 0; i < 60 * 15; ++i) UpdateBallField(game(), game().effects, 1 / 60.0f);
    EXPECT_EQ(sounds.Count("Sound\\Fish_In.ogg"), 1);

    // Two saved fish make the next wait 55 + 5 × 2 = 65. The field is cleared to remove the bubble
    // that blocks a new one, and the log is emptied so that FirstBubble does not return on the old
    // sound.
    fishSaved = 2;
    ClearBallField(ballField, game().effects);
    PlaceTrain(0.3f, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    ballField.fishTimer = 0;
    sounds.entries.clear();
    ASSERT_GE(FirstBubble(60), 0);
    EXPECT_EQ(ballField.fishTimer, 65);
}

TEST_F(FishTest, FreedByAMatchOrByABlast) {
    Train& t = PlaceTrain(0.3f, {1, 2, 2, 2, 3, 0, 0});
    // The run of 2s covers indices 1 to 3, and the fish sits in its middle ball. The settled ball
    // at index 1 is what the match check starts from.
    Ball& matched = BallAt(t, 2);
    matched.bubbleState = BubbleState::Holding;
    Fish* byMatch = PutFishIn(matched);
    BallAt(t, 1).kind = BallKind::Settled;
    CheckMatches(game(), game().effects, t);
    // Three matched balls plus five for the freed fish.
    EXPECT_EQ(game().scoring.levelProgress.count, 3 + 5);
    EXPECT_EQ(game().bonusTokens.Count(), 1);
    EXPECT_EQ(byMatch->state, FishState::JustFreed);
    // Turns JustFreed into Swimming and adds the fish to both counters, so the JustFreed check has
    // to come before it.
    UpdateLevelFish(1 / 60.0f);
    EXPECT_EQ(fishSaved, 1);
    EXPECT_EQ(fishBonus, 1500);
    EXPECT_EQ(byMatch->state, FishState::Swimming);
    EXPECT_EQ(emitters.Created(EmitterPreset::FishSparkle), 1);

    Ball& blasted = BallAt(t, 2);  // the first 0
    blasted.bubbleState = BubbleState::Holding;
    PutFishIn(blasted);
    BlastBalls(game().effects.scene(), game().effects, ballField, blasted.worldPos, 10, false);
    EXPECT_EQ(game().scoring.levelProgress.count, 8 + 1);  // one ball, no fish count
    EXPECT_EQ(game().bonusTokens.Count(), 1);      // no whirlpool token
    UpdateLevelFish(1 / 60.0f);
    EXPECT_EQ(fishSaved, 2);
    EXPECT_EQ(fishBonus, 3000);
}

TEST_F(FishTest, ABubbleFishRidesItsBall) {
    Train& t = PlaceTrain(0.3f, {0, 1});
    Ball& b = BallAt(t, 1);
    b.scale = 1.2f;
    Fish* f = PutFishIn(b);
    UpdateFish(*f, 0.1f, &game().emitterState, game().random);
    EXPECT_EQ(f->position.x, b.worldPos.x);
    // The fish rises with the bubble's growth: 25 × (1.2 − 1) = 5.
    EXPECT_NEAR(f->position.y, b.worldPos.y + 5, 1e-4f);
    // Deleting the ball takes its fish along.
    Ball* front = b.prev;
    // The ball is deleted directly, so its neighbour's links are cut first; otherwise they would
    // point at freed memory.
    front->next = nullptr;
    front->joinedNext = false;
    b.bubbleState = BubbleState::Holding;
    DeleteBall(game().effects, &b);
    EXPECT_EQ(levelFish.Count(), 0);
}

TEST_F(FishTest, FishKeptOrDroppedAcrossLevelChanges) {
    SpawnLevelFish();  // scenery of env 2
    // Belongs to no train. It serves to create fish marked as coming from a bubble, and each fish
    // then lets go of it.
    Ball ball;
    int keptOfTen = 0;
    for (int i = 0; i < 10; ++i) {
        Fish* f = PutFishIn(ball);
        f->env = 2;
        f->ball = nullptr;
        f->state = FishState::Swimming;
    }
    AgeFish(game().levelFish);
    KeepFishForLevel(2);
    for (const Fish* f : levelFish) {
        EXPECT_TRUE(f->fromBubble);
        ++keptOfTen;
    }
    // Freed fish of the same environment are kept by chance, so some but not all of the ten must
    // remain, while the scenery fish all go.
    EXPECT_GT(keptOfTen, 0);
    EXPECT_LT(keptOfTen, 10);
    const float x = levelFish.First()->position.x;
    ShiftFreedFish(game().levelFish);
    EXPECT_EQ(levelFish.First()->position.x, x - 1626);
    KeepFishForLevel(3);  // another environment
    EXPECT_EQ(levelFish.Count(), 0);
    PutFishIn(ball)->ball = nullptr;
    KeepFishForLevel(-1);  // a direct load
    EXPECT_EQ(levelFish.Count(), 0);
}

TEST_F(FishTest, AFishUnderThePointerTurnsAwayOncePerVisit) {
    SpawnLevelFish();
    Fish& f = *levelFish.First();
    f.state = FishState::Swimming;
    f.target = {1, 2, 3};
    // A ray from 500 above the fish straight down passes through it. Turned sideways from the same
    // point, it misses.
    const Vec3 from = f.position + Vec3{0, 500, 0};
    ScareFish(levelFish, from, {0, -1, 0}, game().random);
    EXPECT_EQ(f.speedFactor, 2.5f);
    const Vec3 newTarget = f.target;
    EXPECT_FALSE(newTarget == (Vec3{1, 2, 3}));
    ScareFish(levelFish, from, {0, -1, 0}, game().random);
    // The fish is still under the pointer, so it keeps the target it has already chosen. The miss
    // that follows restores factor 1 and ends the visit.
    EXPECT_EQ(f.target, newTarget);
    ScareFish(levelFish, from, {1, 0, 0}, game().random);
    EXPECT_EQ(f.speedFactor, 1);
}

}  // namespace
}  // namespace bw
