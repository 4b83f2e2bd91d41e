// Triangle meshes as the generator builds them: one vertex array per animation frame sharing one
// index list, with the texture name, kind and rest pose a model file stores. Shapes are built
// from a few primitives (spheres, lathes, boxes, grids) placed with matrices.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "resources/model.h"

namespace bw::content {

struct MeshVertex {
    Vec3 position;
    Vec3 normal{0, 1, 0};
    float u = 0, v = 0;
};

// One frame of geometry under construction.
struct Shape {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const MeshVertex& v);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Two triangles a-b-c, a-c-d, clockwise seen from the front (the model writer turns them over
    // into the files' counter-clockwise front faces).
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // Appends other with its positions carried by m (normals by m's rotation part).
    void Append(const Shape& other, const Mat4& m = Mat4::Identity());
    // Recomputes every normal from the faces around each vertex (area weighted).
    void SmoothNormals();
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Sphere of radius r centred at the origin; slices around y, stacks from pole to pole.
Shape Sphere(float r, int slices, int stacks);
// Surface of revolution about y through the profile points (radius, height), bottom to top;
// v runs along the profile, u around. capBottom/capTop close the ends.
Shape Lathe(const std::vector<Vec2>& profile, int segments, bool capBottom = false, bool capTop = false);
// Box with flat faces, from min to max; uv per face scaled by uvScale per unit.
Shape Box(const Vec3& min, const Vec3& max, float uvScale = 0.0f);
// Rectangle in the xz plane, nx × nz cells, centred, facing +y; y from height(x, z); uv = uvScale
// per unit.
Shape Grid(float width, float depth, int nx, int nz, const std::function<float(float, float)>& height,
           float uvScale);
// Flat quad facing −z in the xy plane, from (x0, y0) to (x1, y1), uv from u0v0 to u1v1.
Shape PanelQuad(float x0, float y0, float x1, float y1, float z, float u0 = 0, float v0 = 0, float u1 = 1,
                float v1 = 1);
// Closed tube of radius r along the polyline (each ring has `sides` vertices).
Shape Tube(const std::vector<Vec3>& path, float r, int sides, bool closed = false);

// A model as a file stores it.
struct Mesh {
    std::string texture;
    std::int32_t kind = 0;
    PlacementKey placement{};
    std::vector<std::uint16_t> indices;
    std::vector<std::vector<MeshVertex>> frames;  // every frame has the same vertex count

    std::uint32_t Triangles() const { return static_cast<std::uint32_t>(indices.size() / 3); }
    std::uint32_t VertsPerFrame() const { return frames.empty() ? 0 : static_cast<std::uint32_t>(frames[0].size()); }
};

// A one-frame mesh of shape. Throws std::length_error above 65536 vertices (a generator fault).
Mesh MakeMesh(const Shape& shape, const std::string& texture);
// A mesh of `frames` frames, frame i built by make(i / frames as t in 0…1); every frame must
// have the same topology (checked; a mismatch throws std::logic_error).
Mesh MakeAnimatedMesh(int frames, const std::function<Shape(float t, int frame)>& make, const std::string& texture);

}  // namespace bw::content
