/*
 * Keeps a copy of the whole drawing state and passes a change on to the Apply functions when it
 * differs from that copy, while the Do functions carry out drawing, creation and presenting. The
 * constructor fills the copy without applying it; ApplyAllStates pushes everything, as Reset does
 * after success. Setters, draws and presents update shared statistics, and a set of fault switches
 * can make creation, resets and the device status fail on demand. Rendering to a texture is a
 * bracket that saves the viewport on entry and puts it back on exit.
 */
#include "platform/device.h"

#include "platform/draw_state.h"

#include <cstring>

namespace bw {

// Adds up the bytes of the parts the format names: three floats for a plain position, four for a
// transformed one, four bytes per colour, eight per texture coordinate pair. Position, normal and
// one pair give 12 + 12 + 8 = 32.
std::uint32_t VertexSize(std::uint32_t fvf) {
    std::uint32_t size = 0;
    if (fvf & Fvf::Xyz) size += 12;
    if (fvf & Fvf::XyzRhw) size += 16;
    if (fvf & Fvf::Normal) size += 12;
    if (fvf & Fvf::Diffuse) size += 4;
    if (fvf & Fvf::Specular) size += 4;
    if (fvf & Fvf::Tex2) size += 16;
    else if (fvf & Fvf::Tex1) size += 8;
    return size;
}

// Strips and fans share vertices, so three triangles take 5 vertices as a strip and 9 as a list.
// Zero primitives give 0, not the 1 or 2 the formula alone would add.
std::uint32_t VertexCountOf(PrimitiveType type, std::uint32_t n) {
    switch (type) {
        case PrimitiveType::PointList: return n;
        case PrimitiveType::LineList: return n * 2;
        case PrimitiveType::LineStrip: return n ? n + 1 : 0;
        case PrimitiveType::TriangleList: return n * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan: return n ? n + 2 : 0;
    }
    return 0;
}

bool operator==(const Material& a, const Material& b) {
    return a.diffuse == b.diffuse && a.ambient == b.ambient && a.specular == b.specular &&
           a.emissive == b.emissive && a.power == b.power;
}

std::uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8: return 4;
        case Format::R8G8B8: return 3;
        case Format::R5G6B5:
        case Format::A1R5G5B5:
        case Format::X1R5G5B5:
        case Format::A4R4G4B4:
        case Format::A8L8: return 2;
        case Format::L8:
        case Format::A8: return 1;
        // Block-compressed formats land here too, having no whole number of bytes per pixel in
        // general; LevelSize has to sort them out before it multiplies.
        default: return 0;
    }
}

bool IsCompressed(Format format) {
    return format == Format::Dxt1 || format == Format::Dxt3 || format == Format::Dxt5;
}

std::uint32_t LevelSize(Format format, std::uint32_t width, std::uint32_t height) {
    if (IsCompressed(format)) {
        // Compressed images are stored in blocks of 4 × 4 pixels, and a partly used block takes
        // its full size. A 5 × 5 level needs 2 × 2 = 4 blocks, 32 bytes in Dxt1 and 64 in the
        // others; a 1 × 1 level still needs one block.
        std::uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
        return blocks * (format == Format::Dxt1 ? 8u : 16u);
    }
    return width * height * BytesPerPixel(format);
}

namespace {
// Compares bytes, not numbers: 0 and -0 count as different, which costs no more than a repeated
// apply.
bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof(Mat4)) == 0; }
bool SameLight(const Light& a, const Light& b) { return std::memcmp(&a, &b, sizeof(Light)) == 0; }
}  // namespace

Device::Device(const PresentParameters& params) : params_(params) {
    viewport_ = {0, 0, params.width, params.height, 0, 1};
    SetDefaultStates();
}

