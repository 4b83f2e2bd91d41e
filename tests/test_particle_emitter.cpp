/*
 * Takes particle emitters through creation, updates, switching off, drawing and removal, reading
 * their particles and buffers directly after each step. Emitters live in a list and are addressed
 * by id; an update may free one, so tests look it up again wherever that can happen. Creation
 * itself runs an update of zero length, which is why a new emitter usually shows one particle
 * already. NullDevice counts the two buffers each emitter owns, while RecordingDevice can refuse
 * locks and records draw calls. The picture tests at the end run a Game's emitters on an OpenGL
 * device and measure which pixels are lit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "features/particle_emitter.h"
#include "platform/null_device.h"
#include "platform/rand.h"
#include "recording_device.h"

namespace bw {
namespace {

constexpr float kFrame = 1.0f / 60;

class EmitterTest : public ::testing::Test {
protected:
    // A plain emitter at (10, 20, 30) rising at 10 units per second.
    int Make(std::uint32_t count, bool timed, float particleLife, float emitterLife, float spread = 0.3f,
             bool additive = false) {
        // Returns the new id, or -1 when creation is refused. A negative emitterLife gives a timed
        // emitter that shows no particle at all.
        return CreateEmitter(list, count, 0, 10, 0, 0, 0.1f, 0, spread, particleLife, emitterLife, 2, timed,
                             nullptr, device, additive, 0, MatrixTranslation(10, 20, 30), random);
    }
    // The pointer is good only until the emitter is removed; after that the same id gives null.
    Emitter* Find(int id) { return FindEmitter(list, id); }
    // Runs whole steps only, so the time covered can pass the requested seconds by up to about one
    // step.
    void Run(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds; t += dt) UpdateEmitters(list, dt, random);
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const Emitter* e : list) ids.push_back(e->id);
        return ids;
    }
    // Particle i owns the four vertices from 4 * i on, whether or not it is visible.
    static ParticleVertex* Vertices(Emitter& e) { return static_cast<ParticleVertex*>(e.vertexBuffer->Lock()); }

    // Declared before the list and so destroyed after it: emitters left in the list still hold
    // buffers made by this device.
    NullDevice device;
    EmitterList list;
    RandomGenerator random{1};
};

TEST_F(EmitterTest, CreationBuildsBuffersAndIssuesIdsInOrder) {
    EXPECT_EQ(Make(8, false, 1, 1), 0);
    EXPECT_EQ(Make(3, true, 1, 1), 1);
    EXPECT_EQ(Make(5, true, 1, 1), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
    // Three emitters with a vertex buffer and an index buffer each.
    EXPECT_EQ(device.liveResources(), 6);

    Emitter& e = *Find(0);
    // Each particle takes 4 corners of 24 bytes, and further down 6 indices of 2 bytes: 768 and 96
    // bytes for 8 particles.
    EXPECT_EQ(e.vertexBuffer->size(), 8u * 4 * 24);
    EXPECT_EQ(e.vertexBuffer->fvf(), Fvf::ColoredTextured);
    EXPECT_EQ(e.vertexBuffer->pool(), Pool::Managed);
    EXPECT_EQ(e.indexBuffer->size(), 8u * 6 * 2);
    // The emitter keeps the full width of the spread, twice the 0.3 passed in.
    EXPECT_FLOAT_EQ(e.spreadRange, 0.6f);
    ParticleVertex* v = Vertices(e);
    // The corners run (1, 0), (1, 1), (0, 1), (0, 0). All 32 vertices are checked although one
    // particle is visible, so the coordinates must be filled in for particles that have not
    // spawned yet.
    const float u[4] = {1, 1, 0, 0}, w[4] = {0, 1, 1, 0};
    for (int i = 0; i < 8 * 4; ++i) {
        EXPECT_EQ(v[i].u, u[i % 4]);
        EXPECT_EQ(v[i].v, w[i % 4]);
    }
    // The creation update runs with dt = 0: a budget of one particle.
    EXPECT_EQ(e.visibleCount, 1u);
    EXPECT_EQ(e.particles[0].spawned, 1);
    EXPECT_EQ(e.particles[0].position, (Vec3{10, 20, 30}));
}

// The budget grows with the step, and the four cases fit 1 + 200 * dt rounded down: 1/60 s gives
// 4, 0.05 s gives 11. A dt of zero still allows one spawn, which other tests use to control
// exactly which particle appears.
TEST_F(EmitterTest, RespawnsAreCappedPerUpdate) {
    struct Case {
        float dt;
        std::uint32_t budget;
    };
    for (Case c : {Case{kFrame, 4}, Case{0.05f, 11}, Case{0, 1}, Case{0.1f, 21}}) {
        SCOPED_TRACE(c.dt);
        DestroyEmitters(list);
        // Lives long enough that no spawned particle needs a second spawn meanwhile.
        int timed = Make(60, true, 10000, 100);
        int untimed = Make(60, false, 10000, 100);
        for (std::uint32_t k = 1; k <= 4; ++k) {
            UpdateEmitters(list, c.dt, random);
            // The leading 1 is the particle spawned at creation. With dt = 0.1 the counts are 22,
            // 43, 60 and 60, held at the emitter's size from the third update on.
            EXPECT_EQ(Find(timed)->visibleCount, std::min(60u, 1 + k * c.budget));
            EXPECT_EQ(Find(untimed)->visibleCount, std::min(60u, 1 + k * c.budget));
        }
        DestroyEmitters(list);
    }
}

TEST_F(EmitterTest, ParticlesFadeDuringTheirLastThreeTenths) {
    int id = Make(1, false, 100, 1);
    Emitter& e = *Find(id);
    struct Case {
        float life;
        std::uint32_t alpha;
    };
    for (Case c : {Case{5, 255}, Case{0.3f, 255}, Case{0.15f, 127}, Case{0.03f, 25}}) {
        // The update below has dt = 0, so the life set here is the one the alpha is computed from.
        // Alpha is life / 0.3 of 255, cut to a whole number and held at 255: 0.15 gives 127 and
        // 0.03 gives 25.
        e.particles[0].life = c.life;
        UpdateEmitters(list, 0, random);
        ParticleVertex* v = Vertices(e);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(v[k].color >> 24, c.alpha) << c.life;
            EXPECT_EQ(v[k].color & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
}

TEST_F(EmitterTest, AParticleWaitingForItsRespawnFadesBackIn) {
    // Both lives are over, but a dt = 0 update has a budget of one: the second particle keeps
    // running past its end and shows with the alpha of its overrun.
    int id = Make(2, false, 100, 1);
    Emitter& e = *Find(id);
    // Creation spawned the first particle; this update spends its single spawn on the second, so
    // both have been alive before their lives are overwritten.
    UpdateEmitters(list, 0, random);
    e.particles[0].life = -0.15f;
    e.particles[1].life = -0.15f;
    UpdateEmitters(list, 0, random);
    // The one respawn goes to the lower index, which leaves particle 1 waiting with its life
    // unchanged.
    EXPECT_GT(e.particles[0].life, 0);
    EXPECT_EQ(e.particles[1].life, -0.15f);
    EXPECT_EQ(e.visibleCount, 2u);
    const ParticleVertex* v = Vertices(e);
    ASSERT_NE(v, nullptr);
    // Vertex 4 is the first corner of particle 1. An overrun of 0.15 gives the same alpha as 0.15
    // of life left.
    EXPECT_EQ(v[4].color >> 24, 127u);
}

TEST_F(EmitterTest, FinishedEmittersAreRemovedAndFreed) {
    int before = Make(4, false, 1, 1);
    int never = Make(10, true, 1, -0.9f);  // no emitter life: never shows a particle
    int burst = Make(10, true, 0.3f, 0.1f);
    int after = Make(4, false, 1, 1);
    EXPECT_EQ(Find(never)->visibleCount, 0u);
    // Removal takes two updates here: after the first the empty emitter can still be found, after
    // the second it is gone.
    UpdateEmitters(list, kFrame, random);
    EXPECT_EQ(Find(never)->visibleCount, 0u);
    UpdateEmitters(list, kFrame, random);
    EXPECT_EQ(Find(never), nullptr);
    // Three emitters remain, with two buffers each.
    EXPECT_EQ(device.liveResources(), 6);

    // About 0.08 s have passed after this, still inside the burst's emitter life of 0.1 s, so it
    // must exist and show particles.
    Run(0.05f);
    ASSERT_NE(Find(burst), nullptr);
    EXPECT_GT(Find(burst)->visibleCount, 0u);
    Run(0.4f);  // emitter life + particle life + two updates
    EXPECT_EQ(Find(burst), nullptr);
    // The two emitters that went lay between these two in the list, so this also shows that the
    // links around a removed entry are mended.
    EXPECT_EQ(Ids(), (std::vector<int>{before, after}));
    EXPECT_EQ(device.liveResources(), 4);
}

TEST_F(EmitterTest, InactiveEmittersHideTheirParticlesAndComeBack) {
    int id = Make(30, false, 0.5f, 1);
    // One second is twice the particle life, and 4 spawns per frame are enough to fill all 30
    // places.
    Run(1);
    Emitter& e = *Find(id);
    EXPECT_GT(e.visibleCount, 20u);

    SetEmitterActive(list, id, false);
    std::uint32_t last = e.visibleCount;
    // Runs for one particle life plus two frames, so that even a particle spawned in the last
    // update before the switch has run out.
    for (float t = 0; t < 0.5f + 2 * kFrame; t += kFrame) {
        UpdateEmitters(list, kFrame, random);
        EXPECT_LE(e.visibleCount, last);  // hidden one by one, none respawned
        last = e.visibleCount;
    }
    EXPECT_EQ(e.visibleCount, 0u);
    Run(10);  // an untimed emitter keeps its place while switched off
    // Compares addresses as well: the emitter was kept, not made anew, so the reference e is still
    // good.
    ASSERT_EQ(Find(id), &e);

    SetEmitterActive(list, id, true);
    UpdateEmitters(list, kFrame, random);
    // All particles ran out long ago, so the first update after switching on shows exactly one
    // frame's budget.
    EXPECT_EQ(e.visibleCount, 4u);
}

// Unlike switching off, which keeps an untimed emitter in the list for later use, stopping ends it
// for good once its last particle has run out.
TEST_F(EmitterTest, StoppedEmittersSpawnNoMoreAndAreRemovedOnceEmpty) {
    int id = Make(30, false, 0.5f, 1);
    Run(1);
    StopEmitter(list, id);
    std::uint32_t last = Find(id)->visibleCount;
    for (float t = 0; t < 0.5f; t += kFrame) {
        UpdateEmitters(list, kFrame, random);
        // The emitter may be removed during this loop, and the lines below would then follow a
        // null pointer.
        if (!Find(id)) break;
        EXPECT_LE(Find(id)->visibleCount, last);
        last = Find(id)->visibleCount;
    }
    // Leaves time for a particle at the very end of its life and for the update that takes the
    // empty emitter out.
    Run(3 * kFrame);
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(device.liveResources(), 0);
}

TEST_F(EmitterTest, OperationsByIdOnMissingIdsChangeNothing) {
    // With a negative emitter life it is gone after the three updates below, which leaves an id
    // that was once valid.
    int gone = Make(4, true, 1, -1);
    int kept = Make(4, false, 1, 1);
    Run(3 * kFrame);
    ASSERT_EQ(Find(gone), nullptr);

    Emitter& e = *Find(kept);
    const Mat4 far = MatrixTranslation(999, 999, 999);
    // Covers an id already removed, the -1 that a refused creation returns, and a number not
    // issued here.
    for (int id : {gone, -1, 12345}) {
        SetEmitterMatrix(list, id, far);
        SetEmitterActive(list, id, false);
        StopEmitter(list, id);
    }
    EXPECT_EQ(e.matrix, MatrixTranslation(10, 20, 30));
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.timed, 0);
    EXPECT_EQ(e.stopped, 0);
    EXPECT_EQ(Ids(), (std::vector<int>{kept}));

    // The same calls on a live id do reach it: new particles start at the new spawn point.
    SetEmitterMatrix(list, kept, far);
    // All four are finished, but an update with dt = 0 respawns only one, so particle 0 is the
    // only one sure to start from the new matrix.
    for (int i = 0; i < 4; ++i) e.particles[i].life = -1;
    UpdateEmitters(list, 0, random);
    EXPECT_EQ(e.particles[0].position, (Vec3{999, 999, 999}));
}

// The matrix lies far outside the rectangle and 300 units up, so a particle that used it would
// fail the height check and the limits on x and z.
TEST_F(EmitterTest, NegativeSpreadSpawnsAnywhereOnTheGroundRectangle) {
    // No velocity or lift: a particle stays where it spawned except for the per-update wobble.
    int id = CreateEmitter(list, 200, 0, 0, 0, 0, 0, 0, -0.1f, 100, 100, 2, 0, nullptr, device, 0, 0,
                           MatrixTranslation(5000, 300, 5000), random);
    Emitter& e = *Find(id);
    EXPECT_EQ(e.particles[0].position.y, 0);
    for (int k = 0; k < 20; ++k) UpdateEmitters(list, 0.001f, random);  // budget 1 per update, drift tiny
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (std::uint32_t i = 0; i < e.count; ++i) {
        const Particle& p = e.particles[i];
        // Creation and 20 updates spawn one particle each, so most of the 200 have not been placed
        // and would distort the limits.
        if (!p.spawned) continue;
        EXPECT_EQ(p.position.y, 0);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minZ = std::min(minZ, p.position.z);
        maxZ = std::max(maxZ, p.position.z);
    }
    // The rectangle is about 1000 by 600 around the origin; the extra half unit leaves room for
    // the wobble.
    EXPECT_GE(minX, -500.5f);
    EXPECT_LE(maxX, 499.5f);
    EXPECT_GE(minZ, -300.5f);
    EXPECT_LE(maxZ, 299.5f);
    // The generator starts from a fixed seed, so the spread reached by these 21 particles is the
    // same in each run.
    EXPECT_GT(maxX - minX, 300);  // spread over the rectangle, not at the matrix
    EXPECT_GT(maxZ - minZ, 150);
}

TEST_F(EmitterTest, QuadsFaceTheCameraOfTheirUpdate) {
    int id = Make(20, false, 100, 1);
    Emitter& e = *Find(id);
    // Corners in camera space, in units of the particle's size. The z of 1 sets the whole quad one
    // size further from the eye than the particle's own position.
    const Vec3 corners[4] = {{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}};
    for (const Vec3& eye : {Vec3{100, 200, -300}, Vec3{-400, 50, 80}}) {
        const Mat4 view = MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0});
        // The update takes the camera from the device's view transform, so this has to be set
        // before it. The second eye shows that the quads are turned again and not kept from
        // creation.
        device.SetTransform(TransformState::View, view);
        UpdateEmitters(list, kFrame, random);
        ParticleVertex* v = Vertices(e);
        for (std::uint32_t i = 0; i < e.count; ++i) {
            const Particle& p = e.particles[i];
            if (p.dead) continue;
            Vec3 centre = TransformCoord(p.position, view);
            for (int k = 0; k < 4; ++k) {
                // Both points are brought into camera space before subtracting, so the same four
                // offsets are expected from either eye.
                Vec3 offset = TransformCoord({v[4 * i + k].x, v[4 * i + k].y, v[4 * i + k].z}, view) - centre;
                EXPECT_NEAR(offset.x, corners[k].x * p.size, 1e-3f);
                EXPECT_NEAR(offset.y, corners[k].y * p.size, 1e-3f);
                EXPECT_NEAR(offset.z, corners[k].z * p.size, 1e-3f);
            }
        }
    }
}

TEST_F(EmitterTest, IndicesListTheVisibleParticlesInOrder) {
    int id = Make(12, false, 0.3f, 1);
    Run(0.5f);
    SetEmitterActive(list, id, false);
    // A step of a third of the particle life lets the older particles run out while the younger
    // ones stay; the two asserts below make sure that the mix is there.
    UpdateEmitters(list, 0.1f, random);  // some hidden, some still alive
    Emitter& e = *Find(id);
    ASSERT_GT(e.visibleCount, 0u);
    ASSERT_LT(e.visibleCount, 12u);
    std::vector<std::uint16_t> expected;
    for (std::uint16_t k = 0; k < 12; ++k) {
        if (e.particles[k].dead || e.particles[k].hidden) continue;
        // Each quad is two triangles, 0 2 1 and 0 3 2. Particle 5 gives 20 22 21 20 23 22.
        // Particles that are not shown leave gaps in the vertices but none in the indices.
        for (int d : {0, 2, 1, 0, 3, 2}) expected.push_back(static_cast<std::uint16_t>(4 * k + d));
    }
    const std::uint16_t* indices = e.indexBuffer->Lock();
    // Only the first six indices per visible particle are compared; what lies behind them is not
    // drawn.
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 6 * e.visibleCount), expected);
}

TEST_F(EmitterTest, RefusedCreationReturnsMinusOneAndLeavesNothing) {
    struct Case {
        const char* what;
        bool failVertex, failIndex;
        std::uint32_t count;
    };
    for (Case c : {Case{"vertex buffer refused", true, false, 10}, Case{"index buffer refused", false, true, 10},
                   Case{"no particles", false, false, 0},
                   Case{"too many for 16-bit indices", false, false, kMaxParticlesPerEmitter + 1}}) {
        SCOPED_TRACE(c.what);
        device.faults().failVertexBuffers = c.failVertex;
        device.faults().failIndexBuffers = c.failIndex;
        // When only the index buffer is refused, the zero count below also shows that no vertex
        // buffer is left behind.
        EXPECT_EQ(Make(c.count, true, 1, 1), -1);
        EXPECT_EQ(list.First(), nullptr);
        EXPECT_EQ(device.liveResources(), 0);
    }
    device.faults() = {};
    // A refusal spends no id; the largest emitter still addresses its last quad.
    int id = Make(kMaxParticlesPerEmitter, false, 100, 1);
    EXPECT_EQ(id, 0);
    Emitter& e = *Find(id);
    // Marks all but the first and last particles as spawned, which leaves the last as the next one
    // to spawn.
    for (std::uint32_t i = 1; i + 1 < kMaxParticlesPerEmitter; ++i) e.particles[i].spawned = 1;  // finished
    UpdateEmitters(list, 0, random);  // the one spawn of this update goes to the last particle
    ASSERT_EQ(e.visibleCount, 2u);
    const std::uint16_t* indices = e.indexBuffer->Lock();
    // Two particles are visible, so this is index 12 - 5 = 7, the second index of the second quad.
    // That one names corner 2 in the 0 2 1 0 3 2 order, and a base that did not fit in 16 bits
    // would come out wrong.
    EXPECT_EQ(indices[6 * e.visibleCount - 5], 4 * (kMaxParticlesPerEmitter - 1) + 2);
}

TEST(EmitterLocks, ARefusedLockFailsCreationOrEndsTheEmitter) {
    RecordingDevice device;
    EmitterList list;
    RandomGenerator random;
    auto make = [&] {
        return CreateEmitter(list, 10, 0, 10, 0, 0, 0, 0, 0.3f, 5, 5, 2, 0, nullptr, device, 0, 0, Mat4::Identity(), random);
    };
    device.refuseLocks = true;
    EXPECT_EQ(make(), -1);
    EXPECT_EQ(list.First(), nullptr);
    device.refuseLocks = false;
    int a = make(), b = make();
    ASSERT_EQ(a, 0);  // the refused creation spent no id
    UpdateEmitters(list, kFrame, random);
    device.refuseLocks = true;
    // A refused lock ends the emitters within this very update, while one that has merely run out
    // stays until a later update.
    UpdateEmitters(list, kFrame, random);
    EXPECT_EQ(list.First(), nullptr);  // both freed, nothing left to draw from
    EXPECT_EQ(FindEmitter(list, b), nullptr);
}

TEST(EmitterDrawing, BlendedEmittersFirstThenAdditiveOnesAndStatesRestored) {
    RecordingDevice device;
    EmitterList list;
    RandomGenerator random;
    auto make = [&](bool additive, float emitterLife) {
        return CreateEmitter(list, 10, 0, 10, 0, 0, 0, 0, 0.3f, 5, emitterLife, 2, 1, nullptr, device, additive, 0,
                             Mat4::Identity(), random);
    };
    // The additive emitter is created between the blended ones, so the draw order can differ from
    // the creation order. The one with a negative life has nothing to show and must cause no draw
    // call.
    int a = make(false, 5), b = make(true, 5), none = make(false, -1), c = make(false, 5);
    UpdateEmitters(list, kFrame, random);
    ASSERT_NE(FindEmitter(list, none), nullptr);  // finished, removed by the next update
    ASSERT_EQ(FindEmitter(list, none)->visibleCount, 0u);

    DrawEmitters(list, device);
    const std::uint32_t srcAlpha = static_cast<std::uint32_t>(BlendFactor::SrcAlpha);
    const std::uint32_t inv = static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha);
    const std::uint32_t one = static_cast<std::uint32_t>(BlendFactor::One);
    ASSERT_EQ(device.draws.size(), 3u);
    // Blended emitters come first in list order, then the additive one.
    int order[3] = {a, c, b};
    for (int i = 0; i < 3; ++i) {
        const Emitter& e = *FindEmitter(list, order[i]);
        const auto& d = device.draws[static_cast<std::size_t>(i)];
        EXPECT_EQ(d.stream, e.vertexBuffer.get());
        EXPECT_EQ(d.srcBlend, srcAlpha);
        EXPECT_EQ(d.destBlend, e.additive ? one : inv);
        // Two triangles for each visible particle.
        EXPECT_EQ(d.primitives, 2 * e.visibleCount);
        EXPECT_EQ(d.numVertices, 4 * e.count);  // visible quads may lie anywhere in the buffer
    }
    // Drawing must leave these states as the rest of the scene expects them: lighting and depth
    // writes on, blending off, colour taken from the material.
    EXPECT_EQ(device.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device.GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::DiffuseMaterialSource),
              static_cast<std::uint32_t>(MaterialSource::Material));
    EXPECT_EQ(device.boundStream(), nullptr);  // nothing left bound that an update may free
    DestroyEmitters(list);
}

TEST_F(EmitterTest, EveryPresetIsBuiltFromItsParameters) {
    for (int i = 0; i < static_cast<int>(EmitterPreset::Count); ++i) {
        auto preset = static_cast<EmitterPreset>(i);
        for (int variant = 0; variant < PresetVariants(preset); ++variant) {
            SCOPED_TRACE(testing::Message() << "preset " << i << " variant " << variant);
            EmitterPresetParams p = PresetParams(preset, variant);
            // The emitters pile up in the list until it is cleared after the loops, so each is
            // looked up by the id just returned.
            int id = CreatePresetEmitter(list, preset, MatrixTranslation(1, 2, 3), device, random, variant);
            ASSERT_GE(id, 0);
            const Emitter& e = *Find(id);
            EXPECT_EQ(e.count, p.count);
            EXPECT_EQ(e.additive, p.additive);
            EXPECT_EQ(e.timed, p.timed);
            EXPECT_EQ(e.active, p.startsInactive ? 0 : 1);
            EXPECT_EQ(e.baseVelocity, p.baseVelocity);
            EXPECT_FLOAT_EQ(e.spreadRange, 2 * p.spread);
            EXPECT_EQ(e.matrix, MatrixTranslation(1, 2, 3));
        }
    }
    // The two variants blow in opposite directions along x.
    EXPECT_EQ(PresetParams(EmitterPreset::ShooterJet, 0).baseVelocity.x, 60);
    EXPECT_EQ(PresetParams(EmitterPreset::ShooterJet, 1).baseVelocity.x, -60);
    EXPECT_EQ(PresetParams(EmitterPreset::WinFountain, 4).texture, "ParticlePink.dds");
    DestroyEmitters(list);
    EXPECT_EQ(CreateWinFountain(list, Mat4::Identity(), device, random), 5);
}

TEST_F(EmitterTest, EveryBurstShowsParticlesAndRunsOut) {
    for (int i = 0; i < static_cast<int>(EmitterPreset::Count); ++i) {
        auto preset = static_cast<EmitterPreset>(i);
        EmitterPresetParams p = PresetParams(preset);
        // Untimed presets go on until they are stopped, so running out cannot be asked of them.
        if (!p.timed) continue;
        SCOPED_TRACE(testing::Message() << "preset " << i);
        int id = CreatePresetEmitter(list, preset, Mat4::Identity(), device, random);
        std::uint32_t most = 0;
        float t = 0;
        // The 20 s limit keeps the loop finite if an emitter is not removed; the null check below
        // then fails.
        for (; Find(id) && t < 20; t += kFrame) {
            // Read before the update, because the update may remove the emitter.
            most = std::max(most, Find(id)->visibleCount);
            UpdateEmitters(list, kFrame, random);
        }
        EXPECT_GT(most, 1u);
        EXPECT_EQ(Find(id), nullptr);
        // The last particle can spawn at the end of the emitter life and then lives its own life
        // in full. The extra 0.1 s, six frames, covers the removal and rounding.
        EXPECT_LE(t, p.emitterLife + p.particleLife + 0.1f);
    }
}

// This preset starts inactive, so a full second of updates must show nothing; one update after the
// switch is enough.
TEST_F(EmitterTest, WindowBubblesStayHiddenUntilSwitchedOn) {
    int id = CreatePresetEmitter(list, EmitterPreset::WindowBubbles, Mat4::Identity(), device, random);
    Run(1);
    EXPECT_EQ(Find(id)->visibleCount, 0u);
    SetEmitterActive(list, id, true);
    UpdateEmitters(list, kFrame, random);
    EXPECT_GT(Find(id)->visibleCount, 0u);
}

// Records what ExplodeBall asks of its hooks, so that the calls can be checked in order.
struct BurstLog {
    struct Entry {
        Vec3 position;
        int colour;
        std::int32_t size;
    };
    std::vector<Entry> bursts;
    std::vector<int> paletteAsks;
};
// Palette ignores its pointer argument and reaches the log through this variable, so it must be
// set before a burst that asks for a palette.
BurstLog* burstLog = nullptr;

void AddBurst(void* field, const Vec3& position, int colour, std::int32_t size) {
    // The cast relies on the hooks being built with the address of a BurstLog as their second
    // member.
    static_cast<BurstLog*>(field)->bursts.push_back({position, colour, size});
}
const char* Palette(void*, int colour) {
    burstLog->paletteAsks.push_back(colour);
    return "particleRed.dds";
}

TEST_F(EmitterTest, ExplodeBallAddsTheAnimationAFlashAndASpray) {
    BurstLog log;
    burstLog = &log;
    BurstHooks hooks{AddBurst, &log, Palette};
    const Vec3 at{12, 40, 150};
    ExplodeBall(hooks, at, 3, BurstStyle::Normal, list, device, random);
    ExplodeBall(hooks, at, 666, BurstStyle::Whirlpool, list, device, random);
    ExplodeBall(hooks, at, 13, BurstStyle::Normal, list, device, random);
    ExplodeBall(hooks, at, 7, BurstStyle::Normal, list, device, random);

    ASSERT_EQ(log.bursts.size(), 4u);
    EXPECT_EQ(log.bursts[0].size, kBurstSizeNormal);
    EXPECT_EQ(log.bursts[1].size, kBurstSizeWhirlpool);
    EXPECT_EQ(log.bursts[1].colour, 666);
    EXPECT_EQ(log.bursts[0].position, at);
    EXPECT_EQ(log.paletteAsks, std::vector<int>{3});  // only ordinary colours 0..5 have a palette texture

    // Four bursts add two emitters each, the flash before the spray, so ids 0 and 1 belong to the
    // first burst.
    ASSERT_EQ(Ids().size(), 8u);
    const Emitter& flash = *Find(0);
    const Emitter& spray = *Find(1);
    EXPECT_EQ(flash.count, PresetParams(EmitterPreset::BurstFlash).count);
    EXPECT_EQ(flash.additive, 1);
    EXPECT_EQ(spray.count, PresetParams(EmitterPreset::BurstSpray).count);
    EXPECT_EQ(spray.additive, 0);
    // Row 3 of the matrix holds the translation.
    EXPECT_EQ(flash.matrix.Row(3), at);
    EXPECT_EQ(spray.matrix.Row(3), at);

    // Without hooks the particles still play.
    ExplodeBall(BurstHooks{}, at, 2, BurstStyle::Normal, list, device, random);
    EXPECT_EQ(Ids().size(), 10u);
    // The log is local to this test, so the pointer must not outlast it.
    burstLog = nullptr;
}

TEST_F(EmitterTest, SeededRunsRepeat) {
    auto run = [&] {
        random.Seed(7);
        int id = Make(40, false, 1, 1, 0.8f);
        Run(0.5f);
        std::vector<float> xs;
        for (std::uint32_t i = 0; i < 40; ++i) xs.push_back(Find(id)->particles[i].position.x);
        // An emitter left over from the first run would draw random numbers during the second and
        // shift its sequence.
        DestroyEmitters(list);
        return xs;
    };
    // Exact equality is intended: the same seed and the same steps must repeat every x to the last
    // bit.
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace bw

// The effects as the game makes them, on the OpenGL device with the generated textures and the
// play camera: the bubbles of the level scenes, and the flare of a caught bonus token.
#include "drawing_picture_support.h"
#include "app/game.h"
#include "features/emitter.h"

namespace bw {
namespace {

class EffectPictures : public DrawingPictureTest {
protected:
    void SetUp() override {
        DrawingPictureTest::SetUp();
        // Without an OpenGL device the game's emitter state keeps the device it had.
        if (gl_) game->emitterState.device = gl_;
    }
    void TearDown() override {
        // Comes before the base TearDown, so that the emitters' buffers are released ahead of the
        // clean-up there.
        DestroyEmitters(game->emitterState.gameList);  // made on this test's device
        DrawingPictureTest::TearDown();
    }
    // Updates the game's emitters for seconds of 1/60 s frames, then draws them alone.
    Coverage RunAndDraw(float seconds, const std::function<void(float)>& eachFrame = nullptr) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) {
            // The callback runs before the emitters are updated, so what it creates in a frame is
            // already part of that frame's update.
            if (eachFrame) eachFrame(1 / 60.0f);
            UpdateEmitters(game->emitterState.gameList, 1 / 60.0f, game->random);
        }
        // Clearing just before the draw leaves only the emitters of the final frame in the
        // picture.
        Clear();
        DrawEmitters(game->emitterState.gameList, *gl_);
        return Covered();
    }

    std::unique_ptr<Game> game = std::make_unique<Game>();
    // Refers into the object above and must stay declared after it, since members are initialised
    // in that order.
    SceneState& scene = game->effects.scene();
};

TEST_F(EffectPictures, BubblesRiseAllOverTheScene) {
    // The start-up's call: one emitter over the whole ground.
    ASSERT_GE(CreatePresetEmitter(game->emitterState, game->random, EmitterPreset::SceneBubbles, {}), 0);
    const Coverage early = RunAndDraw(1);
    EXPECT_GT(early.count, 15) << "bubbles show";
    int left = 0, right = 0;
    const auto pixels = gl_->ReadPixels();
    // Pixels are stored row by row, so i % kSize is the column, and each lit pixel counts for the
    // left or right half.
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
        if ((pixels[static_cast<std::size_t>(i)] & 0xFFFFFF) != (kBackground & 0xFFFFFF)) (i % kSize < kSize / 2 ? left : right)++;
    EXPECT_GT(left, 3);
    EXPECT_GT(right, 3);
    const Coverage later = RunAndDraw(3);
    EXPECT_GT(later.count, 15) << "they keep coming";
    // Picture rows count downwards, so a rise makes the mean y smaller, here by more than 3
    // pixels.
    EXPECT_LT(later.y, early.y - 3) << "and rise";
}

TEST_F(EffectPictures, ACaughtTokenFlaresWhereItIsCaught) {
    BonusTokenList& tokens = game->bonusTokens;
    Ball ball;
    ball.worldPos = {60, 40, 100};
    CreateBonus(scene, static_cast<int>(BonusKind::Stop), ball);
    ReleaseBonuses(tokens, ball);
    // Its own trail is stopped, so that nothing but the flare can light the picture.
    StopEmitter(game->emitterState, tokens.First()->trailEmitter);
    // The ball was at x = 60, so the token comes down there, 190 units from the shooter.
    game->shooter.x = 250;  // out of reach until the token is nearly down
    Vec3 caughtAt{};
    const Coverage before = RunAndDraw(1.9f, [&](float dt) {
        // Noted before UpdateBonuses, which takes a caught token out of the list; what remains is
        // its position just before the catch.
        if (tokens.First()) caughtAt = tokens.First()->position;
        UpdateBonuses(scene, dt);
    });
    EXPECT_EQ(before.count, 0) << "nothing is lit before the catch";
    game->shooter.x = 60;
    // Nine or so frames: long enough for the catch, short enough for the flare still to be glowing
    // when the picture is drawn.
    const Coverage after = RunAndDraw(0.15f, [&](float dt) {
        if (tokens.First()) caughtAt = tokens.First()->position;
        UpdateBonuses(scene, dt);
    });
    ASSERT_EQ(tokens.Count(), 0) << "caught";
    EXPECT_GT(after.count, 20);
    // Projects the world position to a pixel. The tolerances below allow for a position that is
    // one update old and a flare that is more than a single point.
    const Vec2 want = ScreenOf(caughtAt);
    EXPECT_NEAR(after.x, want.x, 10);
    EXPECT_NEAR(after.y, want.y, 12);
}

}  // namespace
}  // namespace bw
