/*
 * Builds, animates and draws a set of light shafts as a single triangle strip. CreateLightRays
 * fixes each ray's start, direction and random phase and makes the vertex buffer but writes no
 * vertices, so UpdateLightRays has to run after every creation or re-creation and before
 * DrawLightRays. A ray's phase drives both its sway and its width. Around a device reset only the
 * buffer is dropped: the rays and vertexCount stay, and RecreateLightRaysBuffer takes its size
 * from vertexCount.
 */
#include "features/light_rays.h"

#include <cmath>

#include "features/particle_emitter.h"
#include "platform/rand.h"
#include "render/draw_states.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

float Random01(RandomGenerator& random) { return static_cast<float>(random.Next()) / 32768.0f; }

std::unique_ptr<VertexBuffer> CreateRayBuffer(Device& device, std::uint32_t vertexCount) {
    return device.CreateVertexBuffer(vertexCount * static_cast<std::uint32_t>(sizeof(ParticleVertex)),
                                     Usage::WriteOnly | Usage::Dynamic, Fvf::ColoredTextured, Pool::Default);
}

// The rays: the texture's colour added by the material's alpha (the scene's fade), seen from
// both sides, their faint edges cut by the alpha test, writing no depth.
constexpr DrawState kRayState = DrawState{}
                                    .DiffuseFrom(MaterialSource::Material)
                                    .With(kTextureColour)
                                    .Alpha(0, TextureOp::Modulate, TextureArg::Diffuse, TextureArg::Diffuse)
                                    .With(kGlow)
                                    .AlphaTest(true)
                                    .AlphaRef(48)
                                    .With(kBothFaces)
                                    .ZWrite(false);
constexpr DrawState kAfterRays = kOpaque.AlphaRef(16).AlphaTest(false).ZWrite(true).With(kUsualWinding);

}  // namespace

bool CreateLightRays(LightRays& set, const Vec3& source, const Vec3& from, const Vec3& to, std::int32_t count,
                     float length, float width, float baseSpeed, Device& device, RandomGenerator& random) {
    // The old set goes first, so a count of zero or less leaves it empty rather than unchanged.
    DestroyLightRays(set);
    if (count <= 0) return false;
    set.rays.resize(static_cast<std::size_t>(count));
    set.rayCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        LightRay& ray = set.rays[static_cast<std::size_t>(i)];
        // Only to.x is used. With the level scene's 20 rays from -300 to 300 the step is 30 and
        // the last ray starts at 270.
        ray.start = {from.x + (to.x - from.x) * static_cast<float>(i) / static_cast<float>(count), from.y, from.z};
        Vec3 direction = ray.start - source;
        // The tilt is up to 15 units either way before normalising, so a start farther from the
        // source gets a smaller angle.
        direction.z += 30 * Random01(random) - 15;
        ray.direction = Normalize(direction);
        ray.length = length;
        ray.width = width;
        ray.phase = 2 * kPi * Random01(random);
        ray.speed = baseSpeed + 3 * Random01(random);
    }
    set.texture = GetTexture("Ray1.dds");
    // Set before the buffer is made, so that RecreateLightRaysBuffer can try again if creation
    // fails here.
    set.vertexCount = 6 * static_cast<std::uint32_t>(count);
    set.vertexBuffer = CreateRayBuffer(device, set.vertexCount);
    return set.vertexBuffer != nullptr;
}

bool CreateLightRays(LightRays& set, const LightRaySetParams& p, Device& device, RandomGenerator& random) {
    return CreateLightRays(set, p.source, p.from, {p.toX, 0, 0}, p.count, p.length, p.width, p.baseSpeed, device,
                           random);
}

void UpdateLightRays(LightRays& set, float dt) {
    for (LightRay& ray : set.rays) ray.phase += ray.speed * dt;
    if (!set.vertexBuffer) return;
    auto* v = static_cast<ParticleVertex*>(set.vertexBuffer->Lock());
    if (!v) return;
    for (std::size_t i = 0; i < set.rays.size(); ++i) {
        const LightRay& ray = set.rays[i];
        // The far end sways and the shaft breathes.
        Vec3 end = ray.start + ray.direction * ray.length + Vec3{30 * std::sin(ray.phase), 0, 20 * std::cos(ray.phase)};
        // Half the shaft's width: the factor runs from 0.7 to 1.7, so a width of 30 gives 21 to 51
        // on each side. Adding i shifts each ray by a further radian against its neighbour.
        Vec3 h{ray.width * (1.2f + 0.5f * std::sin(static_cast<float>(i) + ray.phase)), 0, 0};
        // The doubled first and last vertices join neighbouring rays with invisible triangles.
        // The colour is the material's, so the vertex colour stays plain white.
        const Vec3 points[6] = {end + h, end + h, ray.start + h, end - h, ray.start - h, ray.start - h};
        static constexpr float kU[6] = {0.98f, 0.98f, 0.98f, 0, 0, 0};
        static constexpr float kV[6] = {0.98f, 0.98f, 0, 0.98f, 0, 0};
        ParticleVertex* out = v + 6 * i;
        for (int k = 0; k < 6; ++k) out[k] = {points[k].x, points[k].y, points[k].z, 0xFFFFFFFFu, kU[k], kV[k]};
    }
    set.vertexBuffer->Unlock();
}

void DrawLightRays(const LightRays& set, Device& device, float sceneFade) {
    if (!set.vertexBuffer || set.rayCount <= 0) return;
    device.SetTransform(TransformState::World, Mat4::Identity());
    Material material;
    material.diffuse = {1, 1, 1, sceneFade};
    material.ambient = {1, 1, 1, sceneFade};
    device.SetMaterial(material);
    device.SetTexture(0, set.texture);
    // Stage 0 multiplies the diffuse alpha by itself, so a sceneFade of 0.5 leaves the stage as
    // 0.25.
    device.Apply(kRayState);
    device.SetVertexFormat(Fvf::ColoredTextured);
    device.SetStreamSource(set.vertexBuffer.get(), sizeof(ParticleVertex));
    // A strip of n vertices holds n - 2 triangles: 20 rays give 120 vertices and 118 triangles, of
    // which two per ray have any area. The rayCount check above keeps the unsigned subtraction
    // from wrapping.
    device.DrawPrimitive(PrimitiveType::TriangleStrip, 0, set.vertexCount - 2);

    device.Apply(kAfterRays);
    // The buffer is released around a device reset; the device must not keep pointing at it.
    device.SetStreamSource(nullptr, 0);
}

void ReleaseLightRaysBuffer(LightRays& set) { set.vertexBuffer.reset(); }

bool RecreateLightRaysBuffer(LightRays& set, Device& device) {
    if (set.vertexCount == 0) return false;
    set.vertexBuffer = CreateRayBuffer(device, set.vertexCount);
    return set.vertexBuffer != nullptr;
}

void DestroyLightRays(LightRays& set) {
    set.vertexBuffer.reset();
    set.rays.clear();
    set.rays.shrink_to_fit();
    set.rayCount = 0;
    set.vertexCount = 0;
    // The texture belongs to the resource cache, so the pointer is dropped and nothing is
    // released.
    set.texture = nullptr;
}

}  // namespace bw