// Writes the slots directly, without counting or applying anything. A device already in use has to
// get ApplyAllStates afterwards, or the setters would skip values that the copy holds but the
// device does not.
void Device::SetDefaultStates() {
    auto rs = [this](RenderState s, std::uint32_t v) { renderStates_[Index(s)] = v; };
    rs(RenderState::ZEnable, 1);
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::ZFunc, static_cast<std::uint32_t>(CompareFunc::LessEqual));
    rs(RenderState::AlphaBlendEnable, 0);
    rs(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::One));
    rs(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::Zero));
    rs(RenderState::AlphaTestEnable, 0);
    rs(RenderState::AlphaRef, 0);
    rs(RenderState::AlphaFunc, static_cast<std::uint32_t>(CompareFunc::Always));
    rs(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::CounterClockwise));
    rs(RenderState::Lighting, 1);
    rs(RenderState::Ambient, 0);
    rs(RenderState::NormalizeNormals, 0);
    rs(RenderState::SpecularEnable, 0);
    rs(RenderState::ColorVertex, 1);
    rs(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Color1));
    rs(RenderState::AmbientMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    rs(RenderState::SpecularMaterialSource, static_cast<std::uint32_t>(MaterialSource::Color2));
    rs(RenderState::EmissiveMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    rs(RenderState::TextureFactor, 0xFFFFFFFFu);
    rs(RenderState::ShadeMode, static_cast<std::uint32_t>(ShadeMode::Gouraud));
    rs(RenderState::FogEnable, 0);
    rs(RenderState::FogColor, 0);
    rs(RenderState::FogStart, 0);
    // The slots are 32-bit integers, so fog distances are stored as the bit patterns of floats;
    // the integer 1 would be a tiny fraction instead.
    rs(RenderState::FogEnd, 0x3f800000u);  // 1.0f

    for (int stage = 0; stage < kStageCount; ++stage) {
        auto& s = stageStates_[stage];
        // Stage 0 is the one active stage by default: it multiplies the texture's colour with the
        // current colour and takes alpha from the texture alone. The later stages start disabled.
        bool first = stage == 0;
        s[Index(StageState::ColorOp)] = static_cast<std::uint32_t>(first ? TextureOp::Modulate : TextureOp::Disable);
        s[Index(StageState::ColorArg1)] = TextureArg::Texture;
        s[Index(StageState::ColorArg2)] = TextureArg::Current;
        s[Index(StageState::AlphaOp)] = static_cast<std::uint32_t>(first ? TextureOp::SelectArg1 : TextureOp::Disable);
        s[Index(StageState::AlphaArg1)] = TextureArg::Texture;
        s[Index(StageState::AlphaArg2)] = TextureArg::Current;
        // Each stage reads the coordinate set of its own number.
        s[Index(StageState::TexCoordIndex)] = static_cast<std::uint32_t>(stage);
        s[Index(StageState::TextureTransformFlags)] = TextureTransform::Disable;
        s[Index(StageState::AddressU)] = static_cast<std::uint32_t>(TextureAddress::Wrap);
        s[Index(StageState::AddressV)] = static_cast<std::uint32_t>(TextureAddress::Wrap);
        s[Index(StageState::AddressW)] = static_cast<std::uint32_t>(TextureAddress::Wrap);
        s[Index(StageState::BorderColor)] = 0;
        s[Index(StageState::MagFilter)] = static_cast<std::uint32_t>(TextureFilter::Point);
        s[Index(StageState::MinFilter)] = static_cast<std::uint32_t>(TextureFilter::Point);
        s[Index(StageState::MipFilter)] = static_cast<std::uint32_t>(TextureFilter::None);
        s[Index(StageState::MaxAnisotropy)] = 1;
    }
    for (auto& t : transforms_) t = Mat4::Identity();
    lights_.fill(Light{});
    lightOn_.fill(false);
    material_ = Material{};
    textures_.fill(nullptr);
    fvf_ = Fvf::Model;
}

// Pushes every slot without comparing. The casts from loop index to enumerator need Index to be
// their exact inverse, or values would reach the wrong state.
void Device::ApplyAllStates() {
    for (std::size_t i = 0; i < renderStates_.size(); ++i)
        ApplyRenderState(static_cast<RenderState>(i), renderStates_[i]);
    for (int stage = 0; stage < kStageCount; ++stage)
        for (std::size_t i = 0; i < stageStates_[stage].size(); ++i)
            ApplyStageState(stage, static_cast<StageState>(i), stageStates_[stage][i]);
    for (std::size_t i = 0; i < transforms_.size(); ++i) ApplyTransform(static_cast<TransformState>(i), transforms_[i]);
    for (int i = 0; i < kMaxLights; ++i) ApplyLight(i, lights_[i], lightOn_[i]);
    ApplyMaterial(material_);
    for (int stage = 0; stage < kStageCount; ++stage) ApplyTexture(stage, textures_[stage]);
    ApplyVertexFormat(fvf_);
    ApplyViewport(viewport_);
    ApplyStreamSource(stream_, stride_);
    ApplyIndices(indices_, baseVertex_);
}

void Device::SetRenderState(RenderState state, std::uint32_t value) {
    auto& slot = renderStates_[Index(state)];
    // A value already in the slot is neither applied nor counted, so stateChanges counts real
    // changes.
    if (slot == value) return;
    slot = value;
    ++stats_.stateChanges;
    ApplyRenderState(state, value);
}

void Device::SetStageState(int stage, StageState state, std::uint32_t value) {
    if (stage < 0 || stage >= kStageCount) return;
    auto& slot = stageStates_[stage][Index(state)];
    if (slot == value) return;
    slot = value;
    ++stats_.stateChanges;
    ApplyStageState(stage, state, value);
}

// Goes through the setters, so fields that state leaves open keep their values and fields already
// equal cost nothing.
void Device::Apply(const DrawState& state) {
    for (std::size_t i = 0; i < renderStates_.size(); ++i) {
        const auto rs = static_cast<RenderState>(i);
        if (state.Sets(rs)) SetRenderState(rs, state.Value(rs));
    }
    for (int stage = 0; stage < kStageCount; ++stage)
        for (std::size_t i = 0; i < stageStates_[stage].size(); ++i) {
            const auto ss = static_cast<StageState>(i);
            if (state.Sets(stage, ss)) SetStageState(stage, ss, state.Value(stage, ss));
        }
}

// Reads back the present values of just the fields that fields sets, whose own values are ignored.
// Taken before Apply(s), the result of Current(s) can be applied later to undo s.
DrawState Device::Current(const DrawState& fields) const {
    DrawState now;
    for (std::size_t i = 0; i < renderStates_.size(); ++i) {
        const auto rs = static_cast<RenderState>(i);
        if (fields.Sets(rs)) now = now.With(rs, renderStates_[i]);
    }
    for (int stage = 0; stage < kStageCount; ++stage)
        for (std::size_t i = 0; i < stageStates_[stage].size(); ++i) {
            const auto ss = static_cast<StageState>(i);
            if (fields.Sets(stage, ss)) now = now.With(stage, ss, stageStates_[stage][i]);
        }
    return now;
}

void Device::SetTransform(TransformState which, const Mat4& m) {
    auto& slot = transforms_[Index(which)];
    if (SameMatrix(slot, m)) return;
    slot = m;
    ++stats_.stateChanges;
    ApplyTransform(which, m);
}

void Device::SetLight(int index, const Light& light) {
    if (index < 0 || index >= kMaxLights || SameLight(lights_[index], light)) return;
    lights_[index] = light;
    ++stats_.stateChanges;
    // The on flag goes along with the data, so changing a light that is off does not switch it on.
    ApplyLight(index, light, lightOn_[index]);
}

void Device::EnableLight(int index, bool on) {
    if (index < 0 || index >= kMaxLights || lightOn_[index] == on) return;
    lightOn_[index] = on;
    ++stats_.stateChanges;
    ApplyLight(index, lights_[index], on);
}

void Device::SetMaterial(const Material& material) {
    if (material_ == material) return;
    material_ = material;
    ++stats_.stateChanges;
    ApplyMaterial(material);
}

// Drops the texture from each stage that holds it, without applying or counting. A stale pointer
// would otherwise make SetTexture skip a new texture that happens to get the same address.
void Device::Forget(const Texture* texture) {
    for (Texture*& t : textures_)
        if (t == texture) t = nullptr;
}

void Device::Forget(const VertexBuffer* buffer) {
    // With no stream, draws that read from it return early until a new buffer is set.
    if (stream_ == buffer) stream_ = nullptr;
}

void Device::Forget(const IndexBuffer* buffer) {
    if (indices_ == buffer) indices_ = nullptr;
}

void Device::SetTexture(int stage, Texture* texture) {
    if (stage < 0 || stage >= kStageCount || textures_[stage] == texture) return;
    textures_[stage] = texture;
    ++stats_.stateChanges;
    ApplyTexture(stage, texture);
}

void Device::SetVertexFormat(std::uint32_t fvf) {
    if (fvf_ == fvf) return;
    fvf_ = fvf;
    ++stats_.stateChanges;
    ApplyVertexFormat(fvf);
}

// No comparison here, unlike the other setters: a rectangle equal to the current one is still
// applied, for example on entering a target as large as the viewport.
void Device::SetViewport(const ViewportRect& viewport) {
    viewport_ = viewport;
    ApplyViewport(viewport);
}

void Device::SetStreamSource(VertexBuffer* buffer, std::uint32_t stride) {
    // Both parts have to match, since the same buffer with another stride is read differently.
    // These changes are not counted in stateChanges.
    if (stream_ == buffer && stride_ == stride) return;
    stream_ = buffer;
    stride_ = stride;
    ApplyStreamSource(buffer, stride);
}

void Device::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertex) {
    if (indices_ == buffer && baseVertex_ == baseVertex) return;
    indices_ = buffer;
    baseVertex_ = baseVertex;
    ApplyIndices(buffer, baseVertex);
}

