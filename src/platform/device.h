// The render device: the one interface through which the game draws.
//
// It keeps the model of a fixed-function pipeline that the drawing code is written for: render
// states, three texture stages, transforms (world, view, projection, texture 0/1/2), lights,
// a material, vertex and index buffers, textures and one render-target texture. Matrices follow
// platform/math.h (row vectors, left-handed, depth 0…1); only the OpenGL backend converts them.
//
// Contents: value types · resources (buffers, textures) · Device (state cache + backend hooks)
//           · fault injection · statistics.
//
// Ownership: every resource returned by a Create function belongs to the caller (unique_ptr)
// and must be destroyed before the device. The device itself never owns game resources; it only
// remembers non-owning pointers to what is bound.
//
// The base class holds the current state and forwards a setter to its backend only when the
// value changes, so redundant state changes cost a comparison. Two backends exist: the OpenGL
// device (platform/gl) and the null device (platform/null_device.h), which draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/math.h"

namespace bw {

// ---- value types ----------------------------------------------------------------------------

// A colour as 0xAARRGGBB.
using Color = std::uint32_t;

struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
};
constexpr bool operator==(const ColorValue& x, const ColorValue& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// Vertex format flags (bit values match the model files' 0x112 = position | normal | one UV set).
namespace Fvf {
constexpr std::uint32_t Xyz = 0x002;
constexpr std::uint32_t XyzRhw = 0x004;  // pre-transformed screen positions
constexpr std::uint32_t Normal = 0x010;
constexpr std::uint32_t Diffuse = 0x040;
constexpr std::uint32_t Specular = 0x080;
constexpr std::uint32_t Tex1 = 0x100;
constexpr std::uint32_t Tex2 = 0x200;
constexpr std::uint32_t Model = Xyz | Normal | Tex1;  // 0x112, 32 bytes
constexpr std::uint32_t ColoredTextured = Xyz | Diffuse | Tex1;  // 0x142, 24 bytes
}  // namespace Fvf
// Size in bytes of one vertex of format fvf.
std::uint32_t VertexSize(std::uint32_t fvf);

enum class PrimitiveType : std::uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

enum class CullMode : std::uint32_t { None, Clockwise, CounterClockwise };
enum class CompareFunc : std::uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BlendFactor : std::uint32_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor
};
enum class MaterialSource : std::uint32_t { Material, Color1, Color2 };
enum class ShadeMode : std::uint32_t { Flat, Gouraud };

// Render states; values are the enumerations above (as uint32), colours, bools (0/1) or floats
// stored by bit pattern where noted.
enum class RenderState : std::uint8_t {
    ZEnable,                 // bool
    ZWriteEnable,            // bool
    ZFunc,                   // CompareFunc
    AlphaBlendEnable,        // bool
    SrcBlend,                // BlendFactor
    DestBlend,               // BlendFactor
    AlphaTestEnable,         // bool
    AlphaRef,                // 0…255
    AlphaFunc,               // CompareFunc
    CullMode,                // CullMode (stated in screen space, as the game's data expects)
    Lighting,                // bool
    Ambient,                 // Color
    NormalizeNormals,        // bool
    SpecularEnable,          // bool
    ColorVertex,             // bool: vertex colours feed the material sources
    DiffuseMaterialSource,   // MaterialSource
    AmbientMaterialSource,   // MaterialSource
    SpecularMaterialSource,  // MaterialSource
    EmissiveMaterialSource,  // MaterialSource
    TextureFactor,           // Color
    ShadeMode,               // ShadeMode
    FogEnable,               // bool
    FogColor,                // Color
    FogStart,                // float bits
    FogEnd,                  // float bits
    Count
};

enum class TextureOp : std::uint32_t {
    Disable, SelectArg1, SelectArg2, Modulate, Modulate2x, Modulate4x, Add, AddSigned, AddSigned2x,
    Subtract, BlendDiffuseAlpha, BlendTextureAlpha, BlendFactorAlpha, BlendCurrentAlpha
};

// Texture-stage arguments; the modifiers may be OR-ed onto a source.
namespace TextureArg {
constexpr std::uint32_t Diffuse = 0;
constexpr std::uint32_t Current = 1;
constexpr std::uint32_t Texture = 2;
constexpr std::uint32_t TFactor = 3;
constexpr std::uint32_t Specular = 4;
constexpr std::uint32_t SourceMask = 0x0f;
constexpr std::uint32_t Complement = 0x10;
constexpr std::uint32_t AlphaReplicate = 0x20;
}  // namespace TextureArg

// Texture-coordinate sources (TexCoordIndex): a model UV set index, optionally OR-ed with one
// of the generated camera-space sources.
namespace TexCoordSource {
constexpr std::uint32_t CameraSpaceNormal = 0x10000;
constexpr std::uint32_t CameraSpacePosition = 0x20000;
constexpr std::uint32_t CameraSpaceReflectionVector = 0x30000;
constexpr std::uint32_t GeneratedMask = 0xf0000;
}  // namespace TexCoordSource

