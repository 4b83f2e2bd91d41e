// The rules of the shadow pass, on a recording device: which objects cast a silhouette, the
// ball spots and their cap, and the fade of the shadow colour during a slide.
#include <gtest/gtest.h>

#include "features/bonus_drawing.h"
#include "features/fish_drawing.h"
#include "features/level_props.h"
#include "features/particle_emitter.h"
#include "field_fixture.h"
#include "features/shadow_pass.h"
#include "features/shooter_drawing.h"
#include "recording_device.h"

namespace bw {
namespace {

// Runs the shadow pass on a device that records its draws, then looks up by model which objects
// left a silhouette. The fixture holds the scene, the token and fish lists and the target, and
// Casters gathers pointers to them, so a test can change its state between passes without
// collecting it again. Scenery is added first and SetUpLevelProps then builds the draw lists that
// the pass walks. The tests go from the choice of casters and the light's view to the ball
// squares, the reuse of the still layer and the shadow colour.
class ShadowPassTest : public testing::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        fish.models = &FishModel;
        target = device.CreateRenderTarget(1024, 512, Format::R5G6B5);
    }
    // Tokens and fish may point at balls of the game's field, so both lists are emptied while the
    // base fixture is still up.
    void TearDown() override {
        tokens.Clear();
        fish.Clear();
        FieldTest::TearDown();
    }
    // Everything of the test's scene casts, the balls only when asked.
    ShadowCasters Casters(BallField* field = nullptr) {
        // The shooter, playing, slide and celebration members keep their defaults here; a test
        // that needs them sets them on the returned copy. The field stays null unless passed,
        // which leaves the ball squares out of a test's draws.
        ShadowCasters c;
        c.field = field;
        c.fish = &fish;
        c.tokens = &tokens;
        c.tokenDrawing = &tokenDrawing;
        c.shooterState = &shooter;
        c.shooterDrawing = &shooterDrawing;
        c.bonuses = &game().bonusState;
        return c;
    }
    // The vector owns the model through a unique_ptr, so the plain pointer handed out stays valid
    // when later calls make the vector grow.
    Model* MakeModel(std::int32_t kind = 0) {
        models.push_back(MakeTriangleModel(device, kind));
        return models.back().get();
    }
    // The returned model is the key for Drawn. A test that needs the object itself, for its pose
    // or keys, reaches it through scene.objects.back() right after the call or by its index, which
    // follows the order of the calls.
    Model* AddObject(const std::string& name, std::int32_t kind = 0) {
        auto o = std::make_unique<SceneObject>();
        o->name = name;
        o->model = MakeModel(kind);
        scene.objects.push_back(std::move(o));
        return scene.objects.back()->model;
    }
    // The height goes into both the position and the world matrix, so a test that moves the token
    // later has to set the two together. The token starts on no ball, and a test that wants one
    // sets attached and ball itself.
    BonusToken& AddToken(float height) {
        auto* t = new BonusToken;
        t->attached = false;
        t->position = {0, height, 0};
        t->world = MatrixTranslation(t->position);
        tokens.PushBack(t);
        return *t;
    }
    // Looks at what has been recorded since device.draws was last cleared, so a test with several
    // passes must clear it before each one, or an earlier silhouette would still count.
    bool Drawn(const Model* m) const { return !device.Of(m).empty(); }

    // Declared ahead of the target and the models, which are made with it, so they are destroyed
    // before the device is.
    RecordingDevice device;
    std::unique_ptr<Texture> target;
    std::vector<std::unique_ptr<Model>> models;
    LevelScene scene;
    LevelPropsState props;
    BonusTokenList tokens;
    BonusDrawing tokenDrawing;
    ShooterDrawing shooterDrawing;
    FishList fish;
    Shooter& shooter = game().shooter;
    BallField& ballField = game().ballField;
};

