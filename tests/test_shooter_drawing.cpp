// What the shooter's drawing shows, on a recording device: the ship where the rules put it, the
// ball to fire or the armed bomb, the beam and the whirlpool rays only while their bonus runs.
#include <gtest/gtest.h>

#include "features/rank.h"
#include "field_fixture.h"
#include "features/shooter_drawing.h"
#include "recording_device.h"

namespace bw {
namespace {

// Draws the shooter twice over: ShooterDrawingTest records the draw calls on a fake device with
// tiny made-up models, and ShooterPictures renders loaded models and judges the pixels. In both, a
// test writes to the shooter, bonus and rank state inside game(), the same objects the drawing
// reads, and then draws one frame. Each frame calls UpdateShooterDrawing before DrawShooter. The
// recorded tests pick draws out by model pointer, while the picture tests compare coverage or
// single pixels between frames.
class ShooterDrawingTest : public testing::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        g.loaded = true;
        for (Model** m : {&g.shipBody, &g.shipManip, &g.shipNext, &g.shipTail, &g.bonusAim, &g.megaRays, &g.raysWhirp})
            *m = MakeModel(1);
        // The frame counts match the largest indexes the tests reason with: 0 to 10 for the bomb
        // body, and 0 to 15 for the lamp, since 999 / 64 is 15.
        g.bombBody = MakeModel(11);
        g.bombLed = MakeModel(16);
        // The drawing holds plain pointers, so ownership is released here and taken up again by
        // the owned list below.
        g.bodyTexture = device.CreateTexture(4, 4, 1, Format::A8R8G8B8).release();
        g.altBodyTexture = device.CreateTexture(4, 4, 1, Format::A8R8G8B8).release();
        owned.emplace_back(g.bodyTexture);
        owned.emplace_back(g.altBodyTexture);
        shooter.ballModel = MakeModel(1);
        shooter.x = 120;
        shooter.y = 40;
        playing = true;
    }
    // Every frame has three vertices, so frame n starts at vertex 3n, which is what the baseVertex
    // checks rely on. The returned pointer stays valid as the list grows, because the list moves
    // only the unique_ptrs and not the models.
    Model* MakeModel(std::uint32_t frames) {
        auto m = std::make_unique<Model>();
        InitModel(*m);
        m->frames = frames;
        m->vertsPerFrame = 3;
        m->triangles = 1;
        m->vertexBuffer = device.CreateVertexBuffer(96 * frames, 0, Fvf::Model, Pool::Managed);
        m->indexBuffer = device.CreateIndexBuffer(6, 0, Pool::Managed);
        models.push_back(std::move(m));
        return models.back().get();
    }
    // Clearing the old records first means that device.Of for another model, called after this,
    // looks at the same single frame.
    std::vector<RecordedDraw> Draw(const Model* m) {
        device.draws.clear();
        UpdateShooterDrawing(g, shooter, game().emitterState);
        DrawShooter(device, g, shooter, bonusState, rankIndex, game().ballField, game().ballMaterialState,
                    game().gameFlow, playing);
        return device.Of(m);
    }
    // The translation sits in the fourth row of the matrix.
    static Vec3 Place(const RecordedDraw& d) { return {d.world.m[3][0], d.world.m[3][1], d.world.m[3][2]}; }

    // Members are destroyed in reverse order, so the textures and models go before the device that
    // created them; keep the device first.
    RecordingDevice device;
    ShooterDrawing g;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::unique_ptr<Texture>> owned;
    bool playing = true;
    Shooter& shooter = game().shooter;
    BonusState& bonusState = game().bonusState;
    std::int32_t& rankIndex = game().rankIndex;
};