void Device::DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                  std::uint32_t startIndex, std::uint32_t primitiveCount) {
    // An empty or unbound draw is dropped before the counters, so they hold just the draws passed
    // on.
    if (!stream_ || !indices_ || primitiveCount == 0) return;
    ++stats_.drawCalls;
    stats_.primitives += primitiveCount;
    DoDrawIndexed(type, minIndex, numVertices, startIndex, primitiveCount);
}

void Device::DrawIndexedInstances(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                  std::uint32_t startIndex, std::uint32_t primitiveCount, const Mat4* worlds,
                                  std::uint32_t count) {
    if (!stream_ || !indices_ || primitiveCount == 0 || count == 0) return;
    // A single instance gains nothing from batching and goes straight to the loop.
    if (count > 1) {
        // With the world transform at identity, no matrix left from an earlier draw is in force
        // while worlds places the instances.
        SetTransform(TransformState::World, Mat4::Identity());
        if (DoDrawIndexedInstances(type, minIndex, numVertices, startIndex, primitiveCount, worlds, count)) {
            ++stats_.drawCalls;
            // Ten instances of 12 triangles count as one draw call and 120 primitives; the loop
            // would count ten calls and the same 120.
            stats_.primitives += primitiveCount * count;
            // Leaves the same world transform as the loop below would, so what follows does not
            // depend on which way was taken.
            SetTransform(TransformState::World, worlds[count - 1]);
            return;
        }
    }
    // Reached for one instance or when the batched draw was refused; each copy is then drawn with
    // its own world matrix.
    for (std::uint32_t i = 0; i < count; ++i) {
        SetTransform(TransformState::World, worlds[i]);
        DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    }
}

