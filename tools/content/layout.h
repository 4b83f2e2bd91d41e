// The layout rules a level is held to, judged the way the player sees it: through the play
// camera's own projection on an 800 × 600 screen, with the eye following the ship along the rail.
//   - nothing stands in front of a track, a crusher or the lane a shot takes to a track;
//   - the images of two stretches of track stay at least one ball's image apart;
//   - a ball's image is at least kMinEntryBallPixels across where its train enters;
//   - every stretch of track is the first thing some straight shot from the rail meets.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace bw::content {

constexpr float kLayoutScreenWidth = 800, kLayoutScreenHeight = 600;
constexpr float kMinEntryBallPixels = 28;
constexpr float kLayoutBallRadius = 13;   // a ball's radius, and half the reach of a shot's hit test

// A box in the world, axis-aligned: the bounds of a prop or of a crusher.
struct LayoutBox {
    std::string name;
    Vec3 min{}, max{};
};

struct LevelLayout {
    std::vector<std::vector<Vec3>> tracks;
    std::vector<LayoutBox> crushers;
    std::vector<LayoutBox> props;
};

// A world point as the play camera shows it with the ship at shipX: pixel position, depth in
// front of the eye, and the pixel radius of a ball centred there.
struct ScreenPoint {
    float x = 0, y = 0, depth = 0, ballRadius = 0;
};
ScreenPoint SeenFromRail(const Vec3& p, float shipX);

// What no prop may stand in front of: every ball place of the tracks and the crushers, seen with
// the ship at the middle and both ends of the rail, and the lane of a shot from the rail to each
// ball place, seen with the ship under it. Projected once, so that placing props is cheap.
class PlayTargets {
public:
    explicit PlayTargets(const LevelLayout& layout);
    // What box stands in front of ("track 1 at (x, z)", "crusher 2", "the shot lane to …");
    // empty when it covers nothing.
    std::string CoveredBy(const LayoutBox& box) const;

private:
    struct Disc {
        float x, y, r, depth;
        int what;  // index into labels_
    };
    struct Target {
        float shipX;
        std::vector<Disc> discs;
    };
    std::vector<Target> targets_;
    std::vector<std::string> labels_;
};

// The single rules over the level's tracks: why they break it, empty when they keep it.
std::string CheckEntrySize(const std::vector<std::vector<Vec3>>& tracks);
std::string CheckRowsApart(const std::vector<std::vector<Vec3>>& tracks);
std::string CheckReach(const std::vector<std::vector<Vec3>>& tracks);

// Every layout rule the level breaks, one line each; empty when it keeps them all.
std::vector<std::string> CheckLayout(const LevelLayout& layout);

}  // namespace bw::content
