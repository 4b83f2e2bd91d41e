// The render device over OpenGL 3.3 core. It needs a current OpenGL context (made by the SDL
// window, platform/sdl/sdl_window.h) for its whole life, and emulates the fixed-function state
// of Device with generated shaders (gl_fixed_function.h), one variant per combination of states
// that changes the code, cached for the run.
//
// Coordinate conventions: every matrix arrives as the game writes it (row vectors, left-handed,
// depth 0…1); ToGlClip is the one place that turns it into OpenGL clip space. Render-target
// textures are drawn upside down in OpenGL terms so that their first row is the top of the
// picture, as texture coordinates everywhere else expect; the same function does that flip.
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"
#include "platform/gl/gl_fixed_function.h"

struct SDL_Window;

namespace bw::gl {

class GlDevice final : public Device {
public:
    // Makes the device on the context current for window (window may be nullptr for an
    // offscreen test context: Present then does nothing). nullptr when the context is not
    // OpenGL 3.3 core or lacks what the device needs.
    static std::unique_ptr<GlDevice> Create(SDL_Window* window, const PresentParameters& params);
    ~GlDevice() override;

    std::uint32_t MaxAnisotropy() const override { return maxAnisotropy_; }
    // Forces the software DXT decoder (to test it on drivers that have S3TC).
    void SetSoftwareDxt(bool on) { s3tc_ = on ? false : driverS3tc_; }
    // Number of distinct state keys met so far, and of the programs linked for them: keys whose
    // generated code is the same share one program.
    std::size_t shaderVariants() const { return programs_.size(); }
    std::size_t linkedPrograms() const { return linked_.size(); }
    // The colour buffer of the current target (the back buffer, or the render target being
    // drawn into), top row first, as 0xAARRGGBB. Empty on failure.
    std::vector<std::uint32_t> ReadPixels();
    // The OpenGL renderer string.
    const char* renderer() const;
    // What a reset asks of the window first (full screen or windowed, the picture's size);
    // false fails the reset. The window that made the device sets it.
    void SetModeSwitch(std::function<bool(const PresentParameters&)> modeSwitch) { modeSwitch_ = std::move(modeSwitch); }
    // Called by a resource of this device (OpenGL name id) as it is destroyed: nothing keeps it.
    void Destroyed(const Texture* texture) { Forget(texture); }
    void Destroyed(const VertexBuffer* buffer, GLuint id);
    void Destroyed(const IndexBuffer* buffer, GLuint id);

    // Converts a row-vector, depth 0…1 projection (or any clip-space matrix) to OpenGL clip
    // space, flipping y when drawing into a render-target texture.
    static Mat4 ToGlClip(const Mat4& m, bool flipY);

protected:
    void ApplyRenderState(RenderState state, std::uint32_t value) override;
    void ApplyStageState(int stage, StageState state, std::uint32_t value) override;
    void ApplyTransform(TransformState which, const Mat4& m) override;
    void ApplyLight(int index, const Light& light, bool enabled) override;
    void ApplyMaterial(const Material& material) override;
    void ApplyTexture(int stage, Texture* texture) override;
    void ApplyVertexFormat(std::uint32_t fvf) override;
    void ApplyViewport(const ViewportRect& viewport) override;
    void ApplyStreamSource(VertexBuffer* buffer, std::uint32_t stride) override;
    void ApplyIndices(IndexBuffer* buffer, std::uint32_t baseVertex) override;
    void DoDrawIndexed(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                       std::uint32_t startIndex, std::uint32_t primitiveCount) override;
    bool DoDrawIndexedInstances(PrimitiveType type, std::uint32_t minIndex, std::uint32_t numVertices,
                                std::uint32_t startIndex, std::uint32_t primitiveCount, const Mat4* worlds,
                                std::uint32_t count) override;
    void DoDraw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
    void DoDrawUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride) override;
    void DoClear(std::uint32_t flags, Color color, float z) override;
    bool DoBeginScene() override { return true; }
    void DoEndScene() override {}
    bool DoPresent() override;
    bool DoBeginRenderToTexture(Texture* texture) override;
    void DoEndRenderToTexture() override;
    bool DoCopyIntoTarget(Texture* source) override;
    std::unique_ptr<VertexBuffer> DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) override;
    std::unique_ptr<IndexBuffer> DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool pool) override;
    std::unique_ptr<Texture> DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) override;
    std::unique_ptr<Texture> DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) override;
    DeviceStatus DoTestCooperativeLevel() override { return DeviceStatus::Ok; }
    bool DoReset(const PresentParameters& params) override;

