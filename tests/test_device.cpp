/*
 * Checks the null device, which stands in for real graphics hardware, and the model drawing built
 * on top of it. The device tests cover cached state, texture layout, counted resources, injected
 * faults and the rules for copying into a render target. The drawing tests make models by hand
 * with buffers from the device and then read its counters, or the recorded draws, to see what was
 * sent. Counters run on from call to call, so a test resets them just before the calls it
 * measures.
 */
#include <gtest/gtest.h>

#include "platform/null_device.h"
#include "recording_device.h"
#include "resources/model.h"

namespace bw {
namespace {

TEST(NullDevice, CachesStateAndForwardsOnlyChanges) {
    NullDevice device;
    device.ResetStats();
    device.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::Clockwise));
    device.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::Clockwise));
    device.SetTransform(TransformState::World, MatrixTranslation(1, 2, 3));
    device.SetTransform(TransformState::World, MatrixTranslation(1, 2, 3));
    // Four calls count as two changes: the repeated cull mode and the repeated matrix match the
    // cached values and are dropped.
    EXPECT_EQ(device.stats().stateChanges, 2u);
    EXPECT_EQ(device.GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));
    EXPECT_EQ(device.GetTransform(TransformState::World), MatrixTranslation(1, 2, 3));
}

TEST(NullDevice, TexturesKeepSizeFormatAndMipChain) {
    NullDevice device;
    // A level count of 0 asks for the full chain. The longer side decides its length: 256 halves
    // eight times to reach 1, which gives nine levels.
    auto tex = device.CreateTexture(256, 64, 0, Format::Dxt1);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->levels(), 9u);  // 256×64 down to 1×1
    EXPECT_EQ(tex->format(), Format::Dxt1);
    LockedRect top = tex->Lock(0);
    EXPECT_NE(top.bits, nullptr);
    EXPECT_EQ(top.pitch, 64u * 8u);  // 64 blocks of 8 bytes per block row
    // Levels run from 0 to 8, so 9 is one past the end and yields no memory.
    EXPECT_EQ(tex->Lock(9).bits, nullptr);
    EXPECT_EQ(device.liveResources(), 1);
    tex.reset();
    EXPECT_EQ(device.liveResources(), 0);
}

TEST(NullDeviceDeathTest, AResourceFreedAfterItsDeviceStopsTheProgram) {
    // This style runs the test program again for the dying part, which avoids forking a process
    // that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto late = [] {
        auto device = std::make_unique<NullDevice>();
        auto texture = device->CreateTexture(4, 4, 1, Format::A8R8G8B8);
        auto buffer = device->CreateVertexBuffer(96, 0, Fvf::Model, Pool::Managed);
        texture.reset();  // freed in time
        // Taken before the device goes, because this record outlives it and still tells how many
        // resources are alive.
        const auto life = device->life();
        device.reset();
        // The texture was freed in time, so one resource should be left. With any other count the
        // lambda returns normally, and the missing death fails the test.
        if (life->live == 1) buffer.reset();
    };
    // The 96 in the message is the size passed to CreateVertexBuffer, so the report identifies the
    // buffer that was freed late.
    EXPECT_DEATH(late(), "vertex buffer of 96 bytes was freed after its device was destroyed");
}

TEST(NullDevice, InjectedFaultsDriveTheResetPath) {
    NullDevice device;
    device.faults().status = DeviceStatus::NeedsReset;
    // The device refuses this many resets and accepts the next. The accepted one clears the lost
    // status and takes over the new size, as the viewport shows.
    device.faults().failResets = 2;
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceStatus::NeedsReset);
    EXPECT_FALSE(device.Reset({}));
    EXPECT_FALSE(device.Reset({}));
    EXPECT_TRUE(device.Reset({1024, 768, true}));
    EXPECT_EQ(device.TestCooperativeLevel(), DeviceStatus::Ok);
    EXPECT_EQ(device.GetViewport().width, 1024u);
    device.faults().failRenderTargets = true;
    EXPECT_EQ(device.CreateRenderTarget(1024, 512, Format::R5G6B5), nullptr);
}

