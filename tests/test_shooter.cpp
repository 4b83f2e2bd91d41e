#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/shooter.h"

namespace bw {
namespace {

using ShooterTest = testing::FieldTest;

// A pick ray that meets the plane of the shots at (x, 40, z), from about where the camera is.
void AimAt(float x, float z) {
    const Vec3 d = Normalize({0, -242, 370});
    AimShooter(Vec3{x, 40, z} - d * 700, d);
}

TEST_F(ShooterTest, TheShipFollowsTheAimWithinItsBand) {
    AimAt(-1000, 100);
    EXPECT_NEAR(aimX, -1000, 1e-2f);
    EXPECT_NEAR(aimZ, 100, 1e-2f);
    EXPECT_EQ(shooter.x, -280);
    PlaceTrain(0.5f, {0, 0, 0});
    shooter.currentColour = 0;
    FireShot(ballField);
    Ball* shot = ballField.flying.First();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->worldPos, (Vec3{-280, 40, -200}));
    EXPECT_EQ(shot->velocity.z, 600);
    EXPECT_EQ(sounds.Count("Sound\\Ship_Throw.ogg"), 1);
    EXPECT_TRUE(shooter.throwing);
}

TEST_F(ShooterTest, OnlyColoursInTheTrainsAreOffered) {
    Train& t = PlaceTrain(0.3f, {0, 1, 0, 1, 1, 0});
    shooter.colourCount = 4;
    for (int i = 0; i < 200; ++i) {
        shooter.currentColour = 3;
        shooter.nextColour = 2;
        MaintainColours(ballField);
        EXPECT_LT(shooter.currentColour, 2);
        EXPECT_LT(shooter.nextColour, 2);
    }
    // The last reds are gone: red is replaced in the next frame.
    for (Ball* b = t.next; b; b = b->next) b->colour = 1;
    shooter.currentColour = 0;
    shooter.nextColour = 0;
    MaintainColours(ballField);
    EXPECT_EQ(shooter.currentColour, 1);
    EXPECT_EQ(shooter.nextColour, 1);
    // Jokers and an armed bomb stay; the bomb colour without a bomb armed is no ball at all.
    shooter.currentColour = BallColour::Bomb;
    shooter.bombArmed = true;
    shooter.nextColour = BallColour::Joker;
    MaintainColours(ballField);
    EXPECT_EQ(shooter.currentColour, BallColour::Bomb);
    EXPECT_EQ(shooter.nextColour, BallColour::Joker);
    shooter.bombArmed = false;
    MaintainColours(ballField);
    EXPECT_EQ(shooter.currentColour, 1);
    EXPECT_EQ(shooter.nextColour, BallColour::Joker);
}

TEST_F(ShooterTest, ColoursNearTheCrusherAreFavoured) {
    Train& t = PlaceTrain(0.5f, {0, 1});
    BallAt(t, 1).joinedPrev = BallAt(t, 0).joinedNext = false;
    BallAt(t, 1).pos = 0.95f;  // blue near the crusher, red elsewhere
    int red = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) red += ColourAvailable(ballField, 0) ? 1 : 0;
    EXPECT_NEAR(static_cast<float>(red) / draws, 0.3f, 0.03f);
    EXPECT_TRUE(ColourAvailable(ballField, 1));
    EXPECT_FALSE(ColourAvailable(ballField, 2));
    ClearBallField(ballField);
    EXPECT_TRUE(ColourAvailable(ballField, 2));  // no ordinary ball anywhere
}

TEST_F(ShooterTest, ColourDrawEndsWhenNoDrawCanBeAccepted) {
    // Trains left with colours the level's count cannot give would keep the draw going for ever.
    PlaceTrain(0.3f, {3, 3});
    shooter.colourCount = 2;
    shooter.currentColour = 1;
    shooter.nextColour = 0;
    MaintainColours(ballField);
    EXPECT_LT(shooter.currentColour, 2);
}

