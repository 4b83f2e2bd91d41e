/*
 * Builds indexed triangle geometry and packs it into Mesh records of one or more frames. Each
 * primitive fills a fresh Shape, where Add hands out the indices that Triangle and Quad then join,
 * and returns it by value; callers place and combine the results with Append. The primitives wind
 * their faces so that Cross(b - a, c - a) points out of the front, and SmoothNormals takes the
 * direction of its normals from that order. MakeAnimatedMesh is the last step: it narrows the
 * 32-bit indices to 16 bits and holds later frames to the first one's counts.
 */
#include "mesh.h"

#include <cmath>
#include <stdexcept>

namespace bw::content {

std::uint32_t Shape::Add(const MeshVertex& v) {
    vertices.push_back(v);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void Shape::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Shape::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void Shape::Append(const Shape& other, const Mat4& m) {
    // Taken before any vertex is copied, so that other's index 0 lands on its first copy: with 8
    // vertices already here, index 3 becomes 11.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Normals go through the inverse transpose so that non-uniform scaling keeps them upright.
    const Mat4 normalMatrix = MatrixTranspose(Inverse(m));
    for (MeshVertex v : other.vertices) {
        v.position = TransformCoord(v.position, m);
        v.normal = Normalize(TransformNormal(v.normal, normalMatrix));
        vertices.push_back(v);
    }
    // A mirroring transform turns the winding over; swap two corners to keep faces in front.
    float det = 0;
    Mat4 unused;
    MatrixInverse(m, &unused, &det);
    // Only the determinant's sign is used. S(-1, 1, 1), which makes the second crusher door from
    // the first, gives -1, so a-b-c is stored as a-c-b.
    const bool mirrored = det < 0;
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = other.indices[i] + base;
        const std::uint32_t b = other.indices[i + 1] + base;
        const std::uint32_t c = other.indices[i + 2] + base;
        if (mirrored) Triangle(a, c, b); else Triangle(a, b, c);
    }
}

void Shape::SmoothNormals() {
    std::vector<Vec3> sum(vertices.size());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3& a = vertices[indices[i]].position;
        const Vec3& b = vertices[indices[i + 1]].position;
        const Vec3& c = vertices[indices[i + 2]].position;
        // Left unnormalised on purpose: its length is twice the triangle's area, which is what
        // gives large faces more weight.
        const Vec3 n = Cross(b - a, c - a);
        // Sums go by index, not by position, so corners that coincide under different indices are
        // not blended.
        for (int k = 0; k < 3; ++k) sum[indices[i + k]] += n;
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // A vertex without faces, or with faces of next to no area, keeps the normal it came with,
        // as a sum near zero has no usable direction.
        if (LengthSq(sum[i]) > 1e-20f) vertices[i].normal = Normalize(sum[i]);
    }
}

Shape Sphere(float r, int slices, int stacks) {
    Shape s;
    for (int j = 0; j <= stacks; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(stacks);
        const float phi = kPi * v;  // 0 at the top pole
        // One column more than there are slices: the last repeats the first position with u = 1,
        // so the texture does not run backwards across the seam.
        for (int i = 0; i <= slices; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(slices);
            const float theta = 2 * kPi * u;
            const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            s.Add({n * r, n, u, v});
        }
    }
    const int row = slices + 1;
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const auto a = static_cast<std::uint32_t>(j * row + i);
            const auto b = static_cast<std::uint32_t>(j * row + i + 1);
            const auto c = static_cast<std::uint32_t>((j + 1) * row + i + 1);
            const auto d = static_cast<std::uint32_t>((j + 1) * row + i);
            // At a pole a whole ring falls on one point, so one half of each quad has no area and
            // is left out. That makes 2 * slices * (stacks - 1) triangles: 100 for the ball's 10 ×
            // 6.
            if (j != 0) s.Triangle(a, b, c);
            if (j != stacks - 1) s.Triangle(a, c, d);
        }
    }
    return s;
}

