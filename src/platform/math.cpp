/*
 * Evaluates matrix, projection and quaternion formulas on small value types, with no state kept
 * between calls. The matrix builders start from a default Mat4, which is the identity, and write
 * just the entries that differ from it. Project and Unproject run through TransformCoord and
 * Transform, and Unproject also relies on Inverse and so on MatrixInverse. Matrix and quaternion
 * rotations share one sign convention, so an axis and angle give the same turn through either
 * route.
 */
#include "platform/math.h"

namespace bw {

Vec3 Normalize(const Vec3& a) {
    float len = Length(a);
    // Avoids dividing by zero. Components so small that their squares underflow can also end here
    // and come back unscaled.
    if (len == 0.0f) return a;
    return a * (1.0f / len);
}

// Row i of the result is row i of a carried through b. A translation by (1, 0, 0) times a scaling
// by 2 has (2, 0, 0) in its fourth row, because the offset is scaled too.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// Exact comparison without a tolerance: 0 equals -0, and a matrix holding a NaN is not even equal
// to itself.
bool operator==(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (a.m[i][j] != b.m[i][j]) return false;
    return true;
}

Mat4 MatrixTranslation(float x, float y, float z) {
    Mat4 r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Mat4 MatrixScaling(float sx, float sy, float sz) {
    Mat4 r;
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// Each row is the image of one axis, so a positive angle turns y toward z: a quarter turn sends
// (0, 1, 0) to (0, 0, 1). In the same way MatrixRotationY turns z toward x and MatrixRotationZ
// turns x toward y.
Mat4 MatrixRotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[1][1] = c;  r.m[1][2] = s;
    r.m[2][1] = -s; r.m[2][2] = c;
    return r;
}

Mat4 MatrixRotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c; r.m[0][2] = -s;
    r.m[2][0] = s; r.m[2][2] = c;
    return r;
}

Mat4 MatrixRotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Mat4 r;
    r.m[0][0] = c;  r.m[0][1] = s;
    r.m[1][0] = -s; r.m[1][1] = c;
    return r;
}

Mat4 MatrixRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    Mat4 r;
    r.m[0][0] = t * n.x * n.x + c;
    r.m[0][1] = t * n.x * n.y + s * n.z;
    r.m[0][2] = t * n.x * n.z - s * n.y;
    r.m[1][0] = t * n.x * n.y - s * n.z;
    r.m[1][1] = t * n.y * n.y + c;
    r.m[1][2] = t * n.y * n.z + s * n.x;
    r.m[2][0] = t * n.x * n.z + s * n.y;
    r.m[2][1] = t * n.y * n.z - s * n.x;
    r.m[2][2] = t * n.z * n.z + c;
    // With a zero axis the terms above leave cos(angle) on the diagonal, a scale instead of a
    // rotation, so that case is replaced here.
    if (n == Vec3{}) return Mat4::Identity();
    return r;
}

Mat4 MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Mat4 MatrixTranspose(const Mat4& a) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

