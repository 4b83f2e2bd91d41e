/*
 * Sets the camera matrices on the device and turns a cursor position back into a world-space ray.
 * PickRay reads the transforms that ApplyView and SetProjection set, so both have to be current
 * before it is called.
 */
#include "render/view.h"

namespace bw {

bool ApplyView(Device* device, const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* view) {
    Mat4 v = MatrixLookAtLH(eye, target, up);
    // Written before the device test, so the caller gets the matrix even without a device.
    if (view) *view = v;
    if (!device) return false;
    device->SetTransform(TransformState::View, v);
    return true;
}

void SetProjection(Device& device, float fovY, float zNear, float zFar) {
    device.SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(fovY, kProjectionAspect, zNear, zFar));
}

Ray PickRay(const Device& device, float mouseX, float mouseY) {
    const ViewportRect& r = device.GetViewport();
    Viewport vp{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height), r.minZ, r.maxZ};
    const Mat4& proj = device.GetTransform(TransformState::Projection);
    const Mat4& view = device.GetTransform(TransformState::View);
    // Depths 0 and 1 are the near and far planes; the identity world matrix leaves the points in
    // world space.
    Vec3 nearPoint = Unproject({mouseX, mouseY, 0}, vp, proj, view, Mat4::Identity());
    Vec3 farPoint = Unproject({mouseX, mouseY, 1}, vp, proj, view, Mat4::Identity());
    return {nearPoint, farPoint - nearPoint};
}

}  // namespace bw
