// The ball symbols as a colour-blind player sees them: the game's own ball model and generated
// symbol decals, drawn through SetBallMaterial with the option on, and the picture passed
// through a simulation of the three kinds of dichromacy.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/ball_material.h"
#include "game/game_flow.h"
#include "game/level_scene.h"
#include "gl_picture.h"
#include "platform/files.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {
namespace {

// Colours 0…9 and the code of every other ordinary ball.
constexpr int kColours = kPaletteColours + kExtraColours;

TEST(BallSymbols, OffKeepsThePaletteAndOnGivesEachColourOneSymbolInEveryChapter) {
    LevelScene scene;
    GameFlow flow;
    flow.currentScene = &scene;
    for (int chapter = 0; chapter < kBallChapters; ++chapter) {
        scene.level = chapter * 10 + 1;
        for (int c = 0; c < kColours; ++c) {
            SCOPED_TRACE("chapter " + std::to_string(chapter) + ", colour " + std::to_string(c));
            const Material off = BallMaterial(flow, c, 1, false), on = BallMaterial(flow, c, 1, true);
            if (c < kPaletteColours) {
                const BallPaletteEntry& e = ballPalette[chapter][c];
                EXPECT_STREQ(BallDecalName(flow, c, false), e.decal);
                EXPECT_FLOAT_EQ(off.diffuse.r, static_cast<float>(e.diffuse[0]) / 255);
                EXPECT_FLOAT_EQ(off.diffuse.g, static_cast<float>(e.diffuse[1]) / 255);
                EXPECT_FLOAT_EQ(off.diffuse.b, static_cast<float>(e.diffuse[2]) / 255);
            }
            char symbol[16];
            std::snprintf(symbol, sizeof symbol, "Symbol%02d.dds", c);
            EXPECT_STREQ(BallDecalName(flow, c, true), symbol);
            // On, a colour only ever gets lighter, and only when it was too dark for a symbol.
            const float brightest = std::max({off.diffuse.r, off.diffuse.g, off.diffuse.b});
            EXPECT_GE(std::max({on.diffuse.r, on.diffuse.g, on.diffuse.b}), 0.37f);
            if (brightest >= 0.38f) {
                EXPECT_TRUE(on == off);
            }
            EXPECT_GE(on.diffuse.r, off.diffuse.r);
            EXPECT_GE(on.diffuse.g - on.diffuse.r, off.diffuse.g - off.diffuse.r - 1e-6f) << "the hue stays";
        }
        // The special balls keep their own looks.
        for (std::int32_t code : {BallMaterialCode::Bomb, BallMaterialCode::Joker, BallMaterialCode::Neutral})
            EXPECT_STREQ(BallDecalName(flow, code, true), BallDecalName(flow, code, false));
    }
}

// A dichromat's view of a linear RGB colour: Machado, Oliveira and Fernandes (2009), severity 1.
using Matrix3 = std::array<std::array<double, 3>, 3>;
struct Deficiency {
    const char* name;
    Matrix3 m;
};
constexpr Deficiency kDeficiencies[] = {
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double Linear(int c) {
    const double s = c / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

// The relative luminance of pixel p as seen with deficiency d (linear, 0…1).
double SeenLuminance(std::uint32_t p, const Deficiency& d) {
    const Rgb c = ToRgb(p);
    const double rgb[3] = {Linear(c.r), Linear(c.g), Linear(c.b)};
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(d.m[static_cast<std::size_t>(i)][0] * rgb[0] + d.m[static_cast<std::size_t>(i)][1] * rgb[1] +
                                d.m[static_cast<std::size_t>(i)][2] * rgb[2],
                            0.0, 1.0);
    return 0.2126 * out[0] + 0.7152 * out[1] + 0.0722 * out[2];
}

class BallSymbolPictures : public GlPictureTest<::testing::Test, 128> {
protected:
    static constexpr int kSize = kWidth;
    static constexpr float kFov = 0.52f;

    void SetUp() override {
        GlPictureTest::SetUp();
        if (!gl_) return;
        data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
        if (!std::filesystem::exists(data / "Textures" / "Symbol00.dds")) GTEST_SKIP() << "no generated data";
        SetDataFolder(data);
        SetResourceDevice(gl_);
        ball = GetModel("Models\\Common\\Ball");
        ASSERT_NE(ball, nullptr);
        looks.symbols = true;
        flow.currentScene = &scene;
        flow.ballBrightness = 1;
        gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(kFov, 1, 10, 1000));
        gl_->SetRenderState(RenderState::Lighting, 1);
        gl_->SetRenderState(RenderState::Ambient, 0xFF606060);
        Place(60);
        for (StageState s : {StageState::MagFilter, StageState::MinFilter, StageState::MipFilter})
            gl_->SetStageState(0, s, static_cast<std::uint32_t>(TextureFilter::Linear));
    }
    // The ball seen from distance: from where the play camera sees a ball at rest, from the front
    // and above, straight at one of its symbols; a light over the viewer's shoulder. At 60 it
    // fills most of the picture, at 330 it is about as large as in play (20 pixels).
    void Place(float d) {
        distance = d;
        const float g = (1 + std::sqrt(5.0f)) / 2;
        const Vec3 eye = Normalize(Vec3{0, 1, -g}) * distance;
        gl_->SetTransform(TransformState::View, MatrixLookAtLH(eye, {0, 0, 0}, {0, 1, 0}));
        Light sun;
        sun.diffuse = {0.75f, 0.75f, 0.75f, 0};
        sun.direction = Normalize(Vec3{0.2f, -0.3f, 0} * (distance / 60) - eye);
        gl_->SetLight(0, sun);
        gl_->EnableLight(0, true);
    }
    void TearDown() override {
        looks = {};  // the cache's textures, about to be released
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    std::vector<std::uint32_t> Draw(int colour) {
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
        SetBallMaterial(looks, flow, *gl_, colour, 1, 0);
        DrawModel(*gl_, Mat4::Identity(), ball, 0);
        return gl_->ReadPixels();
    }
    // The pixels well inside the ball's outline (its rim is dimmed by the light and blurred).
    std::vector<int> Inside() const {
        const float radius = static_cast<float>(kSize) / 2 * std::tan(std::asin(13 / distance)) / std::tan(kFov / 2);
        std::vector<int> in;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::hypot(static_cast<float>(x) + 0.5f - kSize / 2.0f, static_cast<float>(y) + 0.5f - kSize / 2.0f) < 0.8f * radius)
                    in.push_back(y * kSize + x);
        return in;
    }

    std::filesystem::path data;
    float distance = 60;
    Model* ball = nullptr;
    BallMaterialState looks;
    LevelScene scene;
    GameFlow flow;
};

// The symbol as a dichromat sees it: the pixels inside the ball much darker than its ground.
struct SeenSymbol {
    std::vector<bool> mask;
    double cover = 0;     // share of the inside pixels
    double contrast = 0;  // mean luminance of the symbol / of the ground
};

SeenSymbol SymbolOf(const std::vector<std::uint32_t>& pixels, const std::vector<int>& inside, const Deficiency& d) {
    std::vector<double> lum;
    lum.reserve(inside.size());
    for (int i : inside) lum.push_back(SeenLuminance(pixels[static_cast<std::size_t>(i)], d));
    std::vector<double> sorted = lum;
    std::sort(sorted.begin(), sorted.end());
    const double ground = sorted[sorted.size() * 9 / 10];
    SeenSymbol s;
    s.mask.resize(inside.size());
    double dark = 0, light = 0;
    int darkCount = 0, lightCount = 0;
    for (std::size_t k = 0; k < lum.size(); ++k) {
        s.mask[k] = lum[k] < 0.35 * ground;
        (s.mask[k] ? dark : light) += lum[k];
        ++(s.mask[k] ? darkCount : lightCount);
    }
    s.cover = static_cast<double>(darkCount) / static_cast<double>(lum.size());
    s.contrast = darkCount && lightCount && light > 0 ? (dark / darkCount) / (light / lightCount) : 1;
    return s;
}

TEST_F(BallSymbolPictures, EveryPairOfAChaptersColoursIsToldApartByItsSymbolWithoutColourVision) {
    // Close up, and at the size of a ball in play, where the blur of a few pixels wears the
    // shapes down (so less of them is asked there).
    struct View {
        float distance;
        double share;  // of the pixels of either symbol that must differ between any two
        const char* name;
    };
    for (const View& v : {View{60, 0.25, "close"}, View{330, 0.2, "in play"}}) {
        Place(v.distance);
        const std::vector<int> inside = Inside();
        double least = 1;  // the smallest share of differing symbol pixels of any pair
        for (int chapter = 0; chapter < kBallChapters; ++chapter) {
            scene.level = chapter * 10 + 1;
            std::vector<std::vector<std::uint32_t>> pictures;
            for (int c = 0; c < kColours; ++c) {
                pictures.push_back(Draw(c));
                ASSERT_EQ(pictures.back().size(), static_cast<std::size_t>(kSize * kSize));
            }
            for (const Deficiency& d : kDeficiencies) {
                SCOPED_TRACE(std::string(v.name) + ", chapter " + std::to_string(chapter) + ", " + d.name);
                std::vector<SeenSymbol> seen;
                for (int c = 0; c < kColours; ++c) {
                    seen.push_back(SymbolOf(pictures[static_cast<std::size_t>(c)], inside, d));
                    // A bold mark that stands out from its ball.
                    EXPECT_GT(seen.back().cover, 0.08) << "colour " << c;
                    EXPECT_LT(seen.back().cover, 0.7) << "colour " << c;
                    EXPECT_LT(seen.back().contrast, 0.3) << "colour " << c;
                }
                for (int a = 0; a < kColours; ++a)
                    for (int b = a + 1; b < kColours; ++b) {
                        const SeenSymbol &p = seen[static_cast<std::size_t>(a)], &q = seen[static_cast<std::size_t>(b)];
                        int differ = 0, either = 0;
                        for (std::size_t k = 0; k < inside.size(); ++k) {
                            differ += p.mask[k] != q.mask[k] ? 1 : 0;
                            either += p.mask[k] || q.mask[k] ? 1 : 0;
                        }
                        const double share = static_cast<double>(differ) / std::max(either, 1);
                        EXPECT_GT(share, v.share) << "colours " << a << " and " << b;
                        least = std::min(least, share);
                    }
            }
        }
        RecordProperty(std::string("least_differing_share_") + (v.distance < 100 ? "close" : "in_play"), std::to_string(least));
    }
}

}  // namespace
}  // namespace bw
