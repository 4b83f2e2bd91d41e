#include "game/ball.h"

#include <cmath>

#include "platform/rand.h"

namespace bw {

void InitBall(Ball& ball, RandomGenerator& random) {
    ball = Ball{};
    // The draws are sequenced: x, y and z of the axis, then the angle.
    const float x = static_cast<float>(random.Next() % 1000) / 1000.0f;
    const float y = static_cast<float>(random.Next() % 1000) / 1000.0f;
    const float z = static_cast<float>(random.Next() % 1000) / 1000.0f;
    const float angle = static_cast<float>(random.Next() % 314) / 100.0f;
    ball.orientation = QuaternionRotationAxis({x, y, z}, angle);
}

void RollBall(const Track& track, Ball& ball, float newPos, float oldPos) {
    const Vec3 d = PointAt(track, newPos) - PointAt(track, oldPos);
    // No horizontal motion gives no axis to roll about (and no distance at all is the identity).
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    if (horizontal == 0) return;
    // The rotation by −|d| / 13 about the unit axis (−d.z, 0, d.x) / horizontal, built here
    // rather than through the general axis-angle routine: every moving ball rolls every frame.
    // Every ball rolls as one of radius 13, whatever its drawn size.
    const float half = -0.5f * Length(d) / 13.0f;
    const float s = std::sin(half) / horizontal;
    const Quat r{-d.z * s, 0, d.x * s, std::cos(half)};
    // The current orientation followed by the roll (the product r·q).
    const Quat& q = ball.orientation;
    ball.orientation = {r.w * q.x + r.x * q.w + r.y * q.z - r.z * q.y,
                        r.w * q.y - r.x * q.z + r.y * q.w + r.z * q.x,
                        r.w * q.z + r.x * q.y - r.y * q.x + r.z * q.w,
                        r.w * q.w - r.x * q.x - r.y * q.y - r.z * q.z};
}

}  // namespace bw
