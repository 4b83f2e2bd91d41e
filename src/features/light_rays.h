// Light rays: slowly swaying, breathing shafts of light that fall into the scene from above,
// drawn as one additive triangle strip. One set hangs over the level scene, one over the world
// map (the map owns its own).
//
// Ownership: a set owns its ray array and its vertex buffer. The buffer lives in the default pool
// (rebuilt every frame), so the set's owner releases it before a device reset and re-creates it
// afterwards; while it is released the set updates its motion and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"
#include "platform/rand.h"

namespace bw {

struct LightRay {
    Vec3 start{};
    Vec3 direction{};  // unit length
    float length = 0;
    float phase = 0;   // radians
    float width = 0;
    float speed = 0;   // radians per second
};

struct LightRays {
    std::vector<LightRay> rays;
    std::int32_t rayCount = 0;
    std::unique_ptr<VertexBuffer> vertexBuffer;  // 6 vertices per ray (Fvf::ColoredTextured)
    Texture* texture = nullptr;                  // "Ray1.dds", the resource cache's; may be null
    std::uint32_t vertexCount = 0;               // 6 × rayCount
};

// The arguments of CreateLightRays for one set.
struct LightRaySetParams {
    Vec3 source;
    Vec3 from;
    float toX;
    std::int32_t count;
    float length;
    float width;
    float baseSpeed;
};
// The set over the level scene and the one over the world map.
constexpr LightRaySetParams kSceneLightRays{{0, 1000, 300}, {-300, 300, 300}, 300, 20, 270, 30, 1.2f};
constexpr LightRaySetParams kMapLightRays{{0, 1000, 1200}, {-190, 285, 0}, 190, 15, 300, 37, 0.2f};

// The level scene's set (created at start-up, updated and drawn by the game frame).
extern LightRays &sceneLightRays;

// Replaces the rays of `set` with `count` rays starting evenly spaced along x from from.x up
// to (not including) toX, at from's height and depth, each pointing away from `source` with a
// random tilt in z, a random phase and a speed of baseSpeed plus up to 3 (drawn from random);
// loads "Ray1.dds" and creates the vertex buffer on `device`. False when count is not positive or the device refuses
// the buffer (the set then keeps its rays but draws nothing).
bool CreateLightRays(LightRays& set, const Vec3& source, const Vec3& from, const Vec3& to, std::int32_t count,
                     float length, float width, float baseSpeed, Device& device, RandomGenerator& random);
bool CreateLightRays(LightRays& set, const LightRaySetParams& params, Device& device, RandomGenerator& random);

// Advances every ray's sway by dt seconds and rewrites the strip. Without a buffer only the
// motion advances.
void UpdateLightRays(LightRays& set, float dt);

// Draws the strip additively, its alpha the scene fade (0…1); nothing without a buffer.
// Leaves alpha reference 16, alpha test and blending off, depth writes on, cull clockwise.
void DrawLightRays(const LightRays& set, Device& device, float sceneFade);

// Releases the vertex buffer before a device reset.
void ReleaseLightRaysBuffer(LightRays& set);
// Re-creates the vertex buffer after a reset with the same size and format; false when the
// device refuses it.
bool RecreateLightRaysBuffer(LightRays& set, Device& device);

// Frees the rays and the buffer; the set is empty afterwards.
void DestroyLightRays(LightRays& set);

}  // namespace bw