private:
    GlDevice(SDL_Window* window, const PresentParameters& params);
    bool Init();

    struct Program {
        GLuint id = 0;
        GLint worldView = -1, normalMatrix = -1;
        std::uint64_t worldViewVersion = 0;  // of the matrices last given to this program
    };
    // Readies program, uniforms and vertex attributes for a draw; false when nothing can be drawn.
    bool PrepareDraw(GLuint vertexBuffer, std::uintptr_t offset);
    FixedFunctionKey BuildKey() const;
    Program* ProgramFor(const FixedFunctionKey& key);
    void UpdateMatrices();
    void UpdateLights();
    void UpdateCull();
    void UpdateSampler(int stage);
    void UpdateGlViewport();
    // Where the back buffer shows in the window's drawable, and the drawable's size.
    PictureRect Picture(int& drawableWidth, int& drawableHeight) const;
    // Counts a draw of `draws` single draws' worth (the instances of one call); hands the recorded
    // work to the driver every kDrawsPerFlush of them.
    void Submitted(std::uint32_t draws = 1);

    std::function<bool(const PresentParameters&)> modeSwitch_;
    int viewportDrawable_[2] = {0, 0};  // the drawable's size the OpenGL viewport was placed in
    SDL_Window* window_;
    GLuint vao_ = 0, ubo_ = 0, streamBuffer_ = 0, fbo_ = 0, copyFbo_ = 0;
    // The instances' matrices: each draw's at a fresh offset, the buffer orphaned when it is full.
    GLuint instanceBuffer_ = 0;
    std::uint32_t instanceOffset_ = 0;
    static constexpr std::uint32_t kInstanceBytes = 256 * 1024;
    bool instancing_ = false;  // the draw being prepared takes its world matrices per instance
    GLuint samplers_[kStageCount] = {};
    std::uint32_t streamSize_ = 0, streamOffset_ = 0;
    std::uint32_t uboStride_ = 0, uboSlot_ = 0;
    // Each key points at the program of its generated sources; the programs are keyed by those
    // sources (vertex, then fragment), so that keys differing only in state the code ignores
    // link once. Map nodes do not move.
    std::unordered_map<FixedFunctionKey, Program*, FixedFunctionKeyHash> programs_;
    std::unordered_map<std::string, Program> linked_;
    GLuint currentProgram_ = 0;
    Program* program_ = nullptr;  // the variant in use (map nodes do not move)
    float worldView_[16] = {};
    float normalMatrix_[9] = {};
    std::uint64_t worldViewVersion_ = 1;
    bool worldViewDirty_ = true;
    FixedState uniforms_{};
    std::uint8_t texDivisors_[kShaderStages] = {};  // ConstantDivisors of each texture matrix
    static constexpr std::uint32_t kDrawsPerFlush = 32;
    std::uint32_t drawsSinceFlush_ = 0;
    bool keyDirty_ = true, matricesDirty_ = true, lightsDirty_ = true, uniformsDirty_ = true;
    // The vertex attributes as last specified: buffer, offset, format, stride.
    GLuint attribBuffer_ = 0;
    std::uintptr_t attribOffset_ = ~std::uintptr_t{0};
    std::uint32_t attribFvf_ = 0, attribStride_ = 0;
    GLuint boundIndexBuffer_ = 0;
    GLuint streamVbo_ = 0;  // the bound stream source's buffer
    std::uint32_t stride_ = 0, baseVertex_ = 0;
    GLuint renderTargetTexture_ = 0;
    std::uint32_t renderTargetHeight_ = 0;
    bool flipY_ = false;
    bool driverS3tc_ = false, s3tc_ = false;
    std::uint32_t maxAnisotropy_ = 1;
};

}  // namespace bw::gl
