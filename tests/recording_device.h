// A device for the drawing tests: accepts every call like the null device and records, for every
// indexed draw, the state it was drawn with, so a test can tell which pass drew what and how.
// Its buffers and textures are the null device's plain memory; vertex buffers can be told to
// refuse their locks (refuseLocks) to stand for a lost buffer.
#pragma once

#include <memory>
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
    Texture* texture2 = nullptr;  // nullptr unless stages 1 and 2 are both on
    Material material;
    const VertexBuffer* stream = nullptr;
    IndexBuffer* indices = nullptr;
    std::uint32_t baseVertex = 0;
    std::uint32_t numVertices = 0;
    std::uint32_t primitives = 0;
    std::uint32_t cull = 0, alphaBlend = 0, srcBlend = 0, destBlend = 0, zEnable = 0, zWrite = 0, ambient = 0,
                  specular = 0, alphaTest = 0;
    std::uint32_t colorOp0 = 0, colorOp1 = 0, texCoord0 = 0, texCoord1 = 0, mipFilter0 = 0, address0 = 0;
    std::uint32_t colorOp2 = 0, texCoord2 = 0, address1 = 0, address2 = 0;
    std::uint32_t fvf = 0;
    ColorValue light2{};  // diffuse of light 2 at the draw
    bool light2On = false;
};

class RecordingDevice final : public NullDevice {
public:
    std::vector<RecordedDraw> draws;
    std::vector<RecordedDraw> plainDraws;  // the non-indexed draws (texts, sprites), recorded alike
    bool refuseLocks = false;  // every vertex buffer of this device refuses to lock while set

    // The vertex buffer bound now (nullptr when none).
    const VertexBuffer* boundStream() const { return stream_; }

    // Draws made with model's index buffer (the model's own draws).
    std::vector<RecordedDraw> Of(const Model* model) const {
        std::vector<RecordedDraw> out;
        for (const RecordedDraw& d : draws)
            if (model && d.indices == model->indexBuffer.get()) out.push_back(d);
        return out;
    }
    // The first draw made from model's vertex buffer; nullptr when it was not drawn.
    const RecordedDraw* DrawOf(const Model* model) const {
        for (const RecordedDraw& d : draws)
            if (model && d.stream == model->vertexBuffer.get()) return &d;
        return nullptr;
    }
    // The animation frame of model's first draw, or −1 when it was not drawn.
    int FrameOf(const Model* model) const {
        const RecordedDraw* d = DrawOf(model);
        return d ? static_cast<int>(d->baseVertex / model->vertsPerFrame) : -1;
    }

protected:
    void ApplyStreamSource(VertexBuffer* buffer, std::uint32_t) override { stream_ = buffer; }
    void ApplyIndices(IndexBuffer* buffer, std::uint32_t baseVertex) override {
        indices_ = buffer;
        baseVertex_ = baseVertex;
    }
    void DoDrawIndexed(PrimitiveType, std::uint32_t, std::uint32_t numVertices, std::uint32_t, std::uint32_t count) override {
        draws.push_back(Record(numVertices, count));
    }
    void DoDraw(PrimitiveType, std::uint32_t, std::uint32_t count) override { plainDraws.push_back(Record(0, count)); }
    RecordedDraw Record(std::uint32_t numVertices, std::uint32_t count) const {
        RecordedDraw d;
        d.world = GetTransform(TransformState::World);
        d.texture0 = GetTexture(0);
        d.texture1 = GetStageState(1, StageState::ColorOp) == static_cast<std::uint32_t>(TextureOp::Disable) ? nullptr : GetTexture(1);
        d.texture2 = d.texture1 && GetStageState(2, StageState::ColorOp) != static_cast<std::uint32_t>(TextureOp::Disable) ? GetTexture(2) : nullptr;
        d.material = GetMaterial();
        d.stream = stream_;
        d.indices = indices_;
        d.baseVertex = baseVertex_;
        d.numVertices = numVertices;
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
        d.colorOp2 = GetStageState(2, StageState::ColorOp);
        d.texCoord2 = GetStageState(2, StageState::TexCoordIndex);
        d.address1 = GetStageState(1, StageState::AddressU);
        d.address2 = GetStageState(2, StageState::AddressU);
        d.light2 = GetLight(2).diffuse;
        d.light2On = IsLightEnabled(2);
        d.fvf = GetVertexFormat();
        return d;
    }
    std::unique_ptr<VertexBuffer> DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) override {
        auto inner = NullDevice::DoCreateVertexBuffer(bytes, usage, fvf, pool);
        if (!inner) return nullptr;
        return std::make_unique<GatedVertexBuffer>(std::move(inner), refuseLocks);
    }

private:
    // A null-device buffer whose locks fail while its device's refuseLocks is set.
    class GatedVertexBuffer final : public VertexBuffer {
    public:
        GatedVertexBuffer(std::unique_ptr<VertexBuffer> inner, const bool& refuse)
            : VertexBuffer(inner->size(), inner->fvf(), inner->pool()), inner_(std::move(inner)), refuse_(refuse) {}
        void* Lock() override { return refuse_ ? nullptr : inner_->Lock(); }
        void Unlock() override { inner_->Unlock(); }

    private:
        std::unique_ptr<VertexBuffer> inner_;
        const bool& refuse_;
    };

    const VertexBuffer* stream_ = nullptr;
    IndexBuffer* indices_ = nullptr;
    std::uint32_t baseVertex_ = 0;
};

// The bytes of a one-triangle model file with frames frames, texture textureName.
// A one-triangle model of kind `kind` with its buffers on device (enough for every draw call).
inline std::unique_ptr<Model> MakeTriangleModel(Device& device, std::int32_t kind = 0, const std::string& name = "") {
    auto m = std::make_unique<Model>();
    InitModel(*m);
    m->name = name;
    m->kind = kind;
    m->frames = 1;
    m->vertsPerFrame = 3;
    m->triangles = 1;
    m->vertexBuffer = device.CreateVertexBuffer(96, 0, Fvf::Model, Pool::Managed);
    m->indexBuffer = device.CreateIndexBuffer(6, 0, Pool::Managed);
    return m;
}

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
