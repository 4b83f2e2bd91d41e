#include "game/ball.h"

#include "platform/rand.h"

namespace bw {

void InitBall(Ball& ball) {
    ball = Ball{};
    // The draws are sequenced: x, y and z of the axis, then the angle.
    const float x = static_cast<float>(rand() % 1000) / 1000.0f;
    const float y = static_cast<float>(rand() % 1000) / 1000.0f;
    const float z = static_cast<float>(rand() % 1000) / 1000.0f;
    const float angle = static_cast<float>(rand() % 314) / 100.0f;
    ball.orientation = QuaternionRotationAxis({x, y, z}, angle);
}

void RollBall(const Track& track, Ball& ball, float newPos, float oldPos) {
    const Vec3 d = PointAt(track, newPos) - PointAt(track, oldPos);
    // No horizontal motion gives no axis to roll about (and no distance at all is the identity).
    if (d.x == 0 && d.z == 0) return;
    // Every ball rolls as one of radius 13, whatever its drawn size.
    const Quat roll = QuaternionRotationAxis({-d.z, 0, d.x}, -Length(d) / 13.0f);
    ball.orientation = QuaternionMultiply(ball.orientation, roll);
}

}  // namespace bw
