/*
 * Checks how the points of a path file become a track with cumulative lengths and a drop at its
 * end, and how a fraction of the total length is turned back into a position. PointAt is held to
 * exact equality with a plain linear scan written here, so a change to its search may not alter
 * even the rounding of a result. The last test covers how successive files are assigned to the two
 * tracks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/track.h"

namespace bw {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The reference answer: scan every segment from the start.
Vec3 PointAtByScan(const Track& track, float f) {
    if (track.pointCount <= 1) return kOffTrackPoint;
    float d = f * track.totalLength;
    for (int i = 1; i < track.pointCount; ++i) {
        // The strict comparison passes over zero-length segments and puts a distance equal to a
        // point's length in the segment after it. A negative distance stops at the first segment
        // with a negative t, which extends the track backward.
        if (track.cumLength[i] > d) {
            // The small term must match the one in PointAt, since results are compared exactly.
            float t = (d - track.cumLength[i - 1]) / (track.cumLength[i] - track.cumLength[i - 1] + 0.0001f);
            return track.points[i - 1] + t * (track.points[i] - track.points[i - 1]);
        }
    }
    // Reached at or past the end, and for a NaN fraction, whose comparisons are all false.
    return kOffTrackPoint;
}

TEST(Track, FillingAppendsTheDropPointsAndLengths) {
    Track track;
    const Vec3 file[] = {{0, 40, 0}, {100, 40, 0}};
    ASSERT_TRUE(FillTrack(track, file, 2, 1));
    ASSERT_EQ(track.pointCount, 6);
    ExpectNear(track.points[2], {107, 39, 0});
    ExpectNear(track.points[3], {116, 35, 0});
    ExpectNear(track.points[4], {120, 29, 0});
    ExpectNear(track.points[5], {122, 6, 0});
    EXPECT_NEAR(track.totalLength, 147.2178f, 1e-3f);
    ExpectNear(PointAt(track, 0.5f), {73.609f, 40, 0});
    ExpectNear(PointAt(track, 100 / track.totalLength), {100, 40, 0});
    EXPECT_EQ(PointAt(track, 1.0f), kOffTrackPoint);
    ExpectNear(PointAt(track, -26 / track.totalLength), {-26, 40, 0});  // backward extension
}

// The last segment is (30, 40, 40); without its climb it is 50 long, which gives the direction
// (0.6, 0, 0.8) used below. Points 3 and 6 are the first and last of the drop.
TEST(Track, DropFollowsTheLastSegmentHorizontally) {
    Track track;
    const Vec3 file[] = {{0, 40, 0}, {0, 40, 50}, {30, 80, 90}};  // last segment climbs
    ASSERT_TRUE(FillTrack(track, file, 3, 2));
    EXPECT_EQ(track.crusher, 2);
    ExpectNear(track.points[3], Vec3{30, 80, 90} + 7 * Vec3{0.6f, 0, 0.8f} - Vec3{0, 1, 0});
    ExpectNear(track.points[6], Vec3{30, 80, 90} + 22 * Vec3{0.6f, 0, 0.8f} - Vec3{0, 34, 0});
}

TEST(Track, RefusedPathsLeaveTheTrackAsItWas) {
    Track track;
    const Vec3 good[] = {{0, 40, 0}, {100, 40, 0}};
    ASSERT_TRUE(FillTrack(track, good, 2, 1));
    const Vec3 nan[] = {{0, 40, 0}, {std::nanf(""), 40, 0}};
    // One point over the limit. All its points coincide, so the last segment has no direction, and
    // the path is still accepted at the largest size.
    static Vec3 many[kMaxPathFilePoints + 1];
    EXPECT_FALSE(FillTrack(track, good, 1, 1));
    EXPECT_FALSE(FillTrack(track, good, 0, 1));
    EXPECT_FALSE(FillTrack(track, good, -3, 1));
    EXPECT_FALSE(FillTrack(track, nan, 2, 1));
    EXPECT_FALSE(FillTrack(track, many, kMaxPathFilePoints + 1, 1));
    EXPECT_TRUE(FillTrack(track, many, kMaxPathFilePoints, 1));  // the largest that fits
    EXPECT_EQ(track.pointCount, kMaxTrackPoints);
}

// Two points share the cumulative length 50, so the segment between them has no length; a track
// with no points answers with the off-track point.
TEST(Track, DuplicatePointsDoNotDivideByZero) {
    Track track;
    const Vec3 file[] = {{0, 40, 0}, {50, 40, 0}, {50, 40, 0}, {100, 40, 0}};
    ASSERT_TRUE(FillTrack(track, file, 4, 1));
    ExpectNear(PointAt(track, 50 / track.totalLength), {50, 40, 0});
    EXPECT_EQ(PointAt(Track{}, 0.5f), kOffTrackPoint);
}

TEST(Track, SearchAgreesWithTheScanEverywhere) {
    Track track;
    std::vector<Vec3> file;
    for (int i = 0; i < 500; ++i) {
        float a = i * 0.05f;
        file.push_back({200 * std::cos(a), 40, 150 + 120 * std::sin(a * 0.7f)});
        // The first point is doubled too, so for negative fractions the segment extended backward
        // has no length and the answer stays at that point.
        if (i % 50 == 0) file.push_back(file.back());  // some zero-length segments
    }
    ASSERT_TRUE(FillTrack(track, file.data(), static_cast<int>(file.size()), 1));
    for (int k = -200; k <= 1200; ++k) {
        float f = k / 1000.0f;
        Vec3 fast = PointAt(track, f), slow = PointAtByScan(track, f);
        ASSERT_EQ(fast, slow) << "f = " << f;
    }
}

// The bucket index must not change an answer where points are very unevenly spaced, nor at
// the exact cumulative length of a point (where the rounding of the bucket choice is tightest).
TEST(Track, SearchAgreesWithTheScanOnUnevenTracksAndAtEveryPoint) {
    Track track;
    std::vector<Vec3> file;
    // These 3000 points span 30 units of a track some 12,440 long, and the next segment alone
    // covers about 4970.
    for (int i = 0; i < 3000; ++i) file.push_back({i * 0.01f, 40, 0});  // a dense cluster
    file.push_back({5000, 40, 0});                                       // one long segment
    for (int i = 0; i < 2000; ++i) file.push_back({5000, 40, 1.0f + i * 3.7f});
    ASSERT_TRUE(FillTrack(track, file.data(), static_cast<int>(file.size()), 1));
    for (int i = 0; i < track.pointCount; ++i) {
        const float at = track.cumLength[i] / track.totalLength;
        // The quotient is rounded, so multiplying back can land on either side of the point; its
        // two neighbouring floats cover both segments that meet there.
        for (float f : {at, std::nextafter(at, -1.0f), std::nextafter(at, 2.0f)})
            ASSERT_EQ(PointAt(track, f), PointAtByScan(track, f)) << "point " << i;
    }
    for (int k = 0; k < 20000; ++k) {
        const float f = -0.1f + 1.2f * static_cast<float>(k) / 20000.0f;
        ASSERT_EQ(PointAt(track, f), PointAtByScan(track, f)) << "f = " << f;
    }
    // NaN must give the off-track point and not be used to choose a bucket.
    EXPECT_EQ(PointAt(track, std::nanf("")), kOffTrackPoint);
}

// The order of the calls picks the track, while the flag picks the crusher: true gives 1, false
// gives 2.
TEST(Track, PathFilesFillTracksInLoadOrderAndCrushersByName) {
    auto tracks = std::make_unique<Tracks>();
    const Vec3 a[] = {{0, 40, 0}, {10, 40, 0}};
    const Vec3 b[] = {{0, 40, 0}, {0, 40, 10}};
    ASSERT_TRUE(AcceptPathFile(*tracks, a, 2, false));  // Path2 first
    ASSERT_TRUE(AcceptPathFile(*tracks, b, 2, true));
    EXPECT_EQ(tracks->track1.crusher, 2);
    EXPECT_EQ(tracks->track2.crusher, 1);
    ExpectNear(tracks->track1.points[1], {10, 40, 0});
    // The third file has a different second point, so overwriting this track would show.
    const Vec3 second = tracks->track2.points[1];
    EXPECT_TRUE(AcceptPathFile(*tracks, a, 2, true));  // a third file counts and changes nothing else
    EXPECT_EQ(tracks->pathsLoaded, 3);
    EXPECT_EQ(tracks->track2.points[1], second);
    // A single point is refused even with both tracks filled, and a refused file is not counted.
    EXPECT_FALSE(AcceptPathFile(*tracks, a, 1, true));
    EXPECT_EQ(tracks->pathsLoaded, 3);
}

}  // namespace
}  // namespace bw
