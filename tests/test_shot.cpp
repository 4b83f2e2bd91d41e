#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/shot.h"

namespace bw {
namespace {

using What = RecordingRuleEffects::What;
using testing::BallAt;
using testing::BallCount;

class ShotTest : public testing::RulesFieldTest {
protected:
    // Fires a shot of colour from (x, 40, z) at 600 units per second.
    Ball* Fire(float x, float z, int colour) { return FireBall(rules, fx, {x, 40, z}, {0, 0, 600}, colour); }

    // Flies every shot until it has joined a train or left (at most two seconds).
    void FlyAll() {
        for (int i = 0; i < 120 && rules.ballField.flying.First(); ++i) UpdateFlyingBalls(rules, fx, 1 / 60.0f);
    }

    // Emitters of preset the shots asked for.
    int Created(RuleEmitter preset) const {
        int n = 0;
        for (const auto& e : fx.entries)
            n += e.what == What::CreateEmitter && e.value == static_cast<std::int32_t>(preset) ? 1 : 0;
        return n;
    }
};

TEST_F(ShotTest, FiringAppendsToTheFlyingListWithItsRipple) {
    Ball* a = Fire(0, -200, 1);
    Ball* b = Fire(10, -200, 2);
    EXPECT_EQ(rules.ballField.flying.First(), a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(a->kind, BallKind::Flying);
    EXPECT_EQ(b->colour, 2);
    EXPECT_EQ(Created(RuleEmitter::BallRipple), 2);
}

TEST_F(ShotTest, ShotBeyondTheFieldIsDeletedWithABurst) {
    Fire(0, 399, 3);
    UpdateFlyingBalls(rules, fx, 0.0025f);  // 1.5 units: z = 400.5
    EXPECT_EQ(rules.ballField.flying.First(), nullptr);
    EXPECT_EQ(Sounds("Sound\\Balls_Out.ogg"), 1);
    EXPECT_EQ(fx.Count(What::StopEmitter), 1);
    ASSERT_EQ(fx.Count(What::BallBurst), 1);
    for (const auto& e : fx.entries) {
        if (e.what == What::BallBurst) {
            EXPECT_EQ(e.value, 3);  // the colour of the burst
        }
    }
    EXPECT_EQ(fx.Count(What::BallDeleted), 1);
}

TEST_F(ShotTest, HitsAreTestedAfterEverySubStep) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2});
    const Ball& target = BallAt(t, 1);
    // 30 units in one 0.05 s frame, in 12 steps of 2.6: it touches (distance below 26) at the
    // tenth step, z = 76, not at the end of the frame.
    Ball* s = Fire(target.worldPos.x, 50, 3);
    UpdateFlyingBalls(rules, fx, 0.05f);
    EXPECT_EQ(rules.ballField.flying.First(), nullptr);
    EXPECT_NEAR(s->startPos.z, 76, 1e-3f);
    EXPECT_EQ(BallCount(t), 4);
}