TEST_F(ShadowPassTest, SceneryTokensFishAndTheShooterCastSilhouettes) {
    Model* bg = AddObject("bg");
    Model* dno = AddObject("dno");
    Model* rock = AddObject("Rock");
    Model* jelly = AddObject("Jelly", 1);
    Model* flare = AddObject("Flare1", ModelKind::FlareMark);
    SetUpLevelProps(scene, props);

    tokenDrawing.loaded = true;
    tokenDrawing.model = MakeModel();
    // All three tokens share one model, so the test can only count draws: 20 is above the limit of
    // 4 and casts, 3 is below it, and the third stands at 50 so that its hidden ball must be what
    // rules it out. That leaves one draw.
    AddToken(20);
    AddToken(3);
    Train& t = PlaceTrain(-0.5f, {0});  // its ball lies before the track: hidden
    BallAt(t, 0).hidden = true;
    BonusToken& onHidden = AddToken(50);
    onHidden.attached = true;
    onHidden.ball = &BallAt(t, 0);

    RandomGenerator random;
    Fish* swimmer = CreateFish(fish, "Fish1", "", {0, 150, 200}, {-300, 100, 100, 300, 400, 300}, 1, 1, 1, random);
    Fish* bubbled = CreateFish(fish, "Fish1", "", {}, {-500, 100, 100, 500, 300, 300}, 1, 1, 1, random);
    bubbled->ball = &BallAt(t, 0);
    bubbled->state = FishState::InBubble;
    bubbled->fromBubble = true;
    swimmer->model = MakeModel();
    bubbled->model = MakeModel();

    shooterDrawing.loaded = true;
    shooterDrawing.shipBody = MakeModel();
    shooterDrawing.shipManip = MakeModel();
    shooter.ballModel = MakeModel();

    FishView view;
    // With bubble fish on show, the missing silhouette of the bubbled fish can be put down to its
    // hidden ball and not to the view.
    view.bubbleFishShown = true;
    ShadowCasters casters = Casters(&ballField);
    casters.shooter = casters.playing = true;
    casters.fishView = &view;
    ASSERT_TRUE(ShadowPass(device, scene, props, target.get(), casters));
    EXPECT_EQ(props.shadowTexture, target.get());
    EXPECT_FALSE(Drawn(bg) || Drawn(dno)) << "the backdrop and the ground receive, they do not cast";
    EXPECT_FALSE(Drawn(flare)) << "a light flare casts no shadow";
    EXPECT_TRUE(Drawn(rock) && Drawn(jelly));
    EXPECT_EQ(device.Of(tokenDrawing.model).size(), 1u) << "only the token higher than 4 on no hidden ball";
    EXPECT_TRUE(Drawn(swimmer->model));
    EXPECT_FALSE(Drawn(bubbled->model)) << "its ball is hidden";
    EXPECT_TRUE(Drawn(shooterDrawing.shipBody) && Drawn(shooterDrawing.shipManip) && Drawn(shooter.ballModel));
    // With a single flat colour it makes no difference which of two overlapping silhouettes is
    // drawn last, so the pass can do without the depth test.
    for (const RecordedDraw& d : device.draws) {
        EXPECT_EQ(d.colorOp0, static_cast<std::uint32_t>(TextureOp::SelectArg1)) << "one flat colour";
        EXPECT_EQ(d.zEnable, 0u);
    }
    // The check is against 1 and not against a saved value, so it relies on both states being 1
    // before the pass runs.
    EXPECT_EQ(device.GetRenderState(RenderState::ZEnable), 1u) << "states come back";
    EXPECT_EQ(device.GetRenderState(RenderState::Lighting), 1u);

    // Outside play and slide the shooter casts nothing; without the ball on show, no ball.
    device.draws.clear();
    casters.shooter = false;
    ShadowPass(device, scene, props, target.get(), casters);
    EXPECT_FALSE(Drawn(shooterDrawing.shipBody));
    device.draws.clear();
    casters.shooter = true;
    casters.playing = false;
    ShadowPass(device, scene, props, target.get(), casters);
    EXPECT_TRUE(Drawn(shooterDrawing.shipBody));
    EXPECT_FALSE(Drawn(shooter.ballModel));
}

