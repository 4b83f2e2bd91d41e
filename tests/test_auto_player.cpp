#include <gtest/gtest.h>

#include "field_fixture.h"
#include "autoplay/auto_player.h"
#include "autoplay/human_player.h"
#include "platform/null_device.h"

namespace bw {
namespace {

// A level in the shooter's reach: in from the far left, across the field in front of the
// shooter, then away into the crusher.
class AutoPlayerTest : public testing::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        const Vec3 path[] = {{-900, 40, 200}, {270, 40, 200}, {270, 40, 380}};
        ASSERT_TRUE(FillTrack(game().tracks.track1, path, 3, 1));
        game().tracks.pathsLoaded = 1;
        LevelParams& level = game().levelParams;
        level.NumColors = 4;
        level.NumBallsInTrain = 30;
        level.NumNeeds = 150;
        level.Power = 40;
        level.ThrowSpeed = 700;
        level.Env = 1;
        level.fishCount = 2;
        level.fish[0] = {"Fish1", "fish1.dds", 1, 1, {-300, 100, 100, 300, 400, 300}, 2, 0};
        level.fish[1] = {"Fish2", "fish2.dds", 0.6f, 0.9f, {}, 0, 1};
    }
    NullDevice device;
};

TEST_F(AutoPlayerTest, WinsAnEasyLevel) {
    game().levelParams.NumColors = 3;
    game().levelParams.NumNeeds = 60;
    AutoPlayer player;
    StartHeadlessLevel(game());
    const AutoPlayResult r = PlayHeadlessLevel(game(), player, &device, 1 / 60.0f, 600);
    EXPECT_TRUE(r.won);
    EXPECT_FALSE(r.lost);
    EXPECT_GT(r.shots, 10);
    // Never faster than the fire button repeats.
    EXPECT_LE(static_cast<float>(r.shots), r.seconds / 0.4f + 1);
}

// The human-like player wins the easy level too, but takes its reaction time over every new
// ball: never more than one shot per reaction time and fire-button repeat.
TEST_F(AutoPlayerTest, TheHumanLikePlayerWinsAnEasyLevelAtAPersonsPace) {
    game().levelParams.NumColors = 3;
    game().levelParams.NumNeeds = 60;
    HumanPlayer human;
    StartHeadlessLevel(game());
    const AutoPlayResult r = PlayHeadlessLevel(
        game(),
        [&human](Game& g, float dt) {
            const std::int32_t before = human.shots;
            HumanPlayerStep(human, g, dt);
            return human.shots - before;
        },
        &device, 1 / 60.0f, 600);
    EXPECT_TRUE(r.won);
    EXPECT_GT(r.shots, 10);
    EXPECT_LE(static_cast<float>(r.shots), r.seconds / (human.shotInterval + human.reaction) + 1);
}

// A few minutes of play with tokens caught, bombs set off and fish freed, level after level,
// ending without fault (the sanitizer build runs this too).
TEST_F(AutoPlayerTest, MinutesOfPlayWithBonusesBombsAndFish) {
    LevelParams& level = game().levelParams;
    level.NumColors = 3;
    level.NumBallsInTrain = 25;
    level.NumNeeds = 90;
    level.Power = 60;
    AutoPlayer player;
    AutoPlayResult total;
    int levels = 0;
    for (float played = 0; played < 20 * 60 && (total.tokensCaught == 0 || total.bombsDetonated == 0 || total.fishSaved == 0);
         ++levels) {
        StartHeadlessLevel(game());
        const AutoPlayResult r = PlayHeadlessLevel(game(), player, &device, 1 / 60.0f, 600);
        played += r.seconds;
        total.tokensCaught += r.tokensCaught;
        total.bombsDetonated += r.bombsDetonated;
        total.fishSaved += r.fishSaved;
        total.seconds += r.seconds;
        total.won += r.won;
        game().ballField.levelLost = false;
    }
    EXPECT_GT(total.tokensCaught, 0);
    EXPECT_GT(total.bombsDetonated, 0);
    EXPECT_GT(total.fishSaved, 0);
    EXPECT_GT(total.seconds, 120);
    ClearBallField(Field(), game().effects);
    EXPECT_EQ(Field().trainCount, 0);
}

}  // namespace
}  // namespace bw
