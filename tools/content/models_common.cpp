#include "models_common.h"

#include <algorithm>
#include <cmath>

namespace bw::content {

namespace {

constexpr const char* kCommon = "Models\\Common\\";

void Put(ContentSet& set, const std::string& name, Mesh mesh) { set.models[kCommon + name] = std::move(mesh); }

Mat4 T(float x, float y, float z) { return MatrixTranslation(x, y, z); }
Mat4 S(float x, float y, float z) { return MatrixScaling(x, y, z); }
Mat4 RX(float a) { return MatrixRotationX(a); }
Mat4 RY(float a) { return MatrixRotationY(a); }
Mat4 RZ(float a) { return MatrixRotationZ(a); }

// A lathe whose axis is +z instead of +y (hulls, noses, torpedo shapes).
Shape LatheZ(const std::vector<Vec2>& profile, int segments, bool capBottom = true, bool capTop = true) {
    Shape out;
    out.Append(Lathe(profile, segments, capBottom, capTop), RX(kPi / 2));
    return out;
}

// A rounded slab facing −z: a bevelled box of three crossed boxes. The bevel is kept under a
// third of the smallest side, so that no box comes out with its faces turned inside out.
Shape Slab(float w, float h, float d, float bevel) {
    bevel = std::min(bevel, std::min({w, h, d}) / 3);
    Shape s;
    s.Append(Box({-w / 2 + bevel, -h / 2 + bevel, -d / 2}, {w / 2 - bevel, h / 2 - bevel, d / 2}, 0));
    s.Append(Box({-w / 2, -h / 2 + bevel, -d / 2 + bevel}, {w / 2, h / 2 - bevel, d / 2 - bevel}, 0));
    s.Append(Box({-w / 2 + bevel, -h / 2, -d / 2 + bevel}, {w / 2 - bevel, h / 2, d / 2 - bevel}, 0));
    return s;
}

// A rounded key facing −z, w × h × d centred on the origin: a flat front, a chamfer all round, straight
// sides back to a flat back, corners of radius r (at least the chamfer). Unlike stacked boxes it
// has no step in front of its face that would hide part of a caption.
Shape Key(float w, float h, float d, float r, float chamfer) {
    std::vector<Vec2> ring, normal;  // the outline, counter-clockwise seen from the front
    const float cx[4] = {w / 2 - r, -(w / 2 - r), -(w / 2 - r), w / 2 - r};
    const float cy[4] = {h / 2 - r, h / 2 - r, -(h / 2 - r), -(h / 2 - r)};
    constexpr int kCornerSteps = 3;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = (static_cast<float>(k) + static_cast<float>(i) / kCornerSteps) * kPi / 2;
            normal.push_back({std::cos(a), std::sin(a)});
            ring.push_back({cx[k] + r * normal.back().x, cy[k] + r * normal.back().y});
        }
    const auto n = static_cast<std::uint32_t>(ring.size());
    const float front = -d / 2, back = d / 2, edge = front + chamfer;
    Shape s;
    auto at = [&](std::uint32_t i, float inset, float z, Vec3 nrm) {
        return s.Add({{ring[i].x - normal[i].x * inset, ring[i].y - normal[i].y * inset, z}, nrm, 0, 0});
    };
    const auto frontCentre = s.Add({{0, 0, front}, {0, 0, -1}, 0, 0});
    const auto backCentre = s.Add({{0, 0, back}, {0, 0, 1}, 0, 0});
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        s.Triangle(frontCentre, at(j, chamfer, front, {0, 0, -1}), at(i, chamfer, front, {0, 0, -1}));
        s.Triangle(backCentre, at(i, 0, back, {0, 0, 1}), at(j, 0, back, {0, 0, 1}));
        const Vec3 bi = Normalize(Vec3{normal[i].x, normal[i].y, -1}), bj = Normalize(Vec3{normal[j].x, normal[j].y, -1});
        const auto a0 = at(i, chamfer, front, bi), a1 = at(j, chamfer, front, bj);
        s.Quad(at(i, 0, edge, bi), a0, a1, at(j, 0, edge, bj));
        const Vec3 si{normal[i].x, normal[i].y, 0}, sj{normal[j].x, normal[j].y, 0};
        const auto b0 = at(i, 0, edge, si), b1 = at(j, 0, edge, sj);
        s.Quad(at(i, 0, back, si), b0, b1, at(j, 0, back, sj));
    }
    return s;
}

// Sets uv from the xy position (a planar projection onto a texture region).
void PlanarUv(Shape& s, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    for (auto& v : s.vertices) {
        v.u = u0 + (v.position.x - x0) / (x1 - x0) * (u1 - u0);
        v.v = v0 + (y1 - v.position.y) / (y1 - y0) * (v1 - v0);
    }
}

// ---- balls -----------------------------------------------------------------------------------