// The profile needs at least two points, since v divides by n - 1. Its bottom-to-top order is what
// turns the side faces outward.
Shape Lathe(const std::vector<Vec2>& profile, int segments, bool capBottom, bool capTop) {
    Shape s;
    const int n = static_cast<int>(profile.size());
    for (int j = 0; j < n; ++j) {
        const float v = static_cast<float>(j) / static_cast<float>(n - 1);
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float theta = 2 * kPi * u;
            const Vec3 p{profile[j].x * std::cos(theta), profile[j].y, profile[j].x * std::sin(theta)};
            // This radial normal is provisional; SmoothNormals replaces it wherever the faces have
            // area.
            s.Add({p, Normalize(Vec3{std::cos(theta), 0, std::sin(theta)}), u, v});
        }
    }
    const int row = segments + 1;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint32_t>(j * row + i);
            const auto b = static_cast<std::uint32_t>(j * row + i + 1);
            const auto c = static_cast<std::uint32_t>((j + 1) * row + i + 1);
            const auto d = static_cast<std::uint32_t>((j + 1) * row + i);
            s.Quad(a, d, c, b);
        }
    }
    s.SmoothNormals();
    // Caps are added after SmoothNormals and with vertices of their own, so they stay flat and
    // their rim stays a hard edge. The uv lays the disc on a circle of radius 0.5 about the
    // texture's centre.
    auto cap = [&](int j, bool top) {
        const float y = profile[j].y;
        const float r = profile[j].x;
        // An end already drawn to a point needs no cap; a profile ending at radius 0.1 still gets
        // a tiny one.
        if (r <= 1e-4f) return;
        const std::uint32_t centre = s.Add({{0, y, 0}, {0, top ? 1.0f : -1.0f, 0}, 0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(s.vertices.size());
        for (int i = 0; i <= segments; ++i) {
            const float theta = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            s.Add({{r * std::cos(theta), y, r * std::sin(theta)}, {0, top ? 1.0f : -1.0f, 0},
                   0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta)});
        }
        for (int i = 0; i < segments; ++i) {
            const auto a = first + static_cast<std::uint32_t>(i);
            if (top) s.Triangle(centre, a + 1, a); else s.Triangle(centre, a, a + 1);
        }
    };
    if (capBottom) cap(0, false);
    if (capTop) cap(n - 1, true);
    return s;
}

Shape Box(const Vec3& mn, const Vec3& mx, float uvScale) {
    Shape s;
    const Vec3 size = mx - mn;
    // origin is the face's lower left corner seen from outside, and dv × du must point along n, or
    // the winding contradicts the normal. For the same reason mn must not exceed mx on any axis.
    // Faces share no vertices, which keeps the edges hard.
    auto face = [&](Vec3 origin, Vec3 du, Vec3 dv, Vec3 n) {
        // Without a scale each face shows the whole texture once. At 0.05 a face 8 wide and 30
        // high spans 0.4 × 1.5 of it.
        const float su = uvScale > 0 ? Length(du) * uvScale : 1.0f;
        const float sv = uvScale > 0 ? Length(dv) * uvScale : 1.0f;
        const auto a = s.Add({origin, n, 0, sv});
        const auto b = s.Add({origin + dv, n, 0, 0});
        const auto c = s.Add({origin + du + dv, n, su, 0});
        const auto d = s.Add({origin + du, n, su, sv});
        s.Quad(a, b, c, d);
    };
    const Vec3 X{size.x, 0, 0}, Y{0, size.y, 0}, Z{0, 0, size.z};
    face(mn, X, Y, {0, 0, -1});                          // front (−z)
    face({mx.x, mn.y, mx.z}, -X, Y, {0, 0, 1});          // back
    face({mn.x, mn.y, mx.z}, -Z, Y, {-1, 0, 0});         // left
    face({mx.x, mn.y, mn.z}, Z, Y, {1, 0, 0});           // right
    face({mn.x, mx.y, mn.z}, X, Z, {0, 1, 0});           // top
    face({mn.x, mn.y, mx.z}, X, -Z, {0, -1, 0});         // bottom
    return s;
}

Shape Grid(float width, float depth, int nx, int nz, const std::function<float(float, float)>& height,
           float uvScale) {
    Shape s;
    for (int j = 0; j <= nz; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const float x = -width / 2 + width * static_cast<float>(i) / static_cast<float>(nx);
            const float z = -depth / 2 + depth * static_cast<float>(j) / static_cast<float>(nz);
            // The uv is centred on 0 like the position: a width of 15 at a scale of 1/15 runs from
            // -0.5 to 0.5, so a caller wanting 0 to 1 has to shift it.
            s.Add({{x, height(x, z), z}, {0, 1, 0}, x * uvScale, z * uvScale});
        }
    }
    const int row = nx + 1;
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            const auto a = static_cast<std::uint32_t>(j * row + i);
            const auto b = static_cast<std::uint32_t>((j + 1) * row + i);
            const auto c = static_cast<std::uint32_t>((j + 1) * row + i + 1);
            const auto d = static_cast<std::uint32_t>(j * row + i + 1);
            s.Quad(a, b, c, d);
        }
    }
    s.SmoothNormals();
    return s;
}

