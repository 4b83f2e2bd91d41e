#include "platform/gl/gl_device.h"

#include <SDL.h>
#include <squish.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bw::gl {

// BuildKey walks the device's stages and fills one StageKey of the shader key for each, so the two
// counts have to agree.
static_assert(kShaderStages == kStageCount, "one shader stage per device stage");

namespace {

// ---- conversions ----------------------------------------------------------------------------

void StoreMatrix(float* out, const Mat4& m) { std::memcpy(out, &m.m[0][0], sizeof(float) * 16); }

// Unpacks 0xAARRGGBB into r, g, b, a floats from 0 to 1; alpha, the top byte, goes last.
// 0x80ff0000 becomes {1, 0, 0, 0.502}.
void StoreColor(float* out, Color c) {
    out[0] = static_cast<float>((c >> 16) & 0xff) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xff) / 255.0f;
    out[2] = static_cast<float>(c & 0xff) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xff) / 255.0f;
}

// Components are copied unclamped, so a light or material colour above 1 reaches the uniforms as
// given.
void StoreColor(float* out, const ColorValue& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Render states are 32-bit integers, and the fog distances travel in them as the raw bits of a
// float: 0x3f800000 is 1.0, not 1065353216. The copy through memcpy reinterprets the bits without
// breaking the aliasing rules, as a pointer cast would.
float BitsToFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A value outside the enum ends in the default case, so an unknown function lets everything pass.
GLenum CompareToGl(std::uint32_t f) {
    switch (static_cast<CompareFunc>(f)) {
        case CompareFunc::Never: return GL_NEVER;
        case CompareFunc::Less: return GL_LESS;
        case CompareFunc::Equal: return GL_EQUAL;
        case CompareFunc::LessEqual: return GL_LEQUAL;
        case CompareFunc::Greater: return GL_GREATER;
        case CompareFunc::NotEqual: return GL_NOTEQUAL;
        case CompareFunc::GreaterEqual: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// The switch has no default case; a value that matches no enumerator falls through to the GL_ONE
// below it.
GLenum BlendToGl(std::uint32_t f) {
    switch (static_cast<BlendFactor>(f)) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DestAlpha: return GL_DST_ALPHA;
        case BlendFactor::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::DestColor: return GL_DST_COLOR;
        case BlendFactor::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum PrimitiveToGl(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::PointList: return GL_POINTS;
        case PrimitiveType::LineList: return GL_LINES;
        case PrimitiveType::LineStrip: return GL_LINE_STRIP;
        case PrimitiveType::TriangleList: return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Plain wrapping has no case of its own: it takes the default, as does any unknown value.
GLint AddressToGl(std::uint32_t a) {
    switch (static_cast<TextureAddress>(a)) {
        case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureAddress::Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

// How a Format is stored in OpenGL.
struct GlFormat {
    // Signed because glTexImage2D takes its internal format as a GLint, while the pixel format and
    // type are GLenum.
    GLint internal;
    GLenum format, type;
    // Which stored channel the shader reads as r, g, b and a. GL_ONE as the last entry makes a
    // format without alpha read as opaque, whatever its unused bits hold.
    GLint swizzle[4];
    GLenum compressed;  // S3TC internal format, 0 for uncompressed
};

// Formats without a direct match are stored in one or two channels and spread by the swizzle. An
// L8 texel of 0x80 sits in red and is sampled as (0.5, 0.5, 0.5, 1); the same byte in A8 is
// sampled as (0, 0, 0, 0.5). An unknown format is treated like A8R8G8B8.
GlFormat GlFormatOf(Format f) {
    // Little-endian 0xAARRGGBB pixels are B, G, R, A bytes in memory.
    switch (f) {
        case Format::A8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 0};
        case Format::X8R8G8B8: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 0};
        case Format::R8G8B8: return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 0};
        case Format::R5G6B5: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 0};
        // With a _REV type the first component named sits in the lowest bits. GL_BGRA therefore
        // puts blue in bits 0…4 and alpha in bit 15, so 0x8000 is opaque black.
        case Format::A1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 0};
        case Format::X1R5G5B5: return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, 0};
        case Format::A4R4G4B4: return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 0};
        case Format::L8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, 0};
        case Format::A8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, 0};
        case Format::A8L8: return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, 0};
        // The uncompressed fields of the Dxt rows are used when the driver has no S3TC: GlTexture
        // then stores the level as RGBA8 and uploads decompressed R, G, B, A bytes.
        case Format::Dxt1: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT};
        case Format::Dxt3: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT};
        case Format::Dxt5: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
        default: return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, 0};
    }
}

// Which columns of a texture matrix give the same value for every vertex, as bits: 0…3 for
// generated coordinates (x, y, z, 1), 4…7 for model UVs (u, v, 1, 0); only a non-zero value
// counts, since it is a divisor.
std::uint8_t ConstantDivisors(const Mat4& m) {
    // Vectors are rows, so output column c is the sum of in[r] * m[r][c]. The identity matrix
    // gives 0x48: column 3 is always 1 for (x, y, z, 1), which sets bit 3, and column 2 is always
    // 1 for (u, v, 1, 0), which sets bit 6. Columns 0 and 1 follow the first two inputs and set
    // nothing.
    unsigned bits = 0;
    for (unsigned c = 0; c < 4; ++c) {
        // The first two inputs vary per vertex in both layouts, so their rows must be zero in
        // either case. For generated coordinates z varies too, hence the extra test on row 2; for
        // model UVs row 3 is multiplied by 0 and does not matter.
        if (m.m[0][c] == 0 && m.m[1][c] == 0) {
            if (m.m[2][c] == 0 && m.m[3][c] != 0) bits |= 1u << c;
            if (m.m[2][c] != 0) bits |= 16u << c;
        }
    }
    return static_cast<std::uint8_t>(bits);
}

// ---- resources ------------------------------------------------------------------------------

// Textures are made and filled on a unit that no shader samples (tex0…tex2 are units 0…2): the
// bindings of the drawing units then change only through the device's cached SetTexture, so a
// texture loaded between two draws never takes the place of the one the cache holds bound.
constexpr GLenum kUploadUnit = GL_TEXTURE0 + kStageCount;

// Vertex data is sent through the copy-write target, which nothing draws from: the array-buffer
// binding stays the one the device last specified attributes with.
constexpr GLenum kUploadBuffer = GL_COPY_WRITE_BUFFER;

