// The null render device: accepts every call and draws nothing. Buffers and textures are plain
// memory, so what the game writes into them (and the size and format of every texture it loads)
// can be inspected by tests. The whole frame, drawing passes included, runs on it headless.
// Tests may derive from it to watch some of the hooks.
//
// A resource freed after its device is gone frees itself through a dead device on a real
// backend; here it stops the program with a message naming it, so that headless runs and tests
// catch every such teardown order.
#pragma once

#include <vector>

#include "platform/device.h"

namespace bw {

class NullDevice : public Device {
public:
    explicit NullDevice(const PresentParameters& params = {});
    ~NullDevice() override;

    std::uint32_t MaxAnisotropy() const override { return 1; }

    // Number of live resources created by this device (a leak check for tests).
    int liveResources() const { return life_->live; }

    // What the device's resources share with it: how many are alive, and whether it is gone.
    struct Life {
        int live = 0;
        bool destroyed = false;
    };
    // Outlives the device: a test reads after the program's end what the device left behind.
    std::shared_ptr<const Life> life() const { return life_; }

protected:
    void ApplyRenderState(RenderState, std::uint32_t) override {}
    void ApplyStageState(int, StageState, std::uint32_t) override {}
    void ApplyTransform(TransformState, const Mat4&) override {}
    void ApplyLight(int, const Light&, bool) override {}
    void ApplyMaterial(const Material&) override {}
    void ApplyTexture(int, Texture*) override {}
    void ApplyVertexFormat(std::uint32_t) override {}
    void ApplyViewport(const ViewportRect&) override {}
    void ApplyStreamSource(VertexBuffer*, std::uint32_t) override {}
    void ApplyIndices(IndexBuffer*, std::uint32_t) override {}
    void DoDrawIndexed(PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void DoDraw(PrimitiveType, std::uint32_t, std::uint32_t) override {}
    void DoDrawUP(PrimitiveType, std::uint32_t, const void*, std::uint32_t) override {}
    void DoClear(std::uint32_t, Color, float) override {}
    bool DoBeginScene() override { return true; }
    void DoEndScene() override {}
    bool DoPresent() override { return true; }
    bool DoBeginRenderToTexture(Texture*) override { return true; }
    void DoEndRenderToTexture() override {}
    bool DoCopyIntoTarget(Texture*) override { return true; }
    std::unique_ptr<VertexBuffer> DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) override;
    std::unique_ptr<IndexBuffer> DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool) override;
    std::unique_ptr<Texture> DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) override;
    std::unique_ptr<Texture> DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) override;
    DeviceStatus DoTestCooperativeLevel() override { return DeviceStatus::Ok; }
    bool DoReset(const PresentParameters&) override { return true; }

private:
    std::shared_ptr<Life> life_ = std::make_shared<Life>();  // shared with the resources, which may outlive the device
};

}  // namespace bw
