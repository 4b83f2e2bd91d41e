// The cost of the fixed-function emulation: one scene of about 50 000 lit triangles (250 spheres
// of 200 triangles, two directional lights, a second texture stage added with sphere-mapped
// coordinates) drawn at 800 × 600 through the OpenGL device, and the same scene through a
// minimal hand-written OpenGL program. Each iteration is one frame, finished with a read-back;
// each run opens a window and device of its own, so neither sees what the other left.
// Both set every state that decides the work per pixel themselves (filtering above all: nearest
// sampling costs llvmpipe about half of trilinear); "mismatch", the share of pixels where the
// hand-written frame differs from the device's, shows that they drew the same picture.
// Run with LP_NUM_THREADS=2 to match the figures of the design notes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_window.h"
#include "render/render_device.h"
#include "render/view.h"

namespace bw {
namespace {

constexpr int kRings = 10, kSegments = 10;  // 2 × 10 × 10 = 200 triangles per sphere
constexpr int kObjects = 250;

struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct Scene {
    std::vector<Vertex> vertices;
    std::vector<std::uint16_t> indices;
    std::vector<Mat4> worlds;
    Mat4 view, projection;
};

Scene MakeScene() {
    Scene s;
    for (int r = 0; r <= kRings; ++r)
        for (int g = 0; g <= kSegments; ++g) {
            float th = kPi * static_cast<float>(r) / kRings, ph = 2 * kPi * static_cast<float>(g) / kSegments;
            Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            s.vertices.push_back({n.x * 12, n.y * 12, n.z * 12, n.x, n.y, n.z, static_cast<float>(g) / kSegments,
                                  static_cast<float>(r) / kRings});
        }
    for (int r = 0; r < kRings; ++r)
        for (int g = 0; g < kSegments; ++g) {
            auto a = static_cast<std::uint16_t>(r * (kSegments + 1) + g), b = static_cast<std::uint16_t>(a + kSegments + 1);
            s.indices.insert(s.indices.end(), {a, static_cast<std::uint16_t>(a + 1), b, b, static_cast<std::uint16_t>(a + 1),
                                               static_cast<std::uint16_t>(b + 1)});
        }
    for (int i = 0; i < kObjects; ++i)
        s.worlds.push_back(MatrixTranslation(static_cast<float>(i % 25) * 28 - 336, static_cast<float>(i / 25) * 28 - 126, 0));
    s.view = MatrixLookAtLH({0, 0, -600}, {0, 0, 0}, {0, 1, 0});
    s.projection = MatrixPerspectiveFovLH(kPi / 4, 1.3f, 10, 1650);
    return s;
}

// A window and device of the benchmark's own, gone with it: no run sees what another left.
struct Context {
    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
};

Context OpenContext() {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Context made;
    made.window = CreateSdlWindow({"bench", 0, 0, 800, 600, false});
    if (made.window) made.device = made.window->CreateDevice({800, 600, true, Format::X8R8G8B8, 0, true});
    return made;
}

// A 64 × 64 checker with its whole mip chain filled (trilinear sampling reads the smaller
// levels, so they must hold the picture too).
std::unique_ptr<Texture> Checker(Device& d, std::uint32_t a, std::uint32_t b) {
    auto t = d.CreateTexture(64, 64, 0, Format::A8R8G8B8);
    for (std::uint32_t level = 0; level < t->levels(); ++level) {
        int size = 64 >> level, cell = 8 >> std::min<std::uint32_t>(level, 3);
        auto* p = static_cast<std::uint32_t*>(t->Lock(level).bits);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Below the checker's cell size the levels hold its average.
                std::uint32_t c = 0;
                for (int k = 0; k < 32; k += 8) {
                    std::uint32_t ca = (a >> k) & 0xff, cb = (b >> k) & 0xff;
                    std::uint32_t mixed = level > 3 ? (ca + cb) / 2 : (((x / cell + y / cell) & 1) ? ca : cb);
                    c |= mixed << k;
                }
                p[y * size + x] = c;
            }
        t->Unlock(level);
    }
    return t;
}

std::vector<std::uint32_t> ReadFrame() {
    std::vector<std::uint32_t> px(800 * 600);
    glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, px.data());
    return px;
}

// Share of the frame's pixels covered by the scene (a check that both draw the same picture).
double Coverage(const std::vector<std::uint32_t>& px) {
    std::size_t covered = 0;
    for (std::uint32_t p : px) covered += (p & 0xFFFFFF) != 0x3C5064 ? 1 : 0;
    return static_cast<double>(covered) / static_cast<double>(px.size());
}

