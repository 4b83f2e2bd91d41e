/*
 * Drives the crusher's create, place, update, spit and draw functions and checks the resulting
 * activity, emitters, draws and sound. The drawing tests load small model and texture files from a
 * temporary data folder and read back the matrices and states that a recording device kept for
 * each draw. The sound tests skip creation: they set fields on a plain crusher and watch the
 * loop's source in the audio backend. In both, UpdateCrusher moves activity towards alarm, and
 * activity then decides the flame emitter, doors, flames and loop volume. Tests often write
 * activity, alarm and phase directly, to reach a state without running up to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/music.h"
#include "audio_test_support.h"
#include "features/crusher.h"
#include "features/particle_emitter.h"
#include "platform/files.h"
#include "recording_device.h"
#include "resources/dds.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// The tolerance suits products of several float matrices, which rarely match bit for bit. The
// label and the row and column tell which matrix and element failed, since one call makes sixteen
// checks.
void ExpectMatrixNear(const Mat4& a, const Mat4& b, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-3f) << what << " [" << r << "][" << c << "]";
}

// Builds a one-level 4×4 image: 16 pixels of 4 bytes need the 64 bytes given, each 0xff, so the
// texture is opaque white. The bytes go into a string by iterator range, which keeps zero bytes in
// the header that a C string would end at.
std::string SolidDds() {
    DdsImage image;
    image.width = image.height = 4;
    image.format = Format::A8R8G8B8;
    image.levels = {std::vector<std::uint8_t>(64, 0xff)};
    const auto bytes = WriteDds(image);
    return std::string(bytes.begin(), bytes.end());
}

// Holds a whole crusher world per test. The data folder and the resource device are global
// settings, so SetUp points them at this fixture's members and TearDown must undo both before
// those members are destroyed.
class CrusherTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        folder.Write("Models/Common/Crusher.mdl", TriangleModelFile(1, "CrusherBody.tga"));
        folder.Write("Models/Common/CrusherFlame.mdl", TriangleModelFile(1, "CrusherFire.tga"));
        folder.Write("Models/Common/CrusherRadar.mdl", TriangleModelFile(1, "CrusherBody.tga"));
        // The doors get 46 frames where the other models get one, because the doors' frame is what
        // shows the activity.
        folder.Write("Models/Common/CrusherDoors.mdl", TriangleModelFile(46, "CrusherBody.tga"));
        folder.Write("Textures/CrusherBody.dds", SolidDds());
        folder.Write("Textures/CrusherFire.dds", SolidDds());
    }
    void TearDown() override {
        // Emitters and cached resources go first, while the device is still set and alive. The
        // pointer to the device is cleared last of the two, so nothing global refers to a member
        // that is about to be destroyed.
        DestroyEmitters(emitters);
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    // The crusher keeps an emitter id, not a pointer, so the emitter is looked up in the list at
    // each use. The result is null when the id is not in the list.
    const Emitter* FlameEmitter(const Crusher& c) const { return FindEmitter(emitters, c.flameEmitter); }

    TempFolder folder;
    RecordingDevice device;
    EmitterList emitters;  // the game's list, where the crushers' flames and bursts go
    RandomGenerator random;
    Crushers crushers;
    // Short names for the two crushers. They are references into crushers, which must stay
    // declared above them.
    Crusher& crusher1 = crushers.one;
    Crusher& crusher2 = crushers.two;
};

TEST_F(CrusherTest, CreationLoadsTheMachineAndParksItsFlameEmitterSwitchedOff) {
    ASSERT_TRUE(CreateCrusher(crusher1, emitters, device, random, false));
    // These are pointer comparisons: the crusher must hold the very object the cache returns for
    // that name, not a second copy.
    EXPECT_EQ(crusher1.bodyModel, GetModel("Models\\Common\\Crusher"));
    EXPECT_EQ(crusher1.doorsModel->frames, 46u);
    EXPECT_EQ(crusher1.bodyTexture, GetTexture("CrusherBody.dds"));
    EXPECT_EQ(crusher1.flameTexture, GetTexture("CrusherFire.dds"));
    const Emitter* e = FlameEmitter(crusher1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->active, 0);
    // The translation sits in row 3 of a matrix, so m[3][0] is x and m[3][2] is z. Before any
    // placement the emitter waits at x = 1500.
    EXPECT_FLOAT_EQ(e->matrix.m[3][0], 1500);

    const Mat4 at = MatrixRotationY(0.5f) * MatrixTranslation(100, 20, 300);
    PlaceCrusher(crusher1, emitters, &at);
    ExpectMatrixNear(crusher1.placement, at, "placement");
    // Placing the crusher must carry its flame emitter along, so the emitter's z becomes the 300
    // of the matrix.
    EXPECT_FLOAT_EQ(FlameEmitter(crusher1)->matrix.m[3][2], 300);
    PlaceCrusher(crusher1, emitters, nullptr);
    ExpectMatrixNear(crusher1.placement, at, "a missing matrix changes nothing");

    std::filesystem::remove(folder.path() / "Models/Common/CrusherRadar.mdl");
    ReleaseResources();  // the cache would still hold the radar
    EXPECT_FALSE(CreateCrusher(crusher2, emitters, device, random, false));
    ASSERT_NE(FlameEmitter(crusher2), nullptr) << "its emitter still runs";
    crusher2.alarm = 1;
    // Thirty steps of 0.02 s each close a fifth of the gap to the alarm, which takes activity well
    // past the 0.5 at which the emitter switches on.
    for (int i = 0; i < 30; ++i) UpdateCrusher(crusher2, emitters, 0.02f);
    EXPECT_EQ(FlameEmitter(crusher2)->active, 1);
    device.draws.clear();
    // Full activity and a false second flag rule out other reasons for an empty draw list, leaving
    // the missing radar model.
    crusher2.activity = 1;
    DrawCrusherBody(crusher2, device, false, Mat4::Identity());
    EXPECT_TRUE(device.draws.empty()) << "never drawn without all four models";
}

TEST_F(CrusherTest, ActivityRisesQuicklyFallsSlowlyAndDrivesTheFlameEmitter) {
    ASSERT_TRUE(CreateCrusher(crusher1, emitters, device, random, false));
    struct Case {
        float activity, alarm, dt, want;
    };
    // The expected values follow activity + (alarm − activity) · k · dt. For the second case that
    // is 0.2 + 0.4 · 10 · 0.05 = 0.4, and for the third 0.5 − 0.5 · 2 · 0.05 = 0.45.
    const Case cases[] = {
        {0, 1, 0.01f, 0.1f},          // rising: k = 10
        {0.2f, 0.6f, 0.05f, 0.4f},
        {0.5f, 0, 0.05f, 0.45f},      // falling: k = 2
        {1, 0.5f, 0.02f, 0.98f},
        {0.3f, 0.3f, 0.05f, 0.3f},
    };
    for (const Case& c : cases) {
        // Both inputs are set afresh for each case, so no case depends on the one before.
        crusher1.activity = c.activity;
        crusher1.alarm = c.alarm;
        UpdateCrusher(crusher1, emitters, c.dt);
        EXPECT_NEAR(crusher1.activity, c.want, 1e-5f) << c.activity << " → " << c.alarm;
        EXPECT_EQ(FlameEmitter(crusher1)->active, crusher1.activity > 0.5f ? 1 : 0) << crusher1.activity;
    }
    // The cases above have already advanced the phase, so it restarts at 0. Fifty steps of 0.02 s
    // then make exactly one second.
    crusher1.phase = 0;
    for (int i = 0; i < 50; ++i) UpdateCrusher(crusher1, emitters, 0.02f);
    EXPECT_NEAR(crusher1.phase, std::numbers::pi_v<float> / 2, 1e-4f) << "a quarter turn a second";

    // Rises to 0.9 of the alarm in about a quarter of a second, falls back in over a second.
    crusher1.activity = 0;
    crusher1.alarm = 1;
    // The loops below stop at 1000 frames, so an activity that never arrives fails the check
    // instead of hanging the test.
    int frames = 0;
    while (crusher1.activity < 0.9f && frames < 1000) UpdateCrusher(crusher1, emitters, 1 / 60.0f), ++frames;
    // A step of 1/60 s leaves 5/6 of the gap, and 13 such steps bring it under a tenth: 13 / 60 ≈
    // 0.217 s.
    EXPECT_NEAR(frames / 60.0f, 0.23f, 0.03f);
    crusher1.alarm = 0;
    frames = 0;
    while (crusher1.activity > 0.1f && frames < 1000) UpdateCrusher(crusher1, emitters, 1 / 60.0f), ++frames;
    // Falling leaves 29/30 of the activity per step, which takes 68 steps to drop from just above
    // 0.9 or from 1 to about 0.1, near 1.13 s.
    EXPECT_NEAR(frames / 60.0f, 1.15f, 0.05f);
}

TEST_F(CrusherTest, SpittingIsLimitedToOneBurstEveryFifthOfASecond) {
    ASSERT_TRUE(CreateCrusher(crusher1, emitters, device, random, false));
    const Mat4 at = MatrixTranslation(-200, 40, 350);
    PlaceCrusher(crusher1, emitters, &at);
    std::vector<int> burstFrames;
    for (int frame = 0; frame < 120; ++frame) {  // two seconds with a ball past the track's end
        UpdateCrusher(crusher1, emitters, 1 / 60.0f);
        // A new emitter takes the current nextId, so a change of the counter shows that a burst
        // was made, and the value read beforehand is the id to find it by.
        const int before = emitters.nextId;
        CrusherSpit(crusher1, emitters, random);
        if (emitters.nextId != before) {
            burstFrames.push_back(frame);
            const Emitter* burst = FindEmitter(emitters, before);
            ASSERT_NE(burst, nullptr);
            EXPECT_FLOAT_EQ(burst->matrix.m[3][0], -200) << "the burst leaves the crusher's mouth";
            EXPECT_FLOAT_EQ(burst->matrix.m[3][2], 350);
        }
    }
    // A fifth of a second is 12 frames at 60 a second, so 120 frames hold 120 / 12 = 10 bursts, 12
    // frames apart.
    ASSERT_EQ(burstFrames.size(), 10u);
    for (std::size_t i = 1; i < burstFrames.size(); ++i) EXPECT_EQ(burstFrames[i] - burstFrames[i - 1], 12);
    EXPECT_GT(crusher1.flashTimer, 0.001f);
    for (int frame = 0; frame < 12; ++frame) UpdateCrusher(crusher1, emitters, 1 / 60.0f);
    // The comparison is exact, so the timer has to stop at zero and not run below it.
    EXPECT_EQ(crusher1.flashTimer, 0) << "idle again once no ball spits";
}

TEST_F(CrusherTest, BodyRadarAndDoorsFollowPhaseActivityAndTheSlide) {
    ASSERT_TRUE(CreateCrusher(crusher1, emitters, device, random, false));
    const Mat4 at = MatrixTranslation(50, 0, 400);
    PlaceCrusher(crusher1, emitters, &at);
    crusher1.phase = 1.2f;
    crusher1.activity = 0.5f;
    const Mat4 slide = MatrixTranslation(-300, 0, 0);
    // The slide is a separate argument applied after the placement, so it moves the drawn machine
    // without changing crusher1.placement.
    DrawCrusherBody(crusher1, device, false, slide);
    ASSERT_EQ(device.draws.size(), 3u);
    ExpectMatrixNear(device.Of(crusher1.bodyModel).at(0).world, at * slide, "body");
    // Read from left to right: the radar turns about its own axis by the phase, moves to its mount
    // on the body, and then follows the body's placement and slide. Turning after the offset would
    // swing it round the body instead.
    ExpectMatrixNear(device.Of(crusher1.radarModel).at(0).world,
                     MatrixRotationY(1.2f) * MatrixTranslation(19, 12, -40) * at * slide, "radar");
    const RecordedDraw doors = device.Of(crusher1.doorsModel).at(0);
    // The frame is selected through the base vertex, at three vertices a frame: 0.5 · 45 = 22.5
    // becomes frame 22, which starts at vertex 66.
    EXPECT_EQ(doors.baseVertex, 3u * 22) << "frame trunc(0.5 × 45)";
    EXPECT_EQ(doors.colorOp0, static_cast<std::uint32_t>(TextureOp::Modulate));

    device.draws.clear();
    crusher1.activity = 1;
    DrawCrusherBody(crusher1, device, false, Mat4::Identity());
    // The factor is 45, not 46, because the last of the 46 frames has index 45. Full activity must
    // land on it and not one past it.
    EXPECT_EQ(device.Of(crusher1.doorsModel).at(0).baseVertex, 3u * 45) << "wide open";

    device.draws.clear();
    DrawCrusherBody(crusher1, device, true, Mat4::Identity());
    EXPECT_TRUE(device.draws.empty()) << "gone once the final boss is beaten";
}

TEST_F(CrusherTest, FlamesAppearAtFiveHundredthsAndGrowWithTheAlarm) {
    ASSERT_TRUE(CreateCrusher(crusher1, emitters, device, random, false));
    const Mat4 at = MatrixTranslation(0, 10, 420);
    PlaceCrusher(crusher1, emitters, &at);
    crusher1.phase = 0.8f;
    // The pair 0.04 and 0.05 pins the threshold from both sides: nothing is drawn below it, and
    // the threshold itself already draws.
    crusher1.activity = 0.04f;
    DrawCrusherFlames(crusher1, device, Mat4::Identity());
    EXPECT_TRUE(device.draws.empty());

    crusher1.activity = 0.05f;
    DrawCrusherFlames(crusher1, device, Mat4::Identity());
    ASSERT_EQ(device.draws.size(), 2u);
    // Height and depth shrink to 0.24 at this activity while the length along x stays 1.
    const float s = 0.24f;
    const Mat4 raised = at * MatrixTranslation(0, 30, 0);
    // The two flames turn by half the phase in opposite directions, 0.8 / 2 = ±0.4. The lift of 30
    // comes after the placement, so it is along the world's y axis: 10 + 30 = 40.
    ExpectMatrixNear(device.draws[0].world, MatrixScaling(1, s, s) * MatrixRotationY(0.4f) * raised, "first flame");
    ExpectMatrixNear(device.draws[1].world, MatrixScaling(1, s, s) * MatrixRotationY(-0.4f) * raised, "second flame");
    for (const RecordedDraw& d : device.draws) {
        // The colour carries the activity as brightness. With both blend factors at One the flame
        // is added to the picture, so a small value means a faint flame rather than a dark one.
        EXPECT_EQ(d.material.diffuse, (ColorValue{0.05f, 0.05f, 0.05f, 1}));
        EXPECT_EQ(d.texture0, crusher1.flameTexture);
        EXPECT_EQ(d.alphaBlend, 1u);
        EXPECT_EQ(d.srcBlend, static_cast<std::uint32_t>(BlendFactor::One));
        EXPECT_EQ(d.destBlend, static_cast<std::uint32_t>(BlendFactor::One));
        EXPECT_EQ(d.zWrite, 0u);
        EXPECT_EQ(d.cull, static_cast<std::uint32_t>(CullMode::None));
    }
    // The pass must leave culling, blending and depth writes at the values that later drawing
    // expects, since device states outlast the draw.
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::ZWriteEnable), 1u);
}

// Runs the crusher against the music's own loop with no graphics device. Its crushers never go
// through CreateCrusher, so each test sets the machine flag itself.
class CrusherSound : public NullAudioTest {
protected:
    void SetUp() override {
        NullAudioTest::SetUp();
        WriteToneFile(Path("Sound/Crusher_Work.ogg"), 55, 0.5f, 1);
        WriteToneFile(Path("Sound/trackmenu.ogg"), 330, 0.2f);
        WriteToneFile(Path("Sound/track01_48kbps.ogg"), 440, 0.2f);
        // The tone files must exist by now, as the music is made from the folder filled above.
        CreateMusic(100);
    }
    void TearDown() override {
        NullAudioTest::TearDown();  // the music, and the backend this fixture installed
    }
    EmitterList emitters;  // the game's list, where the crushers' flames and bursts go
    RandomGenerator random;
    Crushers crushers;
    Crusher& crusher1 = crushers.one;
    Crusher& crusher2 = crushers.two;
};

TEST_F(CrusherSound, TheMachineLoopSoundsWithTheActivity) {
    mrSound& loop = Music().crusherLoop;
    crusher1.machine = true;
    const auto& source = *backend_.FindSource(loop.source);
    // Ten steps leave 0.8 to the tenth power, about 0.107, of the gap, so activity reaches about
    // 0.71 and the gain about 0.36. The lower bound of 0.3 keeps the gain check from passing with
    // both sides near zero.
    crusher1.alarm = 0.8f;
    for (int i = 0; i < 10; ++i) UpdateCrusher(crusher1, emitters, 0.02f);
    EXPECT_EQ(source.state, SourceState::Playing);
    EXPECT_NEAR(source.gain, 0.5f * crusher1.activity, 1e-5f);
    EXPECT_GT(source.gain, 0.3f);
    // Each 0.05 s step now keeps nine tenths of the activity, so the loop below ends after some 26
    // steps.
    crusher1.alarm = 0;
    while (crusher1.activity >= 0.05f) UpdateCrusher(crusher1, emitters, 0.05f);
    EXPECT_EQ(source.state, SourceState::Stopped) << "silent once the alarm has passed";
    // One step of 0.05 s already takes this activity to 0.5, loud enough to be heard, so the
    // silence comes from the machine flag being unset.
    crusher2.alarm = 1;
    UpdateCrusher(crusher2, emitters, 0.05f);  // the second crusher has no machine of its own
    EXPECT_EQ(source.state, SourceState::Stopped);
}

// The music is the process's: another game of the process may close and make it again while this
// game's crusher runs. The crusher then sounds the new loop, and nothing once the music is gone.
TEST_F(CrusherSound, TheMachineFollowsTheMusicWhenItIsMadeAgain) {
    crusher1.machine = true;
    crusher1.alarm = 1;
    // Activity is 0.5 after this step, so the crusher is already using the old loop when the music
    // closes.
    UpdateCrusher(crusher1, emitters, 0.05f);
    CloseMusic();
    UpdateCrusher(crusher1, emitters, 0.05f);  // no music: no sound, nothing touched
    ASSERT_TRUE(CreateMusic(100));
    for (int i = 0; i < 5; ++i) UpdateCrusher(crusher1, emitters, 0.05f);
    // The source is looked up again through the new music, because the one used before CloseMusic
    // belonged to the old loop.
    const auto* source = backend_.FindSource(Music().crusherLoop.source);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->state, SourceState::Playing);
}

}  // namespace
}  // namespace bw
