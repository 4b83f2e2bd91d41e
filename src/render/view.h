// The view: look-at, the projection and the pick ray through the cursor. They take
// the eye, target and up directly so that any camera record can use them.
#pragma once

#include <cstdint>

#include "platform/device.h"
#include "platform/math.h"

namespace bw {

// The aspect ratio of every projection when the picture keeps one shape at every resolution:
// a 4:3 screen shows it a little wide, a 16:9 one plainly stretched.
constexpr float kProjectionAspect = 1.3f;

// The aspect the projections take for a back buffer of width × height: its own shape when
// trueProportions (round balls on every screen; the view widens to the sides, or upward on a
// screen narrower than 4:3, so that the 4:3 playfield always stays in view), else the fixed 1.3.
// An empty size gives 1.3.
float ProjectionAspect(bool trueProportions, std::uint32_t width, std::uint32_t height);
// The vertical field of view that keeps the playfield of fovY at the fixed aspect in view at
// aspect: fovY itself from 1.3 on; wider on a narrower screen, so that the sides are not cut.
float FieldOfViewFor(float fovY, float aspect);

// Sets the left-handed look-at view from eye toward target as the view transform and returns
// it in *view when given; false without a device.
bool ApplyView(Device* device, const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* view = nullptr);
// Sets the left-handed perspective projection (fovY radians, as FieldOfViewFor widens it for
// aspect, near and far).
void SetProjection(Device& device, float fovY, float zNear, float zFar, float aspect = kProjectionAspect);
// The ray through the screen point (mouse x, y): origin on the near plane, direction to the far
// plane (not normalised), from the device's current viewport, projection and view.
struct Ray {
    Vec3 origin, direction;
};
Ray PickRay(const Device& device, float mouseX, float mouseY);

}  // namespace bw
