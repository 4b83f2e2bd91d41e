// A ball as the player sees it at every resolution of the Options: round with true proportions
// (the projection takes the back buffer's shape), the old 1.3-wide picture without them, and the
// pick ray through a pixel of its image meets it. The back buffer shows scaled into the test's
// window the way full screen shows it on a desktop of another shape (one factor, black bands).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/demo_app.h"
#include "app/frame.h"
#include "app/game.h"
#include "features/crusher.h"
#include "features/level_props.h"
#include "game/game_flow.h"
#include "game/level_list.h"
#include "game/shooter.h"
#include "gl_level_picture.h"
#include "gl_picture.h"
#include "platform/clock.h"
#include "gui/menu_commands.h"
#include "platform/files.h"
#include "platform/window.h"
#include "render/camera.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/model.h"
#include "resources/resource_cache.h"
#include "platform/system.h"

namespace bw {
namespace {

class ViewProportionsPicture : public GlPictureTest<::testing::Test, 640, 480> {
protected:
    void SetUp() override {
        GlPictureTest::SetUp();
        if (!gl_) return;
        const std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        if (!std::filesystem::exists(data / "Models")) {
            gl_ = nullptr;
            GTEST_SKIP() << "no generated data";
        }
        SetDataFolder(data);
        SetResourceDevice(gl_);
        ball_ = GetModel("Models\\Common\\Ball");
    }
    void TearDown() override {
        if (!gl_) return;
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder(CurrentFolder());
        gl_->Reset({kWidth, kHeight, true});
    }

    // The bounding box of the ball's image in the window's pixels.
    struct Image {
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        int Width() const { return right - left + 1; }
        int Height() const { return bottom - top + 1; }
    };
    // Draws the ball at `at` in the play view with the projection the render device sets for
    // `state` (its present parameters and option), as a reset sets it.
    Image Draw(const RenderDeviceState& state, const Vec3& at) {
        gl_->Reset(state.params);
        SetFixedStates(*gl_);
        ApplyView(gl_, kLevelEye, kLevelTarget, {0, 1, 0});
        SetProjection(*gl_, kPi / 4, 10, 1650, ViewAspect(state));
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kBackground, 1);
        gl_->BeginScene();
        gl_->SetRenderState(RenderState::ZEnable, 1);
        gl_->SetTexture(0, nullptr);
        Material white;
        white.emissive = {0.3f, 0.3f, 0.3f, 1};
        gl_->SetMaterial(white);
        DrawModel(*gl_, MatrixTranslation(at.x, at.y, at.z), ball_, 0);
        gl_->EndScene();
        const auto pixels = gl_->ReadPixels();
        Image im;
        if (pixels.size() != static_cast<std::size_t>(kWidth * kHeight)) return im;
        // The bands round the picture are black, the clear colour is not: only the ball differs.
        const PictureRect shown = FitPicture(static_cast<int>(state.params.width), static_cast<int>(state.params.height), kWidth, kHeight);
        for (int y = shown.y; y < shown.y + shown.height; ++y)
            for (int x = shown.x; x < shown.x + shown.width; ++x)
                if (Distance(ToRgb(pixels[static_cast<std::size_t>(y * kWidth + x)]), ToRgb(kBackground)) > 30) {
                    im.left = std::min(im.left, x), im.right = std::max(im.right, x);
                    im.top = std::min(im.top, y), im.bottom = std::max(im.bottom, y);
                }
        return im;
    }
    // The back buffer's pixel under the window's pixel (x, y), as the cursor reads it.
    static Vec2 BackBufferPixel(const RenderDeviceState& state, float x, float y) {
        const PictureRect shown = FitPicture(static_cast<int>(state.params.width), static_cast<int>(state.params.height), kWidth, kHeight);
        return {(x + 0.5f - static_cast<float>(shown.x)) * static_cast<float>(state.params.width) / static_cast<float>(shown.width),
                (y + 0.5f - static_cast<float>(shown.y)) * static_cast<float>(state.params.height) / static_cast<float>(shown.height)};
    }
    static float DistanceToRay(const Ray& ray, const Vec3& p) {
        const Vec3 d = Normalize(ray.direction);
        const Vec3 v = p - ray.origin;
        return Length(v - d * Dot(v, d));
    }