void Device::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    if (!stream_ || primitiveCount == 0) return;
    ++stats_.drawCalls;
    stats_.primitives += primitiveCount;
    DoDraw(type, startVertex, primitiveCount);
}

void Device::DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride) {
    // The vertices come from the caller's memory, so no stream has to be bound.
    if (!vertices || primitiveCount == 0) return;
    ++stats_.drawCalls;
    stats_.primitives += primitiveCount;
    DoDrawUP(type, primitiveCount, vertices, stride);
}

void Device::Clear(std::uint32_t flags, Color color, float z) { DoClear(flags, color, z); }

bool Device::BeginScene() {
    // Counted before the attempt, so a scene that fails to begin is included; Present counts in
    // the same way.
    ++stats_.scenes;
    return DoBeginScene();
}

void Device::EndScene() { DoEndScene(); }

bool Device::Present() {
    ++stats_.presents;
    return DoPresent();
}

bool Device::BeginRenderToTexture(Texture* texture) {
    // Targets do not nest: a second begin fails until EndRenderToTexture has run.
    if (!texture || !texture->isRenderTarget() || inRenderTarget_) return false;
    if (!DoBeginRenderToTexture(texture)) return false;
    inRenderTarget_ = true;
    renderTarget_ = texture;
    // Has to come before SetViewport, which overwrites viewport_. The members change after the
    // backend's success, so a failed begin leaves them as they were.
    savedViewport_ = viewport_;
    SetViewport({0, 0, texture->width(), texture->height(), 0, 1});
    return true;
}