TEST_F(ShadowPassTest, SceneryBeyondTheLightsViewIsSkipped) {
    struct Case {
        const char* name;
        Vec3 at;
        float radius;
        bool drawn;
    };
    // The spheres are chosen by their nearest point: around x = 3000 a radius of 10 reaches in to
    // 2990 and stays outside, while 2600 reaches in to 400 and is inside. A radius of 0 means the
    // size is not known, so leaving such an object out could lose a shadow.
    const Case cases[] = {
        {"near", {0, 0, 0}, 10, true},
        {"far", {3000, 0, 0}, 10, false},
        {"reaching", {3000, 0, 0}, 2600, true},  // centre outside, sphere inside
        {"unbounded", {3000, 0, 0}, 0, true},    // no bounds known: always drawn
        {"below", {0, -2000, 0}, 10, false},     // past the far end of the light's depth
    };
    std::vector<Model*> made;
    for (const Case& c : cases) {
        Model* m = AddObject(c.name);
        m->radius = c.radius;
        scene.objects.back()->pose = MatrixTranslation(c.at);
        made.push_back(m);
    }
    SetUpLevelProps(scene, props);
    ShadowCasters casters = Casters();
    ASSERT_TRUE(ShadowPass(device, scene, props, target.get(), casters));
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_EQ(Drawn(made[i]), cases[i].drawn) << cases[i].name;

    // The scale of the placement widens the sphere, and the slide carries the scene.
    device.draws.clear();
    // The lists are not built again after this change, so the pass has to read the placement and
    // work out the sphere each time it runs. The scaling stands left of the translation and is
    // applied first: the radius grows from 10 to 3000 while the place stays at x = 3000.
    scene.objects[1]->pose = MatrixScaling(300, 300, 300) * MatrixTranslation(cases[1].at);
    // The offset is added to every placement: the first object goes from x = 0 to -3000 with its
    // radius of 10, and the second from 3000 to 0.
    casters.sceneOffset = MatrixTranslation(-3000, 0, 0);
    ShadowPass(device, scene, props, target.get(), casters);
    EXPECT_FALSE(Drawn(made[0])) << "slid out of the light's view";
    EXPECT_TRUE(Drawn(made[1])) << "scaled into it";
}

TEST_F(ShadowPassTest, WithoutATargetTheGroundGetsNoShadowAndTheTransformsStay) {
    const Mat4 view = MatrixLookAtLH({0, 282, -520}, {0, 0, 145}, {0, 1, 0});
    device.SetTransform(TransformState::View, view);
    // A texture left from an earlier pass is put in place first, so the null below shows that the
    // pass cleared it and not that it was never set.
    props.shadowTexture = target.get();
    EXPECT_FALSE(ShadowPass(device, scene, props, nullptr, Casters()));
    EXPECT_EQ(props.shadowTexture, nullptr);
    ASSERT_TRUE(ShadowPass(device, scene, props, target.get(), Casters()));
    // This element is the view's shift in depth, about 589 for the camera above and 0 in an
    // identity matrix, so a view left replaced or reset would show here.
    EXPECT_EQ(device.GetTransform(TransformState::View).m[3][2], view.m[3][2]);
}