// Buffers keep a copy in memory: Lock hands it out (so locked contents read back what was
// written, as the game's code expects) and Unlock sends it to the driver in one call.
// The bytes a buffer is locked for. A dynamic buffer, written again and again, keeps them for
// the next lock; a static one is written once and kept by the driver alone, so its copy here
// goes with the unlock and a later lock reads the driver's back (a lock sees what was written).
template <class Element>
class LockCopy {
public:
    LockCopy(std::size_t elements, bool dynamic) : count_(elements), dynamic_(dynamic) {
        if (dynamic_) data_.resize(count_);
    }
    Element* Lock(GLuint id, bool uploaded) {
        if (data_.size() != count_) {
            data_.resize(count_);
            if (uploaded) {
                glBindBuffer(kUploadBuffer, id);
                glGetBufferSubData(kUploadBuffer, 0, Bytes(), data_.data());
            }
        }
        return data_.data();
    }
    // Sends the elements to buffer id with usage; false when nothing was locked.
    bool Unlock(GLuint id, GLenum usage) {
        if (data_.size() != count_) return false;
        glBindBuffer(kUploadBuffer, id);
        glBufferData(kUploadBuffer, Bytes(), data_.data(), usage);  // orphans the old storage
        if (!dynamic_) {
            data_.clear();
            data_.shrink_to_fit();
        }
        return true;
    }

private:
    GLsizeiptr Bytes() const { return static_cast<GLsizeiptr>(count_ * sizeof(Element)); }
    std::size_t count_;
    bool dynamic_;
    std::vector<Element> data_;
};

class GlVertexBuffer final : public VertexBuffer {
public:
    GlVertexBuffer(GlDevice& device, std::uint32_t bytes, std::uint32_t fvf, Pool pool, bool dynamic)
        : VertexBuffer(bytes, fvf, pool), device_(device), copy_(bytes, dynamic), usage_(dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW) {
        glGenBuffers(1, &id_);
        glBindBuffer(kUploadBuffer, id_);
        glBufferData(kUploadBuffer, bytes, nullptr, usage_);
    }
    ~GlVertexBuffer() override {
        device_.Destroyed(this, id_);
        glDeleteBuffers(1, &id_);
    }
    void* Lock() override { return copy_.Lock(id_, true); }
    void Unlock() override { copy_.Unlock(id_, usage_); }
    GLuint id() const { return id_; }

private:
    GlDevice& device_;  // outlives its resources
    LockCopy<std::uint8_t> copy_;
    GLenum usage_;
    GLuint id_ = 0;
};

class GlIndexBuffer final : public IndexBuffer {
public:
    GlIndexBuffer(GlDevice& device, std::uint32_t bytes, bool dynamic)
        : IndexBuffer(bytes), device_(device), copy_((bytes + 1) / 2, dynamic), usage_(dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW) {
        glGenBuffers(1, &id_);
    }
    ~GlIndexBuffer() override {
        device_.Destroyed(this, id_);
        glDeleteBuffers(1, &id_);
    }
    // Not the element target: that binding belongs to the vertex array and the device's cache.
    std::uint16_t* Lock() override { return copy_.Lock(id_, uploaded_); }
    void Unlock() override { uploaded_ |= copy_.Unlock(id_, usage_); }
    GLuint id() const { return id_; }

private:
    GlDevice& device_;  // outlives its resources
    LockCopy<std::uint16_t> copy_;
    GLenum usage_;
    GLuint id_ = 0;
    bool uploaded_ = false;
};

class GlTexture final : public Texture {
public:
    GlTexture(GlDevice& device, std::uint32_t w, std::uint32_t h, std::uint32_t levels, Format f, bool target, bool s3tc)
        : Texture(w, h, levels, f, target), device_(device), gl_(GlFormatOf(f)), s3tc_(s3tc && IsCompressed(f)) {
        glGenTextures(1, &id_);
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, id_);
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, gl_.swizzle);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        if (!s3tc_)
            for (std::uint32_t i = 0; i < levels; ++i)
                glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), gl_.internal, static_cast<GLsizei>(LevelWidth(i)),
                             static_cast<GLsizei>(LevelHeight(i)), 0, gl_.format, gl_.type, nullptr);
        // Sampling reaches only the levels sent so far (see Unlock); a render target is drawn, not sent.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, target ? static_cast<GLint>(levels - 1) : 0);
    }
    ~GlTexture() override {
        device_.Destroyed(this);
        glDeleteTextures(1, &id_);
    }

    // Returns an empty rectangle for a render target or a level that does not exist, so callers
    // must check before writing. One staging buffer serves all the levels: a level has to be
    // unlocked before the next is locked. The memory does not hold the texture's present contents,
    // so the whole level must be written.
    LockedRect Lock(std::uint32_t level) override {
        if (isRenderTarget() || level >= levels()) return {};
        staging_.resize(LevelSize(format(), LevelWidth(level), LevelHeight(level)));
        // For compressed formats the pitch spans one row of 4×4 blocks, not one row of texels,
        // which is why the size of a level 4 texels high is asked for. A 64-wide Dxt1 level has 16
        // blocks of 8 bytes: 128.
        std::uint32_t pitch = IsCompressed(format()) ? LevelSize(format(), LevelWidth(level), 4)
                                                     : LevelWidth(level) * BytesPerPixel(format());
        return {staging_.data(), pitch};
    }

    void Unlock(std::uint32_t level) override {
        if (isRenderTarget() || level >= levels() || staging_.empty()) return;
        auto w = static_cast<GLsizei>(LevelWidth(level)), h = static_cast<GLsizei>(LevelHeight(level));
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, id_);
        if (s3tc_) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), gl_.compressed, w, h, 0,
                                   static_cast<GLsizei>(staging_.size()), staging_.data());
        } else if (IsCompressed(format())) {
            int flags = format() == Format::Dxt1 ? squish::kDxt1 : format() == Format::Dxt3 ? squish::kDxt3 : squish::kDxt5;
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            squish::DecompressImage(rgba.data(), w, h, staging_.data(), flags);
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, w, h, gl_.format, gl_.type, staging_.data());
        }
        uploaded_ |= 1u << level;
        // Every level is sent by its owner (the DDS reader sends the whole chain), so nothing is
        // derived here: sampling is limited to the unbroken run of levels sent from level 0, and a
        // texture whose later levels never come samples its sharpest one rather than empty ones.
        std::uint32_t top = 0;
        while (top + 1 < levels() && (uploaded_ & (1u << (top + 1)))) ++top;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(top));
        staging_.clear();
        staging_.shrink_to_fit();
    }

    GLuint id() const { return id_; }

private:
    // Each level halves the one before and stops at 1, so a narrow texture still has valid lower
    // levels: 64×16 at level 5 is 2×1, not 2×0.
    std::uint32_t LevelWidth(std::uint32_t l) const { return std::max(1u, width() >> l); }
    std::uint32_t LevelHeight(std::uint32_t l) const { return std::max(1u, height() >> l); }

    GlDevice& device_;  // outlives its resources
    GlFormat gl_;
    // True only when the data stays compressed in the driver. A Dxt texture with this false goes
    // through squish.
    bool s3tc_;
    GLuint id_ = 0;
    // Bit i is set once level i has been sent; it decides how far the compressed chain may be
    // sampled.
    std::uint32_t uploaded_ = 0;
    std::vector<std::uint8_t> staging_;
};

// Returns 0 on failure, after printing the driver's log with the full source; ProgramFor treats 0
// as a failed variant. The caller owns the shader it gets.
GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader compile failed: %s\n%s\n", log, text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