void Balls(ContentSet& set) {
    // 10 × 6 sphere: 100 triangles, glossy under the ball material; its uv wraps the decal. A
    // frame holds 150 balls or more, so every triangle here counts many times over (a software
    // renderer shades each small triangle's whole pixel blocks); the smooth normals keep the
    // outline round at the ball's size on screen.
    Put(set, "Ball", MakeMesh(Sphere(13, 10, 6), "Decal01.dds"));

    // Bursts: the sphere breaks into shards that fly out, spin and shrink.
    auto burst = [](int frames, int shards, float reach) {
        return MakeAnimatedMesh(frames, [=](float t, int) {
            Shape s;
            for (int i = 0; i < shards; ++i) {
                const float a = Hash01(static_cast<std::uint32_t>(i), 7) * 2 * kPi;
                const float b = std::acos(2 * Hash01(static_cast<std::uint32_t>(i), 8) - 1);
                const Vec3 dir{std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
                const float speed = 0.6f + 0.6f * Hash01(static_cast<std::uint32_t>(i), 9);
                const float e = 1 - (1 - t) * (1 - t);
                const float size = 6.5f * (1 - t) * (1 - t) + 0.2f;
                Shape shard = Sphere(1, 3, 2);
                shard.Append(Shape{});
                s.Append(shard, S(size, size * 0.6f, size) * RX(t * 6 + static_cast<float>(i)) *
                                    RY(a) * T(dir.x * (8 + reach * e * speed), dir.y * (8 + reach * e * speed),
                                              dir.z * (8 + reach * e * speed)));
            }
            return s;
        }, "Decal01.dds");
    };
    Put(set, "BallBlow", burst(20, 16, 48));
    Put(set, "BallBlow01", burst(14, 10, 30));

    // The ball's bubble shares the sphere, a little finer so the wobble reads.
    Put(set, "FishBubble", MakeMesh(Sphere(13, 16, 10), "Puz.dds"));
}

// ---- pusher and bomb -------------------------------------------------------------------------

void PusherAndBomb(ContentSet& set) {
    // The pusher looks along +z: a blunt pod with a nose ring; its motor is a paddle wheel
    // turning about x.
    Shape pod = LatheZ({{0.1f, -12}, {6, -11}, {9, -7}, {10, 0}, {9, 6}, {6, 10}, {0.1f, 11}}, 12);
    pod.Append(Box({-2, 8, -6}, {2, 13, 4}, 0));
    Put(set, "Pusher", MakeMesh(pod, "PusherM.dds"));

    Shape wheel;
    for (int i = 0; i < 6; ++i) {
        wheel.Append(Box({-11, -1.2f, -1.5f}, {11, 1.2f, 1.5f}, 0), T(0, 9, 0) * RX(static_cast<float>(i) * kPi / 3));
    }
    wheel.Append(LatheZ({{2, -11.5f}, {2, 11.5f}}, 8), RY(kPi / 2));
    Put(set, "PusherMotor", MakeMesh(wheel, "PusherM.dds"));

    // BombBody: 11 arming frames (0 closed, 10 armed): spikes grow out of the sphere.
    Put(set, "BombBody", MakeAnimatedMesh(11, [](float, int f) {
        Shape s = Sphere(12, 12, 8);
        const float grow = static_cast<float>(f) / 10.0f;
        const Vec3 dirs[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                             {0.7f, 0.7f, 0}, {-0.7f, 0.7f, 0}, {0, 0.7f, 0.7f}, {0, 0.7f, -0.7f}};
        for (const Vec3& d : dirs) {
            Shape spike = Lathe({{2.2f, 0}, {1.4f, 3}, {0.3f, 5}}, 6, false, true);
            // Turn +y onto d.
            const Vec3 axis = Cross(Vec3{0, 1, 0}, Normalize(d));
            const float ang = std::acos(std::fmax(-1.0f, std::fmin(1.0f, Normalize(d).y)));
            const Mat4 rot = LengthSq(axis) < 1e-6f ? (d.y < 0 ? RX(kPi) : Mat4{}) : MatrixRotationAxis(axis, ang);
            s.Append(spike, S(1, 0.3f + 0.9f * grow, 1) * T(0, 10.5f, 0) * rot);
        }
        return s;
    }, "BombTexMap.dds"));

    // BombLed: 16 frames; the lamp swells and glows in the first four (a blink per second).
    Put(set, "BombLed", MakeAnimatedMesh(16, [](float, int f) {
        const float s = f < 4 ? 1.0f + 0.25f * static_cast<float>(4 - f) : 0.55f;
        Shape lamp;
        lamp.Append(Sphere(3, 8, 5), S(s, s, s) * T(0, 13.5f, 0));
        return lamp;
    }, "ParticleRed.dds"));
}

// ---- bonus, aim and rays ---------------------------------------------------------------------

void BonusModels(ContentSet& set) {
    // A coin standing up, facing −z, its icon on both faces.
    Shape coin;
    Shape face = Lathe({{0.1f, 0}, {14, 0}}, 20, false, false);
    for (auto& v : face.vertices) { v.u = 0.5f + v.position.x / 28; v.v = 0.5f - v.position.z / 28; }
    coin.Append(face, RX(-kPi / 2) * T(0, 0, -2));
    coin.Append(face, RX(kPi / 2) * T(0, 0, 2));
    Shape rim = Lathe({{14, -2}, {15, 0}, {14, 2}}, 20);
    for (auto& v : rim.vertices) { v.u = 0.02f; v.v = 0.02f; }
    coin.Append(rim, RX(kPi / 2));
    Put(set, "Bonus", MakeMesh(coin, "Bonus.dds"));

    // The aim beam: a long tapering ribbon along +z from the shooter's mouth, two crossed quads.
    Shape beam;
    for (int k = 0; k < 2; ++k) {
        Shape q;
        const int n = 8;
        for (int i = 0; i <= n; ++i) {
            const float z = 30 + 600.0f * static_cast<float>(i) / n;
            const float w = 3.0f * (1 - 0.6f * static_cast<float>(i) / n);
            q.Add({{-w, 0, z}, {0, 1, 0}, 0, static_cast<float>(i) * 2});
            q.Add({{w, 0, z}, {0, 1, 0}, 1, static_cast<float>(i) * 2});
        }
        for (int i = 0; i < n; ++i) {
            const auto a = static_cast<std::uint32_t>(2 * i);
            q.Quad(a, a + 2, a + 3, a + 1);
        }
        beam.Append(q, RZ(static_cast<float>(k) * kPi / 2));
    }
    Put(set, "BonusAim", MakeMesh(beam, "BonusAim.dds"));

    // Whirlpool rays: a fan of blades around the shot axis (+z).
    auto rays = [](int blades, float len, float twist) {
        Shape s;
        for (int i = 0; i < blades; ++i) {
            Shape blade;
            const auto a = blade.Add({{0, 0, 0}, {0, 0, -1}, 0.5f, 1});
            const auto b = blade.Add({{-6, len, 0}, {0, 0, -1}, 0, 0});
            const auto c = blade.Add({{6, len, 0}, {0, 0, -1}, 1, 0});
            blade.Triangle(a, b, c);
            blade.Triangle(a, c, b);
            s.Append(blade, RX(twist) * RZ(static_cast<float>(i) * 2 * kPi / static_cast<float>(blades)));
        }
        return s;
    };
    Put(set, "MegaRays", MakeMesh(rays(12, 45, 0.3f), "MegaRays.dds"));
    Put(set, "RaysWhirp", MakeMesh(rays(8, 30, -0.5f), "MegaRays.dds"));
}

// ---- the shooter ----------------------------------------------------------------------------

Shape ShipHull() {
    // A stubby yellow-brass submarine, nose toward +z, 64 long.
    Shape s = LatheZ({{0.1f, -30}, {5, -28}, {9, -20}, {11.5f, -8}, {12, 4}, {11, 16}, {8, 26}, {4, 31}, {0.1f, 33}}, 14);
    // Conning tower.
    s.Append(Lathe({{5.5f, 0}, {5, 6}, {4.2f, 9}}, 10, false, true), S(1, 1, 1.6f) * T(0, 9.5f, -2));
    // Side fins.
    s.Append(Box({-20, -1, -18}, {20, 1, -8}, 0));
    // Portholes: little studs along the side.
    for (int i = 0; i < 3; ++i) {
        s.Append(Lathe({{2.2f, 0}, {1.6f, 1}}, 8, false, true), RZ(-kPi / 2) * T(11.3f, 1.5f, 10 - 8.0f * static_cast<float>(i)));
        s.Append(Lathe({{2.2f, 0}, {1.6f, 1}}, 8, false, true), RZ(kPi / 2) * T(-11.3f, 1.5f, 10 - 8.0f * static_cast<float>(i)));
    }
    return s;
}

void Shooter(ContentSet& set) {
    // The hull's uv is a side projection so the skin's stripes and rivets wrap it.
    Shape hull = ShipHull();
    for (auto& v : hull.vertices) {
        v.u = 0.5f + v.position.z / 70;
        v.v = 0.5f - v.position.y / 30 + (v.position.x < 0 ? 0.0f : 0.0f);
    }
    Put(set, "ShipBody", MakeMesh(hull, "ShipSkin.dds"));

    // The launcher under the bow; the throw kicks it back and springs forward again.
    Put(set, "ShipManip", MakeAnimatedMesh(12, [](float t, int) {
        const float kick = t < 0.25f ? -6 * (t / 0.25f) : -6 * (1 - (t - 0.25f) / 0.75f);
        Shape s = LatheZ({{5, 0}, {6.5f, 4}, {6.5f, 12}, {8, 14}, {8, 17}}, 10, true, false);
        s.Append(Box({-2, 3, 2}, {2, 8, 8}, 0));
        Shape out;
        out.Append(s, T(0, -7, 14 + kick));
        return out;
    }, "ShipSkin.dds"));

    // The cradle on the back that shows the next ball.
    Shape next = Lathe({{4, 0}, {7, 2}, {8.5f, 5}, {7.5f, 6}}, 12, true, false);
    next.Append(Box({-1.5f, -5, -1.5f}, {1.5f, 1, 1.5f}, 0));
    Shape nextPlaced;
    nextPlaced.Append(next, T(0, 17, -12));
    Put(set, "ShipNext", MakeMesh(nextPlaced, "ShipSkin.dds"));

    // The tail: rudder cross and a three-bladed propeller that turns over 8 frames.
    Put(set, "ShipTail", MakeAnimatedMesh(8, [](float t, int) {
        Shape s;
        s.Append(Box({-0.8f, -9, -34}, {0.8f, 9, -26}, 0));
        s.Append(Box({-9, -0.8f, -34}, {9, 0.8f, -26}, 0));
        s.Append(LatheZ({{1.5f, -38}, {2.5f, -34}, {1.5f, -31}}, 8), Mat4{});
        for (int b = 0; b < 3; ++b) {
            Shape blade = Box({-1.8f, 0, -0.6f}, {1.8f, 8, 0.6f}, 0);
            s.Append(blade, RY(0.5f) * RZ(static_cast<float>(b) * 2 * kPi / 3 + t * 2 * kPi / 3) * T(0, 0, -36));
        }
        return s;
    }, "ShipSkin.dds"));

    // The whole ship in one model (shown in menus and on the map).
    Shape whole = hull;
    whole.Append(Box({-0.8f, -9, -34}, {0.8f, 9, -26}, 0));
    Put(set, "Ship", MakeMesh(whole, "ShipSkin.dds"));
}

// ---- crusher ---------------------------------------------------------------------------------

void CrusherModels(ContentSet& set) {
    // The machine sits at a track's end; its mouth faces +z, where the balls come from.
    Shape body;
    body.Append(Lathe({{30, -22}, {34, -16}, {34, 10}, {28, 22}, {18, 28}, {0.1f, 30}}, 16, true, false), T(0, 22, -14));
    body.Append(Box({-26, 0, 0}, {-18, 30, 26}, 0.05f));
    body.Append(Box({18, 0, 0}, {26, 30, 26}, 0.05f));
    body.Append(Box({-26, 30, 0}, {26, 36, 26}, 0.05f));
    // Exhaust stacks where the flames burst out.
    body.Append(Lathe({{5, 0}, {5, 14}, {7, 16}, {6, 18}}, 10), T(0, 50, -14));
    // Rivet bands.
    body.Append(Lathe({{35, 0}, {36, 2}, {35, 4}}, 16), T(0, 18, -14));
    for (auto& v : body.vertices) {
        v.u = std::atan2(v.position.z + 14, v.position.x) / (2 * kPi) + 0.5f;
        v.v = 1 - v.position.y / 60;
    }
    Put(set, "Crusher", MakeMesh(body, "Crusher.dds"));

    // Doors: two jaws across the mouth; frame 0 shut, 45 wide open.
    Put(set, "CrusherDoors", MakeAnimatedMesh(46, [](float, int f) {
        const float open = static_cast<float>(f) / 45.0f;
        Shape s;
        Shape jaw = Box({0, 0, 0}, {18, 28, 4}, 0.05f);
        for (int k = 0; k < 6; ++k) jaw.Append(Lathe({{1.6f, 0}, {0.2f, 4}}, 5, true, false), RX(kPi / 2) * T(17, 3 + 4.5f * static_cast<float>(k), 2));
        s.Append(jaw, T(-18 - 14 * open, 1, 24));
        Shape other;
        other.Append(jaw, S(-1, 1, 1));
        s.Append(other, T(18 + 14 * open, 1, 24));
        for (auto& v : s.vertices) { v.u = 0.1f + v.position.x / 80; v.v = 0.6f + v.position.y / 120; }
        return s;
    }, "Crusher.dds"));

    // Radar: a dish on a mast, turned about y by the crusher.
    Shape radar = Lathe({{1.5f, 0}, {1.5f, 10}}, 6);
    Shape dish = Lathe({{0.5f, 0}, {6, 1.5f}, {10, 4.5f}}, 12, true, false);
    radar.Append(dish, RX(kPi / 2.4f) * T(0, 12, 0));
    for (auto& v : radar.vertices) { v.u = 0.8f + v.position.x / 60; v.v = 0.2f + v.position.y / 60; }
    Put(set, "CrusherRadar", MakeMesh(radar, "Crusher.dds"));

    // Flame: crossed tongues drawn additively above the stacks.
    Shape flame;
    for (int k = 0; k < 3; ++k) {
        Shape q;
        const auto a = q.Add({{-6, 0, 0}, {0, 0, -1}, 0, 1});
        const auto b = q.Add({{-5, 26, 0}, {0, 0, -1}, 0, 0});
        const auto c = q.Add({{5, 26, 0}, {0, 0, -1}, 1, 0});
        const auto d = q.Add({{6, 0, 0}, {0, 0, -1}, 1, 1});
        q.Quad(a, b, c, d);
        flame.Append(q, RY(static_cast<float>(k) * kPi / 3) * T(0, 36, -14));
    }
    Put(set, "CrusherFlame", MakeMesh(flame, "CrusherFlame.dds"));
}

}  // namespace

