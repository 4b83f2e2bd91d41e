// The track designer: smooth tracks through control points, and the rules a playable track
// obeys (where it lies, how close it comes to itself, how it starts and where its crusher sits).
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

namespace bw::content {

constexpr float kTrackY = 40.0f;
constexpr float kTrackStep = 5.0f;   // spacing of the points written to a path file

// A centripetal Catmull-Rom curve through the control points (x, z at y = kTrackY), resampled
// every kTrackStep units.
std::vector<Vec3> SmoothTrack(const std::vector<Vec2>& control);

// Why a track breaks the rules; empty when it is playable. others are the level's other tracks
// (kept a ball's width and more away, crusher included).
std::string CheckTrack(const std::vector<Vec3>& track, const std::vector<std::vector<Vec3>>& others = {});

// The visible half-width of the play plane y = 40 at depth z, as the play camera sees it.
float VisibleHalfWidth(float z);

}  // namespace bw::content
