/*
 * Exercises bonus tokens from their creation on a ball through release, flight, and catch or loss,
 * and then what the caught kinds change. A test throws a token and advances time in steps of 0.01
 * s until it is caught or sinks; the shooter's x decides which, so it is set before stepping.
 * Applying a kind directly skips the flight. Results are read from the shared game state and from
 * logs of sounds and emitters.
 */
#include <gtest/gtest.h>

#include "field_fixture.h"
#include "features/bonus.h"
#include "game/bonus_state.h"

namespace bw {
namespace {

class BonusTest : public testing::FieldTest {
protected:
    // A token of kind released from a ball at (x, 40, 100).
    BonusToken& Throw(BonusKind kind, float x = 0) {
        thrower = Ball{};
        thrower.worldPos = {x, 40, 100};
        CreateBonus(Scene(), static_cast<int>(kind), thrower);
        // The token starts out attached to the ball; releasing it sets it flying. Being the
        // newest, it is the last in the list.
        ReleaseBonuses(game().bonusTokens, thrower);
        return *game().bonusTokens.Last();
    }
    SceneState& Scene() { return game().effects.scene(); }
    // The bw:: prefix is required: inside the class the plain name finds this one-argument member
    // and hides the namespace function.
    void UpdateBonuses(float dt) { bw::UpdateBonuses(Scene(), dt); }
    void ApplyBonus(BonusKind kind) { bw::ApplyBonus(game().bonusState, game().rankIndex, kind); }

