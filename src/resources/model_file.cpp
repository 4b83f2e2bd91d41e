/*
 * Turns meshes and track paths into model file bytes and back, and builds ready-to-draw models
 * from such bytes. The writers refuse data that breaks the format by returning an empty vector.
 * Loading runs in stages: LoadModelFile fetches the bytes, ParseModelFile checks them and fills a
 * view that points into them, and ReadModelFile copies what the view shows into device buffers,
 * bounds and, for some paths, a collision tree. The later stages index and multiply without checks
 * of their own, so they depend on the limits the parser enforces.
 */
#include "resources/model_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/files.h"
#include "resources/binary_io.h"
#include "resources/collision_tree.h"

namespace bw {

// ReadVec3 and the copies into the device buffers take the bytes unchanged, so on a big-endian
// host each float and index would come out byte-swapped.
static_assert(std::endian::native == std::endian::little, "model data is copied into buffers as stored");

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Searches the whole path, folders included, and is case-sensitive. Leaving off the first letter
// lets "utton" match both "Button" and "button".
bool NeedsCollisionTree(std::string_view path) {
    for (std::string_view mark : {"utton", "icker", "UI", "tamp", "ditbox", "CheckPoint"})
        if (path.find(mark) != std::string_view::npos) return true;
    return false;
}

void WriteHeader(ByteWriter& w, std::int32_t kind, const std::string& texture, const PlacementKey& placement) {
    w.U32(kModelMagic);
    w.I32(kind);
    w.FixedText(texture, kModelTextureField);
    w.Key(placement);
}

// Copies instead of casting the pointer, because p is a plain byte address with no promise of
// float alignment.
Vec3 ReadVec3(const std::uint8_t* p) {
    Vec3 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Only a backslash separates folders; a forward slash stays in the name, and a path ending in a
// backslash gives an empty name. The result views the caller's characters and must not outlive
// them.
std::string_view BaseName(std::string_view path) {
    std::size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The tests differ in strictness: "SHADOW" gets no mark while "FLARE" does, and "Ray" and
// "E2LongGras" need only be prefixes. No name can pass two of them.
std::int32_t KindMarks(std::string_view name) {
    std::int32_t marks = 0;
    if (name == "Shadow" || name == "shadow") marks |= ModelKind::ShadowMark;
    if (StartsWith(name, "Ray")) marks |= ModelKind::RayMark;
    if (EqualsIgnoreCase(name, "FishBubble")) marks |= ModelKind::BubbleMark;
    if (EqualsIgnoreCase(name, "Flare")) marks |= ModelKind::FlareMark;
    if (StartsWith(name, "E2LongGras")) marks |= ModelKind::LongGrassMark;
    return marks;
}

std::vector<std::uint8_t> WriteModelFile(const MeshFile& mesh) {
    // A name of exactly 260 characters would leave no room in the field for its terminating zero.
    // Kind 100 is refused because the parser would take the mesh body for a path.
    if (mesh.kind == ModelKind::Path || mesh.textureName.size() >= kModelTextureField) return {};
    if (mesh.frames == 0 || mesh.vertsPerFrame > kMaxVertsPerFrame || mesh.indices.size() % 3 != 0) return {};
    if (mesh.vertices.size() != static_cast<std::size_t>(mesh.frames) * mesh.vertsPerFrame) return {};
    for (std::uint16_t i : mesh.indices)
        if (i >= mesh.vertsPerFrame) return {};
    ByteWriter w;
    // The 12 bytes are the three counts after the header. One triangle with three vertices in one
    // frame takes 312 + 12 + 6 + 96 = 426 bytes.
    w.bytes().reserve(kModelHeaderSize + 12 + mesh.indices.size() * 2 + mesh.vertices.size() * 32);
    WriteHeader(w, mesh.kind, mesh.textureName, mesh.placement);
    w.U32(mesh.frames);
    w.U32(mesh.vertsPerFrame);
    w.U32(static_cast<std::uint32_t>(mesh.indices.size() / 3));
    for (std::uint16_t i : mesh.indices) w.U16(i);
    for (const ModelVertex& v : mesh.vertices) {
        for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.u, v.v}) w.F32(f);
    }
    return w.Take();
}

std::vector<std::uint8_t> WritePathFile(const PathFile& path) {
    if (path.textureName.size() >= kModelTextureField) return {};
    if (path.points.size() < 2 || path.points.size() > static_cast<std::size_t>(kMaxPathFilePoints)) return {};
    ByteWriter w;
    WriteHeader(w, ModelKind::Path, path.textureName, path.placement);
    // Fills the reserved field, which ParseModelFile reads and discards before the point count.
    w.I32(0);
    w.I32(static_cast<std::int32_t>(path.points.size()));
    for (const Vec3& p : path.points) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    return w.Take();
}

// Pointers in view are valid only as long as data is. After a false result view may be partly
// filled, so its contents must not be used.
bool ParseModelFile(const std::uint8_t* data, std::size_t size, std::string_view name, ModelFileView& view) {
    view = ModelFileView{};
    ByteReader r(data, size);
    if (r.U32() != kModelMagic || !r.ok()) return false;
    // The marks go in before the comparison with Path below. "Path1" and "Path2" earn no mark, so
    // their kind stays exactly 100.
    view.kind = r.I32() | KindMarks(name);
    view.textureName = r.FixedText(kModelTextureField);
    view.placement = r.Key();
    if (!r.ok()) return false;

    if (view.kind == ModelKind::Path) {
        view.isPath = true;
        // A path file with another name still succeeds, but its body is not read: hasPoints stays
        // false and points stays null.
        if (!EqualsIgnoreCase(name, "Path1") && !EqualsIgnoreCase(name, "Path2")) return true;
        r.I32();  // reserved
        view.pointCount = r.I32();
        // The range must be checked before the multiplication below, where a negative count would
        // convert to a huge size.
        if (!r.ok() || view.pointCount < 2 || view.pointCount > kMaxPathFilePoints) return false;
        view.points = r.current();
        if (!r.Skip(static_cast<std::size_t>(view.pointCount) * 12)) return false;
        // A track cannot run through a point that is not a number or lies at infinity.
        for (std::int32_t i = 0; i < view.pointCount; ++i) {
            const Vec3 p = ReadVec3(view.points + 12 * static_cast<std::size_t>(i));
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
        view.hasPoints = true;
        return true;
    }

    view.frames = r.U32();
    view.vertsPerFrame = r.U32();
    view.triangles = r.U32();
    if (!r.ok() || view.frames == 0 || view.vertsPerFrame > kMaxVertsPerFrame) return false;
    if (view.triangles > 0 && view.vertsPerFrame == 0) return false;
    // 64-bit products: no count from the file can overflow them, and the remaining bytes bound them.
    const std::uint64_t indexBytes = std::uint64_t{view.triangles} * 6;
    // The largest product stays under 2^32 × 2^16 × 2^5 = 2^53.
    const std::uint64_t vertexBytes = std::uint64_t{view.frames} * view.vertsPerFrame * sizeof(ModelVertex);
    // Subtracting avoids a sum, and the first test guarantees the subtraction cannot wrap. With
    // 100 bytes left and 6 for indices, the vertices may take up to 94.
    if (indexBytes > r.remaining() || vertexBytes > r.remaining() - indexBytes) return false;
    // ReadModelFile computes both sizes again in 32 bits; this limit keeps those products from
    // wrapping.
    if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX) return false;
    view.indices = r.current();
    r.Skip(static_cast<std::size_t>(indexBytes));
    view.vertices = r.current();
    r.Skip(static_cast<std::size_t>(vertexBytes));
    for (std::uint64_t i = 0; i < std::uint64_t{view.triangles} * 3; ++i) {
        // Joins low and high byte, so 0x34 0x12 gives 0x1234. An index counts within one frame,
        // which lets a single index list serve all frames.
        const std::uint16_t index = static_cast<std::uint16_t>(view.indices[2 * i] | view.indices[2 * i + 1] << 8);
        if (index >= view.vertsPerFrame) return false;
    }
    return r.ok();
}

// Everything kept is copied out of data, so the caller may release the bytes afterwards. The base
// name decides the kind marks, the full path the collision tree.
bool ReadModelFile(const std::uint8_t* data, std::size_t size, std::string_view path, Model& model, Device& device) {
    FreeModel(model);
    model.name = std::string(BaseName(path));
    ModelFileView view;
    if (!ParseModelFile(data, size, model.name, view)) {
        FreeModel(model);
        return false;
    }
    model.kind = view.kind;
    model.textureName = view.textureName;
    model.placement = view.placement;
    if (view.isPath) {
        if (view.hasPoints) {
            model.pathPoints.resize(static_cast<std::size_t>(view.pointCount));
            for (std::size_t i = 0; i < model.pathPoints.size(); ++i) model.pathPoints[i] = ReadVec3(view.points + 12 * i);
        }
        return true;
    }

    model.frames = view.frames;
    model.vertsPerFrame = view.vertsPerFrame;
    model.triangles = view.triangles;
    const std::uint32_t indexBytes = view.triangles * 6;
    // Holds all frames one after another: 2 frames of 4 vertices take 256 bytes.
    const std::uint32_t vertexBytes = view.frames * view.vertsPerFrame * 32;
    // A mesh without triangles has nothing to draw and gets no buffers.
    if (indexBytes > 0 && vertexBytes > 0) {
        model.indexBuffer = device.CreateIndexBuffer(indexBytes, Usage::None, Pool::Managed);
        // A failed creation and a failed lock both end as a null pointer, so one test handles
        // both.
        std::uint16_t* indices = model.indexBuffer ? model.indexBuffer->Lock() : nullptr;
        if (!indices) {
            FreeModel(model);
            return false;
        }
        std::memcpy(indices, view.indices, indexBytes);
        model.indexBuffer->Unlock();
        model.vertexBuffer = device.CreateVertexBuffer(vertexBytes, Usage::None, Fvf::Model, Pool::Managed);
        void* vertices = model.vertexBuffer ? model.vertexBuffer->Lock() : nullptr;
        if (!vertices) {
            // Also gives up the index buffer filled above, so no half-built model remains.
            FreeModel(model);
            return false;
        }
        std::memcpy(vertices, view.vertices, vertexBytes);
        model.vertexBuffer->Unlock();
    }

    // Frame 0's box centre: the point that depth sorting of scene objects uses.
    if (view.vertsPerFrame > 0) {
        Vec3 lo = ReadVec3(view.vertices), hi = lo;
        for (std::uint32_t i = 1; i < view.vertsPerFrame; ++i) {
            const Vec3 p = ReadVec3(view.vertices + 32 * std::size_t{i});
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // The middle of the box, not the mean of the vertices: x values 0, 1 and 10 give 5.
        model.centre = (lo + hi) * 0.5f;
        // The bounding sphere around that centre holds every frame, so an animated model stays
        // inside it whatever frame it shows.
        float farthest = 0;
        // The centre lies inside frame 0's box, and the loop visits frame 0 too, so starting from
        // it never makes the box larger than the vertices require.
        model.boxMin = model.boxMax = model.centre;
        for (std::size_t i = 0; i < std::size_t{view.frames} * view.vertsPerFrame; ++i) {
            const Vec3 p = ReadVec3(view.vertices + 32 * i);
            // Compares squared distances, which leaves a single square root for the end: a
            // farthest value of 9 gives radius 3.
            farthest = std::max(farthest, LengthSq(p - model.centre));
            model.boxMin = {std::min(model.boxMin.x, p.x), std::min(model.boxMin.y, p.y), std::min(model.boxMin.z, p.z)};
            model.boxMax = {std::max(model.boxMax.x, p.x), std::max(model.boxMax.y, p.y), std::max(model.boxMax.z, p.z)};
        }
        model.radius = std::sqrt(farthest);
    }

    // Only meshes get here, since paths have returned. The indices are below vertsPerFrame, so the
    // tree takes its shape from frame 0 and does not follow the animation.
    if (NeedsCollisionTree(path)) {
        std::vector<CollisionTriangle> triangles(view.triangles);
        for (std::uint32_t t = 0; t < view.triangles; ++t)
            for (int k = 0; k < 3; ++k) {
                // Byte offset of corner k: triangle 2, corner 1 is index 7, at byte 14.
                const std::size_t at = (std::size_t{t} * 3 + k) * 2;
                const std::uint16_t index = static_cast<std::uint16_t>(view.indices[at] | view.indices[at + 1] << 8);
                triangles[t].v[k] = ReadVec3(view.vertices + 32 * std::size_t{index});
            }
        model.collision = std::make_shared<CollisionTree>();
        BuildCollisionTree(*model.collision, triangles);
    }
    return true;
}

// The extension is added only for reading; ReadModelFile gets the bare path, so the "Path1" and
// mark comparisons see a name without ".mdl".
bool LoadModelFile(std::string_view path, Model& model, Device& device) {
    std::vector<std::uint8_t> bytes;
    if (ReadDataFile(std::string(path) + ".mdl", bytes) != FileResult::Ok) {
        FreeModel(model);
        return false;
    }
    return ReadModelFile(bytes.data(), bytes.size(), path, model, device);
}

}  // namespace bw