constexpr std::uint32_t kStreamBytes = 1u << 20;
// Lights 0…2 (the scene's two and the HUD's): coded into every lit program.
constexpr std::uint8_t kAlwaysCodedLights = 0x07;
constexpr std::uint32_t kUniformSlots = 1024;
constexpr GLuint kInstanceRows = 7;  // an instance's attributes: four world-view rows, three normal-matrix rows

}  // namespace

// ---- the device -----------------------------------------------------------------------------

Mat4 GlDevice::ToGlClip(const Mat4& m, bool flipY) {
    // Clip depth 0…w becomes −w…w (z' = 2z − w); a render target is stored top row first.
    Mat4 c;
    // The remaining elements are left as Mat4 constructs them, which must be the identity for x
    // and w to pass through unchanged.
    c.m[1][1] = flipY ? -1.0f : 1.0f;
    c.m[2][2] = 2.0f;
    c.m[3][2] = -1.0f;
    // With row vectors the right-hand matrix applies last, so the correction works on clip
    // coordinates that m has already produced. At w = 1, depth 0 becomes −1, 0.5 becomes 0 and 1
    // stays 1.
    return m * c;
}

// Setup that can fail is kept in Init, since a constructor could not return the failure. On
// failure the unique_ptr destroys the half-made device and the caller gets null.
std::unique_ptr<GlDevice> GlDevice::Create(SDL_Window* window, const PresentParameters& params) {
    std::unique_ptr<GlDevice> device(new GlDevice(window, params));
    if (!device->Init()) return nullptr;
    return device;
}

GlDevice::GlDevice(SDL_Window* window, const PresentParameters& params) : Device(params), window_(window) {}

GlDevice::~GlDevice() {
    // BW_SHADER_LOG=path appends how many programs this device linked, for how many state keys.
    if (const char* log = std::getenv("BW_SHADER_LOG")) {
        if (std::FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "shader programs linked: %zu for %zu state keys\n", linked_.size(), programs_.size());
            std::fclose(f);
        }
    }
    for (auto& [sources, program] : linked_) glDeleteProgram(program.id);
    glDeleteSamplers(kStageCount, samplers_);
    glDeleteBuffers(1, &ubo_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &copyFbo_);
    glDeleteVertexArrays(1, &vao_);
}

const char* GlDevice::renderer() const { return reinterpret_cast<const char*>(glGetString(GL_RENDERER)); }

bool GlDevice::Init() {
    if (epoxy_gl_version() < 33) return false;
    driverS3tc_ = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    s3tc_ = driverS3tc_;
    std::string name = renderer() ? renderer() : "";
    bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                    name.find("Software") != std::string::npos || name.find("swrast") != std::string::npos;
    // Software rasterisers stall for seconds on anisotropic filtering: report none there.
    if (!software && (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))) {
        GLfloat most = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        maxAnisotropy_ = static_cast<std::uint32_t>(most);
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    auto a = static_cast<std::uint32_t>(std::max(align, 16));
    uboStride_ = (static_cast<std::uint32_t>(sizeof(FixedState)) + a - 1) / a * a;
    glGenBuffers(1, &ubo_);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uboStride_) * kUniformSlots, nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &streamBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    streamSize_ = kStreamBytes;
    glGenBuffers(1, &instanceBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kInstanceBytes, nullptr, GL_STREAM_DRAW);
    for (GLuint row = 0; row < kInstanceRows; ++row) glVertexAttribDivisor(kWorldView + row, 1);
    glGenSamplers(kStageCount, samplers_);
    for (int s = 0; s < kStageCount; ++s) glBindSampler(static_cast<GLuint>(s), samplers_[s]);
    glGenFramebuffers(1, &fbo_);
    glGenFramebuffers(1, &copyFbo_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex's colour
    ApplyAllStates();
    return glGetError() == GL_NO_ERROR;
}

bool GlDevice::DoReset(const PresentParameters& params) {
    if (modeSwitch_ && !modeSwitch_(params)) return false;
    flipY_ = false;
    renderTargetTexture_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Everything bound is bound again from the cached state.
    glBindVertexArray(vao_);
    glUseProgram(0);
    currentProgram_ = 0;
    program_ = nullptr;
    worldViewDirty_ = true;
    for (auto& entry : linked_) entry.second.worldViewVersion = 0;
    boundIndexBuffer_ = ~GLuint{0};
    attribBuffer_ = 0;
    attribOffset_ = ~std::uintptr_t{0};
    keyDirty_ = matricesDirty_ = lightsDirty_ = uniformsDirty_ = true;
    return true;
}

// A state takes one of three routes: straight to OpenGL, into the uniform block, or into the
// shader key. The blend and cull cases ignore v and read the state back, so the base class must
// have stored the new value before it calls this.
void GlDevice::ApplyRenderState(RenderState state, std::uint32_t v) {
    switch (state) {
        case RenderState::ZEnable: v ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
        case RenderState::ZWriteEnable: glDepthMask(v ? GL_TRUE : GL_FALSE); break;
        case RenderState::ZFunc: glDepthFunc(CompareToGl(v)); break;
        case RenderState::AlphaBlendEnable: v ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
        // OpenGL takes both factors in one call, so a change to either one sends both.
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            glBlendFunc(BlendToGl(GetRenderState(RenderState::SrcBlend)), BlendToGl(GetRenderState(RenderState::DestBlend)));
            break;
        case RenderState::CullMode: UpdateCull(); break;
        case RenderState::Ambient: StoreColor(uniforms_.ambient, v); uniformsDirty_ = true; break;
        case RenderState::TextureFactor: StoreColor(uniforms_.textureFactor, v); uniformsDirty_ = true; break;
        case RenderState::FogColor: StoreColor(uniforms_.fogColor, v); uniformsDirty_ = true; break;
        // The params vector is shared: element 0 is the material's power, set in ApplyMaterial, 1
        // and 2 are the fog start and end, and 3 is the alpha reference. The reference stays on
        // the 0…255 scale.
        case RenderState::FogStart: uniforms_.params[1] = BitsToFloat(v); uniformsDirty_ = true; break;
        case RenderState::FogEnd: uniforms_.params[2] = BitsToFloat(v); uniformsDirty_ = true; break;
        case RenderState::AlphaRef: uniforms_.params[3] = static_cast<float>(v & 0xff); uniformsDirty_ = true; break;
        default: keyDirty_ = true; break;  // the rest change the shader's code
    }
}

// Runs when the mode changes and also whenever a render target begins or ends, since the result
// depends on flipY_ as well.
void GlDevice::UpdateCull() {
    auto mode = static_cast<CullMode>(GetRenderState(RenderState::CullMode));
    if (mode == CullMode::None) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // The cull modes name the winding seen on screen; a flipped render target mirrors it.
    bool cullClockwise = (mode == CullMode::Clockwise) != flipY_;
    // The side to be culled is always the back, so the other winding is declared the front.
    // Clockwise on the back buffer makes GL_CCW the front; on a flipped target the comparison
    // turns false and GL_CW becomes the front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(cullClockwise ? GL_CCW : GL_CW);
}