// Share of the pixels where the two frames differ by more than 2 in any channel (rounding);
// near 0 when both do the same work per pixel.
double Mismatch(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size()) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 24; k += 8) {
            int d = static_cast<int>((a[i] >> k) & 0xff) - static_cast<int>((b[i] >> k) & 0xff);
            if (d > 2 || d < -2) {
                ++differ;
                break;
            }
        }
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

void Finish(benchmark::State& state, int frames) {
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(kObjects * kRings * kSegments * 2);
    state.counters["drawCalls"] = kObjects;
}

// The scene on the device: its buffers, textures and states, set once.
struct DeviceScene {
    Scene s = MakeScene();
    std::unique_ptr<VertexBuffer> vb;
    std::unique_ptr<IndexBuffer> ib;
    std::unique_ptr<Texture> t0, t1;

    explicit DeviceScene(Device& d) {
        vb = d.CreateVertexBuffer(static_cast<std::uint32_t>(s.vertices.size() * sizeof(Vertex)), 0, Fvf::Model, Pool::Managed);
        std::memcpy(vb->Lock(), s.vertices.data(), s.vertices.size() * sizeof(Vertex));
        vb->Unlock();
        ib = d.CreateIndexBuffer(static_cast<std::uint32_t>(s.indices.size() * 2), 0, Pool::Managed);
        std::memcpy(ib->Lock(), s.indices.data(), s.indices.size() * 2);
        ib->Unlock();
        t0 = Checker(d, 0xFFC08040, 0xFF4080C0);
        t1 = Checker(d, 0xFF202020, 0xFF000000);
        SetFixedStates(d);
        d.SetTransform(TransformState::View, s.view);
        d.SetTransform(TransformState::Projection, s.projection);
        Material m;
        d.SetMaterial(m);
        d.SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
        d.SetTexture(0, t0.get());
        d.SetTexture(1, t1.get());
        d.SetStageState(1, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::Add));
        d.SetStageState(1, StageState::ColorArg1, TextureArg::Texture);
        d.SetStageState(1, StageState::ColorArg2, TextureArg::Current);
        d.SetStageState(1, StageState::TexCoordIndex, TexCoordSource::CameraSpaceNormal);
        d.SetStageState(1, StageState::TextureTransformFlags, TextureTransform::Count2);
        Mat4 half = MatrixScaling(0.5f, -0.5f, 1);
        half.m[3][0] = 0.5f, half.m[3][1] = 0.5f;  // generated (x, y, z, 1) take their offset from the fourth row
        d.SetTransform(TransformState::Texture1, half);
        d.SetVertexFormat(Fvf::Model);
    }

    // One frame, waited for by a one-pixel read-back.
    void Draw(Device& d) const {
        d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF3C5064, 1);
        d.BeginScene();
        d.SetStreamSource(vb.get(), sizeof(Vertex));
        d.SetIndices(ib.get(), 0);
        for (const Mat4& w : s.worlds) {
            d.SetTransform(TransformState::World, w);
            d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(s.vertices.size()), 0,
                                   static_cast<std::uint32_t>(s.indices.size() / 3));
        }
        d.EndScene();
        std::uint32_t pixel;
        glReadPixels(400, 300, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
    }

    // Unbinds what the device holds of the scene before it goes.
    void Unbind(Device& d) const {
        d.SetTexture(0, nullptr);
        d.SetTexture(1, nullptr);
        d.SetStreamSource(nullptr, 0);
        d.SetIndices(nullptr, 0);
    }
};

// Refuses a frame that is not the scene: the spheres cover a known share of the picture.
bool CheckCoverage(benchmark::State& state, double coverage) {
    state.counters["coverage"] = coverage;
    if (coverage < 0.05) {
        state.SkipWithError("the frame does not show the scene's spheres");
        return false;
    }
    return true;
}

void BM_DeviceScene(benchmark::State& state) {
    Context c = OpenContext();
    if (!c.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Device& d = *c.device;
    DeviceScene scene(d);
    scene.Draw(d);
    const bool shown = CheckCoverage(state, Coverage(ReadFrame()));
    d.ResetStats();
    scene.Draw(d);
    const DeviceStats frame = d.stats();
    if (shown && frame.drawCalls < kObjects) state.SkipWithError("the frame drew fewer spheres than the scene holds");
    if (shown && frame.drawCalls >= kObjects) {
        int frames = 0;
        for (auto _ : state) {
            scene.Draw(d);
            d.Present();
            ++frames;
        }
        Finish(state, frames);
        state.counters["drawCalls"] = frame.drawCalls;
        state.counters["triangles"] = frame.primitives;
    }
    scene.Unbind(d);
}
BENCHMARK(BM_DeviceScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

// The same frame with a shader written for exactly this scene and nothing else.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 p; layout(location = 1) in vec3 n; layout(location = 4) in vec2 t;
uniform mat4 wv; uniform mat4 proj; uniform vec3 l0; uniform vec3 l1;
out vec4 col; out vec2 uv0; out vec2 uv1;
void main() {
    vec4 pc = wv * vec4(p, 1.0); gl_Position = proj * pc;
    vec3 N = normalize(mat3(wv) * n);
    vec3 d = vec3(0.99) * (max(dot(N, l0), 0.0) + max(dot(N, l1), 0.0));
    col = vec4(clamp(vec3(0.733) + d, 0.0, 1.0), 1.0);
    uv0 = t; uv1 = N.xy * vec2(0.5, -0.5) + 0.5;
})";
const char* kFs = R"(#version 330 core
in vec4 col; in vec2 uv0; in vec2 uv1; uniform sampler2D a; uniform sampler2D b; out vec4 o;
void main() { o = clamp(texture(a, uv0) * col + texture(b, uv1), 0.0, 1.0); })";