bool MatrixInverse(const Mat4& a, Mat4* out, float* determinant) {
    // Cofactor expansion by 2×2 sub-determinants of the top and bottom row pairs.
    const auto& m = a.m;
    // s0 to s5 come from rows 0 and 1, c0 to c5 from rows 2 and 3, over the column pairs 01, 02,
    // 03, 12, 13 and 23 in index order. The determinant pairs each s with the c of the two other
    // columns, hence s0 with c5.
    float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Stored before the singularity test, so the caller gets the determinant on failure too.
    if (determinant) *determinant = det;
    // Tests for exactly zero because small scales are valid: a uniform scale of 0.001 has a
    // determinant of about 1e-9. An infinite or NaN determinant counts as singular.
    if (det == 0.0f || !std::isfinite(det)) return false;
    float inv = 1.0f / det;
    // Built in a local and copied at the end, so out may point at a itself.
    Mat4 r;
    r.m[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * inv;
    r.m[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * inv;
    r.m[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * inv;
    r.m[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * inv;
    r.m[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * inv;
    r.m[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * inv;
    r.m[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * inv;
    r.m[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * inv;
    r.m[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * inv;
    r.m[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * inv;
    r.m[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * inv;
    r.m[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * inv;
    r.m[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * inv;
    r.m[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * inv;
    r.m[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * inv;
    r.m[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * inv;
    *out = r;
    return true;
}

Mat4 Inverse(const Mat4& a) {
    // The copy is the fallback: MatrixInverse leaves r alone when it fails, which is why its
    // result can be ignored.
    Mat4 r = a;
    MatrixInverse(a, &r);
    return r;
}

// The camera axes go into the columns, which transposes and so inverts the camera's rotation, and
// the fourth row moves eye to the origin. With eye (0, 0, -5) looking at the origin, m[3][2] is 5,
// the depth of the origin. Eye and at must differ and up must not be parallel to the view
// direction, or x and y become zero vectors.
Mat4 MatrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 z = Normalize(at - eye);
    Vec3 x = Normalize(Cross(up, z));
    Vec3 y = Cross(z, x);
    Mat4 r;
    r.m[0][0] = x.x; r.m[0][1] = y.x; r.m[0][2] = z.x;
    r.m[1][0] = x.y; r.m[1][1] = y.y; r.m[1][2] = z.y;
    r.m[2][0] = x.z; r.m[2][1] = y.z; r.m[2][2] = z.z;
    r.m[3][0] = -Dot(x, eye);
    r.m[3][1] = -Dot(y, eye);
    r.m[3][2] = -Dot(z, eye);
    return r;
}

Mat4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    Mat4 r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies view-space z into w, so the later divide shrinks distant points. m[3][3] has to be
    // cleared below, since the identity's 1 would make w equal z + 1.
    r.m[2][3] = 1.0f;
    // Places the near plane at depth 0. For zNear 1 and zFar 101 the two depth terms are 1.01 and
    // -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

Mat4 MatrixOrthoLH(float width, float height, float zNear, float zFar) {
    Mat4 r;
    r.m[0][0] = 2.0f / width;
    r.m[1][1] = 2.0f / height;
    r.m[2][2] = 1.0f / (zFar - zNear);
    r.m[3][2] = zNear / (zNear - zFar);
    return r;
}

Vec4 Transform(const Vec3& p, const Mat4& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

Vec3 TransformCoord(const Vec3& p, const Mat4& m) {
    Vec4 v = Transform(p, m);
    // Only an exact 0 skips the divide. A point behind a perspective camera has a negative w and
    // is divided as well, which mirrors its x and y.
    if (v.w == 0.0f) return {v.x, v.y, v.z};
    float inv = 1.0f / v.w;
    return {v.x * inv, v.y * inv, v.z * inv};
}

// The result is not renormalised, so a scale in m changes its length.
Vec3 TransformNormal(const Vec3& n, const Mat4& m) {
    return {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0],
            n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
            n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
}

Vec3 Project(const Vec3& p, const Viewport& vp, const Mat4& proj, const Mat4& view, const Mat4& world) {
    Vec3 c = TransformCoord(p, world * view * proj);
    // Clip y points up and screen y down, hence 1 - c.y. In an 800 × 600 viewport at the origin,
    // (-1, 1) lands on pixel (0, 0) and (0, 0) on (400, 300).
    return {vp.x + (1.0f + c.x) * vp.width * 0.5f, vp.y + (1.0f - c.y) * vp.height * 0.5f,
            vp.minZ + c.z * (vp.maxZ - vp.minZ)};
}

Vec3 Unproject(const Vec3& s, const Viewport& vp, const Mat4& proj, const Mat4& view, const Mat4& world) {
    // Undoes the viewport mapping of Project, so width, height and the depth range must not be
    // zero. The divide in TransformCoord then reverses the perspective.
    Vec3 ndc{(s.x - vp.x) * 2.0f / vp.width - 1.0f, 1.0f - (s.y - vp.y) * 2.0f / vp.height,
             (s.z - vp.minZ) / (vp.maxZ - vp.minZ)};
    return TransformCoord(ndc, Inverse(world * view * proj));
}

Quat QuaternionMultiply(const Quat& a, const Quat& b) {
    // Hamilton product b·a: rotating by the result rotates by a first, then by b.
    return {b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
            b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w,
            b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// Uses half the angle because the products in MatrixRotationQuaternion double it again. A zero
// axis leaves x, y and z at 0, which still converts to the identity matrix.
Quat QuaternionRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = Normalize(axis);
    float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

// Expects unit quaternions. As q and -q are the same rotation, a negative dot product is handled
// by negating b's weight, so t = 1 can return -b.
Quat QuaternionSlerp(const Quat& a, const Quat& b, float t) {
    float cosine = Dot(a, b);
    float sign = 1.0f;
    if (cosine < 0.0f) {  // take the shorter way round
        cosine = -cosine;
        sign = -1.0f;
    }
    float wa = 1.0f - t, wb = t;
    // Near-equal inputs keep the linear weights: sin(angle) would approach 0 as a divisor, and
    // rounding could push the cosine above 1, outside the domain of acos. At the threshold the
    // angle is only about 0.014 radians, so the two formulas hardly differ.
    if (cosine < 0.9999f) {
        float angle = std::acos(cosine);
        float inv = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inv;
        wb = std::sin(t * angle) * inv;
    }
    wb *= sign;
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

// q must have unit length, as nothing here normalises it. For (0, 0, 0.7071, 0.7071), m[0][0] is
// about 0 and m[0][1] about 1, the quarter turn MatrixRotationZ makes.
Mat4 MatrixRotationQuaternion(const Quat& q) {
    Mat4 r;
    r.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    r.m[0][1] = 2.0f * (q.x * q.y + q.z * q.w);
    r.m[0][2] = 2.0f * (q.x * q.z - q.y * q.w);
    r.m[1][0] = 2.0f * (q.x * q.y - q.z * q.w);
    r.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    r.m[1][2] = 2.0f * (q.y * q.z + q.x * q.w);
    r.m[2][0] = 2.0f * (q.x * q.z + q.y * q.w);
    r.m[2][1] = 2.0f * (q.y * q.z - q.x * q.w);
    r.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    return r;
}

Quat QuaternionRotationMatrix(const Mat4& mat) {
    const auto& m = mat.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    // The trace is 4w² - 1, so a positive one keeps the divisor well away from 0. Otherwise the
    // largest diagonal entry picks the component to take the root of. A half turn about x has the
    // diagonal (1, -1, -1) and w = 0: the x branch gets s = 4 and x = 1, where this one would
    // divide by 0.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;  // 4x
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;  // 4y
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;  // 4z
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

}  // namespace bw