    Ball thrower;
    Shooter& shooter = game().shooter;
    BonusState& bonusState = game().bonusState;
    BonusTokenList& bonusTokens = game().bonusTokens;
    std::int32_t& score = game().scoring.score;
};

TEST_F(BonusTest, RandomKindsFollowHowFarTheTrainsHaveCome) {
    Ball ball;
    for (int i = 0; i < 200; ++i) CreateBonus(Scene(), -1, ball);
    for (int kind : TokenKinds()) EXPECT_LT(kind, 4);
    // Emptying the list first means the second round below counts its own 400 tokens and none of
    // these 200.
    RemoveBonusesOf(bonusTokens, ball);
    EXPECT_EQ(bonusTokens.Count(), 0);

    // With one train at 0.97 of its track, the range of kinds widens from below 4 to below 6, and
    // at least half of the 400 tokens must be MoveBack.
    game().ballField.trackProgress = {0.5f, 0.97f};
    for (int i = 0; i < 400; ++i) CreateBonus(Scene(), -1, ball);
    int moveBack = 0;
    for (int kind : TokenKinds()) {
        EXPECT_LT(kind, 6);
        moveBack += kind == static_cast<int>(BonusKind::MoveBack) ? 1 : 0;
    }
    EXPECT_GE(moveBack, 200);
    EXPECT_EQ(sounds.Count("Sound\\Bonus_Create.ogg"), 600);
}

TEST_F(BonusTest, ATokenArcsOntoTheShootersLineInTwoSeconds) {
    shooter.x = 250;  // out of reach
    BonusToken& t = Throw(BonusKind::Slow, -200);
    // 200 steps of 0.01 s make the two seconds, in which z goes from 100 to -190 and y from 40 to
    // 18, while x must not drift at all.
    for (int i = 0; i < 200; ++i) UpdateBonuses(0.01f);
    EXPECT_NEAR(t.position.z, -190, 0.5f);
    EXPECT_NEAR(t.position.y, 18, 1.0f);
    EXPECT_EQ(t.position.x, -200);
}

TEST_F(BonusTest, CaughtUnderTheShipOrLostInTheSand) {
    shooter.x = 0;
    Throw(BonusKind::Stop);
    // The cap of 250 steps, 2.5 s, turns a token that is never caught into a failed count instead
    // of an endless loop.
    for (int i = 0; i < 250 && bonusTokens.Count() > 0; ++i) UpdateBonuses(0.01f);
    EXPECT_EQ(bonusTokens.Count(), 0);
    EXPECT_EQ(score, 2500);
    EXPECT_EQ(sounds.Count("Sound\\Bonus_Stop.ogg"), 1);
    EXPECT_EQ(bonusState.stopTime, 5);
    EXPECT_NE(game().playfieldTexts.Find("STOP"), nullptr);
    // The catch flares where the token was caught, within reach of the ship.
    ASSERT_EQ(emitters.Created(EmitterPreset::CatchFlare), 1);
    for (const EmitterLog::Entry& e : emitters.entries) {
        if (e.what == EmitterLog::What::Create && e.preset == EmitterPreset::CatchFlare) {
            EXPECT_LT(Length(e.position - Vec3{0, 18, kShooterZ}), 50);
        }
    }

    shooter.x = 250;
    // The reference is read only while the token is still in the list, before the loop that
    // empties it.
    BonusToken& lost = Throw(BonusKind::Aim, -100);
    while (!lost.sinking) UpdateBonuses(0.01f);
    EXPECT_LT(lost.position.y, 5);
    EXPECT_EQ(sounds.Count("Sound\\Bonus_Lost.ogg"), 1);
    EXPECT_EQ(emitters.Created(EmitterPreset::SandPuff), 1);
    shooter.x = -100;  // arriving afterwards is too late
    for (int i = 0; i < 300 && bonusTokens.Count() > 0; ++i) UpdateBonuses(0.01f);
    EXPECT_EQ(bonusTokens.Count(), 0);
    // Still the 2500 from the first catch: losing a token adds nothing.
    EXPECT_EQ(score, 2500);
    EXPECT_EQ(emitters.Created(EmitterPreset::CatchFlare), 1) << "a lost token shows no flare";
}

TEST_F(BonusTest, CaughtKindsChangeTheShotsAndTimersRestart) {
    shooter.x = 0;
    // Relies on shooter.x being 0, the x at which Throw releases by default, so the token comes
    // down on the ship.
    auto catchToken = [this](BonusKind kind) {
        Throw(kind);
        for (int i = 0; i < 250 && bonusTokens.Count() > 0; ++i) UpdateBonuses(0.01f);
    };
    catchToken(BonusKind::Bomb);
    EXPECT_EQ(shooter.currentColour, BallColour::Bomb);
    EXPECT_TRUE(shooter.bombArmed);
    catchToken(BonusKind::Joker);
    EXPECT_EQ(shooter.currentColour, BallColour::Joker);
    EXPECT_FALSE(shooter.bombArmed);

    // Starting from 2 tells a restart from an extension: the timer must read 5, not 7. Likewise
    // two Slows in a row give 5, not 10.
    bonusState.stopTime = 2;
    bonusState.stopTick = 2;
    ApplyBonus(BonusKind::Stop);
    EXPECT_EQ(bonusState.stopTime, 5);
    EXPECT_EQ(bonusState.stopTick, 5);
    ApplyBonus(BonusKind::Slow);
    ApplyBonus(BonusKind::Slow);
    EXPECT_EQ(bonusState.slowTime, 5);

    struct Rank {
        int rank;
        float aim;
        int whirlpool;
    } ranks[] = {{0, 10, 1}, {2, 20, 1}, {4, 20, 2}, {6, 30, 2}, {8, 40, 2}, {9, 40, 3}};
    for (const Rank& r : ranks) {
        game().rankIndex = r.rank;
        ApplyBonus(BonusKind::Aim);
        EXPECT_EQ(bonusState.aimTime, r.aim) << "rank " << r.rank;
        // Zeroed for each row so that the count comes from this row's catch alone.
        bonusState.whirlpoolShots = 0;
        catchToken(BonusKind::Whirlpool);
        EXPECT_EQ(bonusState.whirlpoolShots, r.whirlpool) << "rank " << r.rank;
    }
}

TEST_F(BonusTest, StopTicksTheLastSecondsLouder) {
    ApplyBonus(BonusKind::Stop);
    // Six seconds in all, one more than the stop lasts, so a tick sounding after the end would
    // spoil the count of five.
    for (int i = 0; i < 600; ++i) TickBonusTimers(bonusState, game().effects, 0.01f);
    std::vector<float> volumes;
    for (const SoundLog::Entry& e : sounds.entries)
        if (e.file == "Sound\\Second.ogg") volumes.push_back(e.volume);
    ASSERT_EQ(volumes.size(), 5u);
    // Each tick is a third louder than the one before: tick i, counted from 0, has volume (i - 1)
    // / 3.
    const float expected[] = {-1.0f / 3, 0, 1.0f / 3, 2.0f / 3, 1};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(volumes[static_cast<std::size_t>(i)], expected[i], 1e-5f);
    EXPECT_LE(bonusState.stopTime, 0.01f);
}

TEST_F(BonusTest, AWhirlpoolShotScoresMoreForEveryBall) {
    Train& t = PlaceTrain(0.5f, {0, 1, 2, 3, 0, 1, 2});
    const Ball& middle = BallAt(t, 3);
    bonusState.whirlpoolShots = 1;
    // The aim is copied from the middle ball before the shot, which removes that ball. Colours 2,
    // 3 and 0 at indices 2 to 4 go, leaving 0, 1, 1, 2.
    shooter.whirlAimX = middle.worldPos.x;
    shooter.whirlAimZ = middle.worldPos.z;
    WhirlpoolShot(Scene(), game().effects, game().ballField);
    EXPECT_EQ(Colours(t), (std::vector<int>{0, 1, 1, 2}));  // three within 50 units
    // The nth ball of the shot is worth 150 times n, 900 in total, and the text shows the last
    // ball's 450.
    EXPECT_EQ(score, 150 + 300 + 450);
    EXPECT_EQ(game().scoring.levelProgress.count, 3);
    EXPECT_NE(game().playfieldTexts.Find("450"), nullptr);
    ASSERT_NE(game().ballField.bursting.First(), nullptr);
    EXPECT_EQ(game().ballField.bursting.First()->burstSize, 20);  // the whirlpool's small burst
}

}  // namespace
}  // namespace bw