// Sets every parameter of the stage's sampler again whichever state changed, because some depend
// on several: OpenGL's minification filter joins the min and mip filters in one value.
void GlDevice::UpdateSampler(int stage) {
    GLuint s = samplers_[stage];
    auto get = [&](StageState st) { return GetStageState(stage, st); };
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, AddressToGl(get(StageState::AddressU)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, AddressToGl(get(StageState::AddressV)));
    glSamplerParameteri(s, GL_TEXTURE_WRAP_R, AddressToGl(get(StageState::AddressW)));
    float border[4];
    StoreColor(border, get(StageState::BorderColor));
    glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
    auto mag = static_cast<TextureFilter>(get(StageState::MagFilter));
    auto min = static_cast<TextureFilter>(get(StageState::MinFilter));
    auto mip = static_cast<TextureFilter>(get(StageState::MipFilter));
    bool minLinear = min != TextureFilter::Point && min != TextureFilter::None;
    GLint minGl;
    // Without a mip filter the lower levels are never read. Otherwise the first word of the OpenGL
    // name is the filter within a level and the last one the filter between levels: linear min
    // with point mip is GL_LINEAR_MIPMAP_NEAREST.
    if (mip == TextureFilter::None) minGl = minLinear ? GL_LINEAR : GL_NEAREST;
    else if (mip == TextureFilter::Point) minGl = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else minGl = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, minGl);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag == TextureFilter::Point || mag == TextureFilter::None ? GL_NEAREST : GL_LINEAR);
    // Where Init found no support the parameter is left alone, as setting it would raise an OpenGL
    // error.
    if (maxAnisotropy_ > 1) {
        // The request is held between 1 and the driver's limit: 16 on a driver that offers 8 gives
        // 8, and 0 gives 1. Any other min filter writes 1, which undoes an earlier anisotropic
        // setting.
        float a = min == TextureFilter::Anisotropic
                      ? static_cast<float>(std::clamp<std::uint32_t>(get(StageState::MaxAnisotropy), 1, maxAnisotropy_))
                      : 1.0f;
        glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
}

// Filtering and addressing live in the sampler; any other stage state is part of the generated
// shader, so the key has to be built again.
void GlDevice::ApplyStageState(int stage, StageState state, std::uint32_t) {
    switch (state) {
        case StageState::AddressU:
        case StageState::AddressV:
        case StageState::AddressW:
        case StageState::BorderColor:
        case StageState::MagFilter:
        case StageState::MinFilter:
        case StageState::MipFilter:
        case StageState::MaxAnisotropy: UpdateSampler(stage); break;
        default: keyDirty_ = true; break;
    }
}

void GlDevice::ApplyTransform(TransformState which, const Mat4& m) {
    // World and view are multiplied into plain uniforms with their own version count, so a moved
    // object does not use up a slot of the uniform ring. Projection and texture matrices live in
    // the block.
    if (which == TransformState::World || which == TransformState::View) worldViewDirty_ = true;
    else matricesDirty_ = true;
    if (which >= TransformState::Texture0 && which <= TransformState::Texture2) {
        // Whether a projected stage may divide per vertex depends on the matrix: only a change
        // of that costs another variant.
        const auto stage = static_cast<std::size_t>(which) - static_cast<std::size_t>(TransformState::Texture0);
        const std::uint8_t divisors = ConstantDivisors(m);
        if (divisors != texDivisors_[stage]) keyDirty_ = true;
        texDivisors_[stage] = divisors;
    }
    // Light positions and directions are stored in view space, so a moving camera invalidates them
    // even when no light changed.
    if (which == TransformState::View) lightsDirty_ = true;
}

// The values go into the uniform block, while the set of enabled lights and their types are part
// of the shader key.
void GlDevice::ApplyLight(int, const Light&, bool) {
    lightsDirty_ = true;
    keyDirty_ = true;
}

void GlDevice::ApplyMaterial(const Material& m) {
    StoreColor(uniforms_.matDiffuse, m.diffuse);
    StoreColor(uniforms_.matAmbient, m.ambient);
    StoreColor(uniforms_.matSpecular, m.specular);
    StoreColor(uniforms_.matEmissive, m.emissive);
    uniforms_.params[0] = m.power;
    uniformsDirty_ = true;
}

// Null unbinds the unit. The key must be rebuilt because it records whether a stage has a texture.
// This leaves the stage's unit active, which is why GlTexture selects its upload unit before it
// binds anything.
void GlDevice::ApplyTexture(int stage, Texture* texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
    glBindTexture(GL_TEXTURE_2D, texture ? static_cast<GlTexture*>(texture)->id() : 0);
    keyDirty_ = true;
}

void GlDevice::ApplyVertexFormat(std::uint32_t) {
    keyDirty_ = true;
    attribOffset_ = ~std::uintptr_t{0};
    uniformsDirty_ = true;
}

void GlDevice::ApplyViewport(const ViewportRect&) {
    UpdateGlViewport();
    matricesDirty_ = true;  // pre-transformed vertices map through the viewport
}

// Gives the rectangle of the drawable that shows the back buffer, and the drawable's size through
// the two references. Without a window the drawable is taken to be as large as the back buffer.
PictureRect GlDevice::Picture(int& drawableWidth, int& drawableHeight) const {
    const int bw = static_cast<int>(presentParameters().width), bh = static_cast<int>(presentParameters().height);
    drawableWidth = bw, drawableHeight = bh;
    if (window_) SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    return FitPicture(bw, bh, drawableWidth, drawableHeight);
}

void GlDevice::UpdateGlViewport() {
    const ViewportRect& v = GetViewport();
    auto x = static_cast<GLint>(v.x), w = static_cast<GLsizei>(v.width), h = static_cast<GLsizei>(v.height);
    GLint y = static_cast<GLint>(v.y);
    // A render target needs none of this mapping: it is stored top row first, so y counted from
    // the top is already OpenGL's y.
    if (!flipY_) {
        // The viewport is in back-buffer pixels; the back buffer shows scaled into the window's
        // drawable (full screen on a desktop of another size), which OpenGL counts from below.
        int dw = 0, dh = 0;
        const PictureRect p = Picture(dw, dh);
        const long long bw = std::max(1u, presentParameters().width), bh = std::max(1u, presentParameters().height);
        // With a picture 1440 wide starting at 240 and a back buffer of 800, x = 400 lands on 240
        // + 400 * 1440 / 800 = 960. The product is formed in 64 bits before dividing.
        auto across = [&](long long at) { return static_cast<GLint>(p.x + at * p.width / bw); };
        auto down = [&](long long at) { return static_cast<GLint>(p.y + at * p.height / bh); };
        // Both edges are mapped and the size taken from their difference. Two viewports that meet
        // in the back buffer then meet in the drawable too; rounding the widths on their own could
        // leave a gap or an overlap.
        const GLint left = across(v.x), right = across(static_cast<long long>(v.x) + v.width);
        const GLint top = down(v.y), bottom = down(static_cast<long long>(v.y) + v.height);
        x = left;
        w = right - left;
        h = bottom - top;
        // OpenGL wants the lower edge counted from below: in a drawable 1080 high, a bottom edge
        // at 700 gives y = 380.
        y = dh - bottom;
        // DoClear compares these with the current drawable to notice that the window has changed
        // size.
        viewportDrawable_[0] = dw, viewportDrawable_[1] = dh;
    }
    glViewport(x, y, w, h);
    glDepthRange(v.minZ, v.maxZ);
}

