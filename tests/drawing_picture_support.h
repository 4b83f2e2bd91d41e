// Picture tests of the game's drawing with the generated data: a clean field (FieldTest, on a game of its own) on the
// offscreen OpenGL device of gl_picture.h, with the build's data folder behind the resource
// cache and the play camera. Skipped when no OpenGL 3.3 context or no generated data exists.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "field_fixture.h"
#include "game/ball_material.h"
#include "features/shooter_drawing.h"
#include "features/bonus_drawing.h"
#include "gl_picture.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {

class DrawingPictureTest : public GlPictureTest<testing::FieldTest, 128> {
protected:
    static constexpr int kSize = kWidth;
    void SetUp() override {
        GlPictureTest::SetUp();
        if (!gl_) return;
        const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        if (!std::filesystem::exists(data / "Models")) {
            gl_ = nullptr;  // nothing to undo in TearDown
            GTEST_SKIP() << "no generated data";
        }
        SetDataFolder(data);
        SetResourceDevice(gl_);
        SetFixedStates(*gl_);
        gl_->SetRenderState(RenderState::ZEnable, 1);
        // The play camera.
        ApplyView(gl_, {0, 282, -520}, {0, 0, 145}, {0, 1, 0});
        SetProjection(*gl_, kPi / 4, 10, 2000);
    }
    void TearDown() override {
        if (gl_) {
            game().shooterDrawing = {};
            game().bonusDrawing = {};
            game().ballMaterialState = {};
            game().shooter.ballModel = nullptr;
            ReleaseResources();
            SetResourceDevice(nullptr);
            SetDataFolder(CurrentFolder());
        }
        FieldTest::TearDown();
    }
    void Clear() { gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kBackground, 1); }
    // Pixels that differ from the background, and their mean position.
    struct Coverage {
        int count = 0;
        double x = -1, y = -1;
    };
    Coverage Covered() {
        const auto pixels = gl_->ReadPixels();
        Coverage c;
        double sx = 0, sy = 0;
        for (int i = 0; i < static_cast<int>(pixels.size()); ++i)
            if ((pixels[static_cast<std::size_t>(i)] & 0xFFFFFF) != (kBackground & 0xFFFFFF)) ++c.count, sx += i % kSize, sy += i / kSize;
        if (c.count) c.x = sx / c.count, c.y = sy / c.count;
        return c;
    }
    // Where a world point lands on the screen (pixels, top row 0).
    Vec2 ScreenOf(const Vec3& p) const {
        const Viewport vp{0, 0, kSize, kSize, 0, 1};
        const Vec3 s = Project(p, vp, gl_->GetTransform(TransformState::Projection), gl_->GetTransform(TransformState::View), Mat4::Identity());
        return {s.x, s.y};
    }

    static constexpr Color kBackground = 0xFF102030;
};

}  // namespace bw