// ---- fish ------------------------------------------------------------------------------------

Shape FishShape(float len, float height, float width, float t, int style) {
    // A body of revolution along +z squashed sideways, with tail, dorsal and side fins. The tail
    // sweep bends the rear half sideways so a cycle of frames swims.
    const int rings = 7, sides = 8;
    Shape s;
    for (int j = 0; j <= rings; ++j) {
        const float f = static_cast<float>(j) / rings;      // 0 tail … 1 nose
        const float z = (f - 0.55f) * len;
        float r = std::sin(std::fmin(1.0f, f * 1.15f) * kPi);
        r = std::pow(std::fmax(r, 0.02f), 0.7f);
        const float bend = std::sin(2 * kPi * t - f * 3.0f) * (1 - f) * (1 - f) * len * 0.18f;
        for (int i = 0; i <= sides; ++i) {
            const float th = 2 * kPi * static_cast<float>(i) / sides;
            const Vec3 p{std::cos(th) * r * width / 2 + bend, std::sin(th) * r * height / 2, z};
            s.Add({p, Normalize(Vec3{std::cos(th) / width, std::sin(th) / height, 0}), f, 0.5f - std::sin(th) * 0.5f * r});
        }
    }
    for (int j = 0; j < rings; ++j)
        for (int i = 0; i < sides; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (sides + 1) + i);
            const auto b = a + 1, c = a + sides + 2, d = a + sides + 1;
            s.Quad(a, d, c, b);
        }
    s.SmoothNormals();
    const float tailZ = -0.55f * len;
    const float tailBend = std::sin(2 * kPi * t + 0.4f) * len * 0.22f;
    auto fin = [&](Vec3 root0, Vec3 root1, Vec3 tip0, Vec3 tip1, float u0, float u1) {
        const auto a = s.Add({root0, {1, 0, 0}, u0, 0.5f});
        const auto b = s.Add({tip0, {1, 0, 0}, u1, 0.02f});
        const auto c = s.Add({tip1, {1, 0, 0}, u1, 0.98f});
        const auto d = s.Add({root1, {1, 0, 0}, u0, 0.5f});
        s.Quad(a, b, c, d);
        const auto e = s.Add({root0, {-1, 0, 0}, u0, 0.5f});
        const auto g = s.Add({tip0, {-1, 0, 0}, u1, 0.02f});
        const auto h = s.Add({tip1, {-1, 0, 0}, u1, 0.98f});
        const auto k = s.Add({root1, {-1, 0, 0}, u0, 0.5f});
        s.Quad(e, k, h, g);
    };
    const float th = style == 1 ? 0.9f : 0.6f;
    fin({0, height * 0.08f, tailZ + len * 0.02f}, {0, -height * 0.08f, tailZ + len * 0.02f},
        {tailBend, height * th, tailZ - len * 0.22f}, {tailBend, -height * th, tailZ - len * 0.22f}, 0.02f, 0.02f);
    const float dorsal = style == 1 ? 0.95f : (style == 2 ? 0.3f : 0.6f);
    fin({0, height * 0.45f, len * 0.15f}, {0, height * 0.4f, -len * 0.25f}, {0, height * (0.45f + dorsal), -len * 0.05f},
        {0, height * (0.4f + dorsal * 0.6f), -len * 0.3f}, 0.6f, 0.3f);
    const float flap = std::sin(2 * kPi * t * 2) * 0.3f;
    for (int side = -1; side <= 1; side += 2) {
        const float sx = static_cast<float>(side);
        fin({sx * width * 0.4f, -height * 0.1f, len * 0.1f}, {sx * width * 0.4f, -height * 0.15f, len * 0.02f},
            {sx * width * (1.0f + flap), -height * 0.35f, -len * 0.05f}, {sx * width * (0.9f + flap), -height * 0.4f, -len * 0.12f}, 0.7f, 0.6f);
    }
    return s;
}

