// Vector, matrix and quaternion arithmetic with the conventions of the game's original renderer:
//  - row vectors: a point is transformed as v × M, so M = A × B applies A first, then B;
//  - left-handed world, y up; the translation lives in the fourth row (m[3][0..2]);
//  - composite transforms are built as scale × rotation × translation;
//  - projections map depth to 0…1 (the OpenGL device converts that, and nothing else does);
//  - QuaternionMultiply(a, b) is the rotation a followed by the rotation b.
//
// Contents: Vec2 / Vec3 / Vec4 · Mat4 and its builders · projections and viewports · Quat.
#pragma once

#include <cmath>

namespace bw {

constexpr float kPi = 3.14159265358979323846f;

// ---- vectors --------------------------------------------------------------------------------

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

constexpr Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
constexpr Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(Vec3 a, float s) { return a *= s; }
constexpr Vec3 operator*(float s, Vec3 a) { return a *= s; }
constexpr bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
constexpr float LengthSq(const Vec3& a) { return Dot(a, a); }
constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
// Unit vector along a; the zero vector stays zero.
Vec3 Normalize(const Vec3& a);

// ---- matrices -------------------------------------------------------------------------------

struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // identity

    static constexpr Mat4 Identity() { return {}; }
    constexpr Vec3 Row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
};

Mat4 operator*(const Mat4& a, const Mat4& b);  // a then b
bool operator==(const Mat4& a, const Mat4& b);

Mat4 MatrixTranslation(float x, float y, float z);
inline Mat4 MatrixTranslation(const Vec3& v) { return MatrixTranslation(v.x, v.y, v.z); }
Mat4 MatrixScaling(float sx, float sy, float sz);
Mat4 MatrixRotationX(float angle);
Mat4 MatrixRotationY(float angle);
Mat4 MatrixRotationZ(float angle);
// Rotation by angle about axis (normalised here; a zero axis gives the identity).
Mat4 MatrixRotationAxis(const Vec3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Mat4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
Mat4 MatrixTranspose(const Mat4& a);
// Inverse of a; returns false (and leaves *out untouched) when a is singular.
bool MatrixInverse(const Mat4& a, Mat4* out, float* determinant = nullptr);
// Inverse of a, or a itself when it is singular (callers that only invert views and worlds).
Mat4 Inverse(const Mat4& a);

// Left-handed view matrix looking from eye toward at.
Mat4 MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Left-handed perspective projection; fovY in radians, aspect = width / height, depth 0…1.
Mat4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Left-handed orthographic projection of a width × height view volume, depth 0…1.
Mat4 MatrixOrthoLH(float width, float height, float zNear, float zFar);

// p × M with the w divide (points). A w of 0 leaves the undivided result.
Vec3 TransformCoord(const Vec3& p, const Mat4& m);
// n × the upper 3×3 of M (directions and normals; no translation, no divide).
Vec3 TransformNormal(const Vec3& n, const Mat4& m);
// (p, 1) × M without a divide.
Vec4 Transform(const Vec3& p, const Mat4& m);

struct Viewport {
    float x = 0, y = 0, width = 800, height = 600, minZ = 0, maxZ = 1;
};

// Object space → screen (x, y in pixels, y down; z in minZ…maxZ).
Vec3 Project(const Vec3& p, const Viewport& vp, const Mat4& proj, const Mat4& view, const Mat4& world);
// Screen → object space, the inverse of Project.
Vec3 Unproject(const Vec3& s, const Viewport& vp, const Mat4& proj, const Mat4& view, const Mat4& world);

// ---- quaternions ----------------------------------------------------------------------------

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;  // identity
};

constexpr bool operator==(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// The rotation a followed by the rotation b (the Hamilton product b·a).
Quat QuaternionMultiply(const Quat& a, const Quat& b);
Quat QuaternionRotationAxis(const Vec3& axis, float angle);
// Shortest-arc spherical interpolation: t = 0 gives a, t = 1 gives b.
Quat QuaternionSlerp(const Quat& a, const Quat& b, float t);
Mat4 MatrixRotationQuaternion(const Quat& q);
// Rotation quaternion of the upper 3×3 of m (which must be a rotation).
Quat QuaternionRotationMatrix(const Mat4& m);

}  // namespace bw