TEST_F(ShooterDrawingTest, TheShipStandsWhereItsRulesPutItAndShowsTheBallToFire) {
    const auto body = Draw(g.shipBody);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_FLOAT_EQ(Place(body[0]).x, 120);
    // A scale of -1 along x reverses the winding of each triangle, so the usual clockwise culling
    // would remove the faces that should be seen.
    EXPECT_FLOAT_EQ(body[0].world.m[0][0], -1) << "mirrored";
    EXPECT_EQ(body[0].cull, static_cast<std::uint32_t>(CullMode::CounterClockwise)) << "so it culls the other way";
    EXPECT_EQ(body[0].texture0, g.bodyTexture);

    const auto ball = device.Of(shooter.ballModel);
    ASSERT_EQ(ball.size(), 2u) << "the next ball in its cradle, the ball to fire at the mouth";
    EXPECT_FLOAT_EQ(Place(ball[1]).x, 120);
    EXPECT_FLOAT_EQ(Place(ball[1]).y, 33);
    EXPECT_FLOAT_EQ(Place(ball[1]).z, kShooterZ + 30);

    shooter.throwing = true;
    shooter.throwFrame = 4;
    // At rest the ball lies at +30, so by frame 4 of the throw it is drawn 18 units further back.
    EXPECT_FLOAT_EQ(Place(Draw(shooter.ballModel).at(1)).z, kShooterZ + 12) << "slides out as it is thrown";
    shooter.throwing = false;

    struct Case {
        const char* what;
        bool playing;
        int whirlpoolShots;
        std::size_t balls;
    } cases[] = {{"in play", true, 0, 2}, {"outside play", false, 0, 1}, {"whirlpool shots left", true, 2, 1}};
    for (const Case& c : cases) {
        playing = c.playing;
        bonusState.whirlpoolShots = c.whirlpoolShots;
        // Both balls use one model, so the number of its draws is the number of balls shown.
        EXPECT_EQ(Draw(shooter.ballModel).size(), c.balls) << c.what;
    }
    bonusState.whirlpoolShots = 0;
    rankIndex = 5;
    EXPECT_EQ(Draw(g.shipBody).at(0).texture0, g.altBodyTexture) << "from rank 5";
}

TEST_F(ShooterDrawingTest, AnArmedBombGrowsItsSpikesAndBlinks) {
    shooter.bombArmed = true;
    shooter.bombArmedTime = 0.2f;
    clock.Set(2000);
    auto body = Draw(g.bombBody);
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0].baseVertex, 3u * 4) << "frame trunc(20 × 0.2)";
    EXPECT_EQ(device.Of(g.bombLed).at(0).baseVertex, 0u);
    EXPECT_EQ(device.Of(shooter.ballModel).size(), 1u) << "only the next ball";
    // 20 × 3 would be frame 60, so this checks that the frame is held at the last one, 10.
    shooter.bombArmedTime = 3;
    clock.Set(2500);
    EXPECT_EQ(Draw(g.bombBody).at(0).baseVertex, 3u * 10) << "fully armed";
    // 500 ms into the second gives frame 7 by integer division, hence vertex 21; without the
    // brackets 3 * 500 / 64 would give 23.
    EXPECT_EQ(device.Of(g.bombLed).at(0).baseVertex, 3u * (500 / 64));
}

TEST_F(ShooterDrawingTest, BeamAndRaysShowOnlyWhileTheirBonusRuns) {
    EXPECT_TRUE(Draw(g.bonusAim).empty());
    EXPECT_TRUE(device.Of(g.megaRays).empty());
    bonusState.aimTime = 5;
    Train& t = PlaceTrain(0.5f, {1, 2, 3});  // balls along x at z = 100
    // The ship is put at the x of ball 0 so that this ball is the one the beam meets.
    shooter.x = BallAt(t, 0).worldPos.x;
    const auto beam = Draw(g.bonusAim);
    ASSERT_EQ(beam.size(), 1u);
    // Stretched to 0.85 of the way to the first ball in line (100 − 13 − (−200) = 287).
    EXPECT_NEAR(beam[0].world.m[2][2], 0.85f * 287 / 600, 1e-3);

    shooter.whirlLevel = 0.5f;
    shooter.whirlAimX = -40;
    shooter.whirlAimZ = 200;
    const auto rays = Draw(g.megaRays);
    ASSERT_EQ(rays.size(), 1u);
    // The rays stand at the whirlpool's aim point, not at the ship.
    EXPECT_FLOAT_EQ(Place(rays[0]).x, -40);
    EXPECT_FLOAT_EQ(Place(rays[0]).z, 200);
    EXPECT_EQ(device.Of(g.raysWhirp).size(), 1u);
    // Render states stay set on a device, so blending or the mirrored ship's culling left behind
    // would affect whatever is drawn next.
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u) << "states come back";
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));
}

}  // namespace
}  // namespace bw

