#include "layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "game/shooter.h"
#include "render/camera.h"
#include "render/view.h"
#include "track_designer.h"

namespace bw::content {

namespace {

constexpr float kFovY = kPi / 4, kNear = 10, kFar = 1650;
constexpr float kMuzzleZ = kShooterZ + 30;   // where a shot leaves the ship
constexpr float kReach = 2 * kLayoutBallRadius;  // a shot hits a ball whose centre is this close
// A shot counts as meeting a ball when it would strike it squarely enough to aim for: its line
// within this of the ball's centre, not a graze at the edge.
constexpr float kSolidHit = kReach - 6;
// A stretch of track: about two balls of it. Each must be met first by some shot.
constexpr float kStretch = 4 * kLayoutBallRadius;

struct Camera {
    Mat4 view, viewProj;
};

Camera PlayCamera(float shipX) {
    const float a = kCameraFollow * std::clamp(shipX, -kShooterMaxX, kShooterMaxX);
    Camera c;
    c.view = MatrixLookAtLH(PlayEye(a), PlayTarget(a), {0, 1, 0});
    c.viewProj = c.view * MatrixPerspectiveFovLH(kFovY, kProjectionAspect, kNear, kFar);
    return c;
}

ScreenPoint Seen(const Vec3& p, const Camera& c) {
    const Vec3 ndc = TransformCoord(p, c.viewProj);
    const float depth = TransformCoord(p, c.view).z;
    const float focal = kLayoutScreenHeight / 2 / std::tan(kFovY / 2);
    return {(ndc.x + 1) * kLayoutScreenWidth / 2, (1 - ndc.y) * kLayoutScreenHeight / 2, depth,
            depth > 0 ? kLayoutBallRadius * focal / depth : 1e9f};
}

std::string At(const char* what, int track, const Vec3& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%s of track %d at (%.0f, %.0f)", what, track + 1, p.x, p.z);
    return text;
}

}  // namespace

ScreenPoint SeenFromRail(const Vec3& p, float shipX) { return Seen(p, PlayCamera(shipX)); }

PlayTargets::PlayTargets(const LevelLayout& layout) {
    // The ball places and crushers from the middle and both ends of the rail.
    for (const float shipX : {-kShooterMaxX, 0.0f, kShooterMaxX}) {
        Target t{shipX, {}};
        const Camera cam = PlayCamera(shipX);
        for (std::size_t k = 0; k < layout.tracks.size(); ++k)
            for (std::size_t i = 0; i < layout.tracks[k].size(); i += 2) {
                const Vec3& p = layout.tracks[k][i];
                const ScreenPoint s = Seen(p, cam);
                labels_.push_back(At("a ball", static_cast<int>(k), p));
                t.discs.push_back({s.x, s.y, s.ballRadius, s.depth, static_cast<int>(labels_.size() - 1)});
            }
        for (const LayoutBox& b : layout.crushers) {
            const Vec3 mid = (b.min + b.max) * 0.5f;
            const ScreenPoint s = Seen(mid, cam);
            // The crusher as the disc round its box's image.
            float r = 0;
            for (int c = 0; c < 8; ++c) {
                const Vec3 q{c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z};
                const ScreenPoint e = Seen(q, cam);
                r = std::max(r, std::hypot(e.x - s.x, e.y - s.y));
            }
            labels_.push_back(b.name);
            t.discs.push_back({s.x, s.y, r * 0.8f, s.depth, static_cast<int>(labels_.size() - 1)});
        }
        targets_.push_back(std::move(t));
    }
    // The shot lanes: for every line a shot can take, from the ship to the first ball place on
    // it, seen with the ship under it (farther places on the same line are out of reach anyway).
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += kLayoutBallRadius) {
        float first = 1e9f;
        for (const auto& track : layout.tracks)
            for (const Vec3& p : track)
                if (std::fabs(p.x - x) < kReach) first = std::min(first, p.z - kReach);
        if (first > 1e8f) continue;
        Target t{x, {}};
        const Camera cam = PlayCamera(x);
        char label[64];
        std::snprintf(label, sizeof label, "the shot lane at x %.0f", x);
        labels_.push_back(label);
        for (float z = kMuzzleZ; z < first; z += kLayoutBallRadius) {
            const ScreenPoint s = Seen({x, kTrackY, z}, cam);
            t.discs.push_back({s.x, s.y, s.ballRadius, s.depth, static_cast<int>(labels_.size() - 1)});
        }
        targets_.push_back(std::move(t));
    }
}