    static constexpr Color kBackground = 0xFF3C5064;
    Model* ball_ = nullptr;
};

TEST_F(ViewProportionsPicture, ABallIsRoundAtEveryResolutionWithTrueProportionsAndAsBeforeWithout) {
    if (!gl_) return;
    ASSERT_NE(ball_, nullptr);
    // On the line of sight, 70 units from the eye: a sphere there images as a circle whatever the
    // projection's field of view, so any difference of its width and height is the aspect's.
    const Vec3 at = kLevelEye + Normalize(kLevelTarget - kLevelEye) * 70;
    for (const Resolution& r : kOptionResolutions) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height) + (on ? " true proportions" : " fixed 1.3"));
            RenderDeviceState state;
            state.trueProportions = on;
            // The back buffer of that size, shown in the test's window scaled to fit.
            state.params = {static_cast<std::uint32_t>(r.width), static_cast<std::uint32_t>(r.height), true};
            const Image im = Draw(state, at);
            ASSERT_GT(im.Width(), 60) << "the ball is drawn, large enough to measure";
            ASSERT_GT(im.Height(), 60);
            const float ratio = static_cast<float>(im.Width()) / static_cast<float>(im.Height());
            // Off, the old picture: 1.3 stretched over the screen's own shape.
            const float expected = on ? 1.0f : static_cast<float>(r.width) / static_cast<float>(r.height) / kProjectionAspect;
            EXPECT_NEAR(ratio / expected, 1.0f, 0.03f) << im.Width() << " × " << im.Height() << " pixels";
            if (!on) {
                EXPECT_EQ(gl_->GetTransform(TransformState::Projection), MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650))
                    << "exactly the old projection";
                continue;
            }
            // The pointer meets what is drawn under it: a pick ray through the image's right and
            // left ends, a little inside, touches the ball; a little outside it passes by.
            const float radius = ball_->radius;
            const float midY = static_cast<float>(im.top + im.bottom) / 2;
            for (const int side : {-1, 1}) {
                const float edge = static_cast<float>(side > 0 ? im.right : im.left);
                const Vec2 inside = BackBufferPixel(state, edge - static_cast<float>(side * 3), midY);
                const Vec2 outside = BackBufferPixel(state, edge + static_cast<float>(side * 6), midY);
                EXPECT_LT(DistanceToRay(PickRay(*gl_, inside.x, inside.y), at), radius) << "side " << side;
                EXPECT_GT(DistanceToRay(PickRay(*gl_, outside.x, outside.y), at), radius) << "side " << side;
            }
        }
    }
}

// A level's scene at 16:9 and 16:10, as the play camera sees it with the ship at either end of
// its band and in the middle: the ground and the backdrop fill the whole picture, no void shows
// at the sides or in the corners. One level of every chapter, and the menu's scene.
class WideLevelPicture : public GlLevelPictureTest<320, 200> {
protected:
    void Load(int level) {
        g.gameFlow.currentLevel = level;
        g.gameFlow.state = GameState::LoadLevel;
        for (int i = 0; i < 40 && g.gameFlow.state != GameState::Playing; ++i) Run(1);
    }
    // Pixels left at the clear colour when the scene is drawn at width × height (the back buffer
    // shown scaled in the window) from the play camera offset sideways by a.
    int Void(std::uint32_t width, std::uint32_t height, float a) {
        gl_->Reset({width, height, true});
        SetFixedStates(*gl_);
        ApplyView(gl_, PlayEye(a), PlayTarget(a), {0, 1, 0});
        SetProjection(*gl_, kPi / 4, 10, 1650, ProjectionAspect(true, width, height));
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kVoid, 1);
        gl_->BeginScene();
        LevelScene& scene = *g.gameFlow.currentScene;
        UpdateLevelScene(scene, 0.02f, g.gameFlow, g.levelPropsState, g.crushers, g.emitterState.gameList, g.random);
        DrawLevelScene(scene, *gl_, g.gameFlow, g.levelPropsState, g.crushers);
        gl_->EndScene();
        const auto pixels = gl_->ReadPixels();
        const PictureRect shown = FitPicture(static_cast<int>(width), static_cast<int>(height), kWidth, kHeight);
        int n = 0;
        for (int y = shown.y; y < shown.y + shown.height; ++y)
            for (int x = shown.x; x < shown.x + shown.width; ++x)
                n += (pixels[static_cast<std::size_t>(y * kWidth + x)] & 0xFFFFFF) == (kVoid & 0xFFFFFF);
        return n;
    }
    static constexpr Color kVoid = 0xFFFF00FF;
};

TEST_F(WideLevelPicture, TheScenesFillAWideView) {
    if (!gl_) return;
    for (const int level : {1, 11, 21, 31, 41, 51, 81}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Load(level);
        ASSERT_NE(g.gameFlow.currentScene, nullptr);
        for (const float a : {-kCameraFollow * kShooterMaxX, 0.0f, kCameraFollow * kShooterMaxX}) {
            EXPECT_EQ(Void(1280, 720, a), 0) << "16:9, camera aside by " << a;
            EXPECT_EQ(Void(1280, 800, a), 0) << "16:10, camera aside by " << a;
        }
    }
}

}  // namespace
}  // namespace bw
