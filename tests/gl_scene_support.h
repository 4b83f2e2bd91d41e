// Picture tests of the scene drawing: the offscreen OpenGL device of gl_picture.h with a sun and
// a camera looking down at the origin, and meshes built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gl_picture.h"
#include "resources/model.h"
#include "resources/model_file.h"

namespace bw {

// Builds on the suite's shared device: SetUp lays down one light, one camera and a black picture,
// and the Make functions and SolidTexture build what a test draws. They hand out plain pointers
// that the fixture owns, so a test must not delete them or keep them past TearDown.
class GlSceneTest : public GlPictureTest<::testing::Test, 96> {
protected:
    // The picture is square, so this one size serves both axes.
    static constexpr int kSize = kWidth;
    void SetUp() override {
        GlPictureTest::SetUp();
        // A skip in the base SetUp returns only from that function, so control comes back here
        // with gl_ still nullptr.
        if (!gl_) return;
        gl_->SetRenderState(RenderState::Lighting, 1);
        gl_->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::None));
        gl_->SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::Linear));
        Light sun;
        sun.diffuse = {0.8f, 0.8f, 0.8f, 0};
        // y = −1 points the light downward, so faces with an upward normal are the lit ones.
        sun.direction = Normalize({0.3f, -1, 0.4f});
        gl_->SetLight(0, sun);
        gl_->EnableLight(0, true);
        gl_->SetRenderState(RenderState::Ambient, 0xFF404040);
        // The eye is 300 up and 300 back, about 424 units from the origin, well inside the depth
        // range 10 to 2000. With the angle of 0.785 the view reaches about 175 units to each side
        // there.
        gl_->SetTransform(TransformState::View, MatrixLookAtLH({0, 300, -300}, {0, 0, 0}, {0, 1, 0}));
        gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(0.785f, 1, 10, 2000));
        Clear();
    }
    // Frees the meshes and textures while the device that made them still exists; the device
    // itself goes only at the end of the suite.
    void TearDown() override {
        models_.clear();
        textures_.clear();
    }
    void Clear() { gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1); }

    // Makes a model of a single frame from a triangle list. A vertex takes 32 bytes in the buffer
    // (eight floats: position, normal, texture coordinates) and an index 2, so ModelVertex must
    // keep that size.
    Model* MakeModel(const std::vector<ModelVertex>& vertices, const std::vector<std::uint16_t>& indices, std::int32_t kind = 0) {
        auto m = std::make_unique<Model>();
        InitModel(*m);
        m->kind = kind;
        m->frames = 1;
        m->vertsPerFrame = static_cast<std::uint32_t>(vertices.size());
        m->triangles = static_cast<std::uint32_t>(indices.size() / 3);
        m->vertexBuffer = gl_->CreateVertexBuffer(static_cast<std::uint32_t>(vertices.size() * 32), 0, Fvf::Model, Pool::Managed);
        m->indexBuffer = gl_->CreateIndexBuffer(static_cast<std::uint32_t>(indices.size() * 2), 0, Pool::Managed);
        std::memcpy(m->vertexBuffer->Lock(), vertices.data(), vertices.size() * 32);
        m->vertexBuffer->Unlock();
        std::memcpy(m->indexBuffer->Lock(), indices.data(), indices.size() * 2);
        m->indexBuffer->Unlock();
        // The vector holds pointers, so growing it leaves earlier models where they are and the
        // pointers already handed out stay valid.
        models_.push_back(std::move(m));
        return models_.back().get();
    }
    // A horizontal square of half edge h at height y, facing up, both windings.
    Model* MakeQuad(float h, float y = 0, std::int32_t kind = 0) {
        // The first six indices make the square and the last six repeat both triangles in reverse
        // order, four triangles in all.
        return MakeModel({{{-h, y, -h}, {0, 1, 0}, 0, 0}, {{h, y, -h}, {0, 1, 0}, 1, 0}, {{h, y, h}, {0, 1, 0}, 1, 1},
                          {{-h, y, h}, {0, 1, 0}, 0, 1}},
                         {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}, kind);
    }
    // A UV sphere of radius r: 12 rings × 16 segments, about 350 triangles.
    Model* MakeSphere(float r) {
        std::vector<ModelVertex> v;
        std::vector<std::uint16_t> idx;
        const int rings = 12, segs = 16;
        // Both loops include their end, giving 13 × 17 = 221 vertices: the last column repeats the
        // first in place but has u = 1, so the texture doesn't run backwards over the seam.
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j <= segs; ++j) {
                const float th = 3.14159265f * static_cast<float>(i) / rings, ph = 6.2831853f * static_cast<float>(j) / segs;
                const Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
                v.push_back({n * r, n, static_cast<float>(j) / segs, static_cast<float>(i) / rings});
            }
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < segs; ++j) {
                // A row holds segs + 1 = 17 vertices and b lies one row below a: for i = 1, j = 2,
                // a = 19 and b = 36. Of the 384 triangles, the 16 at each pole with two corners on
                // the pole have no area.
                const auto a = static_cast<std::uint16_t>(i * (segs + 1) + j), b = static_cast<std::uint16_t>(a + segs + 1);
                for (std::uint16_t k : {a, b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 1), b,
                                        static_cast<std::uint16_t>(b + 1)})
                    idx.push_back(k);
            }
        return MakeModel(v, idx);
    }
    Texture* SolidTexture(std::uint32_t argb) {
        auto t = gl_->CreateTexture(4, 4, 1, Format::A8R8G8B8);
        LockedRect r = t->Lock(0);
        // The 16 texels are written as one run, which relies on rows of 16 bytes with no gap
        // between them.
        for (int i = 0; i < 16; ++i) std::memcpy(static_cast<std::uint8_t*>(r.bits) + i * 4, &argb, 4);
        t->Unlock(0);
        textures_.push_back(std::move(t));
        return textures_.back().get();
    }
    // Mean x of the pixels whose colour is near want; −1 when none.
    double CentroidX(Rgb want) {
        // The three channel differences together must stay below 60 for a pixel to count. Matches
        // at x = 40 and x = 44 give 42.
        const auto pixels = gl_->ReadPixels();
        double sum = 0;
        int n = 0;
        for (int i = 0; i < kSize * kSize; ++i) {
            const Rgb c = ToRgb(pixels[static_cast<std::size_t>(i)]);
            if (Distance(c, want) < 60) sum += i % kSize, ++n;
        }
        return n ? sum / n : -1;
    }

    std::vector<std::unique_ptr<Model>> models_;
    std::vector<std::unique_ptr<Texture>> textures_;
};

}  // namespace bw
