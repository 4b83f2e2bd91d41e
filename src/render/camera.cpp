/*
 * Eases the camera's eye and target towards their homes and lays a random horizontal shake over
 * the eye. StartShake only stores the shake's values; Update draws its segments and plays them,
 * and Apply turns the result into the device's view.
 */
#include "render/camera.h"

#include "platform/rand.h"

namespace bw {


void SetEyeAndHome(Camera& c, float x, float y, float z) {
    c.eye = c.homeEye = {x, y, z};
}

void StartShake(Camera& c, float amplitude, float duration) {
    c.shakeAmplitude = amplitude;
    c.shakeTime = duration;
    // No segment of an earlier shake runs on, so the next segment drawn uses the new amplitude.
    c.shakeSegmentTime = 0;
}

void Update(Camera& c, RandomGenerator& random, float dt) {
    c.eye += (c.homeEye - c.eye) * (2 * dt);
    const Vec3 step = (c.homeTarget - c.target) * (2 * dt);
    c.shakeTime -= dt;
    if (c.shakeSegmentTime > 0) {
        c.shakeSegmentTime -= dt;
        c.eye += c.shakeVelocity * dt;
    } else if (c.shakeTime > 0) {
        c.shakeTime -= dt;
        // The draws come in this order: the segment's length, then x, then z.
        c.shakeSegmentTime = static_cast<float>(random.Next() % 100) / 800.0f;
        const float x = static_cast<float>(random.Next() % 100) / 100.0f - 0.5f;
        const float z = static_cast<float>(random.Next() % 100) / 100.0f - 0.5f;
        c.shakeVelocity = Normalize(Vec3{x, 0, z}) * c.shakeAmplitude;
        // Successive segments slow down: 10, then 8.2, then about 6.7.
        c.shakeAmplitude *= 0.82f;
    }
    c.target += step;
}

void Apply(Camera& c, Device& device) {
    c.view = MatrixLookAtLH(c.eye, c.target, c.up);
    device.SetTransform(TransformState::View, c.view);
}

}  // namespace bw