namespace {

void Fish(ContentSet& set) {
    struct Kind { const char* name; const char* texture; float len, height, width; int style; };
    const Kind kinds[] = {
        {"FishButterflyOrange", "FishButterflyOrange.dds", 90, 70, 18, 1},
        {"FishOrangeGreen", "FishOrangeGreen.dds", 100, 42, 24, 0},
        {"FishWhiteBlue", "FishWhiteBlue.dds", 110, 38, 22, 2},
        {"FishSmall", "FishSmall1.dds", 30, 11, 7, 0},
    };
    for (const Kind& k : kinds) {
        Put(set, k.name, MakeAnimatedMesh(24, [&](float t, int) { return FishShape(k.len, k.height, k.width, t, k.style); }, k.texture));
    }
    // The shrimp: a curled segmented body with feelers; it paddles with its legs.
    Put(set, "Krivetka", MakeAnimatedMesh(24, [](float t, int) {
        std::vector<Vec3> spine;
        for (int i = 0; i <= 10; ++i) {
            const float f = static_cast<float>(i) / 10;
            const float curl = 1.2f * f * f + 0.15f * std::sin(2 * kPi * t) * f;
            spine.push_back({0, -30 * (1 - std::cos(curl)) * 0.8f, 40 - 70 * f * std::cos(curl * 0.5f)});
        }
        Shape s = Tube(spine, 9, 8);
        for (std::size_t i = 0; i < s.vertices.size(); ++i) {
            const float f = static_cast<float>(i / 9) / 10.0f;
            MeshVertex& v = s.vertices[i];
            const float taper = 1 - 0.65f * f;
            const Vec3 c = spine[i / 9];
            v.position = c + (v.position - c) * taper;
            v.u = f;
        }
        for (int leg = 0; leg < 5; ++leg) {
            const float swing = std::sin(2 * kPi * t * 2 + static_cast<float>(leg)) * 4;
            s.Append(Box({-6, -16, -1}, {6, -6, 1}, 0), T(0, 0, 30 - 9.0f * static_cast<float>(leg) + swing));
        }
        for (int side = -1; side <= 1; side += 2)
            s.Append(Box({-0.4f, -0.4f, 0}, {0.4f, 0.4f, 60}, 0), RY(static_cast<float>(side) * 0.35f) * RX(-0.4f) * T(static_cast<float>(side) * 3, 4, 42));
        return s;
    }, "Krivetka.dds"));
}

// ---- the final boss's defeat ---------------------------------------------------------------

Shape IcekillShape(float melt, float t) {
    // The ice king: a crowned crystalline giant standing behind the tracks of the last level.
    Shape s;
    const float sink = melt * 120;
    const float shrink = 1 - 0.85f * melt;
    Shape torso = Lathe({{0.1f, 0}, {40, 10}, {48, 60}, {38, 110}, {22, 130}, {0.1f, 132}}, 8, false, false);
    s.Append(torso, S(shrink, shrink, shrink * 0.7f) * RY(t * 3) * T(0, 20 - sink, 0));
    Shape head = Sphere(22, 8, 6);
    s.Append(head, S(shrink, shrink, shrink) * T(0, 170 * shrink + 10 - sink, 0));
    for (int i = 0; i < 5; ++i) {
        Shape spike = Lathe({{6, 0}, {0.2f, 26}}, 4, true, false);
        s.Append(spike, S(shrink, shrink * (1 - melt * 0.5f), shrink) * RZ((static_cast<float>(i) - 2) * 0.3f) *
                            T((static_cast<float>(i) - 2) * 10 * shrink, 190 * shrink + 10 - sink, 0));
    }
    for (int side = -1; side <= 1; side += 2) {
        Shape arm = Lathe({{14, 0}, {10, 70}, {16, 80}, {0.1f, 92}}, 6, true, false);
        s.Append(arm, S(shrink, shrink, shrink) * RZ(static_cast<float>(side) * (2.4f - melt * 1.2f)) *
                          T(static_cast<float>(side) * 44 * shrink, 120 * shrink - sink, 0));
    }
    for (auto& v : s.vertices) { v.u = v.position.x / 120 + 0.5f; v.v = 1 - (v.position.y + 150) / 380; }
    return s;
}

void FinalBoss(ContentSet& set) {
    // The standing boss of the last level (a scene object named with "Icekill") and its defeat:
    // 64 frames, drawn at the world origin, so it stands where the scene puts the boss.
    Put(set, "E6Icekill", MakeMesh(IcekillShape(0, 0), "E6_Icekill.dds"));
    Put(set, "E6IcekillKilled", MakeAnimatedMesh(64, [](float t, int) {
        Shape s;
        s.Append(IcekillShape(Smoothstep(0, 1, t), t), T(0, 0, 430));
        return s;
    }, "E6_Icekill.dds"));
}

// ---- logo and screens ------------------------------------------------------------------------

void Screens(ContentSet& set) {
    // One quad 260 × 200 in the plane z = +100 facing −z: the logo on the loading screen and,
    // fixed to the camera, a sheet that covers the whole view.
    Put(set, "LogoDG", MakeMesh(PanelQuad(-130, -100, 130, 100, 100), "Logo1.dds"));

    // Loading bar: a rounded frame and a fill that grows by one percent per frame.
    Shape body = Slab(124, 12, 4, 1.5f);
    PlanarUv(body, -62, -6, 62, 6, 0.0f, 0.80f, 0.5f, 0.86f);
    Put(set, "ProgressBody", MakeMesh(body, "gui_1024.dds"));
    Put(set, "ProgressBar", MakeAnimatedMesh(100, [](float, int f) {
        const float w = 118.0f * static_cast<float>(f + 1) / 100.0f;
        Shape s = Box({-59, -4, -3}, {-59 + w, 4, -1}, 0);
        PlanarUv(s, -59, -4, 59, 4, 0.5f, 0.80f, 1.0f, 0.86f);
        return s;
    }, "gui_1024.dds"));
}

// The panel of the playing screen hangs from the top edge of the view. Its texts stand upright
// at fixed places of camera space around the anchor (0, 85.5, 220) — the clock's left end at
// x −112, the quota at −70, the score at 45, the rank name at 39 below it, the rank bonus
// announcement centred on −2 — and the pieces are laid out around them: dark glass insets under
// the light texts, the quota bar under the clock, the rank bar under the rank name, and the four
// interface keys at the right end, clear of every text.
namespace hud {
constexpr float kTiltCos = 0.95106f, kTiltSin = 0.30902f;  // the panel leans back by 0.31416
constexpr float kAnchorY = 85.5f, kAnchorZ = 220, kTextZ = 215;
// Places a piece z units behind the panel's plane so that it shows where a text at (x, y) of the
// texts' plane shows, relative to the anchor: scaled up with its depth (it lies a little behind
// the texts) and turned against the panel's lean about x.
Mat4 At(float x, float y, float z) {
    const float k = (kAnchorZ + z) / kTextZ;
    const float cameraY = (kAnchorY + y) * k - kAnchorY;
    return S(k, k, 1) * T(x * k, (cameraY - kTiltSin * z) / kTiltCos, z);
}
struct Rect { float x0, y0, x1, y1; };
constexpr Rect kClockInset{-116, -10, -86, 3.5f};
constexpr Rect kQuotaTrough{-114, -15.5f, -50, -11};
constexpr Rect kQuotaBar{-112, -14.3f, -52, -12.2f};
constexpr Rect kAnnounceInset{-36, -15, 32, 3.5f};
constexpr Rect kRankInset{36, -20.5f, 87, -5};
constexpr Rect kRankBar{39, -18.4f, 84, -16.4f};
}  // namespace hud

void Hud(ContentSet& set) {
    using hud::At;
    using hud::Rect;
    Shape panel;
    // The strip runs on past the 4:3 view's edges (±119) so that its ends stay beyond the
    // screen's sides up to about 3:1; its texture repeats seamlessly along u at one scale.
    constexpr float kStripHalf = 280, kStripUPerUnit = 1.0f / 238;
    Shape strip = Key(2 * kStripHalf, 28, 3, 3, 0.8f);
    PlanarUv(strip, -kStripHalf, -14, kStripHalf, 14, 0.5f - kStripHalf * kStripUPerUnit, 0,
             0.5f + kStripHalf * kStripUPerUnit, 0.18f);
    panel.Append(strip, At(0, -8, 2.5f));
    // Insets: the name field's dark glass in its brass lip.
    for (const Rect& r : {hud::kClockInset, hud::kQuotaTrough, hud::kAnnounceInset, hud::kRankInset}) {
        const float w = r.x1 - r.x0, h = r.y1 - r.y0;
        Shape inset = Key(w, h, 1, std::fmin(1.5f, h / 2), 0.4f);
        PlanarUv(inset, -w / 2, -h / 2, w / 2, h / 2, 0.5f, 0.48f, 0.9f, 0.53f);
        panel.Append(inset, At((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 0.8f));
    }
    Put(set, "UI", MakeMesh(panel, "gui_1024.dds"));

    auto bar = [](const Rect& r, float v0, float v1) {
        return MakeAnimatedMesh(101, [=](float, int f) {
            const float w = (r.x1 - r.x0) * std::fmax(0.01f, static_cast<float>(f) / 100.0f), h = r.y1 - r.y0;
            Shape s = Box({0, -h / 2, -0.5f}, {w, h / 2, 0.5f}, 0);
            PlanarUv(s, 0, -h / 2, r.x1 - r.x0, h / 2, 0.5f, v0, 1.0f, v1);
            Shape placed;
            placed.Append(s, At(r.x0, (r.y0 + r.y1) / 2, -0.2f));
            return placed;
        }, "gui_1024.dds");
    };
    Put(set, "UIProgress", bar(hud::kQuotaBar, 0.20f, 0.24f));
    Put(set, "UIProgressExp", bar(hud::kRankBar, 0.80f, 0.86f));

    // The interface keys, each with its sign in its cell of the atlas: the menu key under the
    // three window keys (minimise, window mode, close).
    struct KeyPlace { const char* name; int cell; float x, y, w; };
    const KeyPlace keys[] = {{"UIMenuBut", 0, 102, -11.5f, 24}, {"UICloseBut", 1, 110, -1.5f, 6},
                             {"UIMinBut", 2, 92, -1.5f, 6}, {"UIWinBut", 3, 101, -1.5f, 6}};
    for (const KeyPlace& k : keys) {
        const float h = 6;
        Shape b = Key(k.w, h, 2.5f, 1.2f, 0.5f);
        // The sign's pixels keep the key's proportions: 31 pixels of the atlas per 6 units.
        const float uc = 0.25f * static_cast<float>(k.cell) + 0.125f, du = k.w / h * 31.0f / 512.0f / 2;
        PlanarUv(b, -k.w / 2, -h / 2, k.w / 2, h / 2, uc - du, 0.26f, uc + du, 0.32f);
        Shape placed;
        placed.Append(b, At(k.x, k.y, -0.6f));
        Put(set, k.name, MakeMesh(placed, "gui_1024.dds"));
    }
}

// Menu frames: the window is a round porthole panel (±110 × ±100) with a rotor hub above;
// "info" panels are wider plates hanging from a propeller bar.
void MenuModels(ContentSet& set) {
    Shape window;
    Shape plate = Slab(230, 200, 6, 10);
    PlanarUv(plate, -115, -100, 115, 100, 0.0f, 0.36f, 0.45f, 0.75f);
    window.Append(plate, T(0, 0, 6));
    Shape rim = Tube({{-115, -100, 0}, {-115, 100, 0}, {115, 100, 0}, {115, -100, 0}}, 4, 6, true);
    for (auto& v : rim.vertices) { v.u = 0.47f; v.v = 0.4f; }
    window.Append(rim, T(0, 0, 2));
    Put(set, "Window", MakeMesh(window, "gui_1024.dds"));

    Shape rotor;
    for (int i = 0; i < 4; ++i) {
        Shape blade = Box({-3, 0, -1}, {3, 30, 1}, 0);
        for (auto& v : blade.vertices) { v.u = 0.48f; v.v = 0.45f; }
        rotor.Append(blade, RY(0.4f) * RY(static_cast<float>(i) * kPi / 2) * RX(kPi / 2) * T(0, 112, 6));
    }
    Shape hub = Lathe({{6, 0}, {6, 8}, {3, 11}}, 10, true, true);
    for (auto& v : hub.vertices) { v.u = 0.48f; v.v = 0.45f; }
    rotor.Append(hub, T(0, 100, 6));
    Put(set, "Rotor", MakeMesh(rotor, "gui_1024.dds"));

    Shape info;
    // The plate hangs from the propeller bar 81 units above the panel's origin and reaches
    // further down than up, where the statistics put their buttons.
    Shape infoPlate = Slab(260, 165, 5, 8);
    PlanarUv(infoPlate, -130, -82.5f, 130, 82.5f, 0.0f, 0.36f, 0.45f, 0.75f);
    info.Append(infoPlate, T(0, -7.5f, 6));
    Put(set, "Info", MakeMesh(info, "gui_1024.dds"));

    Shape rotors;
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            Shape blade = Box({-1, -2, 0}, {1, 2, 16}, 0);
            for (auto& v : blade.vertices) { v.u = 0.48f; v.v = 0.45f; }
            rotors.Append(blade, RX(static_cast<float>(i) * 2 * kPi / 3) * T(static_cast<float>(side) * 110, 0, 6));
        }
    }
    Shape axle = LatheZ({{2, -115}, {2, 115}}, 6);
    for (auto& v : axle.vertices) { v.u = 0.48f; v.v = 0.45f; }
    rotors.Append(axle, RY(kPi / 2) * T(0, 0, 6));
    Put(set, "Rotors", MakeMesh(rotors, "gui_1024.dds"));