Shape PanelQuad(float x0, float y0, float x1, float y1, float z, float u0, float v0, float u1, float v1) {
    Shape s;
    const Vec3 n{0, 0, -1};
    // v runs downwards, so the lower edge takes v1. The quad faces −z only while x0 < x1 and y0 <
    // y1.
    const auto a = s.Add({{x0, y0, z}, n, u0, v1});
    const auto b = s.Add({{x0, y1, z}, n, u0, v0});
    const auto c = s.Add({{x1, y1, z}, n, u1, v0});
    const auto d = s.Add({{x1, y0, z}, n, u1, v1});
    s.Quad(a, b, c, d);
    return s;
}

Shape Tube(const std::vector<Vec3>& path, float r, int sides, bool closed) {
    Shape s;
    const int n = static_cast<int>(path.size());
    Vec3 prevSide{1, 0, 0};
    float along = 0;
    for (int j = 0; j < n; ++j) {
        // The direction at a point comes from its two neighbours; an open path's ends use
        // themselves in place of the one they lack.
        const Vec3 a = path[j > 0 ? j - 1 : (closed ? n - 1 : 0)];
        const Vec3 b = path[j + 1 < n ? j + 1 : (closed ? 0 : n - 1)];
        const Vec3 t = Normalize(b - a);
        Vec3 side = Cross(t, Vec3{0, 1, 0});
        // Along a vertical stretch the product with +y vanishes, so the last ring's side is kept.
        // It is horizontal, hence still square to the path, and the tube does not twist there.
        if (LengthSq(side) < 1e-6f) side = prevSide;
        side = Normalize(side);
        prevSide = side;
        const Vec3 up = Normalize(Cross(side, t));
        if (j > 0) along += Length(path[j] - path[j - 1]);
        for (int i = 0; i <= sides; ++i) {
            const float th = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const Vec3 dir = side * std::cos(th) + up * std::sin(th);
            // Vertices go ring by ring, sides + 1 to each, and the shrimp relies on this: with 8
            // sides it divides a vertex index by 9 to find its spine point. v advances by 1 for
            // every two circumferences of length.
            s.Add({path[j] + dir * r, dir, static_cast<float>(i) / static_cast<float>(sides), along / (2 * kPi * r * 2)});
        }
    }
    const int row = sides + 1;
    const int rings = closed ? n : n - 1;
    for (int j = 0; j < rings; ++j) {
        // The modulo joins the last ring to the first when closed; an open path stops one row
        // earlier and its ends stay open.
        const int k = (j + 1) % n;
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<std::uint32_t>(j * row + i);
            const auto b = static_cast<std::uint32_t>(j * row + i + 1);
            const auto c = static_cast<std::uint32_t>(k * row + i + 1);
            const auto d = static_cast<std::uint32_t>(k * row + i);
            s.Quad(a, d, c, b);
        }
    }
    return s;
}

Mesh MakeMesh(const Shape& shape, const std::string& texture) {
    // Goes through the animated path so that a still model meets the same vertex limit.
    return MakeAnimatedMesh(1, [&](float, int) { return shape; }, texture);
}

Mesh MakeAnimatedMesh(int frames, const std::function<Shape(float t, int frame)>& make, const std::string& texture) {
    Mesh mesh;
    mesh.texture = texture;
    for (int f = 0; f < frames; ++f) {
        // t stops short of 1 (23/24 in the last of 24 frames), so a cyclic motion returns to frame
        // 0 without showing the same pose twice.
        const Shape s = make(frames > 1 ? static_cast<float>(f) / static_cast<float>(frames) : 0.0f, f);
        // 65536 vertices use indices 0 to 65535, the full 16-bit range; checking first keeps the
        // cast below from wrapping.
        if (s.vertices.size() > 65536) throw std::length_error("mesh frame above 65536 vertices");
        if (f == 0) {
            mesh.indices.reserve(s.indices.size());
            // Frame 0's indices serve all frames. Later frames are compared by counts alone, so
            // make must also emit its vertices in the same order each time.
            for (std::uint32_t i : s.indices) mesh.indices.push_back(static_cast<std::uint16_t>(i));
        } else if (s.vertices.size() != mesh.frames[0].size() || s.indices.size() != mesh.indices.size()) {
            throw std::logic_error("animation frames differ in topology");
        }
        mesh.frames.push_back(s.vertices);
    }
    return mesh;
}

}  // namespace bw::content