TEST_F(ShadowPassTest, EveryBallInViewGetsASpotUpToTwoHundred) {
    // A long track: 250 balls fit between 0 and 1.
    const Vec3 path[] = {{-5000, 40, 100}, {5000, 40, 100}};
    ASSERT_TRUE(FillTrack(Track1(), path, 2, 1));
    game().levelParams.NumBallsInTrain = 249;
    SpawnTrain(game(), game().effects, Track1());
    Train& t = *ballField.trains[0];
    int k = 0;
    // A train is itself the first ball of its chain, so the walk starts at the train. The
    // positions run from 0.1 to 0.1 + 0.003 * 249 = 0.847, which keeps all 250 balls on the track
    // and in order.
    for (Ball* b = &t; b; b = b->next, ++k) b->pos = 0.1f + 0.003f * static_cast<float>(k);
    Ball* last = &t;
    while (last->next) last = last->next;
    // Wiped so that a correct place further down can only have been written by WriteBallShadows.
    last->worldPos = {};

    const LevelScene defaults;
    const Mat4 lightView = MatrixLookAtLH(defaults.lightPosition, defaults.lightTarget, {0, 0, 1});
    // A square takes 48 floats: two triangles make 6 vertices of 8 floats, with the position in
    // the first three. The buffer holds exactly the capped number of squares, so the writer must
    // stop at the count it is given.
    std::vector<float> vertices(kMaxShadowSquares * 48);
    EXPECT_EQ(WriteBallShadows(ballField, lightView, vertices.data(), kMaxShadowSquares), kMaxShadowSquares);
    EXPECT_NEAR(last->worldPos.x, PointAt(Track1(), last->pos).x, 1e-3) << "balls past the cap still get their places";

    // The first square is centred on the pusher, 26 wide and facing the light.
    const Vec3 centre = t.worldPos;
    Vec3 sum{};
    // The two triangles share one diagonal, so its two corners are counted twice and the other two
    // once. Each pair of opposite corners adds up to twice the centre, which gives 4 + 2 = 6
    // centres, hence the division by 6.
    for (int v = 0; v < 6; ++v) sum += Vec3{vertices[v * 8u], vertices[v * 8u + 1], vertices[v * 8u + 2]};
    const Vec3 a{vertices[0], vertices[1], vertices[2]}, b{vertices[8], vertices[9], vertices[10]}, c{vertices[16], vertices[17], vertices[18]};
    // The squares are turned to the light's axis, the same for all balls, and not to the line from
    // each ball to the light.
    const Vec3 toLight = Normalize(defaults.lightPosition - defaults.lightTarget);
    EXPECT_NEAR(Length(sum * (1.0f / 6) - centre), 0, 1e-3);
    EXPECT_NEAR(Length(b - a), 26, 1e-3);
    EXPECT_NEAR(Length(c - b), 26, 1e-3);
    EXPECT_NEAR(Dot(b - a, toLight), 0, 1e-3);
    EXPECT_NEAR(Dot(c - b, toLight), 0, 1e-3);

    // The pass writes them into the field's buffer and draws them in one call.
    ASSERT_TRUE(CreateFieldDeviceObjects(ballField, device));
    // Reset after the buffers are made, so the counts below belong to the pass alone; with no
    // scenery or tokens in the scene, its one call is the balls'.
    device.ResetStats();
    ShadowPass(device, scene, props, target.get(), Casters(&ballField));
    EXPECT_EQ(device.stats().drawCalls, 1u);
    EXPECT_EQ(device.stats().primitives, 2u * kMaxShadowSquares);
}

TEST_F(ShadowPassTest, StillSceneryIsDrawnOnceUntilWhatItShowsChanges) {
    Model* rock = AddObject("Rock");
    Model* swaying = AddObject("Weed");
    // More than one frame makes a model animated, and keys make an object travel; either one keeps
    // it out of the still layer.
    swaying->frames = 8;
    Model* gliding = AddObject("Ray");
    scene.objects.back()->keys.resize(3);
    SetUpLevelProps(scene, props);
    auto still = device.CreateRenderTarget(1024, 512, Format::R5G6B5);
    ShadowTarget targets{target.get(), still.get(), 1};
    ShadowCasters casters = Casters();
    // Tells whether the rock was drawn in this pass; false means its silhouette came from the
    // still layer. The targets and casters are captured by reference, so a change made between two
    // calls is seen by the next.
    auto pass = [&] {
        device.draws.clear();
        EXPECT_TRUE(ShadowPass(device, scene, props, targets, casters));
        EXPECT_EQ(props.shadowTexture, target.get());
        EXPECT_TRUE(Drawn(swaying) && Drawn(gliding)) << "what moves is drawn every pass";
        return Drawn(rock);
    };
    EXPECT_TRUE(pass()) << "the first pass draws the still layer";
    EXPECT_FALSE(pass()) << "and the next one copies it";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Each entry alters something the still layer's pixels depend on. The colour is one of them,
    // since silhouettes are stored already tinted: -325 turns CC into E5. Raising the made count
    // stands for new targets whose old contents are gone even though the pointers compare equal.
    const Change changes[] = {
        {"the slide's colour", [&] { casters.slideOffset = -325; }},
        {"the celebration", [&] { casters.celebrating = true; }},
        {"the scene offset", [&] { casters.sceneOffset = MatrixTranslation(-40, 0, 0); }},
        {"the light", [&] { scene.lightPosition.x += 10; }},
        {"targets made anew", [&] { ++targets.made; }},
        {"the lists built again", [&] { SetUpLevelProps(scene, props); }},
    };
    // The changes pile up and are not undone. The second pass shows that the new state was
    // remembered, so the layer is valid again before the next entry is tried.
    for (const Change& c : changes) {
        c.apply();
        EXPECT_TRUE(pass()) << c.what;
        EXPECT_FALSE(pass()) << c.what;
    }

    // A target that cannot be drawn into leaves the layer out: everything is drawn each pass.
    auto plain = device.CreateTexture(1024, 512, 1, Format::R5G6B5);
    targets.still = plain.get();
    EXPECT_TRUE(pass());
    EXPECT_TRUE(pass());
    targets.still = nullptr;
    EXPECT_TRUE(pass());
}