    // Buttons (their names carry the collision mark): rounded keys with a chamfer all round. A
    // caption is written 5 units below and 5 in front of its button's origin; a key with a
    // caption is centred on the caption's middle, in its plane, so that every camera sees the
    // caption on the middle of the key whatever its angle (the text is drawn over the key).
    // The name field's text lies in the form's plane, 5 above the label's baseline.
    auto button = [&](const std::string& name, float w, float h, Vec3 centre, float u0, float v0, float u1, float v1) {
        Shape b = Key(w, h, 4, std::fmin(w, h) * 0.3f, 1.2f);
        PlanarUv(b, -w / 2, -h / 2, w / 2, h / 2, u0, v0, u1, v1);
        Shape placed;
        placed.Append(b, T(centre.x, centre.y, centre.z));
        Put(set, name, MakeMesh(placed, "gui_1024.dds"));
    };
    const Vec3 kCaptionMiddle{0, 0, -5};
    button("MenuButton", 124, 20, kCaptionMiddle, 0.5f, 0.36f, 0.75f, 0.41f);
    button("SmallButton", 72, 20, kCaptionMiddle, 0.5f, 0.42f, 0.65f, 0.47f);
    button("LeftButton", 20, 20, kCaptionMiddle, 0.75f, 0.36f, 0.8125f, 0.4225f);
    button("RightButton", 20, 20, kCaptionMiddle, 0.8125f, 0.36f, 0.875f, 0.4225f);
    button("EditboxButton", 150, 22, {0, 0.25f, 0}, 0.5f, 0.48f, 0.9f, 0.53f);