TEST_F(ShooterTest, AnArmedBombCannotBeSwappedAndLeavesWithTheShot) {
    PlaceTrain(0.3f, {0, 1, 2});
    shooter.currentColour = BallColour::Bomb;
    shooter.nextColour = 2;
    shooter.bombArmed = true;
    SwapColours();
    EXPECT_EQ(shooter.currentColour, BallColour::Bomb);
    EXPECT_EQ(sounds.Count("Sound\\Ship_Swap.ogg"), 0);
    FireShot(ballField);
    Ball* shot = ballField.flying.First();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->isBomb);
    EXPECT_EQ(shot->colour, BallColour::Bomb);
    EXPECT_FLOAT_EQ(shot->bombNextTick, 0.7f);
    EXPECT_FALSE(shooter.bombArmed);
    EXPECT_EQ(shooter.currentColour, 2);  // the former next
    SwapColours();
    EXPECT_EQ(shooter.nextColour, 2);
    EXPECT_EQ(sounds.Count("Sound\\Ship_Swap.ogg"), 1);
}

TEST_F(ShooterTest, ABombColourLeavesOnlyAsAnArmedBomb) {
    PlaceTrain(0.3f, {2, 2, 2});
    // Fired before any colour upkeep (the first frame of a level has no train yet).
    shooter.currentColour = BallColour::Bomb;
    shooter.bombArmed = false;
    FireShot(ballField);
    ASSERT_NE(ballField.flying.First(), nullptr);
    EXPECT_EQ(ballField.flying.First()->colour, 2);
    EXPECT_FALSE(ballField.flying.First()->isBomb);
    // Taking an armed bomb back gives an ordinary colour.
    shooter.currentColour = BallColour::Bomb;
    shooter.bombArmed = true;
    DisarmBomb(ballField);
    EXPECT_FALSE(shooter.bombArmed);
    EXPECT_EQ(shooter.currentColour, 2);
}

TEST_F(ShooterTest, WithWhirlpoolShotsLeftAClickFiresNoBall) {
    PlaceTrain(0.3f, {0, 1, 2});
    bonusState.whirlpoolShots = 2;
    shooter.whirlTarget = 1;
    shooter.currentColour = 1;
    FireShot(ballField);
    EXPECT_EQ(ballField.flying.First(), nullptr);
    EXPECT_EQ(bonusState.whirlpoolShots, 1);
    EXPECT_EQ(shooter.currentColour, 1);
    EXPECT_EQ(sounds.Count("Sound\\whirp_shot.ogg"), 1);
    FireShot(ballField);
    EXPECT_EQ(bonusState.whirlpoolShots, 0);
    EXPECT_EQ(sounds.Count("Sound\\whirp_down.ogg"), 1);
    EXPECT_EQ(shooter.whirlTarget, 0);
}

TEST_F(ShooterTest, TheFlyInGlidesToTheMiddleAndLands) {
    shooter.x = 200;
    shooter.z = -100;
    StartShooterIntro();
    float highest = 0;
    for (int i = 0; i < 240; ++i) {
        UpdateShooter(1 / 60.0f);
        highest = std::max(highest, shooter.liftAngle);
    }
    EXPECT_NEAR(highest, kPi / 2, 1e-3f);
    EXPECT_NEAR(shooter.liftAngle, 0, 0.03f);
    EXPECT_NEAR(shooter.x, 0, 1e-3f);
    EXPECT_NEAR(shooter.z, kShooterZ, 1e-3f);
    ResetShooter();
    EXPECT_FALSE(shooter.introActive);
    EXPECT_EQ(shooter.y, 18);
}

TEST_F(ShooterTest, AimBeamStopsAtTheFirstBallInTheLineOfFire) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2});
    const Ball& b = BallAt(t, 1);
    EXPECT_NEAR(AimBeamLength(ballField, b.worldPos.x, 40, -200), b.worldPos.z + 200 - 13, 1e-3f);
    EXPECT_EQ(AimBeamLength(ballField, 5000, 40, -200), 650);
}

}  // namespace
}  // namespace bw
