#include "symbols.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace bw::content {

namespace {

// Inside the five-pointed star of outer radius 0.98 and inner radius 0.42, a point up.
bool InsideStar(float x, float y) {
    const float rho = std::hypot(x, y);
    if (rho < 0.42f) return true;
    if (rho > 0.98f) return false;
    constexpr float sector = 2 * kPi / 5;
    float a = std::atan2(x, y);  // from straight up
    a -= sector * std::floor(a / sector + 0.5f);
    a = std::fabs(a);  // 0 at a point, sector / 2 at a notch
    const float px = rho * std::sin(a), py = rho * std::cos(a);
    const float ox = 0, oy = 0.98f;
    const float ix = 0.42f * std::sin(sector / 2), iy = 0.42f * std::cos(sector / 2);
    // The edge from the point to the notch: the centre's side of it is inside.
    const float side = (ix - ox) * (py - oy) - (iy - oy) * (px - ox);
    const float centre = (ix - ox) * (0 - oy) - (iy - oy) * (0 - ox);
    return (side < 0) == (centre < 0);
}

// The twelve corners of an icosahedron, on the unit sphere, and a tangent frame at each: e1 to
// the right and e2 up as seen from outside, so that the symbols stand upright on a ball at rest.
struct Spot {
    Vec3 n, e1, e2;
};
const std::array<Spot, 12>& Spots() {
    static const std::array<Spot, 12> spots = [] {
        const float g = (1 + std::sqrt(5.0f)) / 2;
        std::array<Spot, 12> s{};
        int k = 0;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-g, g}) {
                s[static_cast<std::size_t>(k++)].n = Normalize(Vec3{0, a, b});
                s[static_cast<std::size_t>(k++)].n = Normalize(Vec3{a, b, 0});
                s[static_cast<std::size_t>(k++)].n = Normalize(Vec3{b, 0, a});
            }
        for (Spot& p : s) {
            const Vec3 up = std::fabs(p.n.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
            p.e1 = Normalize(Cross(p.n, up));
            p.e2 = Cross(p.e1, p.n);
        }
        return s;
    }();
    return spots;
}

// Half the angle a symbol spans on the ball: the corners lie 63° apart, so neighbours keep a
// clear margin of white between them.
const float kSymbolTan = std::tan(0.50f);

}  // namespace

bool InsideSymbol(int kind, float x, float y) {
    const float r = std::hypot(x, y);
    switch (kind) {
        case 0: return r < 0.45f;  // a dot, well inside the others
        case 1: return y > -0.51f && std::fabs(x) < (1.0f - y) * 0.5774f;  // triangle, a point up
        case 2: return std::fabs(x) < 0.66f && std::fabs(y) < 0.66f;  // square
        case 3: return InsideStar(x, y);
        case 4: return (std::fabs(x) < 0.26f && std::fabs(y) < 0.9f) || (std::fabs(y) < 0.26f && std::fabs(x) < 0.9f);
        case 5: return std::fabs(x) / 0.52f + std::fabs(y) / 0.98f < 1;  // lozenge, tall and narrow
        case 6: return r > 0.46f && r < 0.9f;  // ring
        case 7: return r < 0.88f && std::hypot(x - 0.42f, y - 0.2f) > 0.68f;  // crescent
        case 8: return std::fabs(x) < 0.82f && std::fabs(std::fabs(y) - 0.44f) < 0.22f;  // two bars
        case 9: return std::fabs(y) < 0.88f && std::fabs(x) < std::fabs(y) * 0.9f + 0.03f;  // hourglass
        default: return false;
    }
}

float SymbolCover(int kind, float x, float y, float pixel) {
    int in = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            in += InsideSymbol(kind, x + pixel * (static_cast<float>(i) - 1.5f) / 4, y + pixel * (static_cast<float>(j) - 1.5f) / 4) ? 1 : 0;
    return static_cast<float>(in) / 16;
}

Image SymbolDecal(int kind) {
    Image im(256, 128);
    const auto& spots = Spots();
    for (int py = 0; py < im.height; ++py)
        for (int px = 0; px < im.width; ++px) {
            // 3 × 3 samples a texel, each turned into its point on the sphere, as the ball's mesh
            // lays u around (from +x toward +z) and v from the top pole down.
            int in = 0;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const float u = (static_cast<float>(px) + (static_cast<float>(i) + 0.5f) / 3) / static_cast<float>(im.width);
                    const float v = (static_cast<float>(py) + (static_cast<float>(j) + 0.5f) / 3) / static_cast<float>(im.height);
                    const float theta = 2 * kPi * u, phi = kPi * v;
                    const Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
                    const Spot* nearest = &spots[0];
                    for (const Spot& s : spots)
                        if (Dot(s.n, n) > Dot(nearest->n, n)) nearest = &s;
                    const float along = Dot(nearest->n, n);
                    const float x = Dot(nearest->e1, n) / along / kSymbolTan, y = Dot(nearest->e2, n) / along / kSymbolTan;
                    in += InsideSymbol(kind, x, y) ? 1 : 0;
                }
            // White ground, a near-black mark: the strongest contrast a tint leaves.
            const float g = 1 - 0.93f * static_cast<float>(in) / 9;
            im.Set(px, py, Colour{g, g, g, 1});
        }
    return im;
}

std::string SymbolDecalName(int kind) {
    char name[16];
    std::snprintf(name, sizeof name, "Symbol%02d.dds", kind);
    return name;
}

}  // namespace bw::content
