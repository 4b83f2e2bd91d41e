#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/shooter.h"

namespace bw {
namespace {

using What = RecordingRuleEffects::What;
using testing::BallAt;

class ShooterTest : public testing::RulesFieldTest {
protected:
    // A pick ray that meets the plane of the shots at (x, 40, z), from about where the camera is.
    void AimAt(float x, float z) {
        const Vec3 d = Normalize({0, -242, 370});
        AimShooter(rules, fx, Vec3{x, 40, z} - d * 700, d);
    }
};

TEST_F(ShooterTest, TheShipFollowsTheAimWithinItsBand) {
    AimAt(-1000, 100);
    EXPECT_NEAR(rules.shooter.aimX, -1000, 1e-2f);
    EXPECT_NEAR(rules.shooter.aimZ, 100, 1e-2f);
    EXPECT_EQ(rules.shooter.x, -280);
    PlaceTrain(0.5f, {0, 0, 0});
    rules.shooter.currentColour = 0;
    FireShot(rules, fx);
    Ball* shot = rules.ballField.flying.First();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->worldPos, (Vec3{-280, 40, -200}));
    EXPECT_EQ(shot->velocity.z, 600);
    EXPECT_EQ(Sounds("Sound\\Ship_Throw.ogg"), 1);
    EXPECT_TRUE(rules.shooter.throwing);
}

TEST_F(ShooterTest, OnlyColoursInTheTrainsAreOffered) {
    Train& t = PlaceTrain(0.3f, {0, 1, 0, 1, 1, 0});
    rules.shooter.colourCount = 4;
    for (int i = 0; i < 200; ++i) {
        rules.shooter.currentColour = 3;
        rules.shooter.nextColour = 2;
        MaintainColours(rules);
        EXPECT_LT(rules.shooter.currentColour, 2);
        EXPECT_LT(rules.shooter.nextColour, 2);
    }
    // The last reds are gone: red is replaced in the next frame.
    for (Ball* b = t.next; b; b = b->next) b->colour = 1;
    rules.shooter.currentColour = 0;
    rules.shooter.nextColour = 0;
    MaintainColours(rules);
    EXPECT_EQ(rules.shooter.currentColour, 1);
    EXPECT_EQ(rules.shooter.nextColour, 1);
    // Jokers and an armed bomb stay; the bomb colour without a bomb armed is no ball at all.
    rules.shooter.currentColour = BallColour::Bomb;
    rules.shooter.bombArmed = true;
    rules.shooter.nextColour = BallColour::Joker;
    MaintainColours(rules);
    EXPECT_EQ(rules.shooter.currentColour, BallColour::Bomb);
    EXPECT_EQ(rules.shooter.nextColour, BallColour::Joker);
    rules.shooter.bombArmed = false;
    MaintainColours(rules);
    EXPECT_EQ(rules.shooter.currentColour, 1);
    EXPECT_EQ(rules.shooter.nextColour, BallColour::Joker);
}

TEST_F(ShooterTest, ColoursNearTheCrusherAreFavoured) {
    Train& t = PlaceTrain(0.5f, {0, 1});
    BallAt(t, 1).joinedPrev = BallAt(t, 0).joinedNext = false;
    BallAt(t, 1).pos = 0.95f;  // blue near the crusher, red elsewhere
    int red = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) red += ColourAvailable(rules.ballField, rules.random, 0) ? 1 : 0;
    EXPECT_NEAR(static_cast<float>(red) / draws, 0.3f, 0.03f);
    EXPECT_TRUE(ColourAvailable(rules.ballField, rules.random, 1));
    EXPECT_FALSE(ColourAvailable(rules.ballField, rules.random, 2));
    ClearField();
    EXPECT_TRUE(ColourAvailable(rules.ballField, rules.random, 2));  // no ordinary ball anywhere
}

TEST_F(ShooterTest, ColourDrawEndsWhenNoDrawCanBeAccepted) {
    // Trains left with colours the level's count cannot give would keep the draw going for ever.
    PlaceTrain(0.3f, {3, 3});
    rules.shooter.colourCount = 2;
    rules.shooter.currentColour = 1;
    rules.shooter.nextColour = 0;
    MaintainColours(rules);
    EXPECT_LT(rules.shooter.currentColour, 2);
}

TEST_F(ShooterTest, AnArmedBombCannotBeSwappedAndLeavesWithTheShot) {
    PlaceTrain(0.3f, {0, 1, 2});
    rules.shooter.currentColour = BallColour::Bomb;
    rules.shooter.nextColour = 2;
    rules.shooter.bombArmed = true;
    SwapColours(rules, fx);
    EXPECT_EQ(rules.shooter.currentColour, BallColour::Bomb);
    EXPECT_EQ(Sounds("Sound\\Ship_Swap.ogg"), 0);
    FireShot(rules, fx);
    Ball* shot = rules.ballField.flying.First();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->isBomb);
    EXPECT_EQ(shot->colour, BallColour::Bomb);
    EXPECT_FLOAT_EQ(shot->bombNextTick, 0.7f);
    EXPECT_FALSE(rules.shooter.bombArmed);
    EXPECT_EQ(rules.shooter.currentColour, 2);  // the former next
    SwapColours(rules, fx);
    EXPECT_EQ(rules.shooter.nextColour, 2);
    EXPECT_EQ(Sounds("Sound\\Ship_Swap.ogg"), 1);
}