std::string PlayTargets::CoveredBy(const LayoutBox& box) const {
    for (const Target& t : targets_) {
        const Camera cam = PlayCamera(t.shipX);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, nearest = 1e9f;
        for (int c = 0; c < 8; ++c) {
            const Vec3 q{c & 1 ? box.max.x : box.min.x, c & 2 ? box.max.y : box.min.y, c & 4 ? box.max.z : box.min.z};
            const ScreenPoint s = Seen(q, cam);
            if (s.depth < kNear) return "the eye";  // so near that it fills the view
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
            nearest = std::min(nearest, s.depth);
        }
        for (const Disc& d : t.discs) {
            if (nearest >= d.depth) continue;  // behind it: the target hides the prop, not the other way
            const float cx = std::clamp(d.x, x0, x1), cy = std::clamp(d.y, y0, y1);
            if ((cx - d.x) * (cx - d.x) + (cy - d.y) * (cy - d.y) < d.r * d.r) return labels_[static_cast<std::size_t>(d.what)];
        }
    }
    return {};
}

std::string CheckEntrySize(const std::vector<std::vector<Vec3>>& tracks) {
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const Vec3& p = tracks[k].front();
        const float px = 2 * SeenFromRail(p, p.x).ballRadius;
        if (px < kMinEntryBallPixels) {
            char why[128];
            std::snprintf(why, sizeof why, "a ball is %.0f px across where track %d enters at (%.0f, %.0f); at least %.0f wanted",
                          static_cast<double>(px), static_cast<int>(k + 1), static_cast<double>(p.x), static_cast<double>(p.z),
                          static_cast<double>(kMinEntryBallPixels));
            return why;
        }
    }
    return {};
}

std::string CheckRowsApart(const std::vector<std::vector<Vec3>>& tracks) {
    std::vector<std::vector<ScreenPoint>> seen(tracks.size());
    for (std::size_t k = 0; k < tracks.size(); ++k)
        for (const Vec3& p : tracks[k]) seen[k].push_back(SeenFromRail(p, 0));
    // Two ball places stand too close when the gap between their images is less than a ball's
    // image: their centres less than two ball images apart.
    auto need = [](const ScreenPoint& a, const ScreenPoint& b) { return 2 * (a.ballRadius + b.ballRadius); };
    auto dist = [](const ScreenPoint& a, const ScreenPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); };
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const auto& s = seen[k];
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Along its own track, a place comes close to another only after the track has gone
            // away from it and come back: neighbours of one stretch, and the inside of a bend,
            // are one row.
            bool left = false;
            for (std::size_t j = i + 1; j < s.size(); ++j) {
                const float d = dist(s[i], s[j]);
                if (d > 1.1f * need(s[i], s[i])) left = true;
                else if (left && d < need(s[i], s[j])) return At("two rows touch on screen: a ball", static_cast<int>(k), tracks[k][i]);
            }
            for (std::size_t m = k + 1; m < tracks.size(); ++m)
                for (std::size_t j = 0; j < seen[m].size(); ++j)
                    if (dist(s[i], seen[m][j]) < need(s[i], seen[m][j]))
                        return At("another track touches on screen the ball", static_cast<int>(k), tracks[k][i]);
        }
    }
    return {};
}

std::string CheckReach(const std::vector<std::vector<Vec3>>& tracks) {
    std::vector<std::vector<char>> met(tracks.size());
    for (std::size_t k = 0; k < tracks.size(); ++k) met[k].assign(tracks[k].size(), 0);
    // Every line a shot can take from the rail, a unit apart: the ball place it strikes first.
    for (float x = -kShooterMaxX; x <= kShooterMaxX; x += 1) {
        float best = 1e9f;
        std::size_t bk = 0, bi = 0;
        for (std::size_t k = 0; k < tracks.size(); ++k)
            for (std::size_t i = 0; i < tracks[k].size(); ++i) {
                const float dx = std::fabs(tracks[k][i].x - x);
                if (dx >= kReach) continue;
                const float contact = tracks[k][i].z - std::sqrt(kReach * kReach - dx * dx);
                if (contact < best) best = contact, bk = k, bi = i;
            }
        if (best < 1e8f && std::fabs(tracks[bk][bi].x - x) <= kSolidHit) met[bk][bi] = 1;
    }
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        const auto& t = tracks[k];
        // Each stretch of kStretch along the track holds a place some shot meets first.
        std::size_t lastMet = 0;
        float since = 0;
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (met[k][i]) {
                since = 0;
                lastMet = i;
                continue;
            }
            if (i > 0) since += Length(t[i] - t[i - 1]);
            if (since > kStretch) return At("no straight shot meets first the stretch", static_cast<int>(k), t[std::min(t.size() - 1, lastMet + 5)]);
        }
    }
    return {};
}

std::vector<std::string> CheckLayout(const LevelLayout& layout) {
    std::vector<std::string> faults;
    for (std::string why : {CheckEntrySize(layout.tracks), CheckRowsApart(layout.tracks), CheckReach(layout.tracks)})
        if (!why.empty()) faults.push_back(std::move(why));
    const PlayTargets targets(layout);
    for (const LayoutBox& prop : layout.props) {
        const std::string what = targets.CoveredBy(prop);
        if (!what.empty()) faults.push_back(prop.name + " stands in front of " + what);
    }
    return faults;
}

}  // namespace bw::content
