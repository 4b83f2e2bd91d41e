/*
 * Turns a handful of control points into an evenly spaced track and tests a track against the
 * rules for play. SmoothTrack samples a curve densely, then walks along those samples to place
 * points at a fixed spacing. CheckTrack relies on that spacing, because it converts distances
 * along the track into index offsets. It tests size first, then position, start, self-distance,
 * turns and the end point, and reports the first rule broken.
 */
#include "track_designer.h"

#include <cmath>
#include <cstdio>

namespace bw::content {

// Needs at least two control points. A mirrored point is added at each end so that the outer spans
// also have four neighbours: (0,0) and (10,0) give (-10,0) in front.
std::vector<Vec3> SmoothTrack(const std::vector<Vec2>& c) {
    std::vector<Vec2> p;
    p.push_back({2 * c[0].x - c[1].x, 2 * c[0].y - c[1].y});
    p.insert(p.end(), c.begin(), c.end());
    p.push_back({2 * c.back().x - c[c.size() - 2].x, 2 * c.back().y - c[c.size() - 2].y});
    // Dense samples first, then an even walk along them.
    std::vector<Vec3> dense;
    for (std::size_t i = 1; i + 2 < p.size(); ++i) {
        const Vec2 P0 = p[i - 1], P1 = p[i], P2 = p[i + 1], P3 = p[i + 2];
        // The knot step is the square root of the distance, so 100 units give about 10. The small
        // constant keeps coincident points from causing a division by zero in lerp.
        auto knot = [](Vec2 a, Vec2 b, float t) { return t + std::sqrt(std::hypot(b.x - a.x, b.y - a.y)) + 1e-4f; };
        const float t0 = 0, t1 = knot(P0, P1, t0), t2 = knot(P1, P2, t1), t3 = knot(P2, P3, t2);
        const int n = 64;
        // The span's end is left out because the next span starts with it; the very last point is
        // added after the loop.
        for (int k = 0; k < n; ++k) {
            const float t = t1 + (t2 - t1) * static_cast<float>(k) / n;
            auto lerp = [](Vec2 a, Vec2 b, float ta, float tb, float tt) {
                const float w = (tt - ta) / (tb - ta);
                return Vec2{a.x + (b.x - a.x) * w, a.y + (b.y - a.y) * w};
            };
            const Vec2 A1 = lerp(P0, P1, t0, t1, t), A2 = lerp(P1, P2, t1, t2, t), A3 = lerp(P2, P3, t2, t3, t);
            const Vec2 B1 = lerp(A1, A2, t0, t2, t), B2 = lerp(A2, A3, t1, t3, t);
            const Vec2 C = lerp(B1, B2, t1, t2, t);
            dense.push_back({C.x, kTrackY, C.y});
        }
    }
    dense.push_back({c.back().x, kTrackY, c.back().y});
    std::vector<Vec3> out{dense[0]};
    // carry is the distance walked since the last point put out. With carry 3 and a segment of 9,
    // a point falls after 2, another after 5 more, and 2 is carried on.
    float carry = 0;
    for (std::size_t i = 1; i < dense.size(); ++i) {
        Vec3 a = dense[i - 1];
        const Vec3 b = dense[i];
        float seg = Length(b - a);
        while (carry + seg >= kTrackStep) {
            const float need = kTrackStep - carry;
            a = a + (b - a) * (need / seg);
            out.push_back(a);
            seg -= need;
            carry = 0;
        }
        carry += seg;
    }
    if (Length(out.back() - dense.back()) > 0.5f) out.push_back(dense.back());
    return out;
}

float VisibleHalfWidth(float z) { return 169.0f + 0.5f * (z + 282.0f); }

std::string CheckTrack(const std::vector<Vec3>& t, const std::vector<std::vector<Vec3>>& others) {
    char why[160];
    if (t.size() < 20 || t.size() > 6140) return "point count out of range";
    for (const Vec3& p : t) {
        if (p.x < -280 || p.x > 280 || p.z < -150 || p.z > 400) {
            std::snprintf(why, sizeof why, "point (%.0f, %.0f) outside the play area", p.x, p.z);
            return why;
        }
        if (std::fabs(p.x) > VisibleHalfWidth(p.z) - 15) {
            std::snprintf(why, sizeof why, "point (%.0f, %.0f) out of view", p.x, p.z);
            return why;
        }
    }
    // The first segment points into the scene: going back along it leaves the play area soon.
    const Vec3 d = Normalize(t[1] - t[0]);
    const Vec3 back = t[0] - d * 60.0f;
    if (back.x > -280 && back.x < 280 && back.z > -150 && back.z < 400) return "first segment does not come from outside";
    // No part of the track comes closer than a ball and a margin to a part further along; turns
    // are gentle enough for a train.
    const int skip = static_cast<int>(90 / kTrackStep);
    for (std::size_t i = 0; i < t.size(); ++i) {
        for (std::size_t j = i + skip; j < t.size(); j += 1) {
            if (LengthSq(t[i] - t[j]) < 36.0f * 36.0f) {
                std::snprintf(why, sizeof why, "track comes within %.0f of itself at (%.0f, %.0f)", Length(t[i] - t[j]), t[i].x, t[i].z);
                return why;
            }
        }
        if (i > 2 && i + 2 < t.size()) {
            const Vec3 a = Normalize(t[i] - t[i - 2]), b = Normalize(t[i + 2] - t[i]);
            // A smaller dot product means a larger angle, so bends above 0.55 radians (about 31
            // degrees) fail.
            if (Dot(a, b) < std::cos(0.55f)) return "turn too tight";
        }
    }
    // The crusher at the end keeps clear of the rest of the track and of the other tracks.
    const Vec3 end = t.back();
    // The last 20 points are left out, since they necessarily run up to the end.
    for (std::size_t i = 0; i + 20 < t.size(); ++i)
        if (LengthSq(t[i] - end) < 55.0f * 55.0f) return "crusher sits on its own track";
    for (const auto& o : others) {
        for (const Vec3& p : t)
            for (const Vec3& q : o)
                if (LengthSq(p - q) < 40.0f * 40.0f) return "tracks come too close to each other";
        for (const Vec3& q : o)
            if (LengthSq(q - end) < 55.0f * 55.0f) return "crusher sits on another track";
        for (const Vec3& p : t)
            if (LengthSq(p - o.back()) < 55.0f * 55.0f) return "track runs over another crusher";
    }
    return {};
}

}  // namespace bw::content