// Only remembers the buffer; PrepareDraw binds it and sets up the attributes. A name of 0 makes
// DoDraw and DoDrawIndexed return without drawing.
void GlDevice::ApplyStreamSource(VertexBuffer* buffer, std::uint32_t stride) {
    streamVbo_ = buffer ? static_cast<GlVertexBuffer*>(buffer)->id() : 0;
    stride_ = stride;
}

// The index buffer is bound at once, unlike the vertex buffer. The base vertex is no OpenGL state
// and is handed to each indexed draw.
void GlDevice::ApplyIndices(IndexBuffer* buffer, std::uint32_t baseVertex) {
    GLuint id = buffer ? static_cast<GlIndexBuffer*>(buffer)->id() : 0;
    if (id != boundIndexBuffer_) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
        boundIndexBuffer_ = id;
    }
    baseVertex_ = baseVertex;
}

FixedFunctionKey GlDevice::BuildKey() const {
    FixedFunctionKey k{};
    std::uint32_t fvf = GetVertexFormat();
    auto rs = [&](RenderState s) { return GetRenderState(s); };
    k.rhw = (fvf & Fvf::XyzRhw) ? 1 : 0;
    k.hasNormal = (fvf & Fvf::Normal) ? 1 : 0;
    k.hasDiffuse = (fvf & Fvf::Diffuse) ? 1 : 0;
    k.hasSpecular = (fvf & Fvf::Specular) ? 1 : 0;
    k.texCoordSets = (fvf & Fvf::Tex2) ? 2 : (fvf & Fvf::Tex1) ? 1 : 0;
    k.lighting = (rs(RenderState::Lighting) && !k.rhw) ? 1 : 0;
    k.normalize = rs(RenderState::NormalizeNormals) ? 1 : 0;
    k.specularEnable = rs(RenderState::SpecularEnable) ? 1 : 0;
    k.colorVertex = rs(RenderState::ColorVertex) ? 1 : 0;
    k.diffuseSource = static_cast<std::uint8_t>(rs(RenderState::DiffuseMaterialSource));
    k.fog = rs(RenderState::FogEnable) ? 1 : 0;
    k.flat = rs(RenderState::ShadeMode) == static_cast<std::uint32_t>(ShadeMode::Flat) ? 1 : 0;
    k.instanced = instancing_ && !k.rhw ? 1 : 0;
    if (k.lighting) {
        k.ambientSource = static_cast<std::uint8_t>(rs(RenderState::AmbientMaterialSource));
        k.specularSource = static_cast<std::uint8_t>(rs(RenderState::SpecularMaterialSource));
        k.emissiveSource = static_cast<std::uint8_t>(rs(RenderState::EmissiveMaterialSource));
        for (int i = 0; i < kShaderLights; ++i) {
            if (!IsLightEnabled(i)) continue;
            k.lightMask |= static_cast<std::uint8_t>(1u << i);
            if (GetLight(i).type != LightType::Directional) k.pointLightMask |= static_cast<std::uint8_t>(1u << i);
        }
        // The first lights are always in the code, as directional lights of no colour while they
        // are off (UpdateLights): switching one of them on or off then costs no other program.
        k.lightMask |= kAlwaysCodedLights;
    }
    if (rs(RenderState::AlphaTestEnable)) {
        k.alphaTest = 1;
        k.alphaFunc = static_cast<std::uint8_t>(rs(RenderState::AlphaFunc));
    }
    for (int s = 0; s < kStageCount; ++s) {
        auto ss = [&](StageState st) { return GetStageState(s, st); };
        StageKey& sk = k.stage[s];
        sk.colorOp = static_cast<std::uint8_t>(ss(StageState::ColorOp));
        if (sk.colorOp == static_cast<std::uint8_t>(TextureOp::Disable)) break;
        sk.colorArg1 = static_cast<std::uint8_t>(ss(StageState::ColorArg1));
        sk.colorArg2 = static_cast<std::uint8_t>(ss(StageState::ColorArg2));
        sk.alphaOp = static_cast<std::uint8_t>(ss(StageState::AlphaOp));
        sk.alphaArg1 = static_cast<std::uint8_t>(ss(StageState::AlphaArg1));
        sk.alphaArg2 = static_cast<std::uint8_t>(ss(StageState::AlphaArg2));
        std::uint32_t tci = ss(StageState::TexCoordIndex);
        sk.texCoordSet = static_cast<std::uint8_t>(tci & 1);
        sk.texGen = static_cast<std::uint8_t>((tci & TexCoordSource::GeneratedMask) >> 16);
        std::uint32_t ttf = ss(StageState::TextureTransformFlags);
        sk.transformCount = static_cast<std::uint8_t>(std::min<std::uint32_t>(ttf & 0xff, 4));
        sk.projected = (ttf & TextureTransform::Projected) ? 1 : 0;
        if (sk.projected && sk.transformCount >= 2) {
            // Generated coordinates are (x, y, z, 1); model UVs enter as (u, v, 1, 0).
            const unsigned column = sk.transformCount - 1u;
            sk.constantDivisor = (texDivisors_[s] >> (column + (sk.texGen ? 0u : 4u))) & 1u;
        }
        sk.hasTexture = GetTexture(s) ? 1 : 0;
    }
    return k;
}

GlDevice::Program* GlDevice::ProgramFor(const FixedFunctionKey& key) {
    auto found = programs_.find(key);
    if (found != programs_.end()) return found->second;
    const std::string vsSource = VertexShaderSource(key), fsSource = FragmentShaderSource(key);
    std::string sources;
    sources.reserve(vsSource.size() + fsSource.size() + 1);
    sources.append(vsSource).append(1, '\0').append(fsSource);
    auto same = linked_.find(sources);
    if (same != linked_.end()) return programs_.emplace(key, &same->second).first->second;
    GLuint vs = Compile(GL_VERTEX_SHADER, vsSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fsSource);
    GLuint program = 0;
    Program made;
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            std::fprintf(stderr, "shader link failed: %s\n", log);
            glDeleteProgram(program);
            program = 0;
        } else {
            GLuint block = glGetUniformBlockIndex(program, "FixedState");
            if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, 0);
            glUseProgram(program);
            glUniform1i(glGetUniformLocation(program, "tex0"), 0);
            glUniform1i(glGetUniformLocation(program, "tex1"), 1);
            glUniform1i(glGetUniformLocation(program, "tex2"), 2);
            made.worldView = glGetUniformLocation(program, "worldView");
            made.normalMatrix = glGetUniformLocation(program, "normalMatrix");
            currentProgram_ = program;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    made.id = program;
    // A failed variant is remembered too: no retry per draw.
    Program* shared = &linked_.emplace(std::move(sources), made).first->second;
    return programs_.emplace(key, shared).first->second;
}

