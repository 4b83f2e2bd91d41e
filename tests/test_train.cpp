#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/train.h"

namespace bw {
namespace {

using TrainTest = testing::RulesFieldTest;
using What = RecordingRuleEffects::What;
using testing::BallAt;
using testing::BallCount;
using testing::Colours;

TEST_F(TrainTest, SpawnLaysTheTrainOutBeforeTheTrackAtExactSpacing) {
    rules.levelParams.NumBallsInTrain = 20;
    SpawnTrain(rules, fx, rules.tracks.track1);
    ASSERT_EQ(rules.ballField.trainCount, 1);
    Train& t = *rules.ballField.trains[0];
    EXPECT_FLOAT_EQ(t.pos, -23 * 26 / L());
    EXPECT_EQ(t.kind, BallKind::Pusher);
    EXPECT_EQ(t.radius, 10);
    EXPECT_EQ(t.drive, 40);
    EXPECT_TRUE(t.spawner);
    ASSERT_EQ(BallCount(t), 20);
    EXPECT_NEAR(BallAt(t, 0).pos - t.pos, 23.1f / L(), 1e-6f);
    EXPECT_NEAR(FrontBall(t).pos, t.pos + (23.1f + 19 * 26.1f) / L(), 1e-5f);
    EXPECT_LT(FrontBall(t).pos, 0);  // enters the track by itself
    for (const Ball* b = t.next; b; b = b->next) {
        EXPECT_TRUE(b->joinedPrev && b->prev->joinedNext);
        EXPECT_GE(b->colour, 0);
        EXPECT_LT(b->colour, 4);
    }
    EXPECT_EQ(Sounds("Sound\\Balls_Create.ogg"), 1);
    ASSERT_EQ(fx.Count(What::CreateEmitter), 1);
    EXPECT_EQ(fx.entries.front().value, static_cast<std::int32_t>(RuleEmitter::TrainFire));
    EXPECT_EQ(fx.Count(What::HideEmitter), 1);  // the exhaust starts hidden
}

TEST_F(TrainTest, SpawnRefusesAFullFieldAndATrackWithoutPath) {
    Track empty;
    SpawnTrain(rules, fx, empty);
    EXPECT_EQ(rules.ballField.trainCount, 0);
    rules.levelParams.NumBallsInTrain = 1;
    for (int i = 0; i < 40; ++i) SpawnTrain(rules, fx, rules.tracks.track1);
    EXPECT_EQ(rules.ballField.trainCount, kMaxTrains);
}

// The pusher's drive from the head of its segment, the level's Power, the lives lost and STOP.
TEST_F(TrainTest, PusherDriveFollowsPaceFactorPowerAndLostLives) {
    struct Case {
        int power;
        float head;
        int failed;
        float stop;
        int drive;
    } cases[] = {
        {40, 0.5f, 0, 0, 28},   // trunc(40 × 0.71875)
        {40, 0.5f, 2, 0, 25},   // trunc(36 × 0.71875)
        {5, 0.99f, 0, 0, 4},    // trunc(5 × 0.134) = 0, raised to the minimum
        {40, 0.01f, 0, 0, 80},  // entering at double pace
        {40, 0.9f, 0, 0, 10},   // past 0.8: trunc(40 × 0.26)
        {40, 0.5f, 0, 3, 4},    // STOP past 0.02
        {40, 0.01f, 0, 3, 80},  // STOP does not hold a train that is still entering
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power " << c.power << " head " << c.head);
        ClearField();
        rules.levelParams.Power = c.power;
        rules.gameFlow.failedAttempts = c.failed;
        rules.bonusState.stopTime = c.stop;
        Train& t = PlaceTrain(c.head, {});
        UpdateTrain(rules, fx, t, 0.016f);
        EXPECT_EQ(t.drive, c.drive);
    }
}

TEST_F(TrainTest, FrictionKeepsAMovingBallAtEightExceptDuringStop) {
    Train& t = PlaceTrain(0.3f, {0, 1, 2, 3});
    Ball& front = BallAt(t, 3);
    front.joinedPrev = BallAt(t, 2).joinedNext = false;  // loose, so the pusher does not push it
    front.pos += 100 / L();
    front.speed = 5;
    UpdateTrain(rules, fx, t, 0.016f);
    EXPECT_EQ(front.speed, 8);

    ClearField();
    rules.bonusState.stopTime = 4;
    Train& stopped = PlaceTrain(0.3f, {0, 1});
    for (int i = 0; i < 30; ++i) UpdateTrain(rules, fx, stopped, 1 / 60.0f);
    EXPECT_EQ(stopped.drive, 4);
    EXPECT_LT(stopped.speed, 0.01f);  // no floor of 8: it stays (nearly) at rest
}

TEST_F(TrainTest, SlowHalvesAndMoveBackDrivesTheFrontBackward) {
    rules.bonusState.slowTime = 3;
    Train& t = PlaceTrain(0.5f, {});
    UpdateTrain(rules, fx, t, 0.016f);
    EXPECT_EQ(t.drive, 14);  // trunc(20 × 0.71875)

    ClearField();
    rules.bonusState = BonusState{};
    rules.bonusState.moveBackTime = 3;
    rules.ballField.trackProgress = {0.4f, kOffTrackProgress};
    Train& back = PlaceTrain(0.3f, {0, 1, 2});
    const float before = back.pos;
    UpdateTrain(rules, fx, back, 0.05f);
    EXPECT_LT(FrontBall(back).speed, 0);
    EXPECT_LT(back.pos, before);  // the front pushes its coupled segment back, pusher included
    EXPECT_NEAR(BallAt(back, 0).pos - back.pos, 23.1f / L(), 1e-6f);

    rules.ballField.trackProgress = {-0.05f, kOffTrackProgress};  // every train is off its track
    UpdateTrain(rules, fx, back, 0.05f);
    EXPECT_EQ(rules.bonusState.moveBackTime, 0);
}

TEST_F(TrainTest, MatchingColoursAcrossAGapDrawTheFrontSegmentBack) {
    // 1 0 0 | 0 2 : red (0) faces red across the gap.
    Train& t = PlaceTrain(0.2f, {1, 0, 0, 0, 2});
    OpenGap(t, 2, 60);
    rules.bonusState.stopTime = 100;  // hold the pusher so only the segment moves
    UpdateTrain(rules, fx, t, 1 / 60.0f);
    Ball& arriving = BallAt(t, 3);
    EXPECT_EQ(arriving.kind, BallKind::RollingBack);
    EXPECT_EQ(arriving.drive, -60);  // trunc(−1.5 × 40)
    for (int i = 0; i < 200 && BallCount(t) == 5; ++i) UpdateTrain(rules, fx, t, 1 / 60.0f);
    // On arrival the three reds burst: 20 × 1 × 9.
    EXPECT_EQ(Colours(t), (std::vector<int>{1, 2}));
    EXPECT_EQ(rules.scoring.score, 180);
}

TEST_F(TrainTest, DifferentColoursAcrossAGapWaitAndCoupleWithoutAMatch) {
    Train& t = PlaceTrain(0.2f, {0, 0, 1, 1});
    OpenGap(t, 1, 40);
    const float frontBefore = FrontBall(t).pos;
    UpdateTrain(rules, fx, t, 1 / 60.0f);
    EXPECT_EQ(BallAt(t, 2).kind, BallKind::Normal);
    EXPECT_EQ(FrontBall(t).pos, frontBefore);  // it waits for the pusher's segment
    for (int i = 0; i < 2000 && !BallAt(t, 2).joinedPrev; ++i) UpdateTrain(rules, fx, t, 1 / 60.0f);
    EXPECT_TRUE(BallAt(t, 2).joinedPrev);
    EXPECT_EQ(BallCount(t), 4);
    EXPECT_NEAR(BallAt(t, 2).pos - BallAt(t, 1).pos, 26.1f / L(), 1e-5f);
}

TEST_F(TrainTest, AFrontSegmentRollsBackToThePusherWhateverItsColour) {
    Train& t = PlaceTrain(0.2f, {3, 1, 2});
    // The rear ball is gone: the segment in front of the pusher is drawn back.
    Ball* rear = t.next;
    t.next = rear->next;
    rear->next->prev = &t;
    rear->next->joinedPrev = false;
    t.joinedNext = false;
    delete rear;
    rules.bonusState.stopTime = 100;
    UpdateTrain(rules, fx, t, 1 / 60.0f);
    EXPECT_EQ(BallAt(t, 0).kind, BallKind::RollingBack);
    for (int i = 0; i < 200 && !BallAt(t, 0).joinedPrev; ++i) UpdateTrain(rules, fx, t, 1 / 60.0f);
    EXPECT_TRUE(BallAt(t, 0).joinedPrev);
    EXPECT_EQ(BallAt(t, 0).kind, BallKind::Normal);  // no group: back to Normal after the test
}

TEST_F(TrainTest, ChainBurstsRecoilHarderByLevel) {
    // 1 2 | 2 2 3 3: the arriving 2 completes a group with chain level 1 (as left by a burst).
    Train& t = PlaceTrain(0.2f, {1, 2, 2, 2, 3});
    OpenGap(t, 1, 40);
    BallAt(t, 2).chainLevel = 1;
    rules.bonusState.stopTime = 100;
    for (int i = 0; i < 300 && BallCount(t) == 5; ++i) UpdateTrain(rules, fx, t, 1 / 60.0f);
    ASSERT_EQ(Colours(t), (std::vector<int>{1, 3}));
    EXPECT_EQ(BallAt(t, 1).chainLevel, 0);  // reset: it did not roll back
    // The rear segment recoiled by −250 per level (it has since felt a frame of friction).
    EXPECT_LT(BallAt(t, 0).speed, -200);
}

TEST_F(TrainTest, BubbleGrowsHoldsAndShrinksAway) {
    Train& t = PlaceTrain(0.1f, {0, 1});
    Ball& b = BallAt(t, 1);
    b.bubbleState = BubbleState::Growing;
    rules.bonusState.stopTime = 1000;
    const float dt = 0.01f;
    for (int i = 0; i < 101; ++i) UpdateTrain(rules, fx, t, dt);
    EXPECT_EQ(b.bubbleState, BubbleState::Holding);
    EXPECT_FLOAT_EQ(b.radius, 16.25f);
    for (int i = 0; i < 1990; ++i) UpdateTrain(rules, fx, t, dt);
    EXPECT_EQ(b.bubbleState, BubbleState::Holding);
    EXPECT_EQ(Sounds("Sound\\Fish_Out.ogg"), 0);
    for (int i = 0; i < 20; ++i) UpdateTrain(rules, fx, t, dt);
    EXPECT_EQ(b.bubbleState, BubbleState::Shrinking);
    EXPECT_EQ(Sounds("Sound\\Fish_Out.ogg"), 1);
    for (int i = 0; i < 101; ++i) UpdateTrain(rules, fx, t, dt);
    EXPECT_EQ(b.bubbleState, BubbleState::None);
    EXPECT_EQ(b.radius, 13);
    EXPECT_EQ(fx.Count(What::FishEscapes), 1);  // the fish escaped with it
}

TEST_F(TrainTest, BombCountdownShowsThreeTwoOne) {
    Train& t = PlaceTrain(0.1f, {0, 1});
    Ball& bomb = BallAt(t, 1);
    bomb.isBomb = true;
    bomb.bombNextTick = 0.7f;
    for (int i = 0; i < 250; ++i) UpdateTrain(rules, fx, t, 0.01f);
    EXPECT_EQ(fx.Names(What::Text), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(TrainTest, RollingTurnsTheBallAboutTheAxisAcrossItsMotion) {
    Ball b;
    b.orientation = Quat{};
    RollBall(rules.tracks.track1, b, 0.5f + 13 * kPi / L(), 0.5f);  // half a turn of a radius-13 ball along +x
    const Vec3 up = TransformNormal({0, 1, 0}, MatrixRotationQuaternion(b.orientation));
    EXPECT_NEAR(up.y, -1, 1e-3f);
    const Quat before = b.orientation;
    RollBall(rules.tracks.track1, b, 0.5f, 0.5f);
    EXPECT_EQ(b.orientation, before);

    // On a bend: the orientation followed by the rotation of −|d| / 13 about (−d.z, 0, d.x).
    const Vec3 path[] = {{0, 40, 0}, {100, 40, 0}, {100, 40, 100}};
    Track bend;
    ASSERT_TRUE(FillTrack(bend, path, 3, 1));
    const float from = 90 / bend.totalLength, to = 115 / bend.totalLength;
    const Vec3 d = PointAt(bend, to) - PointAt(bend, from);
    const Quat expected = QuaternionMultiply(before, QuaternionRotationAxis({-d.z, 0, d.x}, -Length(d) / 13));
    RollBall(bend, b, to, from);
    EXPECT_NEAR(b.orientation.x, expected.x, 1e-5f);
    EXPECT_NEAR(b.orientation.y, expected.y, 1e-5f);
    EXPECT_NEAR(b.orientation.z, expected.z, 1e-5f);
    EXPECT_NEAR(b.orientation.w, expected.w, 1e-5f);
}

}  // namespace
}  // namespace bw
