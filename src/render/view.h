// The view: look-at, the fixed-aspect projection and the pick ray through the cursor. They take
// the eye, target and up directly so that any camera record can use them.
#pragma once

#include "platform/device.h"
#include "platform/math.h"

namespace bw {

// The aspect ratio of every projection, whatever the resolution.
constexpr float kProjectionAspect = 1.3f;

// Sets the left-handed look-at view from eye toward target as the view transform and returns
// it in *view when given; false without a device.
bool ApplyView(Device* device, const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* view = nullptr);
// Sets the left-handed perspective projection (fovY radians, aspect 1.3, near and far).
void SetProjection(Device& device, float fovY, float zNear, float zFar);
// The ray through the screen point (mouse x, y): origin on the near plane, direction to the far
// plane (not normalised), from the device's current viewport, projection and view.
struct Ray {
    Vec3 origin, direction;
};
Ray PickRay(const Device& device, float mouseX, float mouseY);

}  // namespace bw