    // Cursor: not drawn; its 12 frames lock clicks for 0.2 s.
    Put(set, "Cursor", MakeAnimatedMesh(12, [](float t, int) {
        Shape s = Lathe({{0.1f, 0}, {3, 4}, {0.1f, 12}}, 6);
        Shape out;
        out.Append(s, S(1 - 0.3f * std::sin(t * kPi), 1, 1));
        return out;
    }, "gui_1024.dds"));

    // Picker: the stick along +x (diamond section, no horizontal face), 0 … 360 units; scaled
    // by three it reaches 1080 units from the eye: past the menus (283 away) and the back row
    // of the world map's waypoints (about 900 from the map camera).
    Shape stick;
    const Vec3 ring[4] = {{0, 1.2f, 0}, {0, 0, 1.2f}, {0, -1.2f, 0}, {0, 0, -1.2f}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 a = ring[i], b = ring[(i + 1) % 4];
        const Vec3 n = Normalize(a + b);
        const auto p0 = stick.Add({a + Vec3{2, 0, 0}, n, 0, 0});
        const auto p1 = stick.Add({b + Vec3{2, 0, 0}, n, 0, 1});
        const auto p2 = stick.Add({b + Vec3{360, 0, 0}, n, 1, 1});
        const auto p3 = stick.Add({a + Vec3{360, 0, 0}, n, 1, 0});
        stick.Quad(p0, p1, p2, p3);
    }
    Put(set, "Picker", MakeMesh(stick, "gui_1024.dds"));
}