GLuint Shader(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

void BM_HandWrittenGl(benchmark::State& state) {
    Context c = OpenContext();
    if (!c.device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    // The device's picture of the scene, drawn here, is what the hand-written frame must match.
    DeviceScene scene(*c.device);
    scene.Draw(*c.device);
    const std::vector<std::uint32_t> deviceFrame = ReadFrame();
    scene.Unbind(*c.device);
    const Scene& s = scene.s;
    const std::unique_ptr<Texture>&t0 = scene.t0, &t1 = scene.t1;
    GLuint prog = glCreateProgram();
    glAttachShader(prog, Shader(GL_VERTEX_SHADER, kVs));
    glAttachShader(prog, Shader(GL_FRAGMENT_SHADER, kFs));
    glLinkProgram(prog);
    GLuint vao, vbo, ibo;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(Vertex)), s.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.indices.size() * 2), s.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    glUseProgram(prog);
    Mat4 proj = gl::GlDevice::ToGlClip(s.projection, false);
    glUniformMatrix4fv(glGetUniformLocation(prog, "proj"), 1, GL_FALSE, &proj.m[0][0]);
    Vec3 l0 = Normalize(TransformNormal(Normalize({-0.5f, 1, 0.2f}), s.view));
    Vec3 l1 = Normalize(TransformNormal(Normalize({0.5f, -1, 0.2f}), s.view));
    glUniform3f(glGetUniformLocation(prog, "l0"), l0.x, l0.y, l0.z);
    glUniform3f(glGetUniformLocation(prog, "l1"), l1.x, l1.y, l1.z);
    glUniform1i(glGetUniformLocation(prog, "a"), 0);
    glUniform1i(glGetUniformLocation(prog, "b"), 1);
    // The same textures on units 0 and 1 with samplers of its own, set as the device's scene
    // sets them (linear, trilinear between mip levels, repeating): relying on the device's
    // samplers would measure whatever filtering the device was last left with.
    c.device->SetTexture(0, t0.get());
    c.device->SetTexture(1, t1.get());
    GLuint samplers[2];
    GLint deviceSamplers[2];
    glGenSamplers(2, samplers);
    for (GLuint unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_SAMPLER_BINDING, &deviceSamplers[unit]);
        glSamplerParameteri(samplers[unit], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(samplers[unit], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(samplers[unit], GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(samplers[unit], GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindSampler(unit, samplers[unit]);
    }
    GLint wv = glGetUniformLocation(prog, "wv");
    // The device's fixed states: depth test less-or-equal with writes, no blending,
    // clockwise triangles culled.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    int frames = 0;
    for (auto _ : state) {
        glClearColor(0.235f, 0.314f, 0.392f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (const Mat4& w : s.worlds) {
            Mat4 m = w * s.view;
            glUniformMatrix4fv(wv, 1, GL_FALSE, &m.m[0][0]);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indices.size()), GL_UNSIGNED_SHORT, nullptr);
        }
        std::uint32_t pixel;
        glReadPixels(400, 300, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
        benchmark::DoNotOptimize(pixel);
        if (frames == 0) {
            std::vector<std::uint32_t> frame = ReadFrame();
            if (!CheckCoverage(state, Coverage(frame))) break;
            state.counters["mismatch"] = Mismatch(frame, deviceFrame);
        }
        c.device->Present();  // the same buffer swap (it touches no drawing state)
        ++frames;
    }
    Finish(state, frames);
    c.device->SetTexture(0, nullptr);
    c.device->SetTexture(1, nullptr);
    for (GLuint unit = 0; unit < 2; ++unit) glBindSampler(unit, static_cast<GLuint>(deviceSamplers[unit]));
    glDeleteSamplers(2, samplers);
    glDeleteProgram(prog);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
}
BENCHMARK(BM_HandWrittenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

}  // namespace
}  // namespace bw