TEST_F(ShooterTest, ABombColourLeavesOnlyAsAnArmedBomb) {
    PlaceTrain(0.3f, {2, 2, 2});
    // Fired before any colour upkeep (the first frame of a level has no train yet).
    rules.shooter.currentColour = BallColour::Bomb;
    rules.shooter.bombArmed = false;
    FireShot(rules, fx);
    ASSERT_NE(rules.ballField.flying.First(), nullptr);
    EXPECT_EQ(rules.ballField.flying.First()->colour, 2);
    EXPECT_FALSE(rules.ballField.flying.First()->isBomb);
    // Taking an armed bomb back gives an ordinary colour.
    rules.shooter.currentColour = BallColour::Bomb;
    rules.shooter.bombArmed = true;
    DisarmBomb(rules);
    EXPECT_FALSE(rules.shooter.bombArmed);
    EXPECT_EQ(rules.shooter.currentColour, 2);
}

// The whirlpool's blast itself is the bonus feature's (its tests spend the shots).
TEST_F(ShooterTest, WithWhirlpoolShotsLeftAClickFiresTheWhirlpoolAndNoBall) {
    PlaceTrain(0.3f, {0, 1, 2});
    rules.bonusState.whirlpoolShots = 2;
    rules.shooter.currentColour = 1;
    FireShot(rules, fx);
    EXPECT_EQ(rules.ballField.flying.First(), nullptr);
    EXPECT_EQ(fx.Count(What::WhirlpoolFired), 1);
    EXPECT_EQ(rules.shooter.currentColour, 1);
    EXPECT_EQ(Sounds("Sound\\Ship_Throw.ogg"), 0);
    rules.gameFlow.gamePaused = true;
    FireShot(rules, fx);
    EXPECT_EQ(fx.Count(What::WhirlpoolFired), 1);  // not while paused
}

// Through the scene's effects: the whirlpool spends its shots and then winds down.
using ShooterSceneTest = testing::FieldTest;

TEST_F(ShooterSceneTest, WithWhirlpoolShotsLeftAClickSpendsAShotAndFiresNoBall) {
    PlaceTrain(0.3f, {0, 1, 2});
    game().bonusState.whirlpoolShots = 2;
    game().shooter.whirlTarget = 1;
    game().shooter.currentColour = 1;
    FireShot(game(), game().effects);
    EXPECT_EQ(game().ballField.flying.First(), nullptr);
    EXPECT_EQ(game().bonusState.whirlpoolShots, 1);
    EXPECT_EQ(game().shooter.currentColour, 1);
    EXPECT_EQ(sounds.Count("Sound\\whirp_shot.ogg"), 1);
    FireShot(game(), game().effects);
    EXPECT_EQ(game().bonusState.whirlpoolShots, 0);
    EXPECT_EQ(sounds.Count("Sound\\whirp_down.ogg"), 1);
    EXPECT_EQ(game().shooter.whirlTarget, 0);
}

TEST_F(ShooterTest, TheFlyInGlidesToTheMiddleAndLands) {
    rules.shooter.x = 200;
    rules.shooter.z = -100;
    StartShooterIntro(rules.shooter);
    float highest = 0;
    for (int i = 0; i < 240; ++i) {
        UpdateShooter(rules, fx, 1 / 60.0f);
        highest = std::max(highest, rules.shooter.liftAngle);
    }
    EXPECT_NEAR(highest, kPi / 2, 1e-3f);
    EXPECT_NEAR(rules.shooter.liftAngle, 0, 0.03f);
    EXPECT_NEAR(rules.shooter.x, 0, 1e-3f);
    EXPECT_NEAR(rules.shooter.z, kShooterZ, 1e-3f);
    ResetShooter(rules.shooter, fx);
    EXPECT_FALSE(rules.shooter.introActive);
    EXPECT_EQ(rules.shooter.y, 18);
}

TEST_F(ShooterTest, AimBeamStopsAtTheFirstBallInTheLineOfFire) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2});
    const Ball& b = BallAt(t, 1);
    EXPECT_NEAR(AimBeamLength(rules.ballField, b.worldPos.x, 40, -200), b.worldPos.z + 200 - 13, 1e-3f);
    EXPECT_EQ(AimBeamLength(rules.ballField, 5000, 40, -200), 650);
}

}  // namespace
}  // namespace bw
