/*
 * Checks how a level's scenery is sorted into draw lists, updated and drawn. A test adds objects
 * to a LevelScene, calls SetUpLevelProps to build and order the lists, then runs frames that
 * update the scene before drawing it. The first fixture reads back the recorded draw calls and
 * their states, the second measures rendered pixels, and a disabled test writes pictures of whole
 * levels. A manual clock steps the caustics, so a test must advance it by hand to see them move,
 * and seeded random numbers make the flare tests repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/game.h"
#include "game/game_flow.h"
#include "features/crusher.h"
#include "features/level_props.h"
#include "features/particle_emitter.h"
#include "platform/clock.h"
#include "platform/rand.h"
#include "recording_device.h"

namespace bw {
namespace {

// A scene built in memory: one-triangle models of chosen kinds, textures made on the device.
class LevelPropsTest : public ::testing::Test {
protected:
    void SetUp() override { clock.Set(1000); }
    // One frame of the scene: its update, then its drawing.
    void Frame(Device& d, float dt) {
        UpdateLevelScene(scene, dt, flow, props, crushers, emitters, random);
        DrawLevelScene(scene, d, flow, props, crushers);
    }
    Model* MakeModel(std::int32_t kind, const std::string& name = "Rock") {
        models.push_back(MakeTriangleModel(device, kind, name));
        return models.back().get();
    }
    Texture* MakeTexture() {
        textures.push_back(device.CreateTexture(4, 4, 1, Format::A8R8G8B8));
        return textures.back().get();
    }
    // The returned reference stays good while more objects are added, because the vector holds
    // unique_ptrs and only those move when it grows. SetUpLevelProps sorts by depth before any
    // update has run, so the poses and toWorld are all filled in here by hand with the same z.
    SceneObject& Add(const std::string& name, Model* model, Texture* texture, float z = 0, const std::string& second = "",
                     const std::string& modelName = "Rock") {
        auto o = std::make_unique<SceneObject>();
        o->name = name;
        o->secondName = second;
        o->modelName = modelName;
        o->model = model;
        o->texture = texture;
        o->startPose = o->pose = MatrixTranslation(0, 0, z);
        o->toWorld = MatrixTranslation(0, 0, z);
        scene.objects.push_back(std::move(o));
        return *scene.objects.back();
    }
    std::vector<std::string> Names(const std::vector<PropEntry>& list) const {
        std::vector<std::string> out;
        for (const PropEntry& e : list) out.push_back(e.object->name);
        return out;
    }

    // Declared before scoped, which takes it in its constructor: members are built in this order
    // and destroyed in reverse, so the clock outlives the object that uses it.
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    RecordingDevice device;
    // These vectors own what the scene objects only point at. They stand after the device and
    // before the scene, so on destruction the scene goes first, then the textures and models, and
    // the device that made them last.
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::unique_ptr<Texture>> textures;
    LevelScene scene;
    GameFlow flow;
    LevelPropsState props;
    Crushers crushers;
    EmitterList emitters;  // the crushers' flames
    RandomGenerator random;
};

// BuildDrawLists alone does no sorting, so the expected names stand in the order they were added.
// Kinds 0 and 2 go to the solid list; kind 1, long grass and flares go to the blended one, and an
// object without a model goes to neither.
TEST_F(LevelPropsTest, ListsTakeSolidAndBlendedKindsAndLeaveBordersOut) {
    Texture* t = MakeTexture();
    Add("Border1", MakeModel(0), t);
    Add("XBorder", MakeModel(0), t);       // contains Border after other letters: drawn
    Add("border2", MakeModel(0), t);       // the prefix test is case-sensitive
    Add("dno", MakeModel(2), t);
    Add("NoModel", nullptr, t);
    Add("Grass", MakeModel(ModelKind::LongGrassMark), t);
    Add("Glow", MakeModel(ModelKind::FlareMark, "Flare"), t);
    Add("Jelly1", MakeModel(1), t);
    BuildDrawLists(scene, props);
    ASSERT_TRUE(scene.props);
    EXPECT_EQ(Names(scene.props->solidObjects), (std::vector<std::string>{"XBorder", "border2", "dno"}));
    EXPECT_EQ(Names(scene.props->blendedObjects), (std::vector<std::string>{"Grass", "Glow", "Jelly1"}));
    // The lists keep a pointer to the scene's own object vector, not a copy of it, so they are
    // tied to that scene.
    EXPECT_EQ(scene.props->objects, &scene.objects);
    FreeDrawLists(scene);
    EXPECT_FALSE(scene.props);
    device.draws.clear();
    Frame(device, 0.02f);
    EXPECT_TRUE(device.draws.empty()) << "a scene without lists is not drawn";
}

// Each case compares the whole trait mask, so an extra trait fails as surely as a missing one.
// Traits come from different strings and add up: "crusher_1" gives Crusher1 from the object's name
// and CrusherModel from the model's name. Names such as DNO, ENV and crusher_1 match in either
// case, while the contains-tests do not, as the "gem" row shows.
TEST_F(LevelPropsTest, NamesAndMarksGiveTheirTreatments) {
    struct Case {
        const char* name;
        const char* second;
        const char* modelName;
        std::int32_t kind;
        std::uint32_t traits;
    };
    using namespace PropTrait;
    const Case cases[] = {
        {"Rock", "ENV", "Rock", 0, Env},
        {"DNO", "", "Sand", 0, FullAmbient | Ground},
        {"BG", "", "Sky", 0, FullAmbient | Backdrop},
        {"Weed", "", "E2LongGrass", ModelKind::LongGrassMark, FullAmbient},
        {"Water", "", "canal", 0, Canal},
        {"crusher_1", "", "Crusher", 0, Crusher1 | CrusherModel},
        {"Crusher_2", "", "Crusher", 0, Crusher2 | CrusherModel},
        {"BlueGem3", "", "Gem", 0, Gem},
        {"gem", "", "Gem", 0, 0},  // contains-tests are case-sensitive
        {"BigSphere", "", "Ball", 0, Specular},
        {"Fontain01", "", "F", 0, Specular},
        {"E6Icekill", "", "Boss", 0, Icekill | Ice},
        {"Jelly2", "", "Jelly", 1, Jelly},
        {"Flare7", "", "Flare", ModelKind::FlareMark, Flare},
    };
    for (const Case& c : cases) {
        SceneObject o;
        o.name = c.name;
        o.secondName = c.second;
        o.modelName = c.modelName;
        o.model = MakeModel(c.kind);
        EXPECT_EQ(PropTraitsOf(o), c.traits) << c.name;
    }
}

// Groups follow the order in which textures first appear: s1 to s5 wear a, b, a, c, b, so the
// solids become s1 s3 (a), s2 s5 (b), s4 (c). For the blended, a larger z is farther away: 300,
// 300, 10, -50. The depth sort has to be stable, or b2 could come before b3 and break up the
// texture groups.
TEST_F(LevelPropsTest, SortingGroupsByTextureAndOrdersTheBlendedFarToNear) {
    Texture* a = MakeTexture();
    Texture* b = MakeTexture();
    Texture* c = MakeTexture();
    Add("s1", MakeModel(0), a);
    Add("s2", MakeModel(0), b);
    Add("s3", MakeModel(0), a);
    Add("s4", MakeModel(0), c);
    Add("s5", MakeModel(0), b);
    Add("b1", MakeModel(1), a, 10);
    Add("b2", MakeModel(1), b, 300);
    Add("b3", MakeModel(1), a, 300);
    Add("b4", MakeModel(1), c, -50);
    SetUpLevelProps(scene, props);
    EXPECT_EQ(Names(scene.props->solidObjects), (std::vector<std::string>{"s1", "s3", "s2", "s5", "s4"}));
    // Grouped first (b1 b3 b2 b4), then by depth: ties keep the grouped order.
    EXPECT_EQ(Names(scene.props->blendedObjects), (std::vector<std::string>{"b3", "b2", "b1", "b4"}));
}

// One scene holds an object of nearly every treatment, and one frame is recorded. Each object has
// a model of its own, so its draws can be picked out by model, and the states captured with each
// draw show whether one object's settings leak into the next.
TEST_F(LevelPropsTest, PassesDrawEachKindOfObjectTheirWay) {
    Texture* sand = MakeTexture();
    Texture* rock = MakeTexture();
    Texture* gemA = MakeTexture();
    Texture* gemB = MakeTexture();
    Texture* shadow = MakeTexture();
    SceneObject& dno = Add("dno", MakeModel(0), sand);
    SceneObject& env = Add("Rock", MakeModel(0), rock, 0, "Env");
    SceneObject& plain = Add("Rock2", MakeModel(0), rock);
    SceneObject& gem1 = Add("Gem1", MakeModel(0), gemA);
    SceneObject& gem2 = Add("Gem2", MakeModel(0), gemB);
    SceneObject& sphere = Add("Sphere", MakeModel(0), rock);
    SceneObject& crusher = Add("Crusher_1", MakeModel(0), rock, 400, "", "Crusher");
    SceneObject& canal = Add("Water", MakeModel(0), rock, 0, "", "Canal");
    SceneObject& boss = Add("E6Icekill", MakeModel(0), rock);
    SceneObject& jelly = Add("Jelly", MakeModel(1), rock, 50);
    SceneObject& glass = Add("Glass", MakeModel(1), rock, 100);
    SetUpLevelProps(scene, props);
    // The textures are put in after SetUpLevelProps because that call creates scene.props. The
    // starting frame is remembered rather than assumed; the later look-up of frameAtStart + 1
    // needs it to be below the last frame, where the count would wrap to 0.
    const int frameAtStart = scene.props->causticsFrame;
    for (int i = 0; i < kCausticsFrames; ++i) scene.props->caustics[static_cast<std::size_t>(i)] = MakeTexture();
    scene.props->gemReflection = MakeTexture();
    props.shadowTexture = shadow;
    crushers.twoShown = true;  // left over from another scene

    device.draws.clear();
    // A caustics step needs more than 50 ms, so 60 ms gives exactly one.
    clock.Advance(60);
    Frame(device, 0.02f);
    EXPECT_EQ(scene.props->causticsFrame, frameAtStart + 1);
    EXPECT_TRUE(crushers.oneShown);
    EXPECT_FALSE(crushers.twoShown) << "the level holds no second crusher";
    EXPECT_TRUE(device.Of(crusher.model).empty()) << "the crusher draws itself, not its scene object";
    // Matrices here keep the translation in their fourth row, so m[3][2] is the z of 400 given to
    // Add.
    EXPECT_EQ(crushers.one.placement.m[3][2], 400) << "placed from its object";

    auto of = [&](SceneObject& o) { return device.Of(o.model); };
    // The ground is filled once: its texture, then the shadow multiplied on the next stage.
    ASSERT_EQ(of(dno).size(), 1u) << "the shadow rides on the ground's own draw";
    EXPECT_EQ(of(dno)[0].ambient, 0xFFFFFFFFu);
    EXPECT_EQ(of(dno)[0].texture0, sand);
    EXPECT_EQ(of(dno)[0].texture1, shadow);
    EXPECT_EQ(of(dno)[0].colorOp1, static_cast<std::uint32_t>(TextureOp::Modulate));
    EXPECT_EQ(of(dno)[0].alphaBlend, 0u) << "no second, blended pass";
    EXPECT_EQ(of(dno)[0].address1, static_cast<std::uint32_t>(TextureAddress::Border));
    EXPECT_EQ(of(dno)[0].texCoord1 & TexCoordSource::GeneratedMask, TexCoordSource::CameraSpacePosition);
    // On an Env object the caustics already take stage 1, so a shadow would have to sit on stage
    // 2. That is why this looks at texture2, where the ground's check looks at texture1.
    EXPECT_EQ(of(env).at(0).texture2, nullptr) << "the shadow falls on the ground only";
    // Read after the frame has ended: the ground's shadow stage must be switched off and its
    // Border addressing put back to Wrap, or the next thing drawn would inherit them.
    EXPECT_EQ(device.GetStageState(1, StageState::ColorOp), static_cast<std::uint32_t>(TextureOp::Disable));
    EXPECT_EQ(device.GetStageState(1, StageState::AddressU), static_cast<std::uint32_t>(TextureAddress::Wrap));
    EXPECT_EQ(of(plain).at(0).ambient, 0xFFAAAAAAu) << "after a full-ambient object";

    EXPECT_EQ(of(env).at(0).texture1, scene.props->caustics[static_cast<std::size_t>(frameAtStart + 1)]);
    EXPECT_EQ(of(env).at(0).colorOp1, static_cast<std::uint32_t>(TextureOp::Add));
    EXPECT_EQ(of(plain).at(0).texture1, nullptr) << "caustics only on Env objects";
    EXPECT_EQ(of(sphere).at(0).specular, 1u);
    EXPECT_EQ(of(plain).at(0).specular, 0u);
    EXPECT_EQ(of(canal).at(0).mipFilter0, static_cast<std::uint32_t>(TextureFilter::None));
    EXPECT_EQ(of(boss).at(0).mipFilter0, static_cast<std::uint32_t>(TextureFilter::Linear)) << "linear again after the canal";
    EXPECT_EQ(of(boss).size(), 1u);

    // A gem is drawn twice with opposite culling, so the faces turned towards the viewer and those
    // turned away both show through its half-transparent material. gem2 was given gemB, yet both
    // must come out with gemA.
    for (SceneObject* g : {&gem1, &gem2}) {
        const auto draws = of(*g);
        ASSERT_EQ(draws.size(), 2u) << g->name;
        EXPECT_EQ(draws[0].texture0, gemA) << "every gem wears the first gem's texture";
        EXPECT_EQ(draws[0].texture1, scene.props->gemReflection);
        EXPECT_EQ(draws[0].cull, static_cast<std::uint32_t>(CullMode::CounterClockwise));
        EXPECT_EQ(draws[1].cull, static_cast<std::uint32_t>(CullMode::Clockwise));
        EXPECT_FLOAT_EQ(draws[0].material.diffuse.a, 0.5f);
    }
    const auto jellyDraws = of(jelly);
    ASSERT_EQ(jellyDraws.size(), 2u);
    EXPECT_EQ(jellyDraws[0].destBlend, static_cast<std::uint32_t>(BlendFactor::One));
    EXPECT_EQ(of(glass).at(0).destBlend, static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha));
    EXPECT_EQ(of(glass).at(0).alphaTest, 1u);

    // Draw order: the other solids, the ground, gems, then the blended far to near (glass
    // before jelly).
    auto indexOf = [&](SceneObject& o, int n = 0) {
        // k starts at -1 and rises with every draw of this model, so the default n of 0 returns
        // the first draw and n = 1 the second. A model that was not drawn gives -1, which would
        // pass as "earlier" in the comparisons below; the draw checks above rule that out.
        int k = -1;
        for (std::size_t i = 0; i < device.draws.size(); ++i)
            if (device.draws[i].indices == o.model->indexBuffer.get() && k++ == n - 1) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(indexOf(boss), indexOf(dno));
    EXPECT_LT(indexOf(dno), indexOf(gem1));
    EXPECT_LT(indexOf(gem2, 1), indexOf(glass));
    EXPECT_LT(indexOf(glass), indexOf(jelly));

    // The final-level celebration hides the boss and the crusher bodies.
    device.draws.clear();
    flow.finalLevelFrame = 3;
    Frame(device, 0.02f);
    EXPECT_TRUE(of(boss).empty());
    EXPECT_TRUE(crushers.oneShown);
    // The blended pass turns blending on and flares turn the depth test off, so a frame must end
    // with both back to normal for whatever is drawn next.
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::ZEnable), 1u);
}

// Follows a flare through one full swell, its rest and a restart. The seed fixes the random
// sequence, so the resting frames and the restart fall at the same place on every run.
TEST_F(LevelPropsTest, AFlareSwellsShrinksAndRestsUntilARandomRestart) {
    SceneObject& flare = Add("Flare1", MakeModel(ModelKind::FlareMark), nullptr, 200);
    SetUpLevelProps(scene, props);
    random.Seed(7);
    std::vector<float> scales;
    for (int frame = 0; frame < 100; ++frame) {
        device.draws.clear();
        Frame(device, 0.02f);
        const auto draws = device.Of(flare.model);
        // Stores the squared length of the matrix's first row. The flare spins about z, which
        // turns that row within x and y but leaves its length alone, so this measures the scale
        // whatever the angle. A frame without a draw counts as 0.
        scales.push_back(draws.empty() ? 0 : draws[0].world.Row(0).x * draws[0].world.Row(0).x +
                                                 draws[0].world.Row(0).y * draws[0].world.Row(0).y);
        if (!draws.empty()) {
            EXPECT_EQ(draws[0].zEnable, 0u);
            EXPECT_EQ(draws[0].destBlend, static_cast<std::uint32_t>(BlendFactor::One));
        }
    }
    // 4 sin(phase) with the phase growing by 0.04 a frame: at its largest near frame 39, gone by 79.
    EXPECT_NEAR(std::sqrt(scales[0]), 4 * std::sin(0.04f), 1e-3f);
    // Index 38 is the 39th update, so the phase is 39 * 0.04 = 1.56, just short of pi / 2, and the
    // scale is almost the full 4. The phase passes pi at the 79th update (3.16), after which
    // nothing is drawn.
    EXPECT_NEAR(std::sqrt(scales[38]), 4 * std::sin(39 * 0.04f), 1e-3f);
    EXPECT_GT(scales[38], scales[10]);
    EXPECT_GT(scales[38], scales[70]);
    for (int frame = 79; frame < 100; ++frame) EXPECT_EQ(scales[static_cast<std::size_t>(frame)], 0) << frame;

    // Resting: about one frame in a thousand restarts it, and it grows again from nothing.
    int frames = 0;
    bool restarted = false;
    // The limit only stops an endless loop: with a chance of one in a thousand per frame, 20000
    // frames without a restart has odds of about e^-20. The loop ends on the frame that sets the
    // phase to 0, so the next frame must draw at 4 sin(0.04), about 0.16.
    while (!restarted && frames < 20000) {
        device.draws.clear();
        Frame(device, 0.02f);
        ++frames;
        restarted = flare.flarePhase == 0;
    }
    ASSERT_TRUE(restarted);
    device.draws.clear();
    Frame(device, 0.02f);
    ASSERT_EQ(device.Of(flare.model).size(), 1u);
    EXPECT_NEAR(Length(device.Of(flare.model)[0].world.Row(0)), 4 * std::sin(0.04f), 1e-3f);
}

TEST_F(LevelPropsTest, CausticsStepEveryFiftiethOfASecondAndWrap) {
    ScenePropData p;
    p.causticsTick = 1000;
    // Exactly 50 ms after the last step is not enough; the step comes at 51.
    AdvanceCaustics(p, 1050);
    EXPECT_EQ(p.causticsFrame, 0);
    AdvanceCaustics(p, 1051);
    EXPECT_EQ(p.causticsFrame, 1);
    p.causticsFrame = 31;
    // At least 149 ms have passed since the last step, enough for two, yet frame 31 goes to 0 and
    // not to 1: one call advances at most one frame, and a long pause is not caught up.
    AdvanceCaustics(p, 1200);
    EXPECT_EQ(p.causticsFrame, 0);
}

}  // namespace
}  // namespace bw

#include "gl_scene_support.h"

namespace bw {
namespace {

// Draws the same scene code on a real GL device and judges the result by its pixels. The base
// SetUp can leave gl_ null, so the material is set only when there is a device; it is white so
// that texture colours are not tinted.
class ScenePictures : public GlSceneTest {
protected:
    void SetUp() override {
        GlSceneTest::SetUp();
        if (!gl_) return;
        Material white;
        white.diffuse = white.ambient = {1, 1, 1, 1};
        gl_->SetMaterial(white);
    }
    void TearDown() override {
        // sceneOffsetMatrix is shared by the whole program, so a test that slides the scene must
        // not leave the next one displaced.
        sceneOffsetMatrix = Mat4::Identity();
        GlSceneTest::TearDown();
    }
    void Frame(Device& d, float dt) {
        UpdateLevelScene(scene, dt, flow, props, crushers, emitters, random);
        DrawLevelScene(scene, d, flow, props, crushers);
    }
    // Unlike the recording fixture's Add, the position goes into toWorld alone, while both poses
    // stay at identity.
    SceneObject& Add(const std::string& name, Model* model, Texture* texture, Vec3 at = {}, const std::string& second = "") {
        auto o = std::make_unique<SceneObject>();
        o->name = name;
        o->secondName = second;
        o->model = model;
        o->texture = texture;
        o->toWorld = MatrixTranslation(at);
        o->startPose = o->pose = Mat4::Identity();
        scene.objects.push_back(std::move(o));
        return *scene.objects.back();
    }
    ManualClock clock{5000};
    ScopedClock scoped{clock};
    LevelScene scene;
    GameFlow flow;
    LevelPropsState props;
    Crushers crushers;
    EmitterList emitters;  // the crushers' flames
    RandomGenerator random;
};

// The textures alternate between black and 0x30, so a single step shows wherever the loop starts.
// On the 0xC0 ground a bright frame adds up to 48 per channel and reaches 0xF0, which does not
// saturate and so cannot hide the change.
TEST_F(ScenePictures, ShadowsDarkenTheGroundAndCausticsMove) {
    Add("dno", MakeQuad(2000), SolidTexture(0xFFC0C0C0), {}, "Env");
    SetUpLevelProps(scene, props);
    for (int i = 0; i < kCausticsFrames; ++i)  // a loop that alternates dark and bright
        scene.props->caustics[static_cast<std::size_t>(i)] = SolidTexture(i % 2 ? 0xFF303030 : 0xFF000000);
    Frame(*gl_, 0.02f);
    const Rgb lit = At(kSize / 2, kSize / 2);
    clock.Advance(60);
    Clear();
    Frame(*gl_, 0.02f);
    const Rgb nextFrame = At(kSize / 2, kSize / 2);
    EXPECT_GT(Distance(lit, nextFrame), 60) << "the caustics change from one step to the next";

    // The clock stands still here, so the caustics are the same as in nextFrame and only the
    // shadow differs. It scales the ground by 0x60 / 255, about 0.38, which is well under the 6/10
    // allowed, while the lower bound shows that the ground has not gone black.
    props.shadowTexture = SolidTexture(0xFF606060);
    Clear();
    Frame(*gl_, 0.02f);
    const Rgb shaded = At(kSize / 2, kSize / 2);
    EXPECT_LT(shaded.Sum(), nextFrame.Sum() * 6 / 10) << "the shadow multiplies the ground";
    EXPECT_GT(shaded.Sum(), 30);
    // The shadow also multiplies the caustics, so a step of 48 shrinks to about 18 per channel.
    // That is why the limit is 30 here and 60 above.
    clock.Advance(60);
    Clear();
    Frame(*gl_, 0.02f);
    EXPECT_GT(Distance(shaded, At(kSize / 2, kSize / 2)), 30) << "the caustics still move in the shade";
}

// Lighting is off so that the rocks keep the pure red and green the centroids look for, and dt is
// 0 so that nothing but the slide differs between the two frames. Both slideOffset and the shared
// matrix are set to the same -40.
TEST_F(ScenePictures, TheSceneSlidesAsOne) {
    Add("dno", MakeQuad(2000), SolidTexture(0xFF202020));
    Add("RedRock", MakeQuad(25, 1), SolidTexture(0xFFFF0000), {-60, 0, 0});
    Add("GreenRock", MakeQuad(25, 1), SolidTexture(0xFF00FF00), {60, 0, 0});
    SetUpLevelProps(scene, props);
    gl_->SetRenderState(RenderState::Lighting, 0);
    Frame(*gl_, 0);
    const double red0 = CentroidX({255, 0, 0}), green0 = CentroidX({0, 255, 0});
    ASSERT_GT(red0, 0);
    ASSERT_GT(green0, red0);
    flow.slideOffset = -40;
    sceneOffsetMatrix = MatrixTranslation(-40, 0, 0);
    Clear();
    Frame(*gl_, 0);
    const double red1 = CentroidX({255, 0, 0}), green1 = CentroidX({0, 255, 0});
    EXPECT_LT(red1, red0 - 5) << "the scene moved left";
    EXPECT_NEAR(red0 - red1, green0 - green1, 1.0) << "every object by the same amount";
}

// The sprite's triangles are listed in both windings, so it is visible under either cull mode. Its
// object has no texture of its own: the picture comes from scene.props->flare, which can be set
// only after SetUpLevelProps.
TEST_F(ScenePictures, AFlareSwellsAndRests) {
    Add("dno", MakeQuad(2000), SolidTexture(0xFF000000));
    // A flare is a sprite facing the viewer (−z); it spins about z.
    Model* sprite = MakeModel({{{-10, -10, 0}, {0, 0, -1}, 0, 0}, {{10, -10, 0}, {0, 0, -1}, 1, 0},
                               {{10, 10, 0}, {0, 0, -1}, 1, 1}, {{-10, 10, 0}, {0, 0, -1}, 0, 1}},
                              {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, ModelKind::FlareMark);
    SceneObject& flare = Add("Flare", sprite, nullptr);
    flare.pose = MatrixTranslation(0, 0, 0);
    SetUpLevelProps(scene, props);
    scene.props->flare = SolidTexture(0xFF808080);
    auto bright = [&] {
        int n = 0;
        // The sum is compared before it is added to n, so each pixel brighter than 200 counts as
        // one. The flare's grey gives 3 * 128 = 384 at full strength, and the black ground gives
        // 0.
        for (std::uint32_t p : gl_->ReadPixels()) n += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) > 200;
        return n;
    };
    random.Seed(3);
    std::vector<int> sizes;
    for (int frame = 0; frame < 90; frame += 1) {
        Clear();
        Frame(*gl_, 0.02f);
        // Entry i holds frame 10 * i, and the last holds frame 89. Entries 1, 4 and 7 therefore
        // have phases 0.44, 1.64 and 2.84, with sines of about 0.43, 1.0 and 0.30; at frame 89 the
        // phase would be 3.6, past pi.
        if (frame % 10 == 0 || frame == 89) sizes.push_back(bright());
    }
    // Frames 0, 10, …, 80, 89: it grows to its largest near frame 39, then shrinks and rests.
    EXPECT_GT(sizes[1], sizes[0]);
    EXPECT_GT(sizes[4], sizes[1]);
    EXPECT_GT(sizes[4], sizes[7]);
    EXPECT_EQ(sizes.back(), 0) << "resting";
}

}  // namespace
}  // namespace bw

#include <cstdio>
#include <filesystem>

#include "game/ball_material.h"
#include "game/level_list.h"
#include "game/level_scene.h"
#include "platform/files.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {
namespace {

// Not a check: renders the generated first level of every chapter and the menu scene from the
// play camera into BRINEWICK_PICTURES (PPM files), for looking at the scenery by eye. Run with
// --gtest_also_run_disabled_tests --gtest_filter=*GeneratedScenes*.
class GeneratedScenePictures : public GlPictureTest<::testing::Test, 520, 400> {};

TEST_F(GeneratedScenePictures, DISABLED_GeneratedScenes) {
    if (!gl_) return;
    // The check on the next line leaves the test when the variable is unset, before a std::string
    // is built from a null pointer.
    const char* out = std::getenv("BRINEWICK_PICTURES");
    ASSERT_NE(out, nullptr);
    SetDataFolder(std::filesystem::path(BRINEWICK_BINARY_DIR) / "data");
    SetResourceDevice(gl_);
    ASSERT_TRUE(OpenLevelList());
    ManualClock clock{5000};
    ScopedClock scoped{clock};
    for (int level : {1, 11, 21, 31, 41, 51, 81}) {
        auto game = std::make_unique<Game>();  // each level on a game of its own, as a player starts it
        gl_->Reset({kWidth, kHeight, true});
        SetFixedStates(*gl_);
        LevelParams params;
        ASSERT_TRUE(ReadLevelParams(level, params));
        LevelScene scene;
        InitLevelScene(scene);
        ASSERT_TRUE(LoadLevelScene(game->tracks, game->random, game->levelLoadingDisplay, scene,
                                   "Levels\\" + params.Filename, level));
        SetUpLevelProps(scene, game->levelPropsState);
        gl_->SetTransform(TransformState::View, MatrixLookAtLH({0, 282, -520}, {0, 0, 145}, {0, 1, 0}));
        SetProjection(*gl_, std::numbers::pi_v<float> / 4, 10, 1650);
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF3C5064, 1);
        gl_->BeginScene();
        SetBallMaterial(game->ballMaterialState, game->gameFlow, *gl_, BallMaterialCode::Neutral, 1, 0);
        clock.Advance(60);
        UpdateLevelScene(scene, 0.02f, game->gameFlow, game->levelPropsState, game->crushers,
                         game->emitterState.gameList, game->random);
        DrawLevelScene(scene, *gl_, game->gameFlow, game->levelPropsState, game->crushers);
        gl_->EndScene();
        const auto pixels = gl_->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
        const std::string name = std::string(out) + "/level" + std::to_string(level) + ".ppm";
        // Opened as binary, since pixel bytes that happen to equal a newline must not be
        // translated on Windows.
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
        for (std::uint32_t p : pixels) {
            // Pixels are packed as 0xAARRGGBB, while a P6 file wants red, green and blue bytes in
            // that order. Each cast keeps the low eight bits, and alpha is dropped.
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }
    CloseLevelList();
    // The cache is emptied while its device is still set, since the cached resources were made on
    // it. Only then are the device and the data folder cleared.
    ReleaseResources();
    SetResourceDevice(nullptr);
    SetDataFolder({});
}

}  // namespace
}  // namespace bw
