// Tracks: the polylines along which the trains roll, and the lookup from a position along a
// track to a point in the world.
//
// A position on a track is a track fraction: 0 at the first point, 1 at the last drop point.
// L world units along a track are L / totalLength in fractions. Fractions below 0 lie on the
// backward extension of the first segment (trains wait there); at 1 and beyond a ball is off
// the track.
#pragma once

#include <array>
#include <cstdint>

#include "platform/math.h"
#include "resources/model_file.h"

namespace bw {

constexpr int kMaxTrackPoints = kMaxPathFilePoints + 4;  // room for the four drop points
// Where PointAt puts a position that is not on the track: far below every scene.
constexpr Vec3 kOffTrackPoint{0, -900, 0};

struct Track {
    std::array<Vec3, kMaxTrackPoints> points{};
    std::array<float, kMaxTrackPoints> cumLength{};  // length from points[0] to points[i]
    std::int32_t pointCount = 0;  // valid entries, drop points included
    float totalLength = 0;        // cumLength[pointCount − 1]; 0 below two points
    int crusher = 1;              // the crusher at this track's end: 1 (file Path1) or 2
    // Lookup index filled with the lengths: the track's length is cut into pointCount − 1 equal
    // buckets, and bucketFirst[k] is the first i ≥ 1 with cumLength[i] > k × bucketLength, so
    // PointAt searches only the few points of one bucket.
    std::array<std::int32_t, kMaxTrackPoints> bucketFirst{};
    float bucketScale = 0;        // buckets per world unit
    std::int32_t bucketCount = 0;
    // Benchmarks compare the lookup with other answers to the same question: while it is set,
    // PointAt answers for this track through it. Null (the default): the built-in search.
    Vec3 (*lookup)(const Track& track, float f) = nullptr;
};

// The two tracks of a level; its path files fill them in load order.
struct Tracks {
    Track track1, track2;
    // Path files accepted since the level started loading; 1 means one track, 2 or more two.
    std::int32_t pathsLoaded = 0;
};


// The world point at fraction f of track; kOffTrackPoint when f × totalLength is at or past the
// end (or not a number), or the track has fewer than two points. The answer is that of a scan
// from the start for the first point whose cumulative length exceeds f × totalLength.
Vec3 PointAt(const Track& track, float f);

using PointAtFunction = decltype(Track::lookup);

// Fills track from the count points of a path file, in travel order: binds the crusher (1 for a
// file named Path1, 2 otherwise), appends the four drop points and fills cumLength. Refuses
// (returns false, track unchanged) a count outside 2…6140 or a point that is not finite.
bool FillTrack(Track& track, const Vec3* points, int count, int crusher);

// Hands the points of one accepted path file to the next track of tracks: raises pathsLoaded and
// fills track 1 at the first file and track 2 at the second; further files change nothing else.
// A refused path changes nothing and returns false.
bool AcceptPathFile(Tracks& tracks, const Vec3* points, int count, bool namedPath1);

}  // namespace bw
