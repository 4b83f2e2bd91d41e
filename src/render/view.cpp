/*
 * Turns a look-at camera into the device's view and projection transforms, and a cursor position
 * back into a world-space ray, which fits the picture only if ApplyView and SetProjection have
 * already run for the camera on screen.
 */
#include "render/view.h"

#include <cmath>

namespace bw {

bool ApplyView(Device* device, const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* view) {
    Mat4 v = MatrixLookAtLH(eye, target, up);
    // Filled before the device check, so a caller without a device still gets the matrix.
    if (view) *view = v;
    if (!device) return false;
    device->SetTransform(TransformState::View, v);
    return true;
}

float ProjectionAspect(bool trueProportions, std::uint32_t width, std::uint32_t height) {
    if (!trueProportions || width == 0 || height == 0) return kProjectionAspect;
    return static_cast<float>(width) / static_cast<float>(height);
}

float FieldOfViewFor(float fovY, float aspect) {
    // At aspect 1.0 a 90 degree fovY becomes 2 × atan(1 × 1.3), about 105 degrees.
    if (aspect >= kProjectionAspect || aspect <= 0) return fovY;
    // The same horizontal extent as the fixed aspect gives: tan(fov/2) × aspect held constant.
    return 2 * std::atan(std::tan(fovY / 2) * kProjectionAspect / aspect);
}

void SetProjection(Device& device, float fovY, float zNear, float zFar, float aspect) {
    device.SetTransform(TransformState::Projection,
                        MatrixPerspectiveFovLH(FieldOfViewFor(fovY, aspect), aspect, zNear, zFar));
}

Ray PickRay(const Device& device, float mouseX, float mouseY) {
    const ViewportRect& r = device.GetViewport();
    Viewport vp{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height), r.minZ, r.maxZ};
    const Mat4& proj = device.GetTransform(TransformState::Projection);
    const Mat4& view = device.GetTransform(TransformState::View);
    // Depths 0 and 1 are the near and far planes, so origin + t × direction stays between them for
    // t from 0 to 1.
    Vec3 nearPoint = Unproject({mouseX, mouseY, 0}, vp, proj, view, Mat4::Identity());
    Vec3 farPoint = Unproject({mouseX, mouseY, 1}, vp, proj, view, Mat4::Identity());
    return {nearPoint, farPoint - nearPoint};
}

}  // namespace bw