// The colour climbs from CC (204) at 0 to FF (255) at -650 and falls back by -1300. Half way, at
// -325 and -975, 204 + 51 / 2 = 229.5 is cut to 229, which is E5. Past -1300 it stays at CC and
// does not start a second fade.
TEST(ShadowColour, FadesToWhiteWhereOneSceneHandsOverToTheNext) {
    struct Case {
        float slideOffset;
        Color colour;
    } cases[] = {{0, 0xFFCCCCCC}, {-650, 0xFFFFFFFF}, {-325, 0xFFE5E5E5}, {-1300, 0xFFCCCCCC}, {-1626, 0xFFCCCCCC}, {-975, 0xFFE5E5E5}};
    for (const Case& c : cases) EXPECT_EQ(ShadowColour(c.slideOffset), c.colour) << c.slideOffset;
}

}  // namespace
}  // namespace bw

#include <algorithm>
#include <cstring>
#include <functional>

#include "drawing_picture_support.h"
#include "game/level_list.h"
#include "game/level_scene.h"
#include "gl_scene_support.h"

namespace bw {
namespace {

// Draws real pictures through GL and reads the pixels back to judge the shadows by what is seen.
// ShadowPass fills a texture and leaves it, with its coverage and still layer, in a
// LevelPropsState, from which DrawLevelScene then shades the ground, so the two must share that
// state and run in this order. The field's device objects have to exist before a pass that
// includes balls. One test uses a plain white ground; the others load real levels and compare a
// shortcut with the full drawing, pixel for pixel.
class ShadowPictures : public DrawingPictureTest {
protected:
    // A white ground "dno" square of half edge 1500 at height 0, facing up.
    void AddGround() {
        const ModelVertex v[] = {{{-1500, 0, -1500}, {0, 1, 0}, 0, 0}, {{1500, 0, -1500}, {0, 1, 0}, 1, 0},
                                 {{1500, 0, 1500}, {0, 1, 0}, 1, 1}, {{-1500, 0, 1500}, {0, 1, 0}, 0, 1}};
        // Both triangles are listed in both windings, which makes the four triangles set below, so
        // the ground shows whichever side is culled.
        const std::uint16_t idx[] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
        ground = std::make_unique<Model>();
        InitModel(*ground);
        ground->frames = 1;
        ground->vertsPerFrame = 4;
        ground->triangles = 4;
        ground->vertexBuffer = gl_->CreateVertexBuffer(sizeof v, 0, Fvf::Model, Pool::Managed);
        ground->indexBuffer = gl_->CreateIndexBuffer(sizeof idx, 0, Pool::Managed);
        std::memcpy(ground->vertexBuffer->Lock(), v, sizeof v);
        ground->vertexBuffer->Unlock();
        std::memcpy(ground->indexBuffer->Lock(), idx, sizeof idx);
        ground->indexBuffer->Unlock();
        // With a white texture, differences in the pixels read back come from light and shadow
        // alone. The 64 bytes filled are 4 by 4 texels of 4 bytes, with the rows lying end to end.
        white = gl_->CreateTexture(4, 4, 1, Format::A8R8G8B8);
        LockedRect r = white->Lock(0);
        std::memset(r.bits, 0xFF, 64);
        white->Unlock(0);
        auto o = std::make_unique<SceneObject>();
        o->name = "dno";
        o->model = ground.get();
        o->texture = white.get();
        scene.objects.push_back(std::move(o));
        SetUpLevelProps(scene, props);
    }
    // The point must project inside the picture. Its coordinates are cut to whole pixels and
    // turned into row * kSize + column; an index past the end makes at() throw, but a column off
    // the side would quietly read a neighbouring row.
    Rgb GroundAt(const Vec3& p) {
        const Vec2 s = ScreenOf(p);
        const auto pixels = gl_->ReadPixels();
        return ToRgb(pixels.at(static_cast<std::size_t>(static_cast<int>(s.y) * kSize + static_cast<int>(s.x))));
    }
    // Level `level`'s scene in `into` with its draw lists, loaded on a game of its own (returned,
    // null when the level cannot be loaded): the level's paths stay off the tracks the test's
    // train runs on.
    std::unique_ptr<Game> LoadLevel(int level, LevelScene& into) {
        LevelParams params;
        if (!ReadLevelParams(level, params)) return nullptr;
        InitLevelScene(into);
        auto loading = std::make_unique<Game>();
        if (!LoadLevelScene(loading->tracks, loading->random, loading->levelLoadingDisplay, into,
                            "Levels\\" + params.Filename, level))
            return nullptr;
        SetUpLevelProps(into, loading->levelPropsState);
        return loading;
    }
    // The shadow buffer was made on gl_ but belongs to the game's field, so it is let go before
    // the base class tears down. The scene's objects go too, as they hold plain pointers to the
    // ground and its texture.
    void TearDown() override {
        if (gl_) ballField.shadowBuffer.reset();
        scene.objects.clear();
        DrawingPictureTest::TearDown();
    }
    LevelScene scene;
    LevelPropsState props;
    GameFlow flow;
    Crushers crushers;
    EmitterList emitters;
    std::unique_ptr<Model> ground;
    std::unique_ptr<Texture> white;
    BallField& ballField = game().ballField;
};

TEST_F(ShadowPictures, BallsDarkenTheGroundBelowThemUntilTheSlideHandsOver) {
    AddGround();
    Train& t = PlaceTrain(0.45f, {0, 1, 2, 3, 0, 1, 2, 3});
    ASSERT_TRUE(CreateFieldDeviceObjects(ballField, *gl_));
    auto target = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    ASSERT_TRUE(target);
    // Where the light through a ball meets the ground, and bare ground well behind the train.
    const Vec3 ball = BallAt(t, 3).worldPos;
    const Vec3 toGround = scene.lightTarget - scene.lightPosition;
    // Follows the light's direction from the ball down to height 0. For a ball at 40 and a
    // direction that drops 800, the factor is 40 / 800 = 0.05 and the height becomes 40 - 800 *
    // 0.05 = 0. The light has to point downwards for this to hold.
    const Vec3 under = ball + toGround * (ball.y / -toGround.y);
    const Vec3 bare{ball.x, 0, ball.z + 180};

    auto frame = [&](float slideOffset) {
        ShadowCasters casters;
        casters.field = &ballField;
        casters.slideOffset = slideOffset;
        // The pass comes before Clear and the scene, because the ground samples the texture it
        // fills. The scene is updated by 0 seconds, so two frames differ by the slide's colour
        // alone.
        EXPECT_TRUE(ShadowPass(*gl_, scene, props, target.get(), casters));
        Clear();
        SetBallMaterial(game().ballMaterialState, game().gameFlow, *gl_, BallMaterialCode::Neutral, 1, 0);
        RandomGenerator random;
        UpdateLevelScene(scene, 0, flow, props, crushers, emitters, random);
        DrawLevelScene(scene, *gl_, flow, props, crushers);
    };
    frame(0);
    const Rgb shaded = GroundAt(under), lit = GroundAt(bare);
    EXPECT_GT(lit.Sum(), 300) << "bare ground keeps its light";
    EXPECT_LT(shaded.Sum(), lit.Sum() * 3 / 4) << "the ground under a ball is darker";
    frame(-650);
    EXPECT_NEAR(GroundAt(under).Sum(), lit.Sum(), lit.Sum() / 12) << "no shadow where one scene hands over to the next";
}

// The still layer changes no pixel: real levels with their scenery and a train, animated over a
// number of passes and through a slide, gives the same shadow texture with the
// layer as drawing everything every pass.
TEST_F(ShadowPictures, TheStillLayerGivesTheSamePicture) {
    ASSERT_TRUE(OpenLevelList());
    Train& train = PlaceTrain(0.3f, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
    ASSERT_TRUE(CreateFieldDeviceObjects(ballField, *gl_));
    for (int level : {1, 21, 41}) {
        SCOPED_TRACE(level);
        LevelScene loaded;
        const std::unique_ptr<Game> loading = LoadLevel(level, loaded);
        ASSERT_TRUE(loading);
        // Counted first because equal pictures would prove nothing in a level where no object can
        // go into the layer.
        int still = 0, moving = 0;
        for (const auto* list : {&loaded.props->solidObjects, &loaded.props->blendedObjects})
            for (const PropEntry& e : *list) ++(SceneObjectStill(*e.object) ? still : moving);
        EXPECT_GT(still, 0);
        if (level == 1) {
            EXPECT_GT(moving, 0) << "the first level has scenery that moves";
        }

        auto layered = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
        auto layer = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
        auto whole = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
        ASSERT_TRUE(layered && layer && whole);
        // Each way of drawing keeps its own state, so the still layer of one cannot serve the
        // other. The draw lists hang on the loaded scene, and both passes read them from there.
        LevelPropsState layeredProps, wholeProps;
        auto pixels = [&](Texture* t) {
            EXPECT_TRUE(gl_->BeginRenderToTexture(t));
            auto p = gl_->ReadPixels();
            gl_->EndRenderToTexture();
            return p;
        };
        RandomGenerator random;
        for (int step = 0; step < 12; ++step) {
            ShadowCasters casters;
            casters.field = &ballField;
            // Steps 0 to 7 stay in place, which lets the layer be reused, and steps 8 to 11 slide
            // by -150 to -600. That stops short of -650, where silhouettes turn white and could no
            // longer be told from bare texture.
            casters.slideOffset = step < 8 ? 0 : -150.0f * static_cast<float>(step - 7);
            casters.sceneOffset = MatrixTranslation(casters.slideOffset, 0, 0);
            ASSERT_TRUE(ShadowPass(*gl_, loaded, layeredProps, ShadowTarget{layered.get(), layer.get(), 1}, casters));
            ASSERT_TRUE(ShadowPass(*gl_, loaded, wholeProps, whole.get(), casters));
            // Makes sure the layer was really in use; otherwise the comparison would set two full
            // drawings side by side.
            EXPECT_TRUE(layeredProps.stillShadow.holds);
            const auto a = pixels(layered.get()), b = pixels(whole.get());
            ASSERT_EQ(a.size(), static_cast<std::size_t>(kRenderTargetWidth * kRenderTargetHeight));
            ASSERT_TRUE(a == b) << "step " << step;
            EXPECT_LT(std::count(a.begin(), a.end(), 0xFFFFFFFFu), static_cast<std::ptrdiff_t>(a.size())) << "shadows fall";
            // Every shaded texel lies where the pass says a silhouette may have fallen, with and
            // without the layer; and the coverage leaves room, or it would save nothing.
            for (const LevelPropsState* passProps : {&layeredProps, &wholeProps}) {
                const ShadowCoverage& c = passProps->shadowCoverage;
                ASSERT_FALSE(c.everywhere);
                const float tw = 2 * c.halfWidth / kRenderTargetWidth, th = 2 * c.halfHeight / kRenderTargetHeight;
                int missed = 0;
                for (int row = 0; row < kRenderTargetHeight; ++row)
                    for (int column = 0; column < kRenderTargetWidth; ++column) {
                        if (a[static_cast<std::size_t>(row * kRenderTargetWidth + column)] == 0xFFFFFFFFu) continue;
                        // Turns a texel back into the light's plane at its centre, hence the half.
                        // Columns run from -halfWidth to the right, while rows start at the top,
                        // at +halfHeight, and go down, so y is subtracted.
                        const float x = -c.halfWidth + (static_cast<float>(column) + 0.5f) * tw;
                        const float y = c.halfHeight - (static_cast<float>(row) + 0.5f) * th;
                        missed += !c.Touches({x, y, x, y});
                    }
                EXPECT_EQ(missed, 0) << "step " << step;
                EXPECT_LT(c.cells.count(), c.cells.size() * 3 / 4);
            }
            // Scenery, balls and clock move on only after both passes, so each step compares the
            // same moment. The 0.25 seconds given here match the 250 that the clock advances.
            UpdateLevelScene(loaded, 0.25f, flow, layeredProps, crushers, emitters, random);
            for (Ball* ball = &train; ball; ball = ball->next) ball->pos += 0.01f;
            clock.Advance(250);
        }
    }
}

// The ground drawn in two parts — with the shadow stage where a shadow can fall, without it
// elsewhere — is the ground drawn whole with the stage, pixel for pixel, in real levels with
// their scenery and a train.
TEST_F(ShadowPictures, TheGroundWithoutItsShadowWhereNoneFallsLooksTheSame) {
    ASSERT_TRUE(OpenLevelList());
    PlaceTrain(0.3f, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1});
    ASSERT_TRUE(CreateFieldDeviceObjects(ballField, *gl_));
    auto target = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    auto layer = gl_->CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    ASSERT_TRUE(target && layer);
    for (int level : {1, 21, 41}) {
        SCOPED_TRACE(level);
        LevelScene loaded;
        const std::unique_ptr<Game> loading = LoadLevel(level, loaded);
        ASSERT_TRUE(loading);
        LevelPropsState& levelProps = loading->levelPropsState;
        const GroundPatches& patches = *loaded.props->groundPatches;
        ASSERT_TRUE(patches.model) << "the level's ground is cut into patches";
        // In place, and part of the way through a slide (scenery, ground and shadows moved).
        std::vector<std::vector<std::uint32_t>> split;
        auto frame = [&](float slide) {
            ShadowCasters casters;
            casters.field = &ballField;
            casters.slideOffset = slide;
            // The pass takes its offset from the casters and the scene drawing takes its own from
            // flow. Both must get the same slide, or the shadows would part from the objects that
            // cast them.
            casters.sceneOffset = flow.sceneOffsetMatrix = MatrixTranslation(slide, 0, 0);
            flow.slideOffset = slide;
            EXPECT_TRUE(ShadowPass(*gl_, loaded, levelProps, ShadowTarget{target.get(), layer.get(), 1}, casters));
            Clear();
            SetBallMaterial(game().ballMaterialState, game().gameFlow, *gl_, BallMaterialCode::Neutral, 1, 0);
            DrawLevelScene(loaded, *gl_, flow, levelProps, crushers);
            return gl_->ReadPixels();
        };
        for (float slide : {0.0f, -300.0f}) {
            split.push_back(frame(slide));
            // Neither part may be empty: if all or none of the ground's indices were reached, the
            // split would not be tested.
            EXPECT_GT(patches.reachedIndices, 0u) << "shadows reach part of the ground";
            EXPECT_LT(patches.reachedIndices, patches.sorted.size()) << "and leave part of it";
        }
        // This frees the object that patches refers to, so patches must not be read after this
        // line. Nothing updates the scene or the train between the frames, so the repeated ones
        // differ from the first two only in how the ground is drawn.
        loaded.props->groundPatches = std::make_unique<GroundPatches>();  // no patches: drawn whole
        EXPECT_TRUE(split[0] == frame(0));
        EXPECT_TRUE(split[1] == frame(-300));
        // The flow belongs to the fixture and still carries the slide of -300, so it is cleared
        // before the next level is loaded.
        flow = {};
    }
}

}  // namespace
}  // namespace bw
