/*
 * Steps the camera by hand to check its springs, its random shake and the view matrix it hands to
 * a device. Updates take a generator from the caller, so a second one with the same seed can
 * predict a shake.
 */
#include <gtest/gtest.h>

#include "platform/null_device.h"
#include "platform/rand.h"
#include "render/camera.h"

namespace bw {
namespace {

TEST(Camera, SpringsCloseMostOfTheWayInASecond) {
    Camera c;
    SetEyeAndHome(c, 0, 282, -520);
    c.eye = {100, 282, -520};
    c.homeTarget = {0, 0, 145};
    RandomGenerator random;
    for (int i = 0; i < 1000; ++i) Update(c, random, 0.001f);
    // The remaining distance shrinks by exp(-2) in one second: 100 becomes about 13.5, and the
    // target covers about 125.4 of its 145 units.
    EXPECT_NEAR(c.eye.x, 100 * std::exp(-2.0f), 0.1f);
    EXPECT_NEAR(c.target.z, 145 * (1 - std::exp(-2.0f)), 0.2f);
}

TEST(Camera, ShakeSegmentsDrawLengthThenXThenZ) {
    Camera c;
    SetEyeAndHome(c, 0, 282, -520);
    StartShake(c, 500, 0.1f);
    RandomGenerator random(42);
    RandomGenerator expected(42);
    Update(c, random, 0.01f);
    // The draws must stay in this order to match the camera's. The time ranges from 0 to 99 / 800,
    // about 0.124 s.
    const float time = static_cast<float>(expected.Next() % 100) / 800.0f;
    const float x = static_cast<float>(expected.Next() % 100) / 100.0f - 0.5f;
    const float z = static_cast<float>(expected.Next() % 100) / 100.0f - 0.5f;
    EXPECT_FLOAT_EQ(c.shakeSegmentTime, time);
    const Vec3 v = Normalize(Vec3{x, 0, z}) * 500;
    EXPECT_FLOAT_EQ(c.shakeVelocity.x, v.x);
    EXPECT_FLOAT_EQ(c.shakeVelocity.z, v.z);
    // The velocity above used the full 500; the amplitude is then already cut to 410 for what
    // follows.
    EXPECT_FLOAT_EQ(c.shakeAmplitude, 500 * 0.82f);
    EXPECT_EQ(c.shakeVelocity.y, 0);
    // The segment moves the eye horizontally only.
    const Vec3 before = c.eye;
    Update(c, random, 0.001f);
    // A draw that is a multiple of 100 gives a segment of no length, so movement is not demanded
    // then.
    if (time > 0) {
        EXPECT_NE(c.eye.x, before.x);
    }
    EXPECT_EQ(c.eye.y, before.y);
    for (int i = 0; i < 200; ++i) Update(c, random, 0.01f);
    EXPECT_LE(c.shakeTime, 0);
    NullDevice device;
    Apply(c, device);
    EXPECT_EQ(device.GetTransform(TransformState::View), MatrixLookAtLH(c.eye, c.target, c.up));
}

}  // namespace
}  // namespace bw
