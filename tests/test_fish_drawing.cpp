// Where and when a fish is drawn, and the states its pass leaves.
#include <gtest/gtest.h>

#include "features/fish_drawing.h"
#include "field_fixture.h"
#include "recording_device.h"

namespace bw {
namespace {

class FishDrawingTest : public testing::FieldTest {
protected:
    FishList& levelFish = game().levelFish.list;
};

TEST_F(FishDrawingTest, BubbleFishShowOnlyInPlayAndSlideFishComeWithTheirScene) {
    Train& t = PlaceTrain(0.5f, {1});
    Ball& ball = BallAt(t, 0);
    ball.scale = 1.1f;
    Fish* free = CreateFish(levelFish, "Fish1", "", {100, 150, 200}, {-300, 100, 100, 300, 400, 300}, 1, 1, 1, game().random);
    free->drawScale = 0.8f;
    // Rides on the ball, so its case also depends on that ball's scale and hidden flag, unlike the
    // free fish.
    Fish* bubbled = PutFishIn(ball);
    bubbled->drawScale = 1;
    struct Case {
        const char* what;
        const Fish* fish;
        // The first flag stands for play and the second for the slide between levels. A bubble
        // fish needs the first; the second moves fish of age 0 along with the incoming scene.
        FishView view;
        int age;
        float x;
        bool hidden;
        bool drawn;
        // Read for drawn cases alone; the hidden ones carry zeros. In the slide the new fish at
        // −1000 appears at −1000 + 1626 = 626, while the one of age 1 stays at 100.
        float worldX, scale;
    } cases[] = {
        {"a free fish", free, {false, false}, 0, 100, false, true, 100, 0.8f},
        {"a bubble fish in play, shrunk with its bubble", bubbled, {true, false}, 0, 0, false, true, 0, 0.85f},
        {"a bubble fish outside play", bubbled, {false, false}, 0, 0, false, false, 0, 0},
        {"a bubble fish on a hidden ball", bubbled, {true, false}, 0, 0, true, false, 0, 0},
        {"a new fish during the slide", free, {false, true}, 0, -1000, false, true, 626, 0.8f},
        {"an old fish during the slide", free, {false, true}, 1, 100, false, true, 100, 0.8f},
        {"a fish far to the side", free, {false, false}, 0, 700, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The fish were created as mutable objects, so casting const away is legal. Each case sets
        // age, x and the hidden flag anew, which keeps these inputs independent of row order.
        Fish& f = *const_cast<Fish*>(c.fish);
        f.age = c.age;
        f.position.x = c.x;
        ball.hidden = c.hidden;
        Mat4 world;
        ASSERT_EQ(FishWorld(f, c.view, &world), c.drawn) << c.what;
        if (!c.drawn) continue;
        // Row 3 of the matrix holds the translation. The length of row 0 gives the scale, since
        // rotation leaves lengths unchanged.
        EXPECT_FLOAT_EQ(world.m[3][0], c.worldX) << c.what;
        EXPECT_NEAR(Length(world.Row(0)), c.scale, 1e-5) << c.what;
    }
}

TEST_F(FishDrawingTest, ThePassLightsWithBothLightsAndSwitchesTheSecondOffAfterwards) {
    RecordingDevice device;
    // Declared after the device, so the model and its buffers are destroyed before it.
    auto model = std::make_unique<Model>();
    InitModel(*model);
    model->frames = 30;
    model->vertsPerFrame = 3;
    model->triangles = 1;
    // Thirty frames of three vertices, 96 bytes per frame. The index buffer's 6 bytes hold one
    // triangle of 16-bit indices.
    model->vertexBuffer = device.CreateVertexBuffer(96 * 30, 0, Fvf::Model, Pool::Managed);
    model->indexBuffer = device.CreateIndexBuffer(6, 0, Pool::Managed);
    Fish* f = CreateFish(levelFish, "Fish1", "", {0, 150, 200}, {-300, 100, 100, 300, 400, 300}, 1, 1, 1, game().random);
    f->model = model.get();
    f->animFrame = 7.6f;
    DrawFishList(device, levelFish, {});
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].specular, 1u);
    EXPECT_EQ(device.draws[0].alphaBlend, 1u);
    // Animation frame 7.6 is cut down to 7, not rounded to 8, so drawing starts at vertex 3 × 7 =
    // 21.
    EXPECT_EQ(device.draws[0].baseVertex, 3u * 7);
    EXPECT_EQ(device.GetRenderState(RenderState::SpecularEnable), 0u);
    EXPECT_FALSE(device.IsLightEnabled(1));
    // The model dies with this test body while the fish lives on in the fixture's list, so the
    // pointer must not be left behind.
    f->model = nullptr;
}

}  // namespace
}  // namespace bw

