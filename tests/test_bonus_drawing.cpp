// The tokens' drawing on a recording device: the order of the kinds, tokens on hidden balls left
// out, and the shine stage cleared afterwards.
#include <gtest/gtest.h>

#include "features/bonus_drawing.h"
#include "field_fixture.h"
#include "recording_device.h"

namespace bw {
namespace {

// Fills the drawing state by hand with a one-triangle model and blank textures, so no resource
// files are needed. The state holds raw pointers, while the fixture's smart pointers own the model
// and textures.
class BonusDrawingTest : public testing::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        g.loaded = true;
        auto m = std::make_unique<Model>();
        InitModel(*m);
        m->frames = 1;
        m->vertsPerFrame = 3;
        m->triangles = 1;
        // Three vertices of 32 bytes make 96; the index buffer's 6 bytes are three 16-bit indices.
        m->vertexBuffer = device.CreateVertexBuffer(96, 0, Fvf::Model, Pool::Managed);
        m->indexBuffer = device.CreateIndexBuffer(6, 0, Pool::Managed);
        model = std::move(m);
        g.model = model.get();
        shine = device.CreateTexture(4, 4, 1, Format::A8R8G8B8);
        g.shine = shine.get();
    }
    BonusToken& Add(BonusKind kind, float x) {
        auto* t = new BonusToken;
        t->kind = kind;
        t->attached = false;
        t->position = {x, 30, 0};
        // The x passed in ends up in the world matrix, where the test reads it back to tell which
        // token a draw belongs to.
        t->world = MatrixTranslation(t->position);
        // A texture of its own for each token lets a draw be matched to its token by pointer.
        textures.push_back(device.CreateTexture(4, 4, 1, Format::A8R8G8B8));
        t->texture = textures.back().get();
        tokens.PushBack(t);
        return *t;
    }
    RecordingDevice device;
    BonusDrawing g;
    std::unique_ptr<Model> model;
    std::unique_ptr<Texture> shine;
    std::vector<std::unique_ptr<Texture>> textures;
    BonusTokenList tokens;  // after the textures: the tokens go first
};

TEST_F(BonusDrawingTest, WhirlpoolTokensComeLastAndTokensOnHiddenBallsStayUnseen) {
    // The whirlpool token is added first on purpose: coming out last then shows that its kind, not
    // the order of adding, decides.
    Add(BonusKind::Whirlpool, 1);
    BonusToken& stop = Add(BonusKind::Stop, 2);
    Add(BonusKind::Aim, 3);
    Train& t = PlaceTrain(0.5f, {1});
    BonusToken& riding = Add(BonusKind::Slow, 4);
    riding.attached = true;
    // The token is tied to a real ball in a train, whose hidden flag alone keeps x = 4 out of the
    // expected order.
    riding.ball = &BallAt(t, 0);
    riding.ball->hidden = true;

    DrawBonuses(device, g, tokens, game().ballMaterialState, game().gameFlow);
    std::vector<float> order;
    // Matrices here keep the translation in the fourth row, so m[3][0] is the token's x.
    for (const RecordedDraw& d : device.draws) order.push_back(d.world.m[3][0]);
    EXPECT_EQ(order, (std::vector<float>{2, 3, 1}));
    ASSERT_FALSE(device.draws.empty());
    EXPECT_EQ(device.draws[0].texture0, stop.texture);
    EXPECT_EQ(device.draws[0].texture1, shine.get());
    EXPECT_EQ(device.draws[0].texCoord1 & TexCoordSource::GeneratedMask, TexCoordSource::CameraSpaceNormal);
    // Stage 1 must be handed back with no texture, its own coordinate set 1 and no transform, or
    // later draws would inherit the shine.
    EXPECT_EQ(device.GetTexture(1), nullptr);
    EXPECT_EQ(device.GetStageState(1, StageState::TexCoordIndex), 1u);
    EXPECT_EQ(device.GetStageState(1, StageState::TextureTransformFlags), TextureTransform::Disable);

    riding.ball->hidden = false;
    // The device keeps adding to its record, so the first pass is dropped before counting the
    // second.
    device.draws.clear();
    DrawBonuses(device, g, tokens, game().ballMaterialState, game().gameFlow);
    EXPECT_EQ(device.draws.size(), 4u) << "once its ball is on show";
    EXPECT_TRUE(BonusTokenCastsShadow(riding));
    // Exactly 4 is the boundary and must already fail; at the height of 30 from Add the shadow was
    // cast.
    riding.position.y = 4;
    EXPECT_FALSE(BonusTokenCastsShadow(riding)) << "only above 4 units";
}

}  // namespace
}  // namespace bw

#include "drawing_picture_support.h"

namespace bw {
namespace {

// Renders with loaded resources and compares the covered pixels with the point where the token's
// position projects.
class BonusPictures : public DrawingPictureTest {
protected:
    BonusDrawing g;
    BonusTokenList tokens;
};

TEST_F(BonusPictures, ATokenIsDrawnWhereItFlies) {
    auto* t = new BonusToken;
    t->kind = BonusKind::Stop;
    t->attached = false;
    t->texture = GetTexture("BonusStop.dds");
    tokens.PushBack(t);
    LoadBonusDrawing(g);
    for (const Vec3 p : {Vec3{-120, 60, 0}, Vec3{90, 30, -120}}) {
        t->position = p;
        // Rotation comes first, so the token turns about its own centre and still lands on p.
        t->world = MatrixRotationY(0.4f) * MatrixTranslation(p);
        // Clearing between the two positions keeps the first token's pixels out of the second
        // measurement.
        Clear();
        DrawBonuses(*gl_, g, tokens, game().ballMaterialState, game().gameFlow);
        const Coverage c = Covered();
        const Vec2 want = ScreenOf(p);
        EXPECT_GT(c.count, 15) << p.x;
        EXPECT_NEAR(c.x, want.x, 4) << p.x;
        EXPECT_NEAR(c.y, want.y, 4) << p.x;
    }
}

}  // namespace
}  // namespace bw