// TextureTransformFlags: how many coordinates the texture matrix produces, optionally projected.
namespace TextureTransform {
constexpr std::uint32_t Disable = 0;
constexpr std::uint32_t Count1 = 1;
constexpr std::uint32_t Count2 = 2;
constexpr std::uint32_t Count3 = 3;
constexpr std::uint32_t Count4 = 4;
constexpr std::uint32_t Projected = 0x100;
}  // namespace TextureTransform

enum class TextureAddress : std::uint32_t { Wrap, Mirror, Clamp, Border };
enum class TextureFilter : std::uint32_t { None, Point, Linear, Anisotropic };

enum class StageState : std::uint8_t {
    ColorOp, ColorArg1, ColorArg2,  // TextureOp, TextureArg
    AlphaOp, AlphaArg1, AlphaArg2,
    TexCoordIndex,                  // TexCoordSource
    TextureTransformFlags,          // TextureTransform
    AddressU, AddressV, AddressW,   // TextureAddress
    BorderColor,                    // Color
    MagFilter, MinFilter, MipFilter,  // TextureFilter
    MaxAnisotropy,                  // 1…16
    Count
};
// Three stages: the scene's ground puts its texture, the moving caustics and the projected
// shadow on one pass.
constexpr int kStageCount = 3;

enum class TransformState : std::uint8_t { World, View, Projection, Texture0, Texture1, Texture2, Count };

enum class LightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse{1, 1, 1, 0};
    ColorValue specular{};
    ColorValue ambient{};
    Vec3 position{};
    Vec3 direction{0, 0, 1};
    float range = 1000;
    float falloff = 0;
    float attenuation0 = 1, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};
constexpr int kMaxLights = 8;

struct Material {
    ColorValue diffuse{1, 1, 1, 1};
    ColorValue ambient{1, 1, 1, 1};
    ColorValue specular{};
    ColorValue emissive{};
    float power = 0;
};
bool operator==(const Material& a, const Material& b);

enum class Format : std::uint8_t {
    Unknown, A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, A1R5G5B5, X1R5G5B5, A4R4G4B4, L8, A8, A8L8, Dxt1, Dxt3, Dxt5
};
// Bytes per pixel of an uncompressed format, or 0 for a block-compressed one.
std::uint32_t BytesPerPixel(Format format);
bool IsCompressed(Format format);
// Bytes of one mip level of width × height in format (whole 4×4 blocks for DXT).
std::uint32_t LevelSize(Format format, std::uint32_t width, std::uint32_t height);

enum class Pool : std::uint8_t { Default, Managed };  // Default-pool resources die with a reset
namespace Usage {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t Dynamic = 0x200;
constexpr std::uint32_t WriteOnly = 0x8;
constexpr std::uint32_t RenderTarget = 0x1;
}  // namespace Usage

namespace ClearFlags {
constexpr std::uint32_t Target = 1;
constexpr std::uint32_t ZBuffer = 2;
}  // namespace ClearFlags

struct ViewportRect {
    std::uint32_t x = 0, y = 0, width = 800, height = 600;
    float minZ = 0, maxZ = 1;
};

struct PresentParameters {
    std::uint32_t width = 800, height = 600;
    bool windowed = true;
    Format backBufferFormat = Format::X8R8G8B8;
    std::uint32_t multiSamples = 0;   // 0 or 2
    bool presentImmediate = false;    // no wait for the vertical retrace
};

// What TestCooperativeLevel reports.
enum class DeviceStatus { Ok, Lost, NeedsReset, DriverError };

// ---- resources ------------------------------------------------------------------------------

class VertexBuffer {
public:
    virtual ~VertexBuffer() = default;
    // Pointer to the whole buffer, valid until Unlock; nullptr on failure.
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
    std::uint32_t size() const { return size_; }
    std::uint32_t fvf() const { return fvf_; }
    Pool pool() const { return pool_; }

protected:
    VertexBuffer(std::uint32_t size, std::uint32_t fvf, Pool pool) : size_(size), fvf_(fvf), pool_(pool) {}

private:
    std::uint32_t size_, fvf_;
    Pool pool_;
};

// 16-bit indices.
class IndexBuffer {
public:
    virtual ~IndexBuffer() = default;
    virtual std::uint16_t* Lock() = 0;
    virtual void Unlock() = 0;
    std::uint32_t size() const { return size_; }

protected:
    explicit IndexBuffer(std::uint32_t size) : size_(size) {}

private:
    std::uint32_t size_;
};

struct LockedRect {
    void* bits = nullptr;
    std::uint32_t pitch = 0;  // bytes per row (per row of 4×4 blocks for DXT)
};

