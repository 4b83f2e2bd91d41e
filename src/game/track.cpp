#include "game/track.h"

#include <algorithm>
#include <cmath>

namespace bw {


namespace {

// Builds the bucket index of a track whose cumLength is filled.
void BuildBuckets(Track& track) {
    track.bucketCount = 0;
    track.bucketScale = 0;
    const int segments = track.pointCount - 1;
    if (segments < 1 || !(track.totalLength > 0)) return;
    const float bucketLength = track.totalLength / static_cast<float>(segments);
    int i = 1;
    for (int k = 0; k < segments; ++k) {
        const float start = static_cast<float>(k) * bucketLength;
        while (i < track.pointCount && track.cumLength[i] <= start) ++i;
        track.bucketFirst[k] = i;
    }
    track.bucketCount = segments;
    track.bucketScale = static_cast<float>(segments) / track.totalLength;
}

}  // namespace

Vec3 PointAt(const Track& track, float f) {
    if (track.lookup) [[unlikely]] return track.lookup(track, f);
    if (track.pointCount <= 1) return kOffTrackPoint;
    const float d = f * track.totalLength;
    // The smallest i ≥ 1 with cumLength[i] > d. cumLength never decreases, so searching a sorted
    // range finds the same segment that a scan from the start would.
    const float* cum = track.cumLength.data();
    int i;
    if (d < 0) {
        i = 1;  // every cumLength[i] ≥ 0 > d: the backward extension of the first segment
    } else if (!(d < track.totalLength)) {
        return kOffTrackPoint;  // at or past the end, or not a number
    } else {
        int lo = 1;
        int hi = track.pointCount;  // the answer lies in [lo, hi]; hi means "none"
        if (track.bucketCount > 0) {
            int k = static_cast<int>(d * track.bucketScale);
            if (k >= track.bucketCount) k = track.bucketCount - 1;
            const int first = track.bucketFirst[k];
            const int last = k + 1 < track.bucketCount ? track.bucketFirst[k + 1] : track.pointCount;
            // The bucket is chosen by a rounded product, so take it only when it brackets d.
            if ((first == 1 || cum[first - 1] <= d) && (last == track.pointCount || cum[last] > d)) {
                lo = first;
                hi = last;
            }
        }
        i = static_cast<int>(std::upper_bound(cum + lo, cum + hi, d) - cum);
        if (i >= track.pointCount) return kOffTrackPoint;
    }
    const float t = (d - cum[i - 1]) / (cum[i] - cum[i - 1] + 0.0001f);
    const Vec3& a = track.points[i - 1];
    const Vec3& b = track.points[i];
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

bool FillTrack(Track& track, const Vec3* points, int count, int crusher) {
    if (!points || count < 2 || count > kMaxPathFilePoints) return false;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z)) return false;

    std::copy(points, points + count, track.points.begin());
    track.crusher = crusher;
    const Vec3 b = points[count - 1];
    const Vec3 d = Normalize(Vec3{b.x - points[count - 2].x, 0, b.z - points[count - 2].z});
    // The drop into the crusher's mouth, each point measured from the last file point.
    const Vec3 drop[4] = {b + 7 * d - Vec3{0, 1, 0}, b + 16 * d - Vec3{0, 5, 0},
                          b + 20 * d - Vec3{0, 11, 0}, b + 22 * d - Vec3{0, 34, 0}};
    std::copy(drop, drop + 4, track.points.begin() + count);
    track.pointCount = count + 4;

    track.cumLength[0] = 0;
    for (int i = 1; i < track.pointCount; ++i)
        track.cumLength[i] = track.cumLength[i - 1] + Length(track.points[i] - track.points[i - 1]);
    track.totalLength = track.cumLength[track.pointCount - 1];
    BuildBuckets(track);
    return true;
}

bool AcceptPathFile(Tracks& tracks, const Vec3* points, int count, bool namedPath1) {
    if (!points || count < 2 || count > kMaxPathFilePoints) return false;
    Track* target = tracks.pathsLoaded == 0 ? &tracks.track1 : tracks.pathsLoaded == 1 ? &tracks.track2 : nullptr;
    if (target && !FillTrack(*target, points, count, namedPath1 ? 1 : 2)) return false;
    ++tracks.pathsLoaded;
    return true;
}

}  // namespace bw