#include "drawing_picture_support.h"
#include "platform/clock.h"

namespace bw {
namespace {

class ShooterPictures : public DrawingPictureTest {
protected:
    // Aims at a point of the field, as the mouse does through the pick ray.
    void AimAt(const Vec3& p) {
        const Vec3 eye{0, 282, -520};
        AimShooter(game(), game().effects, eye, Normalize(p - eye));
        // A step of 0 applies the new aim without letting time pass.
        UpdateShooter(game(), game().effects, 0);
    }
    std::vector<std::uint32_t> Picture() {
        Clear();
        UpdateShooterDrawing(g, shooter, game().emitterState);
        DrawShooter(*gl_, g, shooter, game().bonusState, game().rankIndex, game().ballField,
                    game().ballMaterialState, game().gameFlow, true);
        return gl_->ReadPixels();
    }
    ShooterDrawing g;
    Shooter& shooter = game().shooter;
};

TEST_F(ShooterPictures, TheShipShowsAtTheBottomAndMovesWithItsAim) {
    LoadShooterModels(g, shooter);
    ASSERT_TRUE(g.shipBody && shooter.ballModel);
    shooter.currentColour = 1;
    // The two aims mirror each other about x = 0, where the eye also stands, so the two pictures
    // can be compared.
    AimAt({-150, 40, 100});
    Picture();
    const Coverage left = Covered();
    AimAt({150, 40, 100});
    Picture();
    const Coverage right = Covered();
    EXPECT_GT(left.count, 60) << "the ship is seen";
    // Picture y grows downwards, so a larger value is lower in the view.
    EXPECT_GT(left.y, kSize * 0.6) << "in the lower part of the view";
    EXPECT_GT(right.x - left.x, kSize / 8.0) << "it follows the aim sideways";
    EXPECT_NEAR(right.count, left.count, left.count / 3) << "the same ship on either side";
}

TEST_F(ShooterPictures, AnArmedBombBlinksOncePerSecond) {
    LoadShooterModels(g, shooter);
    ASSERT_TRUE(g.bombBody && g.bombLed);
    shooter.bombArmed = true;
    shooter.bombArmedTime = 1;
    UpdateShooter(game(), game().effects, 0);
    const Mat4 ball = CurrentBallMatrix(shooter);
    const Vec3 at{ball.m[3][0], ball.m[3][1], ball.m[3][2]};
    // The close view is set once for all three pictures, leaving the clock as the only thing
    // changed between them.
    ApplyView(gl_, at + Vec3{0, 25, -45}, at, {0, 1, 0});
    auto pictureAt = [&](std::uint32_t tick) {
        clock.Set(tick);
        return Picture();
    };
    // These ticks lie 20, 500 and 20 ms into their seconds, so the lamp is at frames 0, 7 and 0.
    const auto lit = pictureAt(10'020), dark = pictureAt(10'500), litAgain = pictureAt(11'020);
    // The loop indexes the dark picture by the size of the lit one, so a mismatch must stop the
    // test here.
    ASSERT_EQ(lit.size(), dark.size());
    int changed = 0, changedAgain = 0;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        changed += lit[i] != dark[i];
        changedAgain += lit[i] != litAgain[i];
    }
    EXPECT_GT(changed, 30) << "the lamp swells in the first sixteenth of each second";
    // The limit is relative to the first difference, so a few stray pixels are tolerated but a
    // lamp in another phase is not.
    EXPECT_LT(changedAgain, changed / 10) << "and looks the same a second later";
}

}  // namespace
}  // namespace bw