#include "drawing_picture_support.h"
#include "features/fish.h"
#include "game/ball_field.h"
#include "game/train.h"

namespace bw {
namespace {

class BubblePictures : public DrawingPictureTest {};

// A fish rescued from a bubble is seen inside it: the bubble, drawn after the fish, is a
// translucent sphere in the bubble texture, not an opaque enlarged ball.
TEST_F(BubblePictures, TheFishShowsThroughItsBubble) {
    FishList& levelFish = game().levelFish.list;
    levelFish.models = &GetModel;  // the generated fish, not the fixture's stand-in
    BallField& ballField = game().ballField;
    LevelParams& levelParams = game().levelParams;
    levelParams.fishCount = 1;
    // The single entry is of the bubble kind, so the spawn has just this fish to put in a ball.
    levelParams.fish[0] = {"FishButterflyOrange", "FishButterflyOrange.dds", 0.12f, 0.14f, {}, 0, 1};
    Train& t = PlaceTrain(0.5f, {0, 1, 2, 3, 0, 1});
    // The game's own spawn: the fish timer has run out, and a ball of the train draws the bubble.
    for (int tries = 0; tries < 5000 && levelFish.Empty(); ++tries) TrySpawnBubble(game().levelFish, levelParams, ballField, game().random);
    Fish* fish = levelFish.First();
    ASSERT_NE(fish, nullptr) << "a bubble with its fish";
    ASSERT_NE(fish->ball, nullptr);
    Ball& ball = *fish->ball;
    EXPECT_NE(ball.bubbleState, BubbleState::None);
    // The bubble grows to its full size, the fish riding in it (the field's drawing places the
    // balls each frame before the fish follow them).
    for (int frame = 0; frame < 80; ++frame) {
        // Eighty frames at 1/60 s give the bubble about 1.3 seconds to reach Holding. The fish
        // copies the ball's world position, so it is updated last.
        UpdateTrain(game(), game().effects, t, 1.0f / 60);
        RefreshWorldPositions();
        UpdateFish(*fish, 1.0f / 60, &game().emitterState, game().random);
    }
    ASSERT_EQ(ball.bubbleState, BubbleState::Holding);
    // The bubble's centre rises by 25 for each unit of scale above 1, the same offset with which
    // the fish rides its ball.
    const Vec3 centre = ball.worldPos + Vec3{0, 25 * (ball.scale - 1), 0};
    ApplyView(gl_, centre + Vec3{0, 25, -70}, centre, {0, 1, 0});
    // Draws the fish before the field, because the translucent bubble has to blend over what is
    // already there. Settling with a step of 0 keeps the scene still, so two pictures differ just
    // by the fish or the background.
    auto frame = [&](Color background, bool withFish) {
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, background, 1);
        if (withFish) DrawFishList(*gl_, levelFish, FishView{true, false});
        SettleBallField(game(), game().effects, 0);
        DrawBallField(ballField, game().ballMaterialState, game().gameFlow, *gl_);
        return gl_->ReadPixels();
    };
    // Pixels that differ within the bubble's middle on the screen.
    const Vec2 middle = ScreenOf(centre);
    auto differing = [&](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Counts within a circle of an eighth of the picture's size around the bubble's
                // centre, which keeps the rest of the train and the open background out of the
                // comparison.
                if (std::hypot(x - middle.x, y - middle.y) > kSize / 8.0) continue;
                const auto i = static_cast<std::size_t>(y * kSize + x);
                // Small colour differences, up to a distance of 30, do not count as a change.
                n += Distance(ToRgb(a[i]), ToRgb(b[i])) > 30 ? 1 : 0;
            }
        return n;
    };
    const auto withFish = frame(kBackground, true), withoutFish = frame(kBackground, false);
    EXPECT_GT(differing(withFish, withoutFish), 30) << "the fish shows inside its bubble";
    // With no fish in either picture, a difference inside the circle must come from the background
    // showing through. An opaque bubble would give the same pixels twice.
    const auto otherBackground = frame(0xFFE0C060, false);
    EXPECT_GT(differing(withoutFish, otherBackground), 400) << "what lies behind the bubble shows through it";
    EXPECT_EQ(gl_->GetRenderState(RenderState::AlphaBlendEnable), 0u) << "the field's later draws are opaque again";
    EXPECT_EQ(gl_->GetRenderState(RenderState::ZWriteEnable), 1u);
}

}  // namespace
}  // namespace bw
