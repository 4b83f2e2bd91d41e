// The view camera: an eye and a target that spring toward their home positions, and a shake
// that jolts the eye sideways (bomb blasts, whirlpool shots).
#pragma once

#include "platform/device.h"
#include "platform/math.h"
#include "platform/rand.h"

namespace bw {

struct Camera {
    Vec3 eye{5, -5, 0};
    Vec3 target{0, 0, 0};
    Vec3 up{0, 1, 0};
    Mat4 view{};                // the last view matrix
    float shakeSegmentTime = 0; // seconds left in the current shake segment
    float shakeAmplitude = 0;   // speed of the next segment, units per second
    float shakeTime = 0;        // seconds of shaking left
    Vec3 shakeVelocity{};       // eye velocity during the current segment
    Vec3 homeEye{};
    Vec3 homeTarget{};
};


// The standard views: the front-end menu's (its window frame rests a little below the centre)
// and the one of levels, which a window over a level and the view after a device reset share.
constexpr Vec3 kMenuEye{0.1f, 400, -400};
constexpr Vec3 kMenuTarget{0, 0, 100};
constexpr Vec3 kLevelEye{0, 282, -520};
constexpr Vec3 kLevelTarget{0, 0, 145};
// The play camera's home while a level is played, for the eye's sideways offset a (the ship's
// x × kCameraFollow): it rises a little as it moves aside and looks half as far aside.
constexpr Vec3 PlayEye(float a) { return {kLevelEye.x + a, kLevelEye.y + (a < 0 ? -a : a) / 2, kLevelEye.z}; }
constexpr Vec3 PlayTarget(float a) { return {kLevelTarget.x + a / 2, kLevelTarget.y, kLevelTarget.z}; }

// Puts the eye and its home at (x, y, z).
void SetEyeAndHome(Camera& camera, float x, float y, float z);
// Starts a shake: segments at amplitude units per second for duration seconds.
void StartShake(Camera& camera, float amplitude, float duration);
// Moves the camera by dt: the eye and target spring home (about 86 % of the way in a second)
// and a running shake moves the eye horizontally, each new segment drawn from random.
void Update(Camera& camera, RandomGenerator& random, float dt);
// Sets the left-handed look-at view of the camera as device's view transform.
void Apply(Camera& camera, Device& device);

}  // namespace bw
