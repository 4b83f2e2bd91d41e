/*
 * Pins down the conventions of the vector, matrix and quaternion functions: a left-handed world,
 * row vectors multiplied from the left, translation in the fourth row and depth from 0 to 1. Most
 * tests send a simple point through a matrix and compare it with a result that can be worked out
 * by hand, and others compare two routes to the same transform. Code that composes transforms
 * depends on the order of the factors, so the order is checked for matrices and quaternions alike.
 */
#include <gtest/gtest.h>

#include "platform/math.h"

namespace bw {
namespace {

// Absolute tolerance for single-precision results near 1; tests with larger numbers pass a wider
// one or scale down.
constexpr float kEps = 1e-5f;
constexpr float kHalfPi = kPi / 2;

void ExpectNear(const Vec3& a, const Vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void ExpectNear(const Mat4& a, const Mat4& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << "," << j;
}

// Holds for unit quaternions, whose dot product is 1 or -1 when the rotations agree.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    // q and −q are one rotation
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, kEps);
}

TEST(Math, VectorBasics) {
    EXPECT_EQ(Cross(Vec3{1, 0, 0}, Vec3{0, 1, 0}), (Vec3{0, 0, 1}));
    EXPECT_FLOAT_EQ(Dot(Vec3{1, 2, 3}, Vec3{4, -5, 6}), 12.0f);
    ExpectNear(Normalize(Vec3{3, 0, 4}), Vec3{0.6f, 0, 0.8f});
    // A zero vector has no direction and comes back as zero instead of being divided by its
    // length.
    EXPECT_EQ(Normalize(Vec3{}), (Vec3{}));
    EXPECT_FLOAT_EQ(Length(Vec3{2, 3, 6}), 7.0f);
}

// Each rotation moves a basis vector where a left-handed, row-vector convention puts it.
TEST(Math, RotationsTurnTheWayOfALeftHandedWorld) {
    // `in` is a point sent through `m`, and `out` is where it must land.
    struct Case { const char* what; Mat4 m; Vec3 in, out; };
    // The axis (0, 2, 0) is not of unit length, so the function has to normalise it. A third of a
    // turn about (1, 1, 1) carries x to y, y to z and z to x.
    const Case cases[] = {
        {"x: y to z", MatrixRotationX(kHalfPi), {0, 1, 0}, {0, 0, 1}},
        {"y: z to x", MatrixRotationY(kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"y: x to -z", MatrixRotationY(kHalfPi), {1, 0, 0}, {0, 0, -1}},
        {"z: x to y", MatrixRotationZ(kHalfPi), {1, 0, 0}, {0, 1, 0}},
        {"axis y", MatrixRotationAxis({0, 2, 0}, kHalfPi), {0, 0, 1}, {1, 0, 0}},
        {"axis (1,1,1) cycles", MatrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {"quaternion x", MatrixRotationQuaternion(QuaternionRotationAxis({1, 0, 0}, kHalfPi)), {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(TransformCoord(c.in, c.m), c.out);
    }
}

TEST(Math, ProductAppliesTheLeftMatrixFirst) {
    // (1, 0, 0) moves to (2, 0, 0) and then turns to (0, 2, 0). The other order would give (1, 1,
    // 0).
    Mat4 m = MatrixTranslation(1, 0, 0) * MatrixRotationZ(kHalfPi);
    ExpectNear(TransformCoord({1, 0, 0}, m), Vec3{0, 2, 0});
    // (0, 0, 1) scales to (0, 0, 4), turns to (4, 0, 0) and moves to (14, 20, 30).
    Mat4 srt = MatrixScaling(2, 3, 4) * MatrixRotationY(kHalfPi) * MatrixTranslation(10, 20, 30);
    ExpectNear(TransformCoord({0, 0, 1}, srt), Vec3{14, 20, 30});
    EXPECT_EQ(srt.Row(3), (Vec3{10, 20, 30}));  // translation in the fourth row
}

TEST(Math, YawPitchRollIsRollThenPitchThenYaw) {
    // The arguments are yaw, pitch, roll, but they are applied in the reverse order, about y, x
    // and z.
    ExpectNear(MatrixRotationYawPitchRoll(0.3f, -0.7f, 1.1f),
               MatrixRotationZ(1.1f) * MatrixRotationX(-0.7f) * MatrixRotationY(0.3f));
}

TEST(Math, TransformNormalIgnoresTranslation) {
    Mat4 m = MatrixRotationZ(kHalfPi) * MatrixTranslation(5, 6, 7);
    // A direction takes the rotation alone, while the same input as a point also gains (5, 6, 7).
    ExpectNear(TransformNormal({1, 0, 0}, m), Vec3{0, 1, 0});
    ExpectNear(TransformCoord({1, 0, 0}, m), Vec3{5, 7, 7});
}

TEST(Math, InverseUndoesAndRefusesSingular) {
    Mat4 m = MatrixScaling(2, 0.5f, 3) * MatrixRotationAxis({1, 2, 3}, 0.8f) * MatrixTranslation(4, -5, 6);
    Mat4 inv;
    float det = 0;
    ASSERT_TRUE(MatrixInverse(m, &inv, &det));
    // The scales give 2 × 0.5 × 3 = 3; rotation and translation leave the determinant unchanged.
    EXPECT_NEAR(det, 3.0f, 1e-4f);
    ExpectNear(m * inv, Mat4::Identity());
    ExpectNear(inv * m, Mat4::Identity());

    Mat4 singular = MatrixScaling(1, 0, 1);
    // A refused inverse must not write to its output, so a recognisable matrix is put there first.
    Mat4 untouched = MatrixTranslation(9, 9, 9);
    EXPECT_FALSE(MatrixInverse(singular, &untouched));
    EXPECT_EQ(untouched, MatrixTranslation(9, 9, 9));
}

TEST(Math, LookAtLeftHanded) {
    Mat4 view = MatrixLookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0});
    // The eye stands 10 behind the target, which therefore lies at depth 10 on the view axis.
    ExpectNear(TransformCoord({0, 0, 0}, view), Vec3{0, 0, 10});
    ExpectNear(TransformCoord({1, 2, 0}, view), Vec3{1, 2, 10});  // x right, y up
    Mat4 side = MatrixLookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    ExpectNear(TransformCoord({0, 0, 1}, side), Vec3{1, 0, 10});  // looking along -x, +z is right
}

TEST(Math, ProjectionsMapDepthToZeroOne) {
    Mat4 persp = MatrixPerspectiveFovLH(kPi / 4, 1.3f, 10, 1000);
    EXPECT_NEAR(TransformCoord({0, 0, 10}, persp).z, 0.0f, kEps);
    EXPECT_NEAR(TransformCoord({0, 0, 1000}, persp).z, 1.0f, kEps);
    // The top edge of the view at depth z is z·tan(fov/2) high and aspect times that wide.
    float top = 100 * std::tan(kPi / 8);
    // For depth 100, top is about 41.4 and the half-width 53.8. Depth does not depend on x or y,
    // so z is taken from the point on the axis.
    ExpectNear(TransformCoord({top * 1.3f, top, 100}, persp), Vec3{1, 1, TransformCoord({0, 0, 100}, persp).z});

    Mat4 ortho = MatrixOrthoLH(1000, 950, 1, 800);
    // Half of 1000 × 950 is 500 × 475, so this is the lower right corner on the near plane.
    ExpectNear(TransformCoord({500, -475, 1}, ortho), Vec3{1, -1, 0});
    ExpectNear(TransformCoord({0, 0, 800}, ortho), Vec3{0, 0, 1});
}

TEST(Math, UnprojectInvertsProjectThroughAViewport) {
    Viewport vp{0, 0, 800, 600, 0, 1};
    Mat4 view = MatrixLookAtLH({0, 282, -520}, {0, 0, 145}, {0, 1, 0});
    Mat4 proj = MatrixPerspectiveFovLH(kPi / 4, 1.3f, 10, 1650);
    // Not the identity, so that Unproject must undo the world matrix as well.
    Mat4 world = MatrixTranslation(3, 0, 0);
    // The view target falls in the middle of 800 × 600. Its z is compared with itself, so this
    // checks x and y only.
    ExpectNear(Project({0, 0, 145}, vp, proj, view, Mat4::Identity()), Vec3{400, 300, Project({0, 0, 145}, vp, proj, view, Mat4::Identity()).z});
    for (Vec3 p : {Vec3{0, 40, 0}, Vec3{-200, 40, 300}, Vec3{150, 0, -100}}) {
        Vec3 screen = Project(p, vp, proj, view, world);
        // Looser than elsewhere: at these distances the depth is crowded close to 1, and its
        // rounding grows when it is turned back into a position.
        ExpectNear(Unproject(screen, vp, proj, view, world), p, 2e-2f);
    }
    // Screen y grows downward: a point above the target is above the centre.
    EXPECT_LT(Project({0, 100, 145}, vp, proj, view, Mat4::Identity()).y, 300.0f);
}

TEST(Math, QuaternionProductIsFirstArgumentThenSecond) {
    // A ball's orientation followed by a roll: x-turn first, then y-turn.
    Quat first = QuaternionRotationAxis({1, 0, 0}, kHalfPi);
    Quat second = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    Mat4 m = MatrixRotationQuaternion(QuaternionMultiply(first, second));
    ExpectNear(TransformCoord({0, 1, 0}, m), Vec3{1, 0, 0});  // y → z → x
    // The argument order matches the matrix product, so the two can be exchanged without swapping
    // factors.
    ExpectNear(m, MatrixRotationQuaternion(first) * MatrixRotationQuaternion(second));
    Mat4 reversed = MatrixRotationQuaternion(QuaternionMultiply(second, first));
    ExpectNear(TransformCoord({0, 1, 0}, reversed), Vec3{0, 0, 1});  // y stays, then → z
}

TEST(Math, QuaternionAndMatrixAgree) {
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}, {-1, 0.5f, 0.2f}};
    // At π the quaternion's w is 0 and cannot serve as the divisor. The conversion has to start
    // from the largest of x, y and z, and the three main axes make each of them the largest in
    // turn.
    const float angles[] = {0.0f, 0.4f, kHalfPi, 3.0f, kPi};  // π exercises every branch
    for (const Vec3& axis : axes) {
        for (float angle : angles) {
            SCOPED_TRACE(angle);
            Quat q = QuaternionRotationAxis(axis, angle);
            ExpectNear(MatrixRotationQuaternion(q), MatrixRotationAxis(axis, angle));
            ExpectSameRotation(QuaternionRotationMatrix(MatrixRotationAxis(axis, angle)), q);
        }
    }
}

TEST(Math, SlerpFollowsTheShortArc) {
    // The default quaternion must be the identity, since halfway to a quarter turn is expected to
    // be 45°.
    Quat a{};
    Quat b = QuaternionRotationAxis({0, 1, 0}, kHalfPi);
    ExpectSameRotation(QuaternionSlerp(a, b, 0.5f), QuaternionRotationAxis({0, 1, 0}, kPi / 4));
    // Its dot product with `a` is negative. Without flipping a sign, the halfway point would be
    // 135° the other way round.
    Quat negB{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
    ExpectSameRotation(QuaternionSlerp(a, negB, 0.5f), QuaternionRotationAxis({0, 1, 0}, kPi / 4));
    ExpectSameRotation(QuaternionSlerp(a, b, 0.0f), a);
    ExpectSameRotation(QuaternionSlerp(a, b, 1.0f), b);
    ExpectSameRotation(QuaternionSlerp(b, b, 0.3f), b);  // nearly equal inputs do not divide by zero
}

}  // namespace
}  // namespace bw