void GlDevice::UpdateMatrices() {
    StoreMatrix(uniforms_.projection, ToGlClip(GetTransform(TransformState::Projection), flipY_));
    StoreMatrix(uniforms_.texMatrix[0], GetTransform(TransformState::Texture0));
    StoreMatrix(uniforms_.texMatrix[1], GetTransform(TransformState::Texture1));
    StoreMatrix(uniforms_.texMatrix[2], GetTransform(TransformState::Texture2));
    // Pre-transformed vertices: pixel centres at integer positions, y down, depth 0…1.
    const ViewportRect& v = GetViewport();
    // An empty viewport counts as 1 pixel, which avoids dividing by zero.
    float vw = static_cast<float>(std::max(1u, v.width)), vh = static_cast<float>(std::max(1u, v.height));
    Mat4 screen;
    // Maps pixels to clip space, with half a pixel added so that integer positions fall on pixel
    // centres. In a viewport 800 wide at x = 0, vertex x = 0 becomes 0.5 * 2 / 800 − 1 = −0.99875,
    // the middle of the first column. The y scale is negative because pixel rows count downwards.
    screen.m[0][0] = 2.0f / vw;
    screen.m[1][1] = -2.0f / vh;
    screen.m[3][0] = (0.5f - static_cast<float>(v.x)) * 2.0f / vw - 1.0f;
    screen.m[3][1] = 1.0f - (0.5f - static_cast<float>(v.y)) * 2.0f / vh;
    StoreMatrix(uniforms_.screenToClip, ToGlClip(screen, flipY_));
}

void GlDevice::UpdateLights() {
    const Mat4& view = GetTransform(TransformState::View);
    for (int i = 0; i < kShaderLights; ++i) {
        const Light& l = GetLight(i);
        ShaderLight& out = uniforms_.lights[i];
        if (!IsLightEnabled(i)) {
            // Adds exactly nothing: no colour, and no direction that could light a face.
            out = ShaderLight{};
            continue;
        }
        StoreColor(out.diffuse, l.diffuse);
        StoreColor(out.specular, l.specular);
        StoreColor(out.ambient, l.ambient);
        Vec3 p = TransformCoord(l.position, view);
        Vec3 d = Normalize(TransformNormal(-l.direction, view));
        out.position[0] = p.x, out.position[1] = p.y, out.position[2] = p.z, out.position[3] = 1;
        out.direction[0] = d.x, out.direction[1] = d.y, out.direction[2] = d.z, out.direction[3] = 0;
        out.attenuation[0] = l.attenuation0, out.attenuation[1] = l.attenuation1;
        out.attenuation[2] = l.attenuation2, out.attenuation[3] = l.range;
    }
}

// Brings OpenGL up to date for one draw, in a fixed order: program, world-view matrices, uniform
// block, vertex attributes. Returns false when the variant failed to build, and the caller then
// skips the draw. The offset is where the first vertex starts in vertexBuffer, in bytes.
bool GlDevice::PrepareDraw(GLuint vertexBuffer, std::uintptr_t offset) {
    if (keyDirty_) {
        program_ = ProgramFor(BuildKey());
        // ProgramFor has already made a newly built program current, so this compares with
        // currentProgram_ rather than with the previous variant.
        if (program_->id != currentProgram_) {
            glUseProgram(program_->id);
            currentProgram_ = program_->id;
        }
        keyDirty_ = false;
    }
    if (!program_ || !program_->id) return false;
    if (worldViewDirty_) {
        Mat4 wv = GetTransform(TransformState::World) * GetTransform(TransformState::View);
        StoreMatrix(worldView_, wv);
        // Normals go through the inverse transpose, so scaled models keep their shading.
        Mat4 n = MatrixTranspose(Inverse(wv));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) normalMatrix_[r * 3 + c] = n.m[r][c];
        ++worldViewVersion_;
        worldViewDirty_ = false;
    }
    // Plain uniforms belong to each program, so one dirty flag would not be enough. If A was last
    // fed version 5 and B drew with version 6, A finds 5 ≠ 6 on its return and uploads again.
    if (program_->worldViewVersion != worldViewVersion_) {
        glUniformMatrix4fv(program_->worldView, 1, GL_FALSE, worldView_);
        glUniformMatrix3fv(program_->normalMatrix, 1, GL_FALSE, normalMatrix_);
        program_->worldViewVersion = worldViewVersion_;
    }
    if (matricesDirty_ || lightsDirty_ || uniformsDirty_) {
        if (matricesDirty_) UpdateMatrices();
        if (lightsDirty_) UpdateLights();
        // Each change goes to a fresh slot of a ring, so a draw still in flight keeps its values
        // and the driver never waits; the ring is orphaned when it wraps.
        glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
        // Replacing the storage leaves the old one to the draws that still read it, so slot 0 can
        // be written at once.
        if (uboSlot_ == kUniformSlots) {
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uboStride_) * kUniformSlots, nullptr, GL_STREAM_DRAW);
            uboSlot_ = 0;
        }
        GLintptr at = static_cast<GLintptr>(uboStride_) * uboSlot_++;
        // Mapping without synchronisation relies on each slot being written once between two
        // orphanings; reusing a slot earlier could change a draw still in progress.
        void* slot = glMapBufferRange(GL_UNIFORM_BUFFER, at, sizeof(FixedState),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (slot) {
            std::memcpy(slot, &uniforms_, sizeof(FixedState));
            glUnmapBuffer(GL_UNIFORM_BUFFER);
        }
        glBindBufferRange(GL_UNIFORM_BUFFER, 0, ubo_, at, sizeof(FixedState));
        matricesDirty_ = lightsDirty_ = uniformsDirty_ = false;
    }
    std::uint32_t fvf = GetVertexFormat();
    // The layout is specified again only when the buffer, the offset, the format or the stride
    // differs from last time.
    if (vertexBuffer != attribBuffer_ || offset != attribOffset_ || fvf != attribFvf_ || stride_ != attribStride_) {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // A stride of 0 means that the vertices are packed with exactly the fields of the format.
        auto stride = static_cast<GLsizei>(stride_ ? stride_ : VertexSize(fvf));
        // Walks through the vertex as attributes are enabled, so the calls below must keep the
        // order of the fields in memory. For position, diffuse and one UV set the offsets are 0,
        // 12 and 16. An absent field is disabled and takes no bytes.
        std::uintptr_t at = offset;
        auto attrib = [&](GLuint loc, bool on, GLint size, GLenum type, GLboolean norm, std::uint32_t bytes) {
            if (!on) {
                glDisableVertexAttribArray(loc);
                return;
            }
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, type, norm, stride, reinterpret_cast<const void*>(at));
            at += bytes;
        };
        if (fvf & Fvf::XyzRhw) attrib(kPosition, true, 4, GL_FLOAT, GL_FALSE, 16);
        else attrib(kPosition, true, 3, GL_FLOAT, GL_FALSE, 12);
        attrib(kNormal, fvf & Fvf::Normal, 3, GL_FLOAT, GL_FALSE, 12);
        // GL_BGRA as the size makes OpenGL read the bytes of a 0xAARRGGBB colour as B, G, R, A,
        // and normalising scales them to 0…1.
        attrib(kColor0, fvf & Fvf::Diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        attrib(kColor1, fvf & Fvf::Specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
        attrib(kTex0, fvf & (Fvf::Tex1 | Fvf::Tex2), 2, GL_FLOAT, GL_FALSE, 8);
        attrib(kTex1, fvf & Fvf::Tex2, 2, GL_FLOAT, GL_FALSE, 8);
        attribBuffer_ = vertexBuffer;
        attribOffset_ = offset;
        attribFvf_ = fvf;
        attribStride_ = stride_;
    }
    return true;
}

