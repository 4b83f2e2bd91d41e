#include "content_set.h"

namespace bw::content {

PlacementKey Key(const Vec3& p, float yaw, float s, std::int32_t time) {
    return Key(p, QuaternionRotationAxis({0, 1, 0}, yaw), {s, s, s}, time);
}

PlacementKey Key(const Vec3& p, const Quat& q, const Vec3& scale, std::int32_t time) {
    PlacementKey k;
    k.time = time;
    // The file's scale triple is (along x, along z, along y).
    k.scale[0] = scale.x;
    k.scale[1] = scale.z;
    k.scale[2] = scale.y;
    k.rotation = q;
    k.position = p;
    return k;
}

}  // namespace bw::content