class Texture {
public:
    virtual ~Texture() = default;
    // Access to mip level `level` for writing; the data is uploaded at Unlock. bits is nullptr
    // for a level that does not exist or a render target.
    virtual LockedRect Lock(std::uint32_t level) = 0;
    virtual void Unlock(std::uint32_t level) = 0;
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    std::uint32_t levels() const { return levels_; }
    Format format() const { return format_; }
    bool isRenderTarget() const { return renderTarget_; }

protected:
    Texture(std::uint32_t w, std::uint32_t h, std::uint32_t levels, Format f, bool renderTarget)
        : width_(w), height_(h), levels_(levels), format_(f), renderTarget_(renderTarget) {}

private:
    std::uint32_t width_, height_, levels_;
    Format format_;
    bool renderTarget_;
};

// ---- the device -----------------------------------------------------------------------------

class DrawState;  // platform/draw_state.h

struct DeviceStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t primitives = 0;
    std::uint32_t stateChanges = 0;  // changes that reached the backend
    std::uint32_t scenes = 0;
    std::uint32_t presents = 0;
};

// Faults that tests inject to exercise the recovery paths of the render device.
struct DeviceFaults {
    DeviceStatus status = DeviceStatus::Ok;  // reported by TestCooperativeLevel while set
    int failResets = 0;                      // the next n resets fail
    bool failRenderTargets = false;          // render-target textures cannot be created
    bool failVertexBuffers = false;          // vertex buffers cannot be created
    bool failIndexBuffers = false;           // index buffers cannot be created
};

class Device {
public:
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // --- state (cached; only changes reach the backend) ---
    void SetRenderState(RenderState state, std::uint32_t value);
    std::uint32_t GetRenderState(RenderState state) const { return renderStates_[Index(state)]; }
    void SetStageState(int stage, StageState state, std::uint32_t value);
    std::uint32_t GetStageState(int stage, StageState state) const { return stageStates_[stage][Index(state)]; }
    // Sets every field that state sets, through the same cache; the other fields keep their values.
    void Apply(const DrawState& state);
    // The device's present values of the fields that `fields` sets: applied again later, it puts
    // back what a pass changed.
    DrawState Current(const DrawState& fields) const;
    void SetTransform(TransformState which, const Mat4& m);
    const Mat4& GetTransform(TransformState which) const { return transforms_[Index(which)]; }
    void SetLight(int index, const Light& light);
    const Light& GetLight(int index) const { return lights_[index]; }
    void EnableLight(int index, bool on);
    bool IsLightEnabled(int index) const { return lightOn_[index]; }
    void SetMaterial(const Material& material);
    const Material& GetMaterial() const { return material_; }
    // nullptr unbinds. The texture must stay alive while bound.
    void SetTexture(int stage, Texture* texture);
    Texture* GetTexture(int stage) const { return textures_[stage]; }
    void SetVertexFormat(std::uint32_t fvf);
    std::uint32_t GetVertexFormat() const { return fvf_; }
    void SetViewport(const ViewportRect& viewport);
    const ViewportRect& GetViewport() const { return viewport_; }

    // --- geometry ---
    void SetStreamSource(VertexBuffer* buffer, std::uint32_t stride);
    // Index buffer and the base vertex added to every index (selects a model's animation frame).
    void SetIndices(IndexBuffer* buffer, std::uint32_t baseVertex);
    // Draws from the bound index and vertex buffers.
    void DrawIndexedPrimitive(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                              std::uint32_t startIndex, std::uint32_t primitiveCount);
    // Draws from the bound index and vertex buffers once per matrix of worlds[0 … count − 1],
    // each time with that matrix as the world transform: one call on a backend that draws
    // instances, else one draw per matrix. Leaves the world transform at the last matrix.
    void DrawIndexedInstances(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                              std::uint32_t startIndex, std::uint32_t primitiveCount, const Mat4* worlds,
                              std::uint32_t count);
    // Draws from the bound vertex buffer.
    void DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount);
    // Draws vertices given in memory (of the current vertex format); nothing is kept.
    void DrawPrimitiveUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride);

    // --- frame ---
    void Clear(std::uint32_t flags, Color color, float z);
    bool BeginScene();
    void EndScene();
    bool Present();
    // Renders into texture (a render target of this device) until EndRenderToTexture; the viewport
    // becomes the texture's size and is restored afterwards. False when texture is no target.
    bool BeginRenderToTexture(Texture* texture);
    void EndRenderToTexture();
    // While rendering into a texture, replaces all its pixels with those of source, a render
    // target of the same size and format: an exact copy, untouched by the draw states. False,
    // and nothing copied, outside a render target or when source does not match it.
    bool CopyIntoTarget(Texture* source);

    // --- resources; nullptr on failure ---
    std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool);
    std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool);
    // levels 0 means a full mip chain down to 1 × 1.
    std::unique_ptr<Texture> CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format);
    std::unique_ptr<Texture> CreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format);

    // --- device life ---
    DeviceStatus TestCooperativeLevel();
    // Re-creates the device's surfaces with params; false on failure. Default-pool resources must
    // have been released by their owners before a reset.
    bool Reset(const PresentParameters& params);
    const PresentParameters& presentParameters() const { return params_; }
    // The largest anisotropy worth using; 1 on software renderers (they stall with more).
    virtual std::uint32_t MaxAnisotropy() const = 0;

    DeviceFaults& faults() { return faults_; }
    const DeviceStats& stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    // Puts every state to the pipeline's documented defaults (as after creation and reset).
    void SetDefaultStates();