void GlDevice::DoDrawIndexed(PrimitiveType type, std::uint32_t, std::uint32_t, std::uint32_t startIndex,
                             std::uint32_t primitiveCount) {
    // The buffers are checked first, so that a draw without them does not build a shader.
    if (!streamVbo_ || !boundIndexBuffer_ || !PrepareDraw(streamVbo_, 0)) return;
    auto count = static_cast<GLsizei>(VertexCountOf(type, primitiveCount));
    // OpenGL takes a byte offset into the bound index buffer, and an index is 2 bytes: starting at
    // index 6 gives 12.
    const void* first = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * 2);
    if (baseVertex_ == 0) glDrawElements(PrimitiveToGl(type), count, GL_UNSIGNED_SHORT, first);
    else glDrawElementsBaseVertex(PrimitiveToGl(type), count, GL_UNSIGNED_SHORT, first, static_cast<GLint>(baseVertex_));
    Submitted();
}

bool GlDevice::DoDrawIndexedInstances(PrimitiveType type, std::uint32_t, std::uint32_t, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount, const Mat4* worlds, std::uint32_t count) {
    if (GetVertexFormat() & Fvf::XyzRhw) return false;
    if (!streamVbo_ || !boundIndexBuffer_) return true;  // nothing to draw, as for a single draw
    instancing_ = true;
    keyDirty_ = true;
    const bool ready = PrepareDraw(streamVbo_, 0);
    instancing_ = false;
    keyDirty_ = true;  // the next draw takes its matrices from the uniforms again
    if (!ready) return true;
    auto vertices = static_cast<GLsizei>(VertexCountOf(type, primitiveCount));
    const void* first = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * 2);
    // Each instance's matrices are made as a single draw makes its uniforms, so that an instance
    // is drawn exactly as the same model drawn alone.
    constexpr std::uint32_t kFloats = 16 + 9, kBytes = kFloats * sizeof(float);
    constexpr std::uint32_t kPerPiece = kInstanceBytes / kBytes;
    const Mat4& view = GetTransform(TransformState::View);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint row = 0; row < kInstanceRows; ++row) glEnableVertexAttribArray(kWorldView + row);
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(count - done, kPerPiece);
        const std::uint32_t bytes = n * kBytes;
        if (instanceOffset_ + bytes > kInstanceBytes) {
            glBufferData(GL_ARRAY_BUFFER, kInstanceBytes, nullptr, GL_STREAM_DRAW);  // orphan: no wait on the GPU
            instanceOffset_ = 0;
        }
        // Unsynchronised: no draw in flight reads this range, and a renderer that draws on
        // threads of its own would otherwise wait for them to finish before handing it out.
        auto* out = static_cast<float*>(glMapBufferRange(GL_ARRAY_BUFFER, instanceOffset_, bytes,
                                                          GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                                              GL_MAP_UNSYNCHRONIZED_BIT));
        if (!out) break;
        for (std::uint32_t i = 0; i < n; ++i, out += kFloats) {
            const Mat4 wv = worlds[done + i] * view;
            StoreMatrix(out, wv);
            const Mat4 nm = MatrixTranspose(Inverse(wv));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out[16 + r * 3 + c] = nm.m[r][c];
        }
        glUnmapBuffer(GL_ARRAY_BUFFER);
        for (GLuint row = 0; row < kInstanceRows; ++row) {
            const std::uintptr_t at = instanceOffset_ + (row < 4 ? row * 16 : 64 + (row - 4) * 12);
            glVertexAttribPointer(kWorldView + row, row < 4 ? 4 : 3, GL_FLOAT, GL_FALSE, kBytes, reinterpret_cast<const void*>(at));
        }
        glDrawElementsInstancedBaseVertex(PrimitiveToGl(type), vertices, GL_UNSIGNED_SHORT, first, static_cast<GLsizei>(n),
                                          static_cast<GLint>(baseVertex_));
        instanceOffset_ += (bytes + 15) & ~15u;
        done += n;
    }
    for (GLuint row = 0; row < kInstanceRows; ++row) glDisableVertexAttribArray(kWorldView + row);
    // The vertex attributes stay specified; only the bound array buffer changed.
    glBindBuffer(GL_ARRAY_BUFFER, attribBuffer_);
    Submitted(count);
    return true;
}

// A renderer that draws on threads of its own (llvmpipe) starts only when it is handed the
// recorded work: handed over in pieces, the frame is drawn while the rest is still recorded,
// instead of all of it after the last draw.
void GlDevice::Submitted(std::uint32_t draws) {
    drawsSinceFlush_ += draws;
    if (drawsSinceFlush_ < kDrawsPerFlush) return;
    glFlush();
    drawsSinceFlush_ = 0;
}

