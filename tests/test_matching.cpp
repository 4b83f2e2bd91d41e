/*
 * Checks what happens when a ball comes to rest in a train: which neighbours burst with it, what
 * that scores and what it sets off. The tests place a train, mark a ball as settled and call the
 * match check, then read the train, the score and the logs of sounds and emitters. Combo state
 * lives in the game's scoring and outlasts a train, so bursts in a row build on each other until
 * the combo window runs out. The level quota is fed by the same bursts and is also tested alone.
 */
#include <gtest/gtest.h>

#include "field_fixture.h"
#include "game/matching.h"

namespace bw {
namespace {

using MatchingTest = testing::FieldTest;
// Keeps the colour rows of the case table short enough to read as trains.
constexpr int J = BallColour::Joker;

// A train of the given colours with ball k marked as just come to rest, then the match test.
struct Outcome {
    // Colours still in the train, the rear ball first.
    std::vector<int> left;
    int points;
};

class MatchCases : public MatchingTest {
protected:
    // Clears the field and zeroes score and combo first, so that a case scores as a first burst
    // whatever ran before it.
    Outcome Run(std::initializer_list<int> colours, int settled) {
        ClearBallField(game().ballField, game().effects);
        game().scoring.score = 0;
        game().scoring.comboCount = 0;
        game().scoring.comboTimer = 0;
        Train& t = PlaceTrain(0.3f, colours);
        BallAt(t, settled).kind = BallKind::Settled;
        CheckMatches(game(), game().effects, t);
        return {Colours(t), game().scoring.score};
    }
};

TEST_F(MatchCases, GroupsWithAndWithoutJokers) {
    struct Case {
        const char* name;
        std::initializer_list<int> colours;
        int settled;
        std::vector<int> left;
        // A first burst of n balls gives 20 × n × n: 3 balls 180, 4 balls 320, 5 balls 500.
        int points;
    } cases[] = {
        {"three", {1, 2, 2, 2, 3}, 2, {1, 3}, 180},
        {"four", {1, 2, 2, 2, 2, 3}, 1, {1, 3}, 320},
        {"two stay", {1, 2, 2, 3}, 1, {1, 2, 2, 3}, 0},
        {"joker takes both sides", {0, 0, J, 1, 1}, 2, {}, 500},        // 1 + 2 + 2 balls
        {"walk stops after a joker", {0, 0, J, 0, 3}, 0, {0, 3}, 180},  // red red J | red
        {"joker in the middle", {3, 0, J, 0, 0, 3}, 3, {3, 0, 3}, 180},  // 0 J | 0 0 ends at J
        {"stops at the pusher", {2, 2, 2, 1}, 0, {1}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = Run(c.colours, c.settled);
        EXPECT_EQ(o.left, c.left);
        EXPECT_EQ(o.points, c.points);
    }
}

TEST_F(MatchCases, UnmatchedSettledBallBecomesNormalAndGapsDoNotJoinGroups) {
    ClearBallField(game().ballField, game().effects);
    Train& t = PlaceTrain(0.3f, {2, 2, 2, 1});
    // The gap splits three balls of one colour into two and one; neither side reaches three, so
    // nothing bursts although they are neighbours in the list.
    OpenGap(t, 1, 30);  // 2 2 | 2 1
    BallAt(t, 1).kind = BallKind::Settled;
    CheckMatches(game(), game().effects, t);
    EXPECT_EQ(BallCount(t), 4);
    // The settled mark is used up by the check even without a match.
    EXPECT_EQ(BallAt(t, 1).kind, BallKind::Normal);
}

TEST_F(MatchCases, FirstBurstSoundsTextsAndBursts) {
    Outcome o = Run({1, 2, 2, 2, 3}, 2);
    EXPECT_EQ(game().scoring.comboCount, 1);
    // The window gets shorter as the combo grows: 2.9 s after the first burst, 2.8 s after the
    // second.
    EXPECT_FLOAT_EQ(game().scoring.comboTimer, 2.9f);
    EXPECT_EQ(sounds.Count("Sound\\Balls_Explode_3.ogg"), 1);
    // A single burst is no combo yet, so only its points are shown.
    EXPECT_EQ(game().playfieldTexts.Find("COMBO x1"), nullptr);
    const FloatingText* points = game().playfieldTexts.Find("180");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->colour, 0xdd8888eeu);
    EXPECT_STREQ(points->font, "text_font.gfd");
    EXPECT_EQ(emitters.Count(EmitterLog::What::Explode), 3);
    EXPECT_EQ(game().scoring.levelProgress.count, 3);
    EXPECT_EQ(game().bonusTokens.Count(), 0);
}

TEST_F(MatchCases, RemovalLeavesAGapWithARaisedChainLevel) {
    ClearBallField(game().ballField, game().effects);
    Train& t = PlaceTrain(0.3f, {1, 2, 2, 2, 3});
    BallAt(t, 2).kind = BallKind::Settled;
    BallAt(t, 2).chainLevel = 2;
    CheckMatches(game(), game().effects, t);
    ASSERT_EQ(Colours(t), (std::vector<int>{1, 3}));
    Ball& rear = BallAt(t, 0);
    Ball& front = BallAt(t, 1);
    // The two parts stay linked in one train; the gap exists only in the cleared joined flags.
    EXPECT_EQ(rear.next, &front);
    EXPECT_FALSE(rear.joinedNext);
    EXPECT_FALSE(front.joinedPrev);
    // The speeds use the settled ball's level of 2, not the raised one: -250 × 2 here and -150 × 2
    // for the front ball. The raised level, 3, is left on the front ball.
    EXPECT_EQ(rear.speed, -500);   // −250 per level
    EXPECT_EQ(front.speed, -300);  // −150 per level
    EXPECT_EQ(front.chainLevel, 3);
}

TEST_F(MatchCases, BurstingABubbleFreesItsFish) {
    ClearBallField(game().ballField, game().effects);
    Train& t = PlaceTrain(0.3f, {1, 2, 2, 2, 3});
    // The holder of the fish is not the settled ball: it bursts as part of the group. The check
    // removes it, so this pointer must not be read afterwards.
    Ball* bubble = &BallAt(t, 3);
    bubble->bubbleState = BubbleState::Holding;
    Fish* f = PutFishIn(*bubble);
    BallAt(t, 1).kind = BallKind::Settled;
    CheckMatches(game(), game().effects, t);
    // One for each of the three balls and five for the fish.
    EXPECT_EQ(game().scoring.levelProgress.count, 3 + 5);
    EXPECT_EQ(f->state, FishState::JustFreed);
    EXPECT_EQ(f->ball, nullptr);
    EXPECT_NE(game().playfieldTexts.Find("FISH SAVED!"), nullptr);
    EXPECT_EQ(TokenKinds(), (std::vector<int>{static_cast<int>(BonusKind::Whirlpool)}));
    EXPECT_FALSE(game().bonusTokens.First()->attached);  // thrown toward the game().shooter
}

TEST_F(MatchingTest, CombosWindowsTokensAndSkillBonus) {
    // Plays one burst of three and clears what is left of the train; the scoring is not reset, so
    // calls in a row form a combo.
    auto burst = [this]() {
        Train& t = PlaceTrain(0.3f, {1, 2, 2, 2, 3});
        BallAt(t, 2).kind = BallKind::Settled;
        CheckMatches(game(), game().effects, t);
        ClearBallField(game().ballField, game().effects);
    };
    burst();
    TickComboWindow(game().scoring, 2.5f);  // within 2.9 s
    burst();
    EXPECT_EQ(game().scoring.comboCount, 2);
    EXPECT_EQ(sounds.Count("Sound\\Balls_Explode_1.ogg"), 1);
    TickComboWindow(game().scoring, 2.85f);  // the window after the second burst is 2.8 s
    EXPECT_EQ(game().scoring.comboCount, 0);
    // The bonus is paid when the window closes: 500 for the run of two, and further down 1000 more
    // for the run of four.
    EXPECT_EQ(game().scoring.skillBonus, 500);
    burst();
    EXPECT_EQ(game().scoring.comboCount, 1);

    // Together with the burst before the loop this makes a run of four.
    for (int i = 0; i < 3; ++i) burst();
    EXPECT_EQ(game().scoring.comboCount, 4);
    EXPECT_NE(game().playfieldTexts.Find("COMBO x3"), nullptr);
    EXPECT_NE(game().playfieldTexts.Find("540"), nullptr);  // 20 × 3 × 9
    EXPECT_EQ(sounds.Count("Sound\\Balls_Explode_4.ogg"), 1);
    EXPECT_EQ(sounds.Count("Sound\\Balls_Explode_2.ogg"), 1);
    ASSERT_EQ(game().bonusTokens.Count(), 1);  // at the third burst only
    EXPECT_LT(TokenKinds()[0], 4);      // trains near the start: AIM, STOP, BOMB or JOKER
    // Three seconds outlast even the longest window, so the run ends here.
    TickComboWindow(game().scoring, 3);
    EXPECT_EQ(game().scoring.skillBonus, 500 + 1000);

    burst();
    TickComboWindow(game().scoring, 3);
    EXPECT_EQ(game().scoring.skillBonus, 1500);  // a single burst adds nothing
}

TEST_F(MatchingTest, QuotaCompletesOnceAndCapsTheCount) {
    game().levelParams.NumNeeds = 150;
    game().levelParams.NumColors = 5;
    ResetProgress(game());
    // The reset also hands the level's number of colours to the field and the shooter.
    EXPECT_EQ(game().ballField.colourCount, 5);
    EXPECT_EQ(game().shooter.colourCount, 5);
    AddProgress(game().scoring.levelProgress, game().effects, 148);
    EXPECT_FALSE(game().scoring.levelProgress.complete);
    // 148 of 150 is 98.67 %, cut to 98 and not rounded up, so the label cannot say 99 here.
    EXPECT_STREQ(game().scoring.levelProgress.label, "98%");
    clock.Set(5000);
    // 148 + 3 would be 151; the count stops at the quota of 150. The clock is set just before so
    // that the finish tick can be told apart.
    AddProgress(game().scoring.levelProgress, game().effects, 3);
    EXPECT_TRUE(game().scoring.levelProgress.complete);
    EXPECT_EQ(game().scoring.levelProgress.count, 150);
    EXPECT_EQ(game().scoring.levelProgress.shownPercent, 100);
    EXPECT_EQ(game().scoring.levelProgress.finishTick, 5000u);
    EXPECT_STREQ(game().scoring.levelProgress.label, "100%");
    // Progress after completion must not sound the finish a second time.
    AddFishProgress(game().scoring.levelProgress, game().effects);
    EXPECT_EQ(sounds.Count("Sound\\Game_Finish.ogg"), 1);

    // The next level starts from nothing, and a count that already met its quota is not
    // announced as a finished level.
    game().levelParams.NumNeeds = 100;
    ResetProgress(game());
    EXPECT_FALSE(game().scoring.levelProgress.complete);
    EXPECT_EQ(game().scoring.levelProgress.count, 0);
    EXPECT_EQ(game().scoring.levelProgress.shownPercent, 0);
    EXPECT_EQ(sounds.Count("Sound\\Game_Finish.ogg"), 1);

    game().levelParams.NumNeeds = 0;  // nothing to count: met by the first burst, no division by zero
    ResetProgress(game());
    AddProgress(game().scoring.levelProgress, game().effects, 3);
    EXPECT_TRUE(game().scoring.levelProgress.complete);
    EXPECT_STREQ(game().scoring.levelProgress.label, "100%");
}

}  // namespace
}  // namespace bw