// Where a shot joins, by the side of the ball it touched and the coupling behind that ball.
TEST_F(ShotTest, InsertionRules) {
    struct Case {
        const char* name;
        int target;    // ball index touched; −1 the pusher
        float offset;  // shot x relative to the target along the track
        bool gapBehind;
        int expectedIndex;      // where the shot ends up
        float expectedSpacing;  // from the ball behind it (units), or −gap from the one in front
    } cases[] = {
        {"in front", 1, 6, false, 2, 26.1f},
        {"behind, coupled", 1, -6, false, 1, 26.1f},
        {"behind, gap", 2, -8, true, 2, -8},
        {"pusher", -1, -6, false, 0, 23.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearField();
        Train& t = PlaceTrain(0.5f, {0, 1, 2, 3});
        if (c.gapBehind) OpenGap(t, 1, 40);
        Ball& target = c.target < 0 ? static_cast<Ball&>(t) : BallAt(t, c.target);
        Ball* s = Fire(target.worldPos.x + c.offset, -100, 3);
        FlyAll();
        ASSERT_EQ(&BallAt(t, c.expectedIndex), s);
        EXPECT_EQ(s->kind, BallKind::Flying);
        EXPECT_EQ(s->insertT, 0);
        if (c.expectedSpacing > 0) {
            EXPECT_TRUE(s->joinedPrev);
            EXPECT_NEAR((s->pos - s->prev->pos) * L(), c.expectedSpacing, 1e-3f);
            if (s->next) {
                EXPECT_FALSE(s->next->joinedPrev);
            }
        } else {
            EXPECT_TRUE(s->joinedNext);
            EXPECT_TRUE(s->next->joinedPrev);
            EXPECT_FALSE(s->prev->joinedNext);
            EXPECT_NEAR((s->pos - s->next->pos) * L(), c.expectedSpacing, 1e-2f);
        }
        EXPECT_EQ(Created(RuleEmitter::InsertPuff), 1);
        fx.entries.clear();
    }
}

TEST_F(ShotTest, InsertedShotSlidesInAndPushesTheFrontApartInATenthOfASecond) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2, 3});
    rules.bonusState.stopTime = 100;  // keep the pusher still
    Ball* s = Fire(BallAt(t, 1).worldPos.x - 6, -100, 0);
    FlyAll();
    const Vec3 start = s->startPos;
    UpdateTrain(rules, fx, t, 0.05f);
    EXPECT_NEAR(s->worldPos.z, start.z + (100 - start.z) * 0.5f, 1e-3f);  // half way onto the track
    UpdateTrain(rules, fx, t, 0.05f);
    EXPECT_EQ(s->kind, BallKind::Normal);  // settled, and nothing matched
    for (Ball* b = t.next; b->next; b = b->next) EXPECT_NEAR((b->next->pos - b->pos) * L(), 26.1f, 1e-2f);
}

TEST_F(ShotTest, AShotJoinsAtTheNextBallWhenThatIsNearerAndAlsoTouched) {
    // A diagonal track running toward the shooter: each next ball has a smaller z.
    const Vec3 path[] = {{-400, 40, 400}, {400, 40, -400}};
    ASSERT_TRUE(FillTrack(rules.tracks.track1, path, 2, 1));
    Train& t = PlaceTrain(0.5f, {0, 1, 2, 3});
    Ball& b = BallAt(t, 1);
    Ball& n = BallAt(t, 2);
    // Between the two, nearer b's side of the gap, coming from far below.
    Ball* s = Fire((b.worldPos.x + n.worldPos.x) * 0.5f - 14, -400, 3);
    FlyAll();
    // It touches n first (n is nearer to the shooter), so it joins at n whichever side it takes.
    EXPECT_TRUE(s->prev == &n || s->next == &n);
}

TEST_F(ShotTest, ShotsIgnoreFinishedTrainsWaitingBallsAndALostLevel) {
    Train& t = PlaceTrain(-0.5f, {0, 1, 2});  // still waiting before the track
    Fire(BallAt(t, 1).worldPos.x, -100, 3);
    FlyAll();
    EXPECT_EQ(BallCount(t), 3);
    EXPECT_EQ(Sounds("Sound\\Balls_Out.ogg"), 1);

    ClearField();
    Train& u = PlaceTrain(0.5f, {0, 1, 2});
    rules.ballField.levelLost = true;
    Fire(BallAt(u, 1).worldPos.x, -100, 3);
    FlyAll();
    EXPECT_EQ(BallCount(u), 3);
}

TEST_F(ShotTest, ABombShotTicksInsteadOfAHitSound) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2});
    Ball* s = Fire(BallAt(t, 1).worldPos.x + 5, -100, BallColour::Bomb);
    s->isBomb = true;
    FlyAll();
    EXPECT_EQ(Sounds("Sound\\Bomb_Timer.ogg"), 1);
    int hits = 0;
    for (const char* name : {"Sound\\Balls_Hit_1.ogg", "Sound\\Balls_Hit_2.ogg", "Sound\\Balls_Hit_3.ogg", "Sound\\Balls_Hit_4.ogg"})
        hits += Sounds(name);
    EXPECT_EQ(hits, 0);
}

}  // namespace
}  // namespace bw