void GlDevice::DoDraw(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    if (!streamVbo_ || !PrepareDraw(streamVbo_, 0)) return;
    glDrawArrays(PrimitiveToGl(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(VertexCountOf(type, primitiveCount)));
    Submitted();
}

void GlDevice::DoDrawUP(PrimitiveType type, std::uint32_t primitiveCount, const void* vertices, std::uint32_t stride) {
    std::uint32_t count = VertexCountOf(type, primitiveCount);
    std::uint32_t bytes = count * stride;
    if (bytes == 0 || bytes > streamSize_) return;
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    if (streamOffset_ + bytes > streamSize_) {
        glBufferData(GL_ARRAY_BUFFER, streamSize_, nullptr, GL_STREAM_DRAW);  // orphan: no wait on the GPU
        streamOffset_ = 0;
    }
    // Unsynchronised, as the instances' matrices: the range is fresh, and a renderer that draws
    // on threads of its own would otherwise finish every queued draw before handing it out.
    void* into = glMapBufferRange(GL_ARRAY_BUFFER, streamOffset_, bytes,
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (!into) return;
    std::memcpy(into, vertices, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    std::uint32_t savedStride = stride_;
    stride_ = stride;
    if (PrepareDraw(streamBuffer_, streamOffset_)) {
        glDrawArrays(PrimitiveToGl(type), 0, static_cast<GLsizei>(count));
        Submitted();
    }
    stride_ = savedStride;
    streamOffset_ += (bytes + 15) & ~15u;
}

void GlDevice::DoClear(std::uint32_t flags, Color color, float z) {
    GLbitfield mask = 0;
    float c[4] = {0, 0, 0, 0};
    if (flags & ClearFlags::Target) {
        StoreColor(c, color);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlags::ZBuffer) {
        glClearDepth(z);
        // glClear obeys the depth mask, so a clear while depth writes are off would leave the
        // depth buffer as it was. The last line of the method restores the mask from the render
        // state.
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // Clearing covers the viewport only; a whole-target clear goes without a scissor, which
    // keeps it the driver's fast clear.
    const ViewportRect& v = GetViewport();
    int fbw = static_cast<int>(presentParameters().width), fbh = static_cast<int>(presentParameters().height);
    bool bands = false;  // the back buffer does not fill the drawable
    if (flipY_) {
        fbw = static_cast<int>(v.width);
        fbh = static_cast<int>(renderTargetHeight_);
    } else {
        int dw = 0, dh = 0;
        const PictureRect p = Picture(dw, dh);
        bands = p.x != 0 || p.y != 0 || p.width != dw || p.height != dh;
        // The window system may settle the window's size after the reset: the picture follows
        // from the next clear on, which every frame begins with.
        if (dw != viewportDrawable_[0] || dh != viewportDrawable_[1]) UpdateGlViewport();
    }
    bool whole = v.x == 0 && v.y == 0 && static_cast<int>(v.width) >= fbw && static_cast<int>(v.height) >= fbh;
    if (whole && bands && (mask & GL_COLOR_BUFFER_BIT)) {
        // The bands around a scaled picture are black, and cleared with every picture: after a
        // swap the back buffer holds anything.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear below still needs the requested colour, which the black one has just replaced.
        glClearColor(c[0], c[1], c[2], c[3]);
    }
    if (whole && !bands) {
        glClear(mask);
    } else {
        // Reads back the rectangle set by UpdateGlViewport, which is already in drawable pixels
        // and counted from below, as the scissor needs it.
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp[0], vp[1], vp[2], vp[3]);
        glClear(mask);
        glDisable(GL_SCISSOR_TEST);
    }
    glDepthMask(GetRenderState(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
}

bool GlDevice::DoPresent() {
    drawsSinceFlush_ = 0;  // presenting hands everything over
    if (window_) SDL_GL_SwapWindow(window_);
    else glFlush();
    return true;
}

// Draws into level 0 of the texture. The framebuffer gets a colour attachment and no depth buffer,
// so depth tests pass while it is bound. On failure the window's framebuffer is bound again and
// flipY_ stays as it was.
bool GlDevice::DoBeginRenderToTexture(Texture* texture) {
    auto* t = static_cast<GlTexture*>(texture);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id(), 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    renderTargetTexture_ = t->id();
    renderTargetHeight_ = t->height();
    // Must be set before UpdateCull, which reads it; the projection is stored with the flip
    // included, so the matrices have to be rebuilt as well.
    flipY_ = true;
    UpdateCull();
    matricesDirty_ = true;
    return true;
}

// A blit between equal sizes and formats is a plain copy of the texels (the driver's fastest
// path, with no shading); only the scissor and the colour mask reach it, and neither is on here
// outside Clear.
bool GlDevice::DoCopyIntoTarget(Texture* source) {
    auto* s = static_cast<GlTexture*>(source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, copyFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->id(), 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        const auto w = static_cast<GLint>(s->width()), h = static_cast<GLint>(s->height());
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    return complete;
}

void GlDevice::DoEndRenderToTexture() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderTargetTexture_ = 0;
    flipY_ = false;
    UpdateCull();
    matricesDirty_ = true;
}

// Returns the picture as 0xAARRGGBB pixels, top row first, from the render target while one is
// active and otherwise from the back buffer at the drawable's size. The result is empty when there
// is nothing to read or OpenGL reports an error.
std::vector<std::uint32_t> GlDevice::ReadPixels() {
    GLint vp[4] = {0, 0, 0, 0};
    int w = 0, h = 0;
    if (flipY_) {
        w = static_cast<int>(GetViewport().width);
        h = static_cast<int>(renderTargetHeight_);
    } else {
        w = static_cast<int>(presentParameters().width);
        h = static_cast<int>(presentParameters().height);
        if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    }
    (void)vp;
    if (w <= 0 || h <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (!flipY_) glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    if (!flipY_) {  // the back buffer's first row is the bottom of the picture
        // Swaps rows from the outside in; with an odd height the middle row stays in place. For 5
        // rows it swaps 0 with 4 and 1 with 3.
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(pixels.begin() + y * w, pixels.begin() + (y + 1) * w, pixels.begin() + (h - 1 - y) * w);
    }
    return glGetError() == GL_NO_ERROR ? pixels : std::vector<std::uint32_t>{};
}

std::unique_ptr<VertexBuffer> GlDevice::DoCreateVertexBuffer(std::uint32_t bytes, std::uint32_t usage, std::uint32_t fvf, Pool pool) {
    return std::make_unique<GlVertexBuffer>(*this, bytes, fvf, pool, (usage & Usage::Dynamic) != 0);
}

// Deleting a buffer unbinds it, so the names the device remembers go with it.
void GlDevice::Destroyed(const VertexBuffer* buffer, GLuint id) {
    Forget(buffer);
    // With the name at 0, DoDraw and DoDrawIndexed return early instead of drawing from a deleted
    // buffer.
    if (streamVbo_ == id) streamVbo_ = 0;
    if (attribBuffer_ == id) attribBuffer_ = 0;
}

void GlDevice::Destroyed(const IndexBuffer* buffer, GLuint id) {
    Forget(buffer);
    if (boundIndexBuffer_ == id) boundIndexBuffer_ = 0;
}

std::unique_ptr<IndexBuffer> GlDevice::DoCreateIndexBuffer(std::uint32_t bytes, std::uint32_t usage, Pool) {
    return std::make_unique<GlIndexBuffer>(*this, bytes, (usage & Usage::Dynamic) != 0);
}

std::unique_ptr<Texture> GlDevice::DoCreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Format format) {
    // 16 levels are a full chain for a texture 32768 texels wide.
    return std::make_unique<GlTexture>(*this, width, height, std::min(levels, 16u), format, false, s3tc_);
}

std::unique_ptr<Texture> GlDevice::DoCreateRenderTarget(std::uint32_t width, std::uint32_t height, Format format) {
    // Other formats are refused with null, so callers must be ready for that. A target has one
    // level and is never compressed.
    if (format != Format::R5G6B5 && format != Format::A8R8G8B8 && format != Format::X8R8G8B8) return nullptr;
    return std::make_unique<GlTexture>(*this, width, height, 1, format, true, false);
}

}  // namespace bw::gl