// The world map's pieces.
void MapModels(ContentSet& set) {
    // The map's window and buttons are drawn fixed to the camera at scale 0.3: the window at
    // (−40, −28, 100), the Start and Menu buttons at (−39, −29, 99) and (−39, −34, 99), their
    // captions laid from (−42.8, −31, 99) and (−43.5, −36, 99). At depth 100 the view is only
    // ±54 × ±41, so the window reaches no further than 41 units (12 in view) to either side.
    // The window: a glass plate in a brass border with a rim, like the menus' windows, from above
    // the title "[Map]" down past the Menu button.
    Shape window;
    Shape plate = Slab(82, 66, 3, 1.4f);
    PlanarUv(plate, -41, -33, 41, 33, 0.0f, 0.36f, 0.45f, 0.75f);
    window.Append(plate, T(0, -3.8f, 2));
    Shape rim = Tube({{-41, -36.8f, 0}, {-41, 29.2f, 0}, {41, 29.2f, 0}, {41, -36.8f, 0}}, 1.4f, 6, true);
    for (auto& v : rim.vertices) { v.u = 0.47f; v.v = 0.4f; }
    window.Append(rim, T(0, 0, 1.6f));
    Put(set, "MapWindow", MakeMesh(window, "gui_1024.dds"));

    // A brass capsule like the menus' buttons, 36 × 14, its middle 0.5 left of and 0.46 below
    // the placement in camera space: the middle of the "Start" and "Menu" captions.
    Shape button = Slab(36, 14, 6, 2.5f);
    PlanarUv(button, -18, -7, 18, 7, 0.5f, 0.36f, 0.75f, 0.41f);
    Shape buttonPlaced;
    buttonPlaced.Append(button, T(-1.68f, -1.53f, 0));
    Put(set, "MapButton", MakeMesh(buttonPlaced, "gui_1024.dds"));

    // The ripple ring laid flat around a selected waypoint.
    Shape ring = Grid(15, 15, 2, 2, [](float, float) { return 0.4f; }, 1.0f / 15);
    for (auto& v : ring.vertices) { v.u += 0.5f; v.v += 0.5f; }
    Put(set, "MapSelEffect", MakeMesh(ring, "RippleM.dds"));

    // Waypoint: a small buoy with a ring, upright faces so the stick finds it.
    Shape cp = Lathe({{0.1f, 0}, {2.9f, 0.5f}, {3.2f, 2.5f}, {2.2f, 4.5f}, {0.9f, 6.8f}, {0.1f, 7.3f}}, 10);
    Put(set, "CheckPoint", MakeMesh(cp, "gui_1024.dds"));

    // Tutorial: the picture card and its frame, 240 × 180 facing −z.
    Put(set, "Tutor", MakeMesh(PanelQuad(-110, -80, 110, 80, 0), "ru_intro.dds"));
    Shape frame = Tube({{-116, -86, -1}, {-116, 86, -1}, {116, 86, -1}, {116, -86, -1}}, 5, 6, true);
    for (auto& v : frame.vertices) { v.u = 0.47f; v.v = 0.4f; }
    Put(set, "TutorWin", MakeMesh(frame, "gui_1024.dds"));
}

void Misc(ContentSet& set) {
    // A plain boulder any level can fall back on.
    Shape rock = Sphere(20, 9, 6);
    for (auto& v : rock.vertices) {
        const float n = Noise3(v.position.x * 0.12f, v.position.y * 0.12f, v.position.z * 0.12f, 3);
        v.position = v.position * (0.75f + 0.5f * n);
        v.position.y *= 0.7f;
    }
    rock.SmoothNormals();
    Put(set, "Rock", MakeMesh(rock, "rock.dds"));
}

}  // namespace

void AddCommonModels(ContentSet& set) {
    Balls(set);
    PusherAndBomb(set);
    BonusModels(set);
    Shooter(set);
    CrusherModels(set);
    Fish(set);
    FinalBoss(set);
    Screens(set);
    Hud(set);
    MenuModels(set);
    MapModels(set);
    Misc(set);
}

}  // namespace bw::content