void Device::EndRenderToTexture() {
    if (!inRenderTarget_) return;
    DoEndRenderToTexture();
    inRenderTarget_ = false;
    renderTarget_ = nullptr;
    // Comes after the switch back, so the saved rectangle is applied to the previous target and
    // not to the texture.
    SetViewport(savedViewport_);
}

bool Device::CopyIntoTarget(Texture* source) {
    // A target cannot be copied onto itself, and the test below demands equal size and format, so
    // the copy involves no scaling or conversion.
    if (!inRenderTarget_ || !source || !source->isRenderTarget() || source == renderTarget_) return false;
    if (source->width() != renderTarget_->width() || source->height() != renderTarget_->height() ||
        source->format() != renderTarget_->format())
        return false;
    return DoCopyIntoTarget(source);
}

std::unique_ptr<VertexBuffer> Device::CreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) {
    // An empty buffer is refused like a failed one: callers get null either way and have to check
    // for it.
    if (faults_.failVertexBuffers || bytes == 0) return nullptr;
    return DoCreateVertexBuffer(bytes, usage, fvf, pool);
}

std::unique_ptr<IndexBuffer> Device::CreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool) {
    if (faults_.failIndexBuffers || bytes == 0) return nullptr;
    return DoCreateIndexBuffer(bytes, usage, pool);
}

std::unique_ptr<Texture> Device::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) {
    if (width == 0 || height == 0 || format == Format::Unknown) return nullptr;
    // Zero asks for the full mip chain. Each side halves until it stays at 1: 8 × 2, 4 × 1, 2 × 1
    // and 1 × 1 make 4 levels.
    if (levels == 0) {
        levels = 1;
        for (std::uint32_t w = width, h = height; w > 1 || h > 1; w = w > 1 ? w / 2 : 1, h = h > 1 ? h / 2 : 1) ++levels;
    }
    return DoCreateTexture(width, height, levels, format);
}

std::unique_ptr<Texture> Device::CreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) {
    if (faults_.failRenderTargets || width == 0 || height == 0) return nullptr;
    return DoCreateRenderTarget(width, height, format);
}

DeviceStatus Device::TestCooperativeLevel() {
    // A status set in faults_ hides the real one until it is Ok again.
    if (faults_.status != DeviceStatus::Ok) return faults_.status;
    return DoTestCooperativeLevel();
}

// A failed reset returns before params_ or any state is touched. After success the bindings are
// gone and all state is back at its defaults, so callers have to set their own states, textures
// and buffers again.
bool Device::Reset(const PresentParameters& params) {
    if (faults_.failResets > 0) {
        // Each failure uses up one: with 2 set, two calls fail and the third goes on.
        --faults_.failResets;
        return false;
    }
    // A lost device cannot be reset yet; the status has to reach NeedsReset first, which a
    // successful reset then turns into Ok.
    if (faults_.status == DeviceStatus::Lost) return false;
    if (!DoReset(params)) return false;
    params_ = params;
    if (faults_.status == DeviceStatus::NeedsReset) faults_.status = DeviceStatus::Ok;
    stream_ = nullptr;
    indices_ = nullptr;
    SetDefaultStates();
    viewport_ = {0, 0, params.width, params.height, 0, 1};
    // Needed because the lines above changed just the copy. The viewport is set before this call
    // so that the new size is applied with the rest.
    ApplyAllStates();
    return true;
}

}  // namespace bw
