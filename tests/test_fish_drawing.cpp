// Where and when a fish is drawn, and the states its pass leaves.
#include <gtest/gtest.h>

#include "features/fish_drawing.h"
#include "field_fixture.h"
#include "recording_device.h"

namespace bw {
namespace {

class FishDrawingTest : public testing::FieldTest {};

TEST_F(FishDrawingTest, BubbleFishShowOnlyInPlayAndSlideFishComeWithTheirScene) {
    Train& t = PlaceTrain(0.5f, {1});
    Ball& ball = BallAt(t, 0);
    ball.scale = 1.1f;
    Fish* free = CreateFish(levelFish, "Fish1", "", {100, 150, 200}, {-300, 100, 100, 300, 400, 300}, 1, 1, 1);
    free->drawScale = 0.8f;
    Fish* bubbled = PutFishIn(ball);
    bubbled->drawScale = 1;
    struct Case {
        const char* what;
        const Fish* fish;
        FishView view;
        int age;
        float x;
        bool hidden;
        bool drawn;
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
        Fish& f = *const_cast<Fish*>(c.fish);
        f.age = c.age;
        f.position.x = c.x;
        ball.hidden = c.hidden;
        Mat4 world;
        ASSERT_EQ(FishWorld(f, c.view, &world), c.drawn) << c.what;
        if (!c.drawn) continue;
        EXPECT_FLOAT_EQ(world.m[3][0], c.worldX) << c.what;
        EXPECT_NEAR(Length(world.Row(0)), c.scale, 1e-5) << c.what;
    }
}

TEST_F(FishDrawingTest, ThePassLightsWithBothLightsAndSwitchesTheSecondOffAfterwards) {
    RecordingDevice device;
    auto model = std::make_unique<Model>();
    InitModel(*model);
    model->frames = 30;
    model->vertsPerFrame = 3;
    model->triangles = 1;
    model->vertexBuffer = device.CreateVertexBuffer(96 * 30, 0, Fvf::Model, Pool::Managed);
    model->indexBuffer = device.CreateIndexBuffer(6, 0, Pool::Managed);
    Fish* f = CreateFish(levelFish, "Fish1", "", {0, 150, 200}, {-300, 100, 100, 300, 400, 300}, 1, 1, 1);
    f->model = model.get();
    f->animFrame = 7.6f;
    DrawFishList(device, levelFish, {});
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].specular, 1u);
    EXPECT_EQ(device.draws[0].alphaBlend, 1u);
    EXPECT_EQ(device.draws[0].baseVertex, 3u * 7);
    EXPECT_EQ(device.GetRenderState(RenderState::SpecularEnable), 0u);
    EXPECT_FALSE(device.IsLightEnabled(1));
    f->model = nullptr;
}

}  // namespace
}  // namespace bw