protected:
    explicit Device(const PresentParameters& params);

    // Backend hooks. Called only with changed values, except from ApplyAllStates.
    virtual void ApplyRenderState(RenderState state, std::uint32_t value) = 0;
    virtual void ApplyStageState(int stage, StageState state, std::uint32_t value) = 0;
    virtual void ApplyTransform(TransformState which, const Mat4& m) = 0;
    virtual void ApplyLight(int index, const Light& light, bool enabled) = 0;
    virtual void ApplyMaterial(const Material& material) = 0;
    virtual void ApplyTexture(int stage, Texture* texture) = 0;
    virtual void ApplyVertexFormat(std::uint32_t fvf) = 0;
    virtual void ApplyViewport(const ViewportRect& viewport) = 0;
    virtual void ApplyStreamSource(VertexBuffer* buffer, std::uint32_t stride) = 0;
    virtual void ApplyIndices(IndexBuffer* buffer, std::uint32_t baseVertex) = 0;
    virtual void DoDrawIndexed(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                               std::uint32_t startIndex, std::uint32_t primitiveCount) = 0;
    // Draws the instances in one call, the world transform being the identity; false (nothing
    // drawn) when the backend cannot, and the device then draws them one by one.
    virtual bool DoDrawIndexedInstances(PrimitiveType, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                        const Mat4*, std::uint32_t) {
        return false;
    }
    virtual void DoDraw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
    virtual void DoDrawUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride) = 0;
    virtual void DoClear(std::uint32_t flags, Color color, float z) = 0;
    virtual bool DoBeginScene() = 0;
    virtual void DoEndScene() = 0;
    virtual bool DoPresent() = 0;
    virtual bool DoBeginRenderToTexture(Texture* texture) = 0;
    virtual void DoEndRenderToTexture() = 0;
    virtual bool DoCopyIntoTarget(Texture* source) = 0;
    virtual std::unique_ptr<VertexBuffer> DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) = 0;
    virtual std::unique_ptr<IndexBuffer> DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool) = 0;
    virtual std::unique_ptr<Texture> DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) = 0;
    virtual std::unique_ptr<Texture> DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) = 0;
    virtual DeviceStatus DoTestCooperativeLevel() = 0;
    virtual bool DoReset(const PresentParameters& params) = 0;

    // Sends the whole cached state to the backend (after creation or a reset).
    void ApplyAllStates();
    // Drop a resource that is being destroyed from wherever the cache holds it, without telling
    // the backend (destroying unbinds it there): the cache then never uses a destroyed resource,
    // nor mistakes a new one made at the same address for it.
    void Forget(const Texture* texture);
    void Forget(const VertexBuffer* buffer);
    void Forget(const IndexBuffer* buffer);

private:
    template <typename E>
    static constexpr std::size_t Index(E e) { return static_cast<std::size_t>(e); }

    PresentParameters params_;
    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> renderStates_{};
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(StageState::Count)>, kStageCount> stageStates_{};
    std::array<Mat4, static_cast<std::size_t>(TransformState::Count)> transforms_{};
    std::array<Light, kMaxLights> lights_{};
    std::array<bool, kMaxLights> lightOn_{};
    Material material_{};
    std::array<Texture*, kStageCount> textures_{};
    std::uint32_t fvf_ = Fvf::Model;
    ViewportRect viewport_{};
    ViewportRect savedViewport_{};
    VertexBuffer* stream_ = nullptr;
    std::uint32_t stride_ = 0;
    IndexBuffer* indices_ = nullptr;
    std::uint32_t baseVertex_ = 0;
    bool inRenderTarget_ = false;
    const Texture* renderTarget_ = nullptr;  // the texture rendered into while inRenderTarget_
    DeviceFaults faults_{};
    DeviceStats stats_{};
};

// Number of vertices that primitiveCount primitives of type use.
std::uint32_t VertexCountOf(PrimitiveType type, std::uint32_t primitiveCount);

}  // namespace bw
