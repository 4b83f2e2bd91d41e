#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/shot.h"
#include "platform/null_device.h"

namespace bw {
namespace {

class BallFieldTest : public testing::FieldTest {
protected:
    // One frame of play as the game flow runs it: update, then draw (the loss test).
    void Frame(float dt = 1 / 60.0f) {
        UpdateBallField(game(), game().effects, dt);
        Draw(dt);
    }
    // Where the field is drawn: settle, then draw.
    void Draw(float dt) {
        SettleBallField(game(), game().effects, dt);
        DrawBallField(game().ballField, game().ballMaterialState, game().gameFlow, device);
    }
    NullDevice device;
};

TEST_F(BallFieldTest, FirstUpdateStartsATrainOnEachUsedTrackOnly) {
    const Vec3 second[] = {{-1000, 40, 250}, {1000, 40, 250}};
    ASSERT_TRUE(FillTrack(game().tracks.track2, second, 2, 2));  // left over from an earlier level
    game().tracks.pathsLoaded = 1;
    Frame();
    ASSERT_EQ(game().ballField.trainCount, 1);
    EXPECT_EQ(game().ballField.trains[0]->track, &game().tracks.track1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(game().ballField.trainCount, 1);

    ClearBallField(game().ballField, game().effects);
    game().tracks.pathsLoaded = 2;
    Frame();
    ASSERT_EQ(game().ballField.trainCount, 2);
    EXPECT_EQ(game().ballField.trains[1]->track, &game().tracks.track2);
}

TEST_F(BallFieldTest, EachTrainStartsOneSuccessorWhenItPassesSixtyPercent) {
    Train& t = PlaceTrain(0.595f, {0, 1, 2});
    int frames = 0;
    while (game().ballField.trainCount == 1 && frames++ < 2000) Frame();
    EXPECT_GT(t.pos, 0.6f);
    EXPECT_LT(t.pos, 0.6005f);  // in the frame it passed
    EXPECT_EQ(game().ballField.trainCount, 2);
    EXPECT_FALSE(t.spawner);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(game().ballField.trainCount, 2);
}

TEST_F(BallFieldTest, ATrainThatCatchesUpAbsorbsTheOneAhead) {
    Train& ahead = PlaceTrain(0.5f, {0, 1, 2});
    Train& behind = PlaceTrain(0.1f, {3, 3});
    // Put the rear train's front ball against the front train's pusher.
    behind.pos = ahead.pos - (23.1f + 26.1f + 23.0f) / L();
    ResolveChain(behind, behind);
    Frame();
    ASSERT_EQ(game().ballField.trainCount, 1);
    Train& merged = *game().ballField.trains[0];
    EXPECT_EQ(&merged, &behind);
    EXPECT_EQ(Colours(merged), (std::vector<int>{3, 3, 0, 1, 2}));
    EXPECT_FALSE(BallAt(merged, 2).joinedPrev);  // the gap closes by the chain rules
}

TEST_F(BallFieldTest, AMergeFromALowerSlotDoesNotSkipTheNextTrain) {
    Train& ahead = PlaceTrain(0.5f, {0, 1, 2});
    Train& behind = PlaceTrain(0.1f, {3, 3});
    behind.pos = ahead.pos - (23.1f + 26.1f + 23.0f) / L();
    ResolveChain(behind, behind);
    Train& third = PlaceTrain(0.2f, {1, 2});
    const float before = third.pos;
    Frame();
    ASSERT_EQ(game().ballField.trainCount, 2);
    EXPECT_GT(third.pos, before);  // updated in the frame of the merge
}

TEST_F(BallFieldTest, ABallInTheCrusherLosesTheLevelOnlyOnceNoInsertionRuns) {
    Train& t = PlaceTrain(0.9f, {0, 1, 2});
    Ball& front = BallAt(t, 2);
    front.joinedPrev = BallAt(t, 1).joinedNext = false;
    front.pos = 1.006f;
    BallAt(t, 0).kind = BallKind::Flying;  // a shot still sliding in
    BallAt(t, 0).insertT = 0.5f;
    Draw(0);
    EXPECT_FALSE(game().ballField.levelLost);
    BallAt(t, 0).kind = BallKind::Normal;
    Draw(0);
    EXPECT_TRUE(game().ballField.levelLost);
    EXPECT_EQ(sounds.Count("Sound\\Crusher_Eat.ogg"), 1);
    Draw(0);
    EXPECT_EQ(sounds.Count("Sound\\Crusher_Eat.ogg"), 1);
}

TEST_F(BallFieldTest, SpecialBallsAndPushersNeverLoseTheLevel) {
    Train& t = PlaceTrain(0.9f, {});
    t.pos = 1.01f;
    Draw(0);
    EXPECT_FALSE(game().ballField.levelLost);
    ClearBallField(game().ballField, game().effects);
    Train& u = PlaceTrain(0.9f, {0, BallColour::Joker});
    BallAt(u, 1).pos = 1.01f;
    Draw(0);
    EXPECT_FALSE(game().ballField.levelLost);
}

TEST_F(BallFieldTest, AfterALossTrainsRunOutAndNoneStart) {
    Train& t = PlaceTrain(-0.3f, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
    t.pos = 1.0f;  // its pusher near the end with balls waiting before the track
    ResolveChain(t, t);
    PlaceTrain(0.99f, {0, 1});
    game().ballField.levelLost = true;
    for (int i = 0; i < 4000 && game().ballField.trainCount > 0; ++i) Frame();
    EXPECT_EQ(game().ballField.trainCount, 0);
    EXPECT_EQ(sounds.Count("Sound\\Balls_Create.ogg"), 2);  // only the two placed by hand
    EXPECT_EQ(game().crushers.one.alarm, 0);
}

TEST_F(BallFieldTest, AMetQuotaCutsAwayTheWaitingBalls) {
    Train& t = PlaceTrain(0.0f, {0, 1, 2, 3, 0, 1});
    t.pos = -0.23f;
    ResolveChain(t, t);
    const float lastCut = BallAt(t, 1).pos;  // balls 0 and 1 lie before −0.2
    ASSERT_LT(lastCut, -0.2f);
    ASSERT_GT(BallAt(t, 2).pos, -0.2f);
    game().scoring.levelProgress.complete = true;
    Draw(0);
    EXPECT_EQ(Colours(t), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(t.pos, lastCut);
}

TEST_F(BallFieldTest, AnEmptyTrainRunsOutOrExplodesBehindAnother) {
    Train& alone = PlaceTrain(0.5f, {});
    game().scoring.levelProgress.complete = true;
    Frame();
    EXPECT_TRUE(alone.finished);
    EXPECT_EQ(sounds.Count("Sound\\Pusher_Acc.ogg"), 1);
    EXPECT_EQ(emitters.Count(EmitterLog::What::Activate), 1);  // the exhaust shows
    for (int i = 0; i < 100000 && game().ballField.trainCount > 0; ++i) Frame();
    EXPECT_EQ(game().ballField.trainCount, 0);
    EXPECT_EQ(sounds.Count("Sound\\Pusher_Die.ogg"), 1);
    // 100 points per 26 units from 0.5 to 1.02, fewer once the pusher has sped up to more than
    // 26 units a frame: at most 0.52 × L / 26 awards.
    EXPECT_EQ(game().scoring.score % 100, 0);
    EXPECT_LE(game().scoring.score, 100 * static_cast<int>(0.52f * L() / 26));
    EXPECT_GE(game().scoring.score, 3000);

    ClearBallField(game().ballField, game().effects);
    game().scoring.levelProgress.complete = false;
    PlaceTrain(0.6f, {0, 1});
    PlaceTrain(0.3f, {});
    Frame();
    EXPECT_EQ(game().ballField.trainCount, 1);
    EXPECT_EQ(sounds.Count("Sound\\Pusher_Explode.ogg"), 1);
}

TEST_F(BallFieldTest, RemoveTrainMovesTheFollowingTrainsDown) {
    PlaceTrain(0.1f, {0});
    Train* second = &PlaceTrain(0.2f, {1});
    Train* third = &PlaceTrain(0.3f, {2});
    RemoveTrain(game().ballField, game().effects, 0);
    ASSERT_EQ(game().ballField.trainCount, 2);
    EXPECT_EQ(game().ballField.trains[0].get(), second);
    EXPECT_EQ(game().ballField.trains[1].get(), third);
    EXPECT_EQ(game().ballField.trains[2], nullptr);
    EXPECT_EQ(emitters.Count(EmitterLog::What::Stop), 1);
    RemoveTrain(game().ballField, game().effects, 7);  // no such slot: nothing
    EXPECT_EQ(game().ballField.trainCount, 2);
}

TEST_F(BallFieldTest, AlarmAndBrightnessFollowTheLeadingBall) {
    struct Case {
        float front;
        float alarm;
        float brightness;
    } cases[] = {{0.5f, 0, 1}, {0.925f, 0.5f, 0.7f}, {0.96f, 1, 0.4f}};
    for (const Case& c : cases) {
        ClearBallField(game().ballField, game().effects);
        Train& t = PlaceTrain(0.3f, {0});
        game().bonusState.stopTime = 100;
        BallAt(t, 0).joinedPrev = t.joinedNext = false;
        BallAt(t, 0).pos = c.front;
        UpdateBallField(game(), game().effects, 0.001f);
        EXPECT_NEAR(game().crushers.one.alarm, c.alarm, 1e-3f);
        EXPECT_NEAR(game().gameFlow.ballBrightnessTarget, c.brightness, 1e-3f);
        EXPECT_NEAR(game().ballField.trackProgress[0], c.front, 1e-4f);
    }
}

TEST_F(BallFieldTest, NothingMovesWhilePaused) {
    Train& t = PlaceTrain(0.3f, {0, 1});
    game().gameFlow.gamePaused = true;
    const float before = t.pos;
    UpdateBallField(game(), game().effects, 0.05f);
    EXPECT_EQ(t.pos, before);
}

TEST_F(BallFieldTest, BombsGoOffAfterTheirFuseWithARadiusByRank) {
    struct Case {
        int rank;
        std::vector<int> left;
        int points;
    } cases[] = {
        {0, {0, 1, 7, 8}, 150 + 300 + 450 + 600 + 750},  // within 60: two on each side
        {3, {0, 8}, 150 * (1 + 2 + 3 + 4 + 5 + 6 + 7)},  // within 100: three on each side
    };
    for (const Case& c : cases) {
        ClearBallField(game().ballField, game().effects);
        game().scoring.score = 0;
        game().rankIndex = c.rank;
        Train& t = PlaceTrain(0.3f, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        Ball& bomb = BallAt(t, 4);
        bomb.colour = BallColour::Bomb;
        bomb.isBomb = true;
        bomb.bombElapsed = 2.43f;
        game().bonusState.stopTime = 100;
        UpdateBallField(game(), game().effects, 0.005f);
        EXPECT_EQ(BallCount(t), 9);  // the fuse has not run out yet
        UpdateBallField(game(), game().effects, 0.02f);
        EXPECT_EQ(Colours(t), c.left);
        EXPECT_EQ(game().scoring.score, c.points);
        EXPECT_GT(game().camera.shakeTime, 0);
    }
}

TEST_F(BallFieldTest, ABombGoesOffWhereItIsAndAlwaysLeaves) {
    struct Case {
        const char* where;
        float pusher;           // the bomb is the first ball, or the fifth of nine on the track
        bool alone;
        std::vector<int> left;  // colours left in the train
    } cases[] = {
        {"on the track, its place last drawn elsewhere", 0.3f, false, {0, 1, 7, 8}},
        {"before the start of the track", -0.05f, true, {}},
        {"past the end of the track", 1.03f, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ClearBallField(game().ballField, game().effects);
        Train& t = c.alone ? PlaceTrain(c.pusher, {0}) : PlaceTrain(c.pusher, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        Ball& bomb = BallAt(t, c.alone ? 0 : 4);
        bomb.colour = BallColour::Bomb;
        bomb.isBomb = true;
        bomb.bombElapsed = 2.43f;
        bomb.worldPos = {0, 500, 900};  // where nothing is
        game().bonusState.stopTime = 100;
        UpdateBallField(game(), game().effects, 0.02f);
        // An emptied train past the end is removed at once; what is left of the field counts.
        std::vector<int> left;
        for (int i = 0; i < game().ballField.trainCount; ++i)
            for (int colour : Colours(*game().ballField.trains[static_cast<std::size_t>(i)])) left.push_back(colour);
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(BallFieldTest, SpecialBallsLeftAloneInATrainGoIntoTheCrusher) {
    // With the quota met, a train holding nothing but a joker (or a bomb colour that is no
    // longer live) still runs out, so that the level can end.
    for (int special : {BallColour::Joker, BallColour::Bomb}) {
        ClearBallField(game().ballField, game().effects);
        game().scoring.levelProgress.complete = true;
        Train& t = PlaceTrain(0.9f, {special});
        Frame();
        EXPECT_EQ(BallCount(t), 1) << "still on the track";
        for (int i = 0; i < 100000 && game().ballField.trainCount > 0; ++i) Frame();
        EXPECT_EQ(game().ballField.trainCount, 0) << special;
        EXPECT_FALSE(game().ballField.levelLost);
    }
    // A special ball in front of ordinary ones changes nothing: they lose the level.
    ClearBallField(game().ballField, game().effects);
    game().scoring.levelProgress.complete = false;
    Train& u = PlaceTrain(0.99f, {0, BallColour::Joker});
    BallAt(u, 1).pos = 1.1f;
    for (int i = 0; i < 1000 && !game().ballField.levelLost; ++i) Frame();
    EXPECT_TRUE(game().ballField.levelLost);
}

// A whole level played headless: trains come, a scripted shooter fires at fixed times at a
// ball that has a neighbour of its colour, groups burst, and the level is won. Without shots
// the same level is lost.
class ScriptedRun : public BallFieldTest {
protected:
    void SetUp() override {
        BallFieldTest::SetUp();
        game().levelParams.NumColors = 3;
        game().levelParams.NumBallsInTrain = 25;
        game().levelParams.NumNeeds = 45;
        game().levelParams.Power = 40;
        ResetProgress(game());
        ClearBallField(game().ballField, game().effects);
        game().ballField.fishTimer = 25;
    }

    // The front-most ball on the track that has a coupled neighbour of its colour (a shot of
    // that colour bursts a group), else the front-most ball (a shot makes a pair there).
    const Ball* Target() const {
        const Ball* pair = nullptr;
        const Ball* any = nullptr;
        for (int i = 0; i < game().ballField.trainCount; ++i)
            for (const Ball* b = game().ballField.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) {
                if (b->kind != BallKind::Normal || b->pos < 0.02f || b->pos > 0.95f) continue;
                if (!any || b->pos > any->pos) any = b;
                if (b->next && b->joinedNext && b->next->colour == b->colour && (!pair || b->pos > pair->pos)) pair = b;
            }
        return pair ? pair : any;
    }

    // Plays until the level is won (quota met, trains gone) or lost; returns the seconds played.
    float Play(bool shoot) {
        float t = 0, nextShot = 1;
        for (int frame = 0; frame < 60 * 600; ++frame, t += 1 / 60.0f) {
            if (shoot && t >= nextShot) {
                nextShot += 0.4f;
                if (const Ball* b = Target())
                    FireBall(game(), game().effects, {b->worldPos.x + 3, 40, -200}, {0, 0, 600}, b->colour);
            }
            Frame();
            UpdateFloatingTexts(game().playfieldTexts, 1 / 60.0f);
            if (game().ballField.levelLost && game().ballField.trainCount == 0) return t;
            if (game().scoring.levelProgress.complete && game().ballField.trainCount == 0) return t;
        }
        return t;
    }
};

TEST_F(ScriptedRun, ShootingGroupsWinsTheLevel) {
    const float seconds = Play(true);
    EXPECT_TRUE(game().scoring.levelProgress.complete);
    EXPECT_FALSE(game().ballField.levelLost);
    EXPECT_EQ(game().ballField.trainCount, 0);
    EXPECT_LT(seconds, 600);
    EXPECT_GE(game().scoring.score, 180 * 20);
    EXPECT_GE(sounds.Count("Sound\\Balls_Explode_3.ogg"), 1);
    EXPECT_EQ(sounds.Count("Sound\\Game_Finish.ogg"), 1);
    EXPECT_GE(sounds.Count("Sound\\Pusher_Die.ogg") + sounds.Count("Sound\\Pusher_Explode.ogg"), 1);
    EXPECT_EQ(sounds.Count("Sound\\Crusher_Eat.ogg"), 0);
}

TEST_F(ScriptedRun, WithoutShotsTheLevelIsLost) {
    Play(false);
    EXPECT_TRUE(game().ballField.levelLost);
    EXPECT_EQ(game().ballField.trainCount, 0);
    EXPECT_EQ(sounds.Count("Sound\\Crusher_Eat.ogg"), 1);
    EXPECT_GT(game().crushers.one.flashTimer, 0.0f);  // the crusher spat fire
    EXPECT_EQ(game().scoring.score, 0);
}

}  // namespace
}  // namespace bw
