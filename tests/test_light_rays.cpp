/*
 * Checks sets of swaying light rays on a null device, from their random start values to the
 * triangle strip they are drawn as. Creation makes the rays and a vertex buffer, an update
 * advances the phases and rewrites the vertices, and a draw sends them in one call. Rays and
 * buffer live apart, so the buffer can be released and made again while the motion goes on. The
 * device's counters and fault switch show what was drawn and what is still held.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "platform/null_device.h"
#include "platform/rand.h"

namespace bw {
namespace {

// Members are destroyed in reverse order, so the set goes before the device its buffer came from.
class LightRaysTest : public ::testing::Test {
protected:

    static const ParticleVertex* Vertices(const LightRays& set) {
        return static_cast<const ParticleVertex*>(set.vertexBuffer->Lock());
    }

    NullDevice device;
    LightRays set;
    // The fixed seed repeats the same speeds, phases and jitter on each run.
    RandomGenerator random{1};
};

TEST_F(LightRaysTest, RaysStartEvenlySpacedAndPointAwayFromTheSource) {
    ASSERT_TRUE(CreateLightRays(set, kSceneLightRays, device, random));
    ASSERT_EQ(set.rayCount, 20);
    ASSERT_EQ(set.rays.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const LightRay& ray = set.rays[static_cast<std::size_t>(i)];
        // A span of 600 cut into 20 steps of 30: ray 0 starts at -300, ray 19 at 270.
        EXPECT_NEAR(ray.start.x, -300 + 30 * i, 1e-3f);  // up to, not including, 300
        EXPECT_EQ(ray.start.y, 300);
        EXPECT_EQ(ray.start.z, 300);
        EXPECT_NEAR(Length(ray.direction), 1, 1e-5f);
        // Only z is jittered: the x : y slope is the line from the source.
        Vec3 away = ray.start - kSceneLightRays.source;
        EXPECT_NEAR(ray.direction.x / ray.direction.y, away.x / away.y, 1e-4f);
        // Dividing by y undoes the normalising, so a z jitter of at most 15 units shows as at most
        // 15 / |away.y| in the slope.
        EXPECT_LE(std::fabs(ray.direction.z / ray.direction.y - away.z / away.y), 15 / std::fabs(away.y) + 1e-4f);
        EXPECT_GE(ray.speed, 1.2f);
        EXPECT_LT(ray.speed, 4.2f);
        EXPECT_GE(ray.phase, 0);
        EXPECT_LT(ray.phase, 2 * kPi);
        EXPECT_EQ(ray.length, 270);
        EXPECT_EQ(ray.width, 30);
    }
    EXPECT_EQ(set.vertexCount, 120u);
    EXPECT_EQ(set.vertexBuffer->size(), 120u * 24);
    EXPECT_EQ(set.vertexBuffer->fvf(), Fvf::ColoredTextured);
    EXPECT_EQ(set.vertexBuffer->pool(), Pool::Default);
}

TEST_F(LightRaysTest, UpdateSwaysTheFarEndAndBuildsOneStrip) {
    ASSERT_TRUE(CreateLightRays(set, kMapLightRays, device, random));
    std::vector<float> phases;
    for (const LightRay& r : set.rays) phases.push_back(r.phase);
    UpdateLightRays(set, 0.5f);
    const ParticleVertex* v = Vertices(set);
    for (std::size_t i = 0; i < set.rays.size(); ++i) {
        const LightRay& r = set.rays[i];
        ASSERT_NEAR(r.phase, phases[i] + 0.5f * r.speed, 1e-5f);
        // The far end moves on an ellipse around its rest point, 30 units in x and 20 in z: at
        // phase 0 it is off by (0, 0, 20).
        Vec3 end = r.start + r.direction * r.length + Vec3{30 * std::sin(r.phase), 0, 20 * std::cos(r.phase)};
        // The half width swings between 0.7 and 1.7 times the ray's width; the index in the sine
        // shifts neighbours against each other.
        float h = r.width * (1.2f + 0.5f * std::sin(static_cast<float>(i) + r.phase));
        // The first and last corners are doubled: the triangles without area that result join one
        // ray to the next within a single strip.
        const Vec3 expected[6] = {end + Vec3{h, 0, 0}, end + Vec3{h, 0, 0}, r.start + Vec3{h, 0, 0},
                                  end - Vec3{h, 0, 0}, r.start - Vec3{h, 0, 0}, r.start - Vec3{h, 0, 0}};
        const float u[6] = {0.98f, 0.98f, 0.98f, 0, 0, 0}, w[6] = {0.98f, 0.98f, 0, 0.98f, 0, 0};
        for (int k = 0; k < 6; ++k) {
            const ParticleVertex& p = v[6 * i + static_cast<std::size_t>(k)];
            EXPECT_NEAR(p.x, expected[k].x, 1e-3f);
            EXPECT_NEAR(p.y, expected[k].y, 1e-3f);
            EXPECT_NEAR(p.z, expected[k].z, 1e-3f);
            EXPECT_EQ(p.u, u[k]);
            EXPECT_EQ(p.v, w[k]);
        }
    }
}

TEST_F(LightRaysTest, DrawsOneStripAndSurvivesADeviceReset) {
    ASSERT_TRUE(CreateLightRays(set, kSceneLightRays, device, random));
    UpdateLightRays(set, 0.1f);
    DrawLightRays(set, device, 1);
    EXPECT_EQ(device.stats().drawCalls, 1u);
    // A strip of n vertices has n - 2 triangles, here 118.
    EXPECT_EQ(device.stats().primitives, 6u * 20 - 2);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaRef), 16u);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaTestEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
    EXPECT_EQ(device.GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));

    // Direct3D 9 refuses a reset while default-pool resources are alive, so the count must reach 0
    // here.
    ReleaseLightRaysBuffer(set);
    EXPECT_EQ(device.liveResources(), 0);
    float phase = set.rays[0].phase;
    UpdateLightRays(set, 0.1f);  // the motion goes on while the buffer is away
    EXPECT_GT(set.rays[0].phase, phase);
    device.ResetStats();
    DrawLightRays(set, device, 1);
    EXPECT_EQ(device.stats().drawCalls, 0u);

    ASSERT_TRUE(RecreateLightRaysBuffer(set, device));
    EXPECT_EQ(set.vertexBuffer->size(), 120u * 24);
    EXPECT_EQ(set.vertexBuffer->pool(), Pool::Default);
    UpdateLightRays(set, 0.1f);
    DrawLightRays(set, device, 0.5f);
    EXPECT_EQ(device.stats().drawCalls, 1u);
    EXPECT_EQ(device.GetMaterial().diffuse.a, 0.5f);
}

TEST_F(LightRaysTest, RecreatingReplacesTheSetAndRefusalsDrawNothing) {
    ASSERT_TRUE(CreateLightRays(set, kSceneLightRays, device, random));
    ASSERT_TRUE(CreateLightRays(set, kMapLightRays, device, random));
    EXPECT_EQ(set.rayCount, 15);
    EXPECT_EQ(set.rays.size(), 15u);
    EXPECT_EQ(set.vertexBuffer->size(), 15u * 6 * 24);
    // The first set's buffer was released, not left beside the new one.
    EXPECT_EQ(device.liveResources(), 1);

    for (std::int32_t count : {0, -3}) {  // no rays: refused, and the old set is gone
        EXPECT_FALSE(
            CreateLightRays(set, {0, 1000, 300}, {-300, 300, 300}, {300, 0, 0}, count, 270, 30, 1.2f, device, random));
        UpdateLightRays(set, 0.1f);
        DrawLightRays(set, device, 1);
    }
    device.faults().failVertexBuffers = true;
    EXPECT_FALSE(CreateLightRays(set, kSceneLightRays, device, random));
    // The count is already the new one although the buffer failed, so a set can have rays and no
    // buffer; update and draw must accept that.
    EXPECT_EQ(set.rayCount, 20);
    device.ResetStats();
    UpdateLightRays(set, 0.1f);
    DrawLightRays(set, device, 1);
    EXPECT_EQ(device.stats().drawCalls, 0u);
    EXPECT_FALSE(RecreateLightRaysBuffer(set, device));
    EXPECT_EQ(device.liveResources(), 0);
}

}  // namespace
}  // namespace bw
