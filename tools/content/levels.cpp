#include "levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "features/world_map.h"
#include "layout.h"
#include "game/level_list.h"
#include "models_common.h"
#include "render/view.h"
#include "text_raster.h"
#include "textures.h"
#include "track_designer.h"

namespace bw::content {

// The index is the waypoint on the map and the value is the level played there; 0 marks a waypoint
// without a level. The tens digit is the chapter counted from 0: waypoint 15 holds level 21,
// chapter 2. The code uses both number / 10 and (number - 1) / 10, which agree only while no level
// number ends in 0.
const int kWaypointLevels[51] = {0,  1,  2,  3,  4,  5,  11, 12, 13, 14, 15, 16, 17, 0,  0,  21, 22,
                                 23, 24, 25, 26, 27, 28, 0,  31, 32, 33, 34, 35, 36, 37, 38, 41, 42,
                                 43, 44, 45, 46, 47, 48, 0,  0,  0,  0,  0,  51, 0,  52, 0,  53, 54};

namespace {

// Runs parallel to kWaypointLevels: both are read with the same waypoint index, so an entry
// inserted in one needs its partner in the other. Titles are blank exactly where the level is 0.
const char* const kTitles[51] = {
    "", "The Old Boat", "Lucky Fish", "Triple Loop", "Shipwreck", "Giant Crab", "Corals", "Strange Jellyfish",
    "Mad Machine", "Underwater Port", "Treasures", "Under the Sand", "Two Routes", "", "", "Ancient Site",
    "Snailpower", "The God of Snails", "Columns", "Ruins", "Shortcuts", "Temple", "Crimson Sail", "",
    "Man and Woman", "Sundial", "Prisoner", "Idol", "The Mayan Snakes", "Obelisks", "Warriors", "Labyrinth",
    "The Dark Castle", "Siege", "Fearful Creatures", "Fire!", "Hidden Place", "After the War", "Mystical Sign",
    "Deserted Armoury", "", "", "", "", "", "Glittering Route", "", "The King", "", "Surprise", "Command Centre"};

// ---- track designs ---------------------------------------------------------------------------

// Every track runs across the scene from one side, so that a shot from the rail meets each
// stretch of it first: rows behind one another (serpents, spirals, columns) hide all but their
// nearest balls. What varies is where it enters and leaves, its tilt toward or away from the
// ship, and the crests and troughs along the way. It enters at the side near the front of the
// middle band, where its balls are big enough to aim at.
struct Wave {
    float x0, z0;      // where it enters (x at a side of the scene)
    float x1, z1;      // where its crusher stands
    int humps = 1;     // crests (or troughs) along the way
    float height = 0;  // of each hump: + away from the ship, − toward it
    bool alternate = false;  // crests and troughs by turns
};

std::vector<Vec2> WaveControl(const Wave& w) {
    std::vector<Vec2> c;
    const float width = std::fabs(w.x1 - w.x0);
    const int n = std::max(8, static_cast<int>(width / 20));
    // Humps no steeper than a shot can meet squarely (a slope of 1.3: on a steeper one a shot
    // only grazes the lowest ball in its way) and crests no sharper than a train can take.
    const float k = kPi * static_cast<float>(w.humps) / width;
    const float steepest = (1.3f - std::fabs(w.z1 - w.z0) / width) / k;
    const float sharpest = 0.045f / (k * k * (w.alternate ? 1.0f : 2.0f));
    const float height = std::copysign(std::min({std::fabs(w.height), steepest, sharpest}), w.height);
    for (int i = 0; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const float s = std::sin(kPi * static_cast<float>(w.humps) * f);
        c.push_back({w.x0 + (w.x1 - w.x0) * f, w.z0 + (w.z1 - w.z0) * f + height * (w.alternate ? s : s * s)});
    }
    return c;
}

// The designs of the levels: one wave, or two from opposite sides that end near the middle.
std::vector<Wave> DesignFor(int level) {
    const float L = -279, R = 279;
    switch (level) {
        case 1: return {{L, 60, 240, 40, 1, 90}};
        case 2: return {{R, 70, -240, -20, 2, 80}};
        case 3: return {{L, 50, 250, 60, 3, 70}};
        case 4: return {{R, 40, -240, 120, 2, 90}};
        case 5: return {{L, 80, 245, -60, 2, 100}};
        case 11: return {{R, 60, -240, 80, 2, -110}};
        case 12: return {{L, 30, 240, 150, 3, 65, true}};
        case 13: return {{R, 70, -245, -40, 2, 110}};
        case 14: return {{L, 20, 240, 180, 2, 100, true}};
        case 15: return {{R, 80, -240, 20, 3, 75}};
        case 16: return {{L, 40, 245, 100, 3, -70}};
        case 17: return {{L, 60, -60, 40, 1, 110}, {R, 60, 60, 40, 1, 110}};
        case 21: return {{R, 70, -245, 160, 2, 95, true}};
        case 22: return {{L, 50, 240, -60, 3, 70}};
        case 23: return {{R, 40, -240, 200, 3, 70}};
        case 24: return {{L, 80, 245, 10, 2, -115}};
        case 25: return {{R, 20, -245, 220, 2, 90, true}};
        case 26: return {{L, 60, 240, 80, 3, 75, true}};
        case 27: return {{L, 30, 245, 150, 3, 80, true}};
        case 28: return {{R, 60, -240, 40, 3, 72}};
        case 31: return {{L, 70, -55, -30, 1, 120}, {R, 40, 55, 90, 1, 110}};
        case 32: return {{R, 50, -245, 200, 2, 100}};
        case 33: return {{L, 80, 240, 230, 3, 70, true}};
        case 34: return {{R, 30, -240, -80, 3, 75}};
        case 35: return {{R, 40, -240, 160, 2, -100}};
        case 36: return {{L, 60, 245, 250, 2, 95}};
        case 37: return {{R, 70, -240, 100, 3, 75, true}};
        case 38: return {{L, 20, 245, 60, 4, 55}};
        case 41: return {{R, 60, -240, 240, 2, 100, true}};
        case 42: return {{L, 80, -60, 60, 1, 110}, {R, 30, 60, 160, 1, 100}};
        case 43: return {{L, 50, 240, 260, 3, 70}};
        case 44: return {{R, 80, -245, -90, 3, 72}};
        case 45: return {{L, 30, 245, 220, 4, 55, true}};
        case 46: return {{L, 60, 245, 200, 3, 75}};
        case 47: return {{R, 40, -240, 260, 3, 72}};
        case 48: return {{L, 70, 245, 120, 4, 58}};
        case 51: return {{R, 50, -245, 270, 3, 72, true}};
        case 52: return {{L, 80, 245, 230, 3, 75}};
        case 53: return {{L, 60, 240, 280, 4, 55}};
        case 54: return {{R, 60, -245, 160, 3, 72, true}};
        default: return {{L, 60, 240, 40, 1, 90}};
    }
}

std::vector<LevelDef> BuildLevels() {
    std::vector<LevelDef> out;
    std::vector<int> order;
    for (int i = 0; i <= 50; ++i)
        if (kWaypointLevels[i] != 0) order.push_back(i);
    const int n = static_cast<int>(order.size());
    for (int k = 0; k < n; ++k) {
        const int wp = order[static_cast<std::size_t>(k)];
        LevelDef d;
        d.number = kWaypointLevels[wp];
        d.title = kTitles[wp];
        const float t = static_cast<float>(k) / static_cast<float>(n - 1);
        const int chapter = d.number / 10;
        // One more colour halfway through the first, third and fourth chapters. (The second
        // chapter's fifth colour would be a pink beside its coral.)
        const int colours[6] = {3, 4, 5, 5, 6, 6};
        const int half[6] = {4, 99, 25, 35, 99, 99};
        d.numColors = colours[chapter] + (d.number >= half[chapter] ? 1 : 0);
        d.ballsInTrain = static_cast<int>(std::lround(24 + 36 * t));
        d.needs = static_cast<int>(std::lround(100 + 200 * t));
        // The pace rises quickly through the first chapters and more slowly at the end: how
        // long a train takes to reach its crusher unattended falls from about 2 minutes to
        // under 20 s.
        d.power = static_cast<int>(std::lround(40 + 250 * std::pow(t, 0.6f)));
        d.throwSpeed = static_cast<int>(std::lround(950 - 250 * t));
        for (const Wave& w : DesignFor(d.number)) d.tracks.push_back(SmoothTrack(WaveControl(w)));
        // A train fills at most 85 % to 90 % of its track: its front is near the crusher by the
        // time its last ball has come in.
        float shortest = 1e9f;
        for (const auto& track : d.tracks) shortest = std::min(shortest, static_cast<float>(track.size() - 1) * kTrackStep);
        // Two trains at once on two short tracks: shorter trains keep them in line with their
        // neighbours.
        const float fill = (0.85f + 0.05f * t) * (d.tracks.size() == 2 ? 0.7f : 1.0f);
        d.ballsInTrain = std::min(d.ballsInTrain, static_cast<int>(shortest * fill / 26));
        out.push_back(std::move(d));
    }
    LevelDef menu = out.front();
    menu.number = 81;
    menu.title = "Menu";
    out.push_back(menu);
    return out;
}

}  // namespace

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid and later callers don't pay for smoothing the tracks again.
const std::vector<LevelDef>& Levels() {
    static const std::vector<LevelDef> levels = BuildLevels();
    return levels;
}

namespace {

// ---- scenery models ----------------------------------------------------------------------

Mat4 T(float x, float y, float z) { return MatrixTranslation(x, y, z); }

// Makes a rock of radius r from a noisy sphere, flattened.
Shape RockShape(float r, std::uint32_t seed, float flat) {
    Shape s = Sphere(r, 9, 6);
    for (auto& v : s.vertices) {
        // Scaling to a sphere of radius 0.9 before sampling gives rocks of any size the same
        // coarseness of lumps.
        const Vec3 q = v.position * (0.9f / r);
        const float n = Noise3(q.x * 2 + static_cast<float>(seed), q.y * 2, q.z * 2, seed);
        v.position = v.position * (0.7f + 0.6f * n);
        // The lift must follow the flattening, or it would be flattened too. The texture
        // coordinates below use the final position and therefore come after both.
        v.position.y = v.position.y * flat + r * 0.2f;
        v.u = v.position.x / (r * 2);
        v.v = v.position.z / (r * 2) + v.position.y / r;
    }
    // The vertices have moved, so the normals of the original sphere no longer fit and have to be
    // rebuilt.
    s.SmoothNormals();
    return s;
}

// Crossed-card plants that sway: frames bend the blades.
Mesh WeedMesh(float height, int blades, const std::string& texture, int frames) {
    // Each frame is built from scratch for its phase t. The sway uses t only inside sin(2πt + …),
    // so a full run of t from 0 to 1 ends in the pose it began with and the loop has no jump.
    return MakeAnimatedMesh(frames, [=](float t, int) {
        Shape s;
        for (int b = 0; b < blades; ++b) {
            // Spreading the cards over half a turn is enough, as a card covers the direction
            // behind it as well: three blades stand 60 degrees apart.
            const float ang = static_cast<float>(b) * kPi / static_cast<float>(blades) + 0.3f;
            const float ph = static_cast<float>(b) * 1.7f;
            const int segs = 5;
            Shape blade;
            for (int k = 0; k <= segs; ++k) {
                const float f = static_cast<float>(k) / segs;
                // The factor f * f holds the root still and lets the tip move most, up to 0.15 of
                // the height. The f inside the sine delays the tip, so the bend travels up the
                // blade.
                const float bend = std::sin(2 * kPi * t + ph + f * 2) * f * f * height * 0.15f;
                const float w = 7 * (1 - 0.7f * f);
                blade.Add({{-w, f * height, bend}, {0, 0, -1}, 0, 1 - f});
                blade.Add({{w, f * height, bend}, {0, 0, -1}, 1, 1 - f});
            }
            for (int k = 0; k < segs; ++k) {
                const auto a = static_cast<std::uint32_t>(2 * k);
                blade.Quad(a, a + 2, a + 3, a + 1);
                // The same quad again with opposite winding, which makes the blade visible from
                // both sides.
                blade.Quad(a, a + 1, a + 3, a + 2);
            }
            // Matrix products apply from left to right: the blade is turned first and then moved
            // to its place. Swapping the factors would swing it round the origin instead.
            s.Append(blade, MatrixRotationY(ang) * T(std::cos(ph) * 6, 0, std::sin(ph) * 6));
        }
        return s;
    }, texture);
}

Shape CoralShape(std::uint32_t seed) {
    // Branching tubes.
    Shape s;
    // Grows one tube and then forks, calling itself through the std::function, which the lambda
    // captures by reference. Depths 0, 1 and 2 give 1 + 2 + 4 = 7 tubes, with radii of 4.5, 3.15
    // and about 2.2.
    std::function<void(Vec3, Vec3, float, int)> branch = [&](Vec3 p, Vec3 dir, float r, int depth) {
        std::vector<Vec3> path;
        Vec3 q = p;
        for (int i = 0; i < 4; ++i) {
            path.push_back(q);
            q = q + dir * (9 * r / 3);
            // Each step wanders a little and leans upward by 0.1. The hash depends on depth and
            // step but not on the branch, so branches of one depth wobble alike and differ through
            // their starting direction.
            dir = Normalize(dir + Vec3{(Hash01(seed, static_cast<std::uint32_t>(depth * 10 + i)) - 0.5f) * 0.5f, 0.1f,
                                       (Hash01(seed + 1, static_cast<std::uint32_t>(depth * 10 + i)) - 0.5f) * 0.5f});
        }
        path.push_back(q);
        s.Append(Tube(path, r, 5));
        if (depth < 2)
            for (int k = 0; k < 2; ++k) {
                // The two children leave in opposite directions, half a turn apart, from an angle
                // chosen once per depth.
                const float a = static_cast<float>(k) * kPi + Hash01(seed, static_cast<std::uint32_t>(depth)) * 3;
                branch(q, Normalize(dir + Vec3{std::cos(a) * 0.8f, 0.3f, std::sin(a) * 0.8f}), r * 0.7f, depth + 1);
            }
    };
    branch({0, 0, 0}, {0, 1, 0}, 4.5f, 0);
    for (auto& v : s.vertices) { v.u *= 1; v.v = v.position.y / 60; }
    return s;
}

// The profile lists pairs of radius and height from foot to capital. A broken column keeps the
// same parts but ends at 0.8 of the height, so 120 becomes 96. The shaft's middle ring at h / 2
// has to stay below the capital, which rules out very small heights.
Shape ColumnShape(float h, bool broken) {
    Shape s = Lathe({{16, 0}, {16, 6}, {11, 9}, {10, h * 0.5f}, {10, h * (broken ? 0.8f : 1.0f) - 8}, {14, h * (broken ? 0.8f : 1.0f) - 4},
                     {16, h * (broken ? 0.8f : 1.0f)}}, 10, false, true);
    for (auto& v : s.vertices) v.v = v.position.y / 40;
    return s;
}

// Stacks simple solids: a plinth up to 14, a turned body on it up to 60, and a head centred at 66
// with radius 9, which sinks 3 into the neck so that no gap shows. The loop adds the two arms as
// mirrored, tilted rods.
Shape StatueShape() {
    Shape s = Box({-18, 0, -14}, {18, 14, 14}, 1.0f / 30);
    s.Append(Lathe({{10, 0}, {12, 20}, {9, 40}, {5, 46}}, 8, false, false), T(0, 14, 0));
    s.Append(Sphere(9, 8, 6), T(0, 66, 0));
    for (int side = -1; side <= 1; side += 2)
        s.Append(Lathe({{3, 0}, {3, 26}}, 6, true, true), MatrixRotationZ(static_cast<float>(side) * 0.5f) * T(static_cast<float>(side) * 11, 52, 0));
    for (auto& v : s.vertices) { v.u = v.position.x / 40 + v.position.z / 40; v.v = v.position.y / 40; }
    return s;
}

// Lays five tilted planks 11 apart, each a little higher than the last, with a curved rib beside
// them. The hash varies the tilt by up to 0.3 radians around 0.2.
Shape TimberShape(std::uint32_t seed) {
    // A broken hull rib and planks of a wreck.
    Shape s;
    for (int i = 0; i < 5; ++i) {
        const float a = Hash01(seed, static_cast<std::uint32_t>(i)) * 0.6f - 0.3f;
        Shape plank = Box({-40, -2, -5}, {40, 2, 5}, 1.0f / 60);
        s.Append(plank, MatrixRotationZ(0.2f + a) * MatrixRotationY(a * 2) * T(0, 4 + static_cast<float>(i) * 2, static_cast<float>(i) * 11 - 22));
    }
    std::vector<Vec3> rib;
    for (int k = 0; k <= 8; ++k) {
        const float f = static_cast<float>(k) / 8 * kPi * 0.8f;
        // The rib climbs to 50 and bends over, stopping at 0.8 of a half circle at a height of
        // about 29, so it looks snapped off rather than forming a closed arch.
        rib.push_back({-36 + 36 * (1 - std::cos(f)) * 0.5f, 50 * std::sin(f), -28});
    }
    s.Append(Tube(rib, 3.5f, 5));
    return s;
}

// Five leaning shards set round a small circle, each between half and the full height. Texture
// coordinates are set per shard before it is tilted, so each one runs through the whole texture
// from foot to tip.
Shape CrystalShape(float h, std::uint32_t seed) {
    Shape s;
    for (int i = 0; i < 5; ++i) {
        const float hh = h * (0.5f + 0.5f * Hash01(seed, static_cast<std::uint32_t>(i)));
        Shape c = Lathe({{6, 0}, {6, hh * 0.75f}, {0.2f, hh}}, 6, true, false);
        for (auto& v : c.vertices) { v.u = v.position.x / 20 + 0.5f; v.v = v.position.y / hh; }
        const float a = static_cast<float>(i) * 1.3f;
        s.Append(c, MatrixRotationZ((Hash01(seed + 3, static_cast<std::uint32_t>(i)) - 0.5f) * 0.9f) * T(std::cos(a) * 8, 0, std::sin(a) * 8));
    }
    return s;
}

// One pose of the swimming jellyfish at phase t. The bell's radius swings between 0.82 and 1.18 of
// its size, and both motions are whole periods of t, so the animation loops without a jump.
Shape JellyShape(float t) {
    const float pulse = 1 + 0.18f * std::sin(2 * kPi * t);
    Shape s = Lathe({{0.1f, 22}, {10 * pulse, 20}, {16 * pulse, 12}, {18 * pulse, 4}, {14 * pulse, 2}}, 12, false, false);
    for (int k = 0; k < 6; ++k) {
        std::vector<Vec3> tent;
        const float a = static_cast<float>(k) * kPi / 3;
        for (int i = 0; i <= 5; ++i) {
            const float f = static_cast<float>(i) / 5;
            // The sideways swing grows with f: the upper end stays fixed to the pulsing bell while
            // the tip moves by up to 4.
            tent.push_back({std::cos(a) * 9 * pulse + std::sin(2 * kPi * t + f * 3 + a) * 4 * f, 3 - 40 * f, std::sin(a) * 9 * pulse});
        }
        s.Append(Tube(tent, 1.2f, 4));
    }
    for (auto& v : s.vertices) { v.u = 0.5f + v.position.x / 40; v.v = 0.5f + v.position.z / 40; }
    return s;
}

// Background: a curved wall of the given radius round an eye at (eyeX, eyeZ), from bottom to
// top, facing the eye, spanning ±0.38π about +z (right to left).
Shape BackdropShape(float radius, float eyeX, float eyeZ, float bottom, float top, float uRepeat) {
    Shape s;
    const int n = 24;
    for (int i = 0; i <= n; ++i) {
        // Runs from 0.12π at i = 0, on the right, to 0.88π on the left. The horizontal texture
        // coordinate grows the same way, so the right end has 0 and the left end uRepeat.
        const float a = kPi * (0.5f - 0.38f * (1 - 2 * static_cast<float>(i) / n));
        const float x = eyeX + std::cos(a) * radius, z = eyeZ + std::sin(a) * radius;
        const Vec3 nrm = Normalize(Vec3{-std::cos(a), 0, -std::sin(a)});
        const float u = uRepeat * static_cast<float>(i) / n;
        s.Add({{x, bottom, z}, nrm, u, 1});
        s.Add({{x, top, z}, nrm, u, 0});
    }
    for (int i = 0; i < n; ++i) {
        const auto a = static_cast<std::uint32_t>(2 * i);
        s.Quad(a + 2, a + 3, a + 1, a);
    }
    return s;
}

float GroundHeight(float x, float z, int e) {
    // Flat under the tracks, rising into dunes and banks toward the sides and the back.
    const float edge = Smoothstep(300, 650, std::fabs(x)) + Smoothstep(420, 800, z);
    const float n = Noise3(x * 0.006f, z * 0.006f, static_cast<float>(e), static_cast<std::uint32_t>(e));
    const float ripple = std::sin(z * 0.05f + std::sin(x * 0.01f) * 2) * 1.5f;
    return 12 + ripple + (n - 0.5f) * 10 + edge * (40 + 80 * n);
}

// Registers the ground, backdrop and scenery for one episode, with the episode number in names and
// seeds so that each gets its own shapes. BuildScene asks for these by name, including the special
// names for the grass of episode 2 and the ice of episode 6.
void EpisodeModels(ContentSet& set, int e) {
    const std::string ep = "E" + std::to_string(e);
    const std::string models = "Models\\" + ep + "\\";
    // The ground and backdrop live in the episode's own folder under Levels.
    Mesh ground = MakeMesh(Grid(2200, 1600, 40, 30, [e](float x, float z) { return GroundHeight(x, z + 250, e); }, 1.0f / 180), ep + "Ground.dds");
    for (auto& f : ground.frames) for (auto& v : f) v.position.z += 250;
    set.models["Levels\\" + ep + "\\" + ep + "Ground"] = std::move(ground);
    set.models["Levels\\" + ep + "\\" + ep + "Back"] = MakeMesh(
        // Round the play camera's eye (0, 282, −520), inside its far plane (1650) across the whole
        // view and wide enough to cover it while a level slides in; the far banks hide its foot.
        BackdropShape(1540, 0, -520, -60, 760, 4), ep + "Back.dds");

    // The three rocks grow in radius, 18, 28 and 38, and are flattened less as they grow, from
    // 0.55 to 0.85.
    for (int i = 0; i < 3; ++i)
        set.models[models + ep + "Rock" + std::to_string(i + 1)] =
            MakeMesh(RockShape(18 + 10 * static_cast<float>(i), static_cast<std::uint32_t>(e * 10 + i), 0.55f + 0.15f * static_cast<float>(i)), ep + "Rock.dds");
    Mesh weed = WeedMesh(e == 2 ? 90.0f : 60.0f, 3, ep + "Plant.dds", 24);
    weed.kind = 1;
    set.models[models + (e == 2 ? "E2LongGrass" : ep + "Weed")] = std::move(weed);
    Mesh coral = MakeMesh(CoralShape(static_cast<std::uint32_t>(e)), ep + "Plant.dds");
    set.models[models + ep + "Coral"] = std::move(coral);
    set.models[models + ep + "Timber"] = MakeMesh(TimberShape(static_cast<std::uint32_t>(e)), ep + "Wood.dds");
    set.models[models + ep + "Column"] = MakeMesh(ColumnShape(120, false), ep + "Stone.dds");
    set.models[models + ep + "Broken"] = MakeMesh(ColumnShape(120, true), ep + "Stone.dds");
    set.models[models + ep + "Statue"] = MakeMesh(StatueShape(), ep + "Stone.dds");
    Mesh crystal = MakeMesh(CrystalShape(e == 6 ? 90.0f : 40.0f, static_cast<std::uint32_t>(e)), e == 6 ? "ReflIce.dds" : ep + "Glow.dds");
    crystal.kind = 1;
    set.models[models + (e == 6 ? "E6Ice" : ep + "Crystal")] = std::move(crystal);
    Mesh jelly = MakeAnimatedMesh(30, [](float t, int) { return JellyShape(t); }, ep + "Glow.dds");
    jelly.kind = 1;
    set.models[models + ep + "Jelly"] = std::move(jelly);
}

void SharedPropModels(ContentSet& set) {
    // Flares are drawn by their own pass: a small card named "Flare".
    Mesh flare = MakeMesh(PanelQuad(-6, -6, 6, 6, 0), "Flare.dds");
    flare.kind = 1;
    set.models["Models\\Common\\Flare"] = std::move(flare);
    Shape gem = Sphere(9, 6, 2);
    for (auto& v : gem.vertices) v.position.y *= 1.4f;
    gem.SmoothNormals();
    set.models["Models\\Common\\Gem"] = MakeMesh(gem, "ReflGem.dds");
    // A turtle paddling across the scene on its keys.
    set.models["Models\\Common\\Turtle"] = MakeAnimatedMesh(20, [](float t, int) {
        Shape s = Sphere(20, 10, 6);
        // Squashes the sphere into a shell, 9 high above the middle and 4 deep below. The head and
        // flippers are appended after the normals are smoothed, so the smoothing doesn't touch
        // them.
        for (auto& v : s.vertices) v.position.y *= v.position.y > 0 ? 0.45f : 0.2f;
        s.SmoothNormals();
        s.Append(Sphere(6, 6, 4), T(0, 2, 24));
        for (int k = 0; k < 4; ++k) {
            const float side = k % 2 ? 1.0f : -1.0f, front = k < 2 ? 1.0f : -1.0f;
            // Front and back pairs are half a period apart, and the rotation below multiplies by
            // side as well. The two signs cancel across the diagonal, so the front right flipper
            // rises together with the back left one.
            const float flap = std::sin(2 * kPi * t + (k < 2 ? 0 : kPi)) * 0.5f;
            s.Append(Box({0, -1, -4}, {16, 1, 4}, 0), MatrixRotationZ(flap * side) * MatrixRotationY(side > 0 ? -0.3f * front : kPi + 0.3f * front) * T(side * 14, 0, front * 10));
        }
        for (auto& v : s.vertices) { v.u = v.position.x / 40 + 0.5f; v.v = v.position.z / 40 + 0.5f; }
        return s;
    }, "FishOrangeGreen.dds");
}

// ---- scenes ------------------------------------------------------------------------------

// The strip the balls roll in, laid along a track (drawn without mip-mapping, as "Canal").
Mesh CanalMesh(const std::vector<Vec3>& track, const std::string& texture) {
    Shape s;
    float along = 0;
    // Lays one ring of four vertices at every second track point, which halves the mesh while the
    // strip still follows the curve.
    for (std::size_t i = 0; i < track.size(); i += 2) {
        // The direction comes from the points on both sides, limited to the ends of the track, so
        // neighbouring rings turn gradually and the strip doesn't crease.
        const Vec3 a = track[i > 0 ? i - 1 : 0], b = track[std::min(track.size() - 1, i + 1)];
        const Vec3 d = Normalize(b - a);
        const Vec3 side{d.z, 0, -d.x};
        // Texture length is the distance actually covered, repeating every 40 units, so the
        // pattern isn't stretched where the points lie further apart.
        if (i > 0) along += Length(track[i] - track[i - 2]);
        const Vec3 c = track[i] - Vec3{0, 13.5f, 0};
        s.Add({c - side * 19, {0, 1, 0}, 0, along / 40});
        s.Add({c - side * 15 + Vec3{0, 2, 0}, {0, 1, 0}, 0.1f, along / 40});
        s.Add({c + side * 15 + Vec3{0, 2, 0}, {0, 1, 0}, 0.9f, along / 40});
        s.Add({c + side * 19, {0, 1, 0}, 1, along / 40});
    }
    const auto rings = static_cast<std::uint32_t>(s.vertices.size() / 4);
    // Written as r + 1 < rings because rings is unsigned: for an empty track, rings - 1 would wrap
    // round to a huge number.
    for (std::uint32_t r = 0; r + 1 < rings; ++r)
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t a = r * 4 + k, b = a + 1, c = a + 5, d = a + 4;
            s.Quad(a, d, c, b);
        }
    s.SmoothNormals();
    return MakeMesh(s, texture);
}

// Distance on the ground plane, ignoring height, to the nearest sampled point rather than to the
// line between points. It is accurate only while track points lie close together compared with the
// clearances. Without tracks it returns 1e9, so nothing counts as too close.
float DistanceToTracks(const Vec3& p, const std::vector<std::vector<Vec3>>& tracks) {
    float best = 1e9f;
    for (const auto& t : tracks)
        for (std::size_t i = 0; i < t.size(); i += 2) best = std::min(best, Length(Vec3{p.x - t[i].x, 0, p.z - t[i].z}));
    return best;
}

SceneEntry Entry(const std::string& name, const std::string& model, const std::string& texture, const PlacementKey& key,
                 const std::string& second = "") {
    SceneEntry e;
    e.name = name;
    e.secondName = second;
    e.modelName = model;
    e.textureName = texture;
    // The game draws an object with its key's pose times its record placement (over the
    // model's own, which is the identity here): the pose lives in the keys alone, or it would be
    // applied twice — every prop at twice its distance from the origin, turned about it.
    e.placement = Key({0, 0, 0});
    e.keys = {key};
    return e;
}

// The mesh a scene object of the episode names, found where the level's folder search finds it;
// null when there is none.
const Mesh* SceneModel(const ContentSet& set, int episode, const std::string& model) {
    const std::string ep = "E" + std::to_string(episode);
    for (const std::string& folder : {"Models\\" + ep + "\\", std::string("Models\\Common\\"), "Levels\\" + ep + "\\"}) {
        const auto it = set.models.find(folder + model);
        if (it != set.models.end()) return &it->second;
    }
    return nullptr;
}

// The world bounds of an object as the game's loader sees them: round the centre of frame 0's
// box, the sphere that holds every frame, carried by each of its keys.
LayoutBox PlacedBounds(const SceneEntry& e, const Mesh& mesh) {
    LayoutBox box{e.name, {1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    if (mesh.frames.empty() || mesh.frames[0].empty()) return box;
    Vec3 lo = mesh.frames[0][0].position, hi = lo;
    for (const MeshVertex& v : mesh.frames[0]) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    const Vec3 centre = (lo + hi) * 0.5f;
    float radius = 0;
    for (const auto& f : mesh.frames)
        for (const MeshVertex& v : f) radius = std::max(radius, Length(v.position - centre));
    // As the game draws it: each key's pose × the model's placement inverse × the record's.
    Mat4 modelInverse = Mat4::Identity();
    if (!MatrixInverse(PlacementMatrix(mesh.placement), &modelInverse)) modelInverse = Mat4{};
    const Mat4 toWorld = modelInverse * PlacementMatrix(e.placement);
    const float recordScale = std::max({std::fabs(e.placement.scale[0]), std::fabs(e.placement.scale[1]), std::fabs(e.placement.scale[2])});
    for (const PlacementKey& k : e.keys) {
        const Vec3 c = TransformCoord(centre, PlacementMatrix(k) * toWorld);
        const float r = radius * recordScale * std::max({std::fabs(k.scale[0]), std::fabs(k.scale[1]), std::fabs(k.scale[2])});
        box.min = {std::min(box.min.x, c.x - r), std::min(box.min.y, c.y - r), std::min(box.min.z, c.z - r)};
        box.max = {std::max(box.max.x, c.x + r), std::max(box.max.y, c.y + r), std::max(box.max.z, c.z + r)};
    }
    return box;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

LevelLayout LayoutOfScene(const Scene& scene, const std::vector<std::vector<Vec3>>& tracks, const ContentSet& set, int episode) {
    LevelLayout layout;
    layout.tracks = tracks;
    for (const SceneEntry& e : scene.objects) {
        // The ground, the backdrop, the canal the balls roll in and the invisible borders are
        // the floor and walls of the scene, not things standing in it.
        if (e.name == "bg" || e.name == "dno" || e.name == "Canal" || StartsWith(e.name, "Path") || StartsWith(e.name, "Border")) continue;
        const Mesh* mesh = SceneModel(set, episode, e.modelName);
        if (!mesh) continue;
        (StartsWith(e.name, "Crusher") ? layout.crushers : layout.props).push_back(PlacedBounds(e, *mesh));
    }
    return layout;
}

namespace {

Scene BuildScene(const LevelDef& level, int episode, const ContentSet& set) {
    Scene scene;
    const std::string ep = "E" + std::to_string(episode);
    scene.objects.push_back(Entry("bg", ep + "Back", ep + "Back.dds", Key({0, 0, 0})));
    scene.objects.push_back(Entry("dno", ep + "Ground", ep + "Ground.dds", Key({0, 0, 0}), "Env"));
    scene.objects.push_back(Entry("Canal", "Canal", ep + "Stone.dds", Key({0, 0, 0})));
    for (std::size_t k = 0; k < level.tracks.size(); ++k) {
        const std::string path = k == 0 ? "Path1" : "Path2";
        scene.objects.push_back(Entry(path, path, "", Key({0, 0, 0})));
        const auto& t = level.tracks[k];
        const Vec3 end = t.back();
        const Vec3 d = Normalize(t.back() - t[t.size() - 4]);
        // The mouth (+z of the machine) looks back along the track.
        const float yaw = std::atan2(-d.x, -d.z);
        scene.objects.push_back(Entry(k == 0 ? "Crusher_1" : "Crusher_2", "Crusher", "Crusher.dds",
                                      Key({end.x + d.x * 20, 0, end.z + d.z * 20}, yaw)));
    }
    // Scenery: dealt from the episode's set by a fixed hash of the level, kept clear of the
    // tracks and crushers, denser toward the back and the sides.
    struct Prop { std::string model, texture; float clearance; bool env; };
    std::vector<Prop> props = {{ep + "Rock1", ep + "Rock.dds", 40, true}, {ep + "Rock2", ep + "Rock.dds", 50, true},
                               {ep + "Rock3", ep + "Rock.dds", 60, true}};
    switch (episode) {
        case 1: props.push_back({ep + "Weed", ep + "Plant.dds", 30, false}); props.push_back({ep + "Timber", ep + "Wood.dds", 70, true});
                props.push_back({ep + "Coral", ep + "Plant.dds", 35, true}); break;
        case 2: props.push_back({"E2LongGrass", ep + "Plant.dds", 30, false}); props.push_back({ep + "Coral", ep + "Plant.dds", 35, true});
                props.push_back({ep + "Coral", ep + "Plant.dds", 35, true}); break;
        case 3: props.push_back({ep + "Timber", ep + "Wood.dds", 70, true}); props.push_back({ep + "Broken", ep + "Stone.dds", 30, true});
                props.push_back({ep + "Weed", ep + "Plant.dds", 30, false}); break;
        case 4: props.push_back({ep + "Column", ep + "Stone.dds", 30, true}); props.push_back({ep + "Statue", ep + "Stone.dds", 40, true});
                props.push_back({ep + "Broken", ep + "Stone.dds", 30, true}); break;
        case 5: props.push_back({ep + "Broken", ep + "Stone.dds", 30, true}); props.push_back({ep + "Statue", ep + "Stone.dds", 40, true});
                props.push_back({ep + "Crystal", ep + "Glow.dds", 30, false}); break;
        default: props.push_back({"E6Ice", "ReflIce.dds", 35, false}); props.push_back({"E6Ice", "ReflIce.dds", 35, false});
                props.push_back({ep + "Broken", ep + "Stone.dds", 30, true}); break;
    }
    std::vector<std::vector<Vec3>> keepOut = level.tracks;
    for (const auto& t : level.tracks) keepOut.push_back({t.back()});
    // What the player must see: nothing stands in front of it.
    const PlayTargets targets(LayoutOfScene(scene, level.tracks, set, episode));
    int placed = 0;
    const auto seed = static_cast<std::uint32_t>(level.number * 7919);
    for (std::uint32_t i = 0; i < 400 && placed < 26; ++i) {
        const Prop& prop = props[static_cast<std::size_t>(Hash01(seed, i, 1) * static_cast<float>(props.size()))];
        const float x = (Hash01(seed, i, 2) - 0.5f) * 900;
        const float z = -120 + Hash01(seed, i, 3) * 700;
        const Vec3 p{x, GroundHeight(x, z, episode) - 2, z};
        if (DistanceToTracks(p, keepOut) < prop.clearance + 25) continue;
        if (z < -60 && std::fabs(x) < 300) continue;  // keep the shooter's lane clear
        const float s = 0.8f + 0.5f * Hash01(seed, i, 4);
        SceneEntry e = Entry(prop.model + "_" + std::to_string(placed), prop.model, prop.texture,
                             Key(p, Hash01(seed, i, 5) * 2 * kPi, s), prop.env ? "Env" : "");
        const Mesh* mesh = SceneModel(set, episode, prop.model);
        if (mesh && !targets.CoveredBy(PlacedBounds(e, *mesh)).empty()) continue;
        scene.objects.push_back(std::move(e));
        ++placed;
    }
    // Life: jellyfish drifting on keys, a flare or two, gems in the reef and ruins, a turtle.
    auto drifting = [&](const std::string& name, const std::string& model, const std::string& tex, Vec3 a, Vec3 b, int period) {
        SceneEntry e = Entry(name, model, tex, Key(a));
        e.keys.clear();
        for (int k = 0; k <= 4; ++k) {
            const float f = static_cast<float>(k) / 4;
            const Vec3 p = k == 4 ? a : Lerp(a, b, std::sin(f * kPi));
            e.keys.push_back(Key(p + Vec3{0, std::sin(f * 2 * kPi) * 15, 0}, f * 2 * kPi * 0.25f, 1, period * k / 4));
        }
        scene.objects.push_back(std::move(e));
    };
    if (episode == 2 || episode == 5 || level.number % 3 == 0)
        drifting(ep + "Jelly1", ep + "Jelly", ep + "Glow.dds", {-380, 170, 480}, {-250, 230, 560}, 900);
    if (episode == 2 || episode == 6)
        drifting(ep + "Jelly2", ep + "Jelly", ep + "Glow.dds", {360, 190, 520}, {230, 150, 460}, 1100);
    if (level.number % 2 == 1) drifting("Turtle", "Turtle", "FishOrangeGreen.dds", {-700, 150, 620}, {700, 190, 560}, 4000);
    for (int k = 0; k < 3; ++k) {
        const float x = (k - 1) * 380.0f + (Hash01(seed, 900 + static_cast<std::uint32_t>(k)) - 0.5f) * 80;
        scene.objects.push_back(Entry("Flare" + std::to_string(k), "Flare", "Flare.dds", Key({x, 90, 520 + 40.0f * static_cast<float>(k)})));
    }
    if (episode == 2 || episode == 4 || episode == 6)
        for (int k = 0; k < 2; ++k) {
            const float x = k == 0 ? -420.0f : 430.0f;
            scene.objects.push_back(Entry("Gem" + std::to_string(k), "Gem", "ReflGem.dds", Key({x, GroundHeight(x, 300, episode) + 8, 300}, 0.4f)));
        }
    if (level.number == 54)
        scene.objects.push_back(Entry("E6Icekill", "E6Icekill", "E6_Icekill.dds", Key({0, 0, 430})));
    // Invisible borders at the sides of the play area.
    scene.objects.push_back(Entry("Border1", "Rock", "rock.dds", Key({-900, -200, 0})));
    return scene;
}

std::string LevelFile(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "L%02d.a", n);
    return name;
}

// Level 5 gives Models\E1\L05\. The menu, 81, is reduced to 1 and shares level 1's folder, so it
// finds that level's paths and canal.
std::string LevelFolder(int n) {
    const int m = n > 80 ? n - 80 : n;
    char name[64];
    std::snprintf(name, sizeof name, "Models\\E%d\\L%d%d\\", (m - 1) / 10 + 1, m / 10, m % 10);
    return name;
}

// The scales are whole percentages; 12 becomes 0.12 when the entry is filled.
struct FishPlan { const char* model; const char* texture; int num, scale1, scale2; bool bubble; };

// Writes one entry for each level and the menu, combining the values from BuildLevels with
// settings that are the same throughout. Three kinds of fish go into each entry in a fixed order:
// bubble fish, small fish, big fish.
std::string LevelsXml() {
    std::vector<LevelListEntry> entries;
    for (const LevelDef& d : Levels()) {
        const int episode = ((d.number > 80 ? d.number - 80 : d.number) - 1) / 10 + 1;
        LevelListEntry e;
        e.number = d.number;
        LevelParams& p = e.params;
        p.Filename = LevelFile(d.number);
        p.NumColors = d.numColors;
        p.NumBallsInTrain = d.ballsInTrain;
        p.NumNeeds = d.needs;
        p.Power = d.power;
        p.Acc = 0;
        p.TrainSpawnPercent = 60;
        p.BonusSpawnMs = 15000;
        p.ThrowSpeed = d.throwSpeed;
        p.Env = episode;
        // Fish: one kind that rides in bubbles for rescue, a shoal of small fish and a few big
        // ones, swimming above and behind the tracks.
        const FishPlan bubbles[6] = {{"FishButterflyOrange", "FishButterflyOrange.dds", 0, 12, 14, true},
                                     {"FishOrangeGreen", "FishOrangeGreen.dds", 0, 12, 14, true},
                                     {"FishWhiteBlue", "FishWhitePink.dds", 0, 11, 13, true},
                                     {"Krivetka", "Krivetka.dds", 0, 12, 15, true},
                                     {"FishButterflyOrange", "FishButterflyBlue.dds", 0, 12, 14, true},
                                     {"FishWhiteBlue", "FishWhiteBlue.dds", 0, 11, 13, true}};
        // Fills the next free slot and advances the entry's own count, so the order of the calls
        // decides the order of the fish.
        auto fish = [&](const FishPlan& f, std::array<float, 6> bounds) {
            FishEntry& entry = p.fish[static_cast<std::size_t>(p.fishCount++)];
            entry.model = f.model;
            entry.texture = f.texture;
            entry.count = f.num;
            entry.scale1 = static_cast<float>(f.scale1) / 100.0f;
            entry.scale2 = static_cast<float>(f.scale2) / 100.0f;
            entry.inBubble = f.bubble ? 1 : 0;
            entry.bounds = bounds;
        };
        fish(bubbles[episode - 1], {});
        const std::string small = "FishSmall" + std::to_string(d.number % 5 + 1) + ".dds";
        // The shoal grows from 14 fish in episode 1 to 24 in episode 6. The bounds give the lower
        // corner and then the upper one; with z from 450 on, the shoal stays behind most of the
        // track.
        fish({"FishSmall", small.c_str(), 12 + episode * 2, 30, 45, false}, {-500, 120, 450, 500, 260, 700});
        const bool odd = d.number % 2 == 1;
        fish({odd ? "FishButterflyOrange" : "FishOrangeGreen",
              odd ? (episode % 2 ? "FishButterflyOrange.dds" : "FishButterflyBlue.dds") : "FishOrangeGreen.dds",
              3 + episode / 2, 20, 32, false},
             {-600, 100, 420, 600, 300, 800});
        entries.push_back(std::move(e));
    }
    return WriteLevelList(entries);
}

}  // namespace

void AddLevels(ContentSet& set) {
    std::string faults;
    for (const LevelDef& d : Levels()) {
        for (std::size_t k = 0; k < d.tracks.size(); ++k) {
            std::vector<std::vector<Vec3>> others;
            for (std::size_t j = 0; j < d.tracks.size(); ++j) if (j != k) others.push_back(d.tracks[j]);
            const std::string why = CheckTrack(d.tracks[k], others);
            if (!why.empty()) faults += "level " + std::to_string(d.number) + " track " + std::to_string(k + 1) + ": " + why + "\n";
        }
    }
    SharedPropModels(set);
    for (int e = 1; e <= 6; ++e) EpisodeModels(set, e);
    for (const LevelDef& d : Levels()) {
        const int m = d.number > 80 ? d.number - 80 : d.number;
        const int episode = (m - 1) / 10 + 1;
        if (d.number <= 80) {
            for (std::size_t k = 0; k < d.tracks.size(); ++k)
                set.paths[LevelFolder(d.number) + (k == 0 ? "Path1" : "Path2")] = d.tracks[k];
            // One canal model for all the level's tracks.
            Mesh merged;
            for (const auto& t : d.tracks) {
                Mesh m1 = CanalMesh(t, "E" + std::to_string(episode) + "Stone.dds");
                if (merged.frames.empty()) { merged = std::move(m1); continue; }
                const auto base = static_cast<std::uint16_t>(merged.frames[0].size());
                for (auto i : m1.indices) merged.indices.push_back(static_cast<std::uint16_t>(i + base));
                merged.frames[0].insert(merged.frames[0].end(), m1.frames[0].begin(), m1.frames[0].end());
            }
            set.models[LevelFolder(d.number) + "Canal"] = std::move(merged);
        }
        Scene scene = BuildScene(d, episode, set);
        if (d.number <= 80)
            for (const std::string& why : CheckLayout(LayoutOfScene(scene, d.tracks, set, episode)))
                faults += "level " + std::to_string(d.number) + ": " + why + "\n";
        set.scenes["Levels\\" + LevelFile(d.number)] = std::move(scene);
    }
    if (!faults.empty()) throw std::runtime_error("levels that break the play rules:\n" + faults);
    set.textFiles["Data\\levels.xml"] = LevelsXml();
}

// ---- the world map -------------------------------------------------------------------------

namespace {

// The open map as the player sees it: the map camera over the map drawn three times its size and
// raised by 10, on a screen of 800 × 600 pixels. The route and the plates are designed on that
// screen and laid onto the map from there, so that they fit the view whatever the floor's relief.
constexpr float kMapScale = 3, kMapRaise = 10;

float MapHeight(float x, float z) { return 2 + 4 * Noise3(x * 0.03f, z * 0.03f, 1, 77) - 1.5f; }

// The map point at height y (map units) seen at pixel (px, py).
Vec3 MapPointSeenAt(float px, float py, float y) {
    // Inverse of the map camera's view and projection, worked out once. It leads from the screen
    // back into the scene, so a change to the camera moves the whole route with it.
    static const Mat4 fromScreen =
        Inverse(MatrixLookAtLH(kMapEye, kMapTarget, {0, 1, 0}) * MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650));
    // Pixels become the range -1 to 1, with y turned over because pixels count downward: (400,
    // 300) gives (0, 0).
    const float nx = px / 400 - 1, ny = 1 - py / 300;
    const Vec3 a = TransformCoord({nx, ny, 0}, fromScreen), b = TransformCoord({nx, ny, 1}, fromScreen);
    // Follows the line of sight from the near to the far plane until it meets the wanted height.
    // The height is first scaled and raised as the map is when drawn, and the result is scaled
    // back, so callers stay in map units.
    const float t = (y * kMapScale + kMapRaise - a.y) / (b.y - a.y);
    const Vec3 w = a + (b - a) * t;
    return {w.x / kMapScale, y, w.z / kMapScale};
}

// The floor point seen at pixel (px, py), raised by lift above the relief.
Vec3 FloorPointSeenAt(float px, float py, float lift) {
    // The height depends on the point and the point on the height, so it starts from 2.5, the
    // middle of MapHeight's range for noise from 0 to 1, and corrects itself three times. The
    // relief is low, so each round changes little.
    Vec3 p = MapPointSeenAt(px, py, 2.5f);
    for (int k = 0; k < 3; ++k) p = MapPointSeenAt(px, py, MapHeight(p.x, p.z) + lift);
    return p;
}

// The route reads like lines of text from the front up: chapters 1 and 2 run right along the
// front (clear of the map window at the bottom left), turn up at the right, chapters 3 and 4 run
// back to the left through the middle, and chapters 5 and 6 cross the back to the ice at the
// right. Each row waves gently; the waypoints of a row are evenly spaced on screen.
struct RouteRow {
    int first, last;   // waypoint indices
    float x0, x1, y;   // pixels: from x0 to x1 around the height y
    float wave, period, phase;  // sideways wave: pixels, waypoints per wave, radians
};
// Together with the two turn points, 13 and 14, the rows cover the waypoints 0 to 50 once each. A
// row needs at least two waypoints, because the spacing divides by last - first.
constexpr RouteRow kRouteRows[] = {
    {0, 12, 250, 745, 510, 20, 6, 0},
    {15, 31, 735, 45, 330, 15, 5, kPi},
    {32, 50, 50, 760, 200, 13, 6, 0},
};
// The two route points of the turn from the front row into the middle one.
constexpr Vec2 kTurnPoints[2] = {{762, 445}, {758, 385}};

std::array<Vec2, 51> RouteOnScreen() {
    std::array<Vec2, 51> at{};
    for (const RouteRow& row : kRouteRows) {
        const int n = row.last - row.first;
        for (int k = 0; k <= n; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(n);
            at[static_cast<std::size_t>(row.first + k)] = {row.x0 + (row.x1 - row.x0) * f,
                                                           row.y + row.wave * std::sin(row.phase + static_cast<float>(k) * 2 * kPi / row.period)};
        }
    }
    at[13] = kTurnPoints[0];
    at[14] = kTurnPoints[1];
    return at;
}

// One plate per chapter, floating over the row of its chapter, a little behind it on screen.
constexpr Vec2 kPlatesOnScreen[6] = {{360, 420}, {625, 420}, {585, 258}, {190, 258}, {190, 128}, {665, 128}};
constexpr float kPlateHeight = 12;  // map units above the floor's mean

struct MapSeed {
    Vec3 at;
    int chapter;
};

// The chapter (0…5) of the floor at (x, z): the chapter of the nearest waypoint or plate, the
// boundary wandering with noise; border is 1 on the boundary and falls to 0 a few units away.
int ChapterOfFloor(const std::vector<MapSeed>& seeds, float x, float z, float* border) {
    const float wx = x + 9 * (Noise3(x * 0.05f, z * 0.05f, 3, 511) - 0.5f);
    const float wz = z + 9 * (Noise3(x * 0.05f, z * 0.05f, 7, 512) - 0.5f);
    float best = 1e9f, second = 1e9f;
    int chapter = 0;
    for (const MapSeed& s : seeds) {
        // Distance in depth counts 1.4 times, so a chapter's region reaches further along its row
        // than across it toward the next.
        const float d = std::hypot(s.at.x - wx, (s.at.z - wz) * 1.4f);
        if (d < best) {
            // second holds the nearest seed of any other chapter. When the lead passes to a new
            // chapter, the old best becomes second; a closer seed of the same chapter leaves it
            // alone. Distances 10 (chapter 0), 8 and 9 (both chapter 1) give best 8 and second 10,
            // so the 9 doesn't create a false border.
            if (s.chapter != chapter) second = best;
            best = d;
            chapter = s.chapter;
        } else if (d < second && s.chapter != chapter) {
            second = d;
        }
    }
    if (border) *border = 1 - Smoothstep(0.0f, 3.0f, second - best);
    return chapter;
}

}  // namespace

void AddWorldMap(ContentSet& set) {
    std::array<Vec3, 51> route{};
    const std::array<Vec2, 51> onScreen = RouteOnScreen();
    std::vector<MapSeed> seeds;
    for (std::size_t i = 0; i < route.size(); ++i) {
        route[i] = FloorPointSeenAt(onScreen[i].x, onScreen[i].y, 0.5f);
        if (kWaypointLevels[i] != 0) seeds.push_back({route[i], kWaypointLevels[i] / 10});
    }
    seeds.push_back({route[0], 0});
    std::array<Vec3, 6> plates{};
    for (int c = 0; c < 6; ++c) {
        plates[static_cast<std::size_t>(c)] = MapPointSeenAt(kPlatesOnScreen[c].x, kPlatesOnScreen[c].y, kPlateHeight);
        seeds.push_back({plates[static_cast<std::size_t>(c)], c});
    }

    // The sea floor of the map, one region per chapter along the route.
    // It reaches past the screen's sides (a 16:9 or 16:10 view too, whose sides reach further
    // than a 4:3 one's) and bottom, and just behind the back row.
    constexpr float kFloorWidth = 560, kFloorDepth = 280;
    Shape floor = Grid(kFloorWidth, kFloorDepth, 62, 30, [](float x, float z) { return MapHeight(x, z); }, 1.0f / kFloorWidth);
    for (auto& v : floor.vertices) { v.u = v.position.x / kFloorWidth + 0.5f; v.v = 0.5f - v.position.z / kFloorDepth; }
    set.models["Models\\Common\\MiniMap"] = MakeMesh(floor, "MiniMap.dds");
    // Deep water round the back and the sides of the map, where the map camera looks past the
    // floor's edge.
    set.models["Models\\Common\\MapBack"] = MakeMesh(BackdropShape(380, -23, -170, -20, 140, 1), "MapBack.dds");
    Image back(128, 128);
    back.Paint([](float u, float v) {
        // The left end (u 1) stands behind the dark castle, the right end behind the ice.
        Colour c = Mix(Mix(StyleOf(6).water, StyleOf(5).water, u), Mix(StyleOf(6).waterTop, StyleOf(5).waterTop, u),
                       Smoothstep(1.0f, 0.1f, v) * 0.6f);
        c = c + Colour{0.06f, 0.08f, 0.08f, 0} * std::pow(std::fabs(std::sin(u * 9 * kPi)), 8.0f) * (1 - v);
        c.a = 1;
        return c;
    });
    set.textures["MapBack.dds"] = std::move(back);
    Image chart(512, 256);
    chart.Paint([&seeds](float u, float v) {
        float border = 0;
        const int chapter = ChapterOfFloor(seeds, (u - 0.5f) * kFloorWidth, (0.5f - v) * kFloorDepth, &border);
        const EpisodeStyle st = StyleOf(chapter + 1);
        // The grain of the first, 400 units wide floor, continued (it tiles) over the sides.
        const float n = TileFbm(6 * ((u - 0.5f) * kFloorWidth / 400 + 0.5f), v * 6, 6, 4, 301);
        Colour c = Mix(st.ground, st.groundAlt, n) * (0.8f + 0.3f * n);
        const float contour = std::fabs(std::sin(n * 40));
        c = c * (0.9f + 0.1f * Smoothstep(0.0f, 0.2f, contour));
        c = Mix(c, c * 0.55f, border * 0.8f);
        c.a = 1;
        return c;
    });
    set.textures["MiniMap.dds"] = std::move(chart);

    Scene scene;
    scene.objects.push_back(Entry("MiniMap", "MiniMap", "MiniMap.dds", Key({0, 0, 0})));
    scene.objects.push_back(Entry("MapBack", "MapBack", "MapBack.dds", Key({0, 0, 0})));
    for (std::size_t i = 0; i < route.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "CheckPoint_%02d", static_cast<int>(i));
        scene.objects.push_back(Entry(name, "CheckPoint", "gui_1024.dds", Key(route[i])));
    }
    // Caption plates: one per chapter, a brass plate with the chapter's name, tilted to face the
    // map camera. Its origin is the middle of its lower edge.
    const char* chapterNames[6] = {"Shallows", "Coral Reef", "Sunken Harbour", "Ancient Ruins", "Dark Castle", "Ice Realm"};
    for (int c = 0; c < 6; ++c) {
        const std::string model = "Caption" + std::to_string(c + 1);
        Image plate(256, 64);
        plate.Paint([](float u, float v) {
            const float e = std::fmin(std::fmin(u, 1 - u) * 4, std::fmin(v, 1 - v));
            Colour c2 = Mix(Rgb(0x8A6428), Rgb(0xE8C47A), 1 - v);
            c2 = Mix(c2, Rgb(0x5A3E14), 1 - Smoothstep(0.03f, 0.07f, e));  // a darker rim
            c2.a = Smoothstep(0.0f, 0.03f, e);
            return c2;
        });
        const std::string label = std::to_string(c + 1) + ". " + chapterNames[c];
        int px = 30;
        while (px > 12 && TextWidth(label, px) > 228) --px;
        DrawTextLine(plate, label, 128 - TextWidth(label, px) / 2, 32 + px * 7 / 20, px, Rgb(0x2A1A08));
        set.textures[model + ".dds"] = std::move(plate);
        Shape tilted;
        tilted.Append(PanelQuad(-15, 0, 15, 7.5f, 0), MatrixRotationX(0.6f));
        Mesh m = MakeMesh(tilted, model + ".dds");
        m.kind = 1;
        set.models["Models\\Common\\" + model] = std::move(m);
        // Plates further back are larger, so that every name reads at about the same size.
        const Vec3 at = plates[static_cast<std::size_t>(c)];
        const float depth = Dot(Vec3{at.x * kMapScale, at.y * kMapScale + kMapRaise, at.z * kMapScale} - kMapEye,
                                Normalize(kMapTarget - kMapEye));
        scene.objects.push_back(Entry(model, model, model + ".dds", Key(at, 0, depth / 560)));
    }
    // Each waypoint of a level carries its number (chapter-level) on a small tag just below it on
    // screen, tilted to face the map camera and sized like the plates so that every tag reads
    // the same. Opaque: a dark tag with a light number reads on any floor.
    for (std::size_t i = 0; i < route.size(); ++i) {
        const int level = kWaypointLevels[i];
        if (level == 0) continue;
        char name[32], text[16];
        std::snprintf(name, sizeof name, "WaypointTag%02d", static_cast<int>(i));
        std::snprintf(text, sizeof text, "%d-%d", level / 10 + 1, level % 10);
        Image tag(64, 32);
        tag.Paint([](float u, float v) {
            const float e = std::fmin(std::fmin(u, 1 - u) * 2, std::fmin(v, 1 - v));
            Colour c = Mix(Rgb(0x0E2A3A), Rgb(0x1C4A60), 1 - v);
            return Mix(c, Rgb(0xD8C890), 1 - Smoothstep(0.06f, 0.12f, e));  // a light rim
        });
        const int px = 22;
        DrawTextLine(tag, text, 32 - TextWidth(text, px) / 2, 16 + px * 7 / 20, px, Rgb(0xFFF4D0));
        set.textures[std::string(name) + ".dds"] = std::move(tag);
        Shape card;
        card.Append(PanelQuad(-3.2f, 0, 3.2f, 3.2f, 0), MatrixRotationX(0.6f));
        set.models["Models\\Common\\" + std::string(name)] = MakeMesh(card, std::string(name) + ".dds");
        const Vec3 at = FloorPointSeenAt(onScreen[i].x, onScreen[i].y + 27, 0.3f);
        const float depth = Dot(Vec3{at.x * kMapScale, at.y * kMapScale + kMapRaise, at.z * kMapScale} - kMapEye,
                                Normalize(kMapTarget - kMapEye));
        scene.objects.push_back(Entry(name, name, std::string(name) + ".dds", Key(at, 0, depth / 560)));
    }
    // A few rocks beside the way, clear of the route and the plates.
    for (std::uint32_t i = 0; i < 14; ++i) {
        const float x = (Hash01(i, 401) - 0.5f) * 300, z = (Hash01(i, 402) - 0.5f) * 230;
        bool clear = true;
        for (const Vec3& p : route) if (std::hypot(p.x - x, p.z - z) < 16) clear = false;
        for (const Vec3& p : plates) if (std::hypot(p.x - x, p.z - z) < 20) clear = false;
        if (!clear) continue;
        scene.objects.push_back(Entry("MapRock" + std::to_string(i), "Rock", "rock.dds", Key({x, MapHeight(x, z), z}, Hash01(i, 403) * 6, 0.25f + 0.2f * Hash01(i, 404))));
    }
    set.scenes["Levels\\Mini.a"] = std::move(scene);
}

}  // namespace bw::content