TEST(NullDevice, ACopyIntoTheTargetNeedsATargetOfItsSizeAndFormat) {
    NullDevice device;
    // The targets below differ from this one in one respect each: width, format, or being a plain
    // texture. Each refusal therefore has a single cause.
    auto target = device.CreateRenderTarget(64, 32, Format::R5G6B5);
    auto same = device.CreateRenderTarget(64, 32, Format::R5G6B5);
    auto wider = device.CreateRenderTarget(128, 32, Format::R5G6B5);
    auto deeper = device.CreateRenderTarget(64, 32, Format::A8R8G8B8);
    auto plain = device.CreateTexture(64, 32, 1, Format::R5G6B5);
    EXPECT_FALSE(device.CopyIntoTarget(same.get())) << "outside a render target";
    ASSERT_TRUE(device.BeginRenderToTexture(target.get()));
    // The list also holds null and the active target itself, which cannot be its own source. The
    // cast gives the null the same type as the other entries, which the braced list needs.
    for (Texture* refused : {static_cast<Texture*>(nullptr), target.get(), wider.get(), deeper.get(), plain.get()})
        EXPECT_FALSE(device.CopyIntoTarget(refused));
    EXPECT_TRUE(device.CopyIntoTarget(same.get()));
    device.EndRenderToTexture();
    EXPECT_FALSE(device.CopyIntoTarget(same.get())) << "after the target ends";
}

TEST(ModelDrawing, ClampsTheFrameAndSkipsModelsWithoutBuffers) {
    NullDevice device;
    Model model;
    model.frames = 100;
    model.vertsPerFrame = 10;
    model.triangles = 4;
    // Room for 100 frames of 10 vertices at 32 bytes. The index buffer below holds three 16-bit
    // indices, 6 bytes, for each of 4 triangles.
    model.vertexBuffer = device.CreateVertexBuffer(100 * 10 * 32, 0, Fvf::Model, Pool::Managed);
    model.indexBuffer = device.CreateIndexBuffer(4 * 6, 0, Pool::Managed);
    device.ResetStats();
    // Frames run from 0 to 99, so 100 is one too many; the model is still drawn, once. The
    // instance test below reads the clamped frame itself from the base vertex.
    DrawModel(device, Mat4::Identity(), &model, 100);
    EXPECT_EQ(device.stats().drawCalls, 1u);
    EXPECT_EQ(device.stats().primitives, 4u);

    Model path;  // a path model has no buffers
    device.ResetStats();
    // The matrix is not the identity, so setting it before the check for buffers would show up as
    // a state change.
    DrawModel(device, MatrixTranslation(5, 0, 0), &path, 0);
    DrawModel(device, MatrixTranslation(5, 0, 0), nullptr, 0);
    EXPECT_EQ(device.stats().drawCalls, 0u);
    EXPECT_EQ(device.stats().stateChanges, 0u);
}

// A backend that cannot draw instances gets one draw per matrix, in order, each with its
// matrix as the world transform and the model's frame selected; the device's counters and the
// world transform end as after those single draws.
TEST(ModelDrawing, InstancesWithoutBackendSupportAreDrawnOneByOne) {
    RecordingDevice device;
    Model model;
    model.frames = 3;
    model.vertsPerFrame = 10;
    model.triangles = 4;
    model.vertexBuffer = device.CreateVertexBuffer(3 * 10 * 32, 0, Fvf::Model, Pool::Managed);
    model.indexBuffer = device.CreateIndexBuffer(4 * 6, 0, Pool::Managed);
    const Mat4 worlds[3] = {MatrixTranslation(1, 0, 0), MatrixScaling(2, 2, 2), MatrixRotationY(0.5f)};
    device.ResetStats();
    // Frame 7 of a three-frame model becomes frame 2, whose vertices start at 2 · 10 = 20.
    DrawModelInstances(device, worlds, 3, &model, 7);
    ASSERT_EQ(device.draws.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(device.draws[i].world, worlds[i]) << i;
        EXPECT_EQ(device.draws[i].baseVertex, 20u) << "the last frame";
        EXPECT_EQ(device.draws[i].primitives, 4u);
    }
    EXPECT_EQ(device.stats().drawCalls, 3u);
    EXPECT_EQ(device.stats().primitives, 12u);
    // The world transform is left at the last matrix drawn, so code that draws next must set its
    // own.
    EXPECT_EQ(device.GetTransform(TransformState::World), worlds[2]);
    DrawModelInstances(device, worlds, 0, &model, 0);
    DrawModelInstances(device, worlds, 2, nullptr, 0);
    // The list was not cleared, so the three earlier draws remain and a fourth would mean that one
    // of the two calls drew something.
    EXPECT_EQ(device.draws.size(), 3u) << "no matrices or no model: nothing drawn";
}

}  // namespace
}  // namespace bw
