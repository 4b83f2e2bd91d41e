// The model file (.mdl): one triangle mesh with its texture name, rest pose and vertex-animation
// frames, or a track path. Read by LoadModelFile, written by the content generator with
// WriteModelFile / WritePathFile.
//
// Layout (little-endian): magic 0x00622535, kind (int32), texture name (260 bytes, zero-terminated),
// placement key (44 bytes); then for a mesh: frames, vertsPerFrame, triangles (uint32 each),
// triangles × 3 uint16 indices, frames × vertsPerFrame vertices of eight floats; for a path
// (kind 100, file named Path1 or Path2): a reserved int32, the point count, count × 3 floats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"
#include "resources/model.h"

namespace bw {

constexpr std::uint32_t kModelMagic = 0x00622535;
constexpr std::size_t kModelHeaderSize = 312;
constexpr std::size_t kModelTextureField = 260;
constexpr std::uint32_t kMaxVertsPerFrame = 65536;
constexpr int kMaxPathFilePoints = 6140;

// One vertex of a model: position, normal, texture coordinates (32 bytes, format 0x112).
struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    float u = 0, v = 0;
};
static_assert(sizeof(ModelVertex) == 32);

// What a mesh model file holds.
struct MeshFile {
    std::int32_t kind = 0;
    std::string textureName;  // up to 259 characters
    PlacementKey placement{};
    std::uint32_t frames = 1;
    std::uint32_t vertsPerFrame = 0;
    std::vector<std::uint16_t> indices;  // three per triangle, each below vertsPerFrame
    std::vector<ModelVertex> vertices;   // frames × vertsPerFrame, frame after frame
};

// What a track path file holds (kind 100; the file must be named Path1 or Path2 to be read).
struct PathFile {
    std::string textureName;
    PlacementKey placement{};
    std::vector<Vec3> points;  // 2 to 6140, in travel order
};

// The bytes of a mesh model file; empty when mesh does not fit the format (a texture name of
// 260 characters or more, index or vertex counts that disagree with frames and vertsPerFrame,
// an index out of range, a kind of 100).
std::vector<std::uint8_t> WriteModelFile(const MeshFile& mesh);
// The bytes of a path file; empty when the name is too long or the count is outside 2…6140.
std::vector<std::uint8_t> WritePathFile(const PathFile& path);

// The kind marks a model gets from its base name (ModelKind in model.h).
std::int32_t KindMarks(std::string_view name);
// The part of path after its last backslash.
std::string_view BaseName(std::string_view path);

// A checked view into the bytes of a model file: every count has been checked against the
// bytes that are there and against the record limits. Pointers point into the parsed buffer.
struct ModelFileView {
    std::int32_t kind = 0;  // with the name marks added
    std::string textureName;
    PlacementKey placement{};
    bool isPath = false;      // kind 100
    bool hasPoints = false;   // a path file named Path1 or Path2
    std::uint32_t frames = 0, vertsPerFrame = 0, triangles = 0;
    const std::uint8_t* indices = nullptr;   // triangles × 3 little-endian uint16
    const std::uint8_t* vertices = nullptr;  // frames × vertsPerFrame × 32 bytes
    std::int32_t pointCount = 0;
    const std::uint8_t* points = nullptr;    // pointCount × 12 bytes
};

// Parses the bytes of the model file whose base name is `name`. False when the file is damaged:
// wrong magic, a field without terminator, frames of 0, more than 65536 vertices per frame, an
// index not below vertsPerFrame, a path count outside 2…6140 or a path point that is not finite,
// or any count that needs more bytes than there are.
bool ParseModelFile(const std::uint8_t* data, std::size_t size, std::string_view name, ModelFileView& view);

// Reads the model file path + ".mdl" into model (which InitModel has emptied), creating its
// buffers on device. A path file gets no buffers; one named Path1 or Path2 keeps its points in
// model.pathPoints for whoever asked to place. Models whose path contains "utton", "icker", "UI",
// "tamp", "ditbox" or "CheckPoint" get a collision tree. False when the file is missing or
// damaged, or a buffer cannot be created; model is then left empty.
bool LoadModelFile(std::string_view path, Model& model, Device& device);
// The same from bytes already read; path gives the name and the collision rule.
bool ReadModelFile(const std::uint8_t* data, std::size_t size, std::string_view path, Model& model, Device& device);

}  // namespace bw
