// A device for the drawing tests: accepts every call like the null device and records, for every
// indexed draw, the state it was drawn with, so a test can tell which pass drew what and how.
#pragma once

#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/null_device.h"
#include "resources/model.h"
#include "resources/model_file.h"

namespace bw {

struct RecordedDraw {
    Mat4 world;
    Texture* texture0 = nullptr;
    Texture* texture1 = nullptr;
    Material material;
    IndexBuffer* indices = nullptr;
    std::uint32_t baseVertex = 0;
    std::uint32_t primitives = 0;
    std::uint32_t cull = 0, alphaBlend = 0, srcBlend = 0, destBlend = 0, zEnable = 0, zWrite = 0, ambient = 0,
                  specular = 0, alphaTest = 0;
    std::uint32_t colorOp0 = 0, colorOp1 = 0, texCoord0 = 0, texCoord1 = 0, mipFilter0 = 0, address0 = 0;
};

class RecordingDevice final : public Device {
public:
    RecordingDevice() : Device(PresentParameters{}) { SetDefaultStates(); }
    std::uint32_t MaxAnisotropy() const override { return 1; }

    std::vector<RecordedDraw> draws;

    // Draws made with model's index buffer (the model's own draws).
    std::vector<RecordedDraw> Of(const Model* model) const {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw& d : draws)
            if (model && d.indices == model->indexBuffer.get()) out.push_back(d);
        return out;
    }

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
    void ApplyIndices(IndexBuffer* buffer, std::uint32_t baseVertex) override {
        indices_ = buffer;
        baseVertex_ = baseVertex;
    }
    void DoDrawIndexed(PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t count) override {
        RecordedDraw d;
        d.world = GetTransform(TransformState::World);
        d.texture0 = GetTexture(0);
        d.texture1 = GetStageState(1, StageState::ColorOp) == static_cast<std::uint32_t>(TextureOp::Disable) ? nullptr : GetTexture(1);
        d.material = GetMaterial();
        d.indices = indices_;
        d.baseVertex = baseVertex_;
        d.primitives = count;
        auto rs = [&](RenderState s) { return GetRenderState(s); };
        d.cull = rs(RenderState::CullMode);
        d.alphaBlend = rs(RenderState::AlphaBlendEnable);
        d.srcBlend = rs(RenderState::SrcBlend);
        d.destBlend = rs(RenderState::DestBlend);
        d.zEnable = rs(RenderState::ZEnable);
        d.zWrite = rs(RenderState::ZWriteEnable);
        d.ambient = rs(RenderState::Ambient);
        d.specular = rs(RenderState::SpecularEnable);
        d.alphaTest = rs(RenderState::AlphaTestEnable);
        d.colorOp0 = GetStageState(0, StageState::ColorOp);
        d.colorOp1 = GetStageState(1, StageState::ColorOp);
        d.texCoord0 = GetStageState(0, StageState::TexCoordIndex);
        d.texCoord1 = GetStageState(1, StageState::TexCoordIndex);
        d.mipFilter0 = GetStageState(0, StageState::MipFilter);
        d.address0 = GetStageState(0, StageState::AddressU);
        draws.push_back(d);
    }
    void DoDraw(PrimitiveType, std::uint32_t, std::uint32_t) override {}
    void DoDrawUP(PrimitiveType, std::uint32_t, const void*, std::uint32_t) override {}
    void DoClear(std::uint32_t, Color, float) override {}
    bool DoBeginScene() override { return true; }
    void DoEndScene() override {}
    bool DoPresent() override { return true; }
    bool DoBeginRenderToTexture(Texture*) override { return true; }
    void DoEndRenderToTexture() override {}
    std::unique_ptr<VertexBuffer> DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) override {
        return null_.CreateVertexBuffer(bytes, usage, fvf, pool);
    }
    std::unique_ptr<IndexBuffer> DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool) override {
        return null_.CreateIndexBuffer(bytes, usage, pool);
    }
    std::unique_ptr<Texture> DoCreateTexture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, Format f) override {
        return null_.CreateTexture(w, h, levels, f);
    }
    std::unique_ptr<Texture> DoCreateRenderTarget(std::uint32_t w, std::uint32_t h, Format f) override {
        return null_.CreateRenderTarget(w, h, f);
    }
    DeviceStatus DoTestCooperativeLevel() override { return DeviceStatus::Ok; }
    bool DoReset(const PresentParameters&) override { return true; }

private:
    NullDevice null_;
    IndexBuffer* indices_ = nullptr;
    std::uint32_t baseVertex_ = 0;
};

// The bytes of a one-triangle model file with frames frames, texture textureName.
inline std::string TriangleModelFile(std::uint32_t frames = 1, const std::string& textureName = "", std::int32_t kind = 0,
                                     Vec3 offset = {}) {
    MeshFile mesh;
    mesh.kind = kind;
    mesh.textureName = textureName;
    mesh.frames = frames;
    mesh.vertsPerFrame = 3;
    mesh.indices = {0, 1, 2};
    for (std::uint32_t f = 0; f < frames; ++f)
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}})
            mesh.vertices.push_back({p + offset, {0, 1, 0}, 0, 0});
    const auto bytes = WriteModelFile(mesh);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace bw
