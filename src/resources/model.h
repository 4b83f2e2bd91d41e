// Models: one triangle mesh with one texture name and optional vertex-animation frames, or a
// track path (whose points the model only carries: the level that asked for it makes its track). Every 3D object of the game is one. Drawing a model is DrawModel below; loading and
// caching live in the resource cache (resources/resource_cache.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"

namespace bw {

// A placed pose: the rest pose of a model file, or an animation key of a level scene (44 bytes
// in both files).
struct PlacementKey {
    std::int32_t time = 0;
    float scale[3] = {1, 1, 1};  // s0 along x, s2 along y, s1 along z
    Quat rotation{};
    Vec3 position{};
};

// Scaling (s0, s2, s1) × rotation of the key, with the translation row set to the position.
Mat4 PlacementMatrix(const PlacementKey& key);

// Marks added to a model's kind from its name.
namespace ModelKind {
constexpr std::int32_t Path = 100;
constexpr std::int32_t ShadowMark = 0x04;    // named exactly "Shadow" or "shadow"
constexpr std::int32_t RayMark = 0x08;       // name begins with "Ray"
constexpr std::int32_t BubbleMark = 0x10;    // "FishBubble", any case
constexpr std::int32_t FlareMark = 0x20;     // "Flare", any case
constexpr std::int32_t LongGrassMark = 0x80; // name begins with "E2LongGras"
}  // namespace ModelKind

struct CollisionTree;  // resources/collision_tree.h

struct Model {
    std::unique_ptr<VertexBuffer> vertexBuffer;  // all frames; null for a path model
    std::unique_ptr<IndexBuffer> indexBuffer;    // one index list for all frames
    std::string name;         // the file's base name (after the last backslash)
    std::string textureName;  // as stored in the file, for GetTexture
    std::uint32_t frames = 0;
    std::uint32_t triangles = 0;
    std::uint32_t vertsPerFrame = 0;
    std::int32_t kind = 0;    // the file's kind with the name marks added
    std::shared_ptr<CollisionTree> collision;  // built for interactive models only
    std::vector<Vec3> pathPoints;  // a path file named Path1 or Path2: its points in travel order
    PlacementKey placement{};
    Mat4 placementMatrix{};   // identity until a level scene sets it
    Mat4 placementInverse{};
    Vec3 centre{};            // centre of frame 0's bounding box (depth sorting of scene objects)
    float radius = 0;         // every vertex of every frame lies within radius of centre (culling)
    Vec3 boxMin{}, boxMax{};  // the box of every vertex of every frame (equal: no vertices)
};

// Puts model into the empty state: no buffers, empty names, zero counts, identity placement.
void InitModel(Model& model);
// Releases the model's buffers and collision tree and leaves it empty.
void FreeModel(Model& model);

// Draws frame `frame` (clamped to the model's frames) of model with world matrix world (a caller
// whose object follows the level slide multiplies in the flow's scene offset). Sets the world
// transform, stream source and indices and leaves them set; the caller sets texture, material and
// states. A model without vertex buffer (or nullptr) draws nothing and changes nothing.
void DrawModel(Device& device, const Mat4& world, const Model* model, int frame);
// Draws frame of model once per matrix of worlds[0 … count − 1], as DrawModel does with each, in
// one draw where the device can (Device::DrawIndexedInstances).
void DrawModelInstances(Device& device, const Mat4* worlds, std::uint32_t count, const Model* model, int frame);

}  // namespace bw
