/*
 * Checks how a ball's colour code becomes a material, a decal and a particle texture name. Most
 * tests call SetBallMaterial on a NullDevice and read the material and texture stages back from
 * it, while the last one draws spheres through gl_ and compares pixels. The palette row follows
 * from the level of flow.currentScene, so a test sets that first when the row matters.
 * BallMaterialState keeps decal pointers that belong to the resource cache, which ties its
 * contents to the cache's lifetime.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ball_material.h"
#include "game/game_flow.h"
#include "game/level_scene.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/dds.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// GoogleTest builds a new fixture for each test, so the members start fresh. The data folder and
// the resource device are set outside the fixture, so TearDown has to undo them.
class BallMaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        DdsImage image;
        image.width = image.height = 4;
        image.format = Format::A8R8G8B8;
        // One mip level of 4 × 4 pixels at 4 bytes each makes the 64 bytes.
        image.levels = {std::vector<std::uint8_t>(64, 0xff)};
        const auto dds = WriteDds(image);
        for (const char* name : {"Decal01", "Decal02", "Decal03", "Decal04", "Decal05", "Decal06", "BombTexMap", "DecalJoker"})
            folder.Write(std::string("Textures/") + name + ".dds", std::string(dds.begin(), dds.end()));
    }
    void TearDown() override {
        looks = {};  // the cache's textures, about to be released
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    void ShowLevel(int level) {
        scene.level = level;
        flow.currentScene = &scene;
    }

    TempFolder folder;
    NullDevice device;
    // flow keeps a plain pointer to this scene after ShowLevel. Members are destroyed in reverse
    // order, so flow goes before the scene it points to.
    LevelScene scene;
    GameFlow flow;
    BallMaterialState looks;
};

// The tolerance is far below one palette step (1/255 is about 0.0039), so a channel that is off by
// a single unit fails. EXPECT rather than ASSERT lets one run report all four channels.
void ExpectColour(const ColorValue& got, float r, float g, float b, float a, const std::string& what) {
    EXPECT_NEAR(got.r, r, 1e-4f) << what;
    EXPECT_NEAR(got.g, g, 1e-4f) << what;
    EXPECT_NEAR(got.b, b, 1e-4f) << what;
    EXPECT_NEAR(got.a, a, 1e-4f) << what;
}

TEST_F(BallMaterialTest, TheChapterOfTheSceneOnScreenChoosesThePaletteEntry) {
    struct Case {
        int level, colour;
        int ambient[3], diffuse[3], specular[3];
        const char* decal;
        const char* particles;
    };
    // Colour 1 appears at levels 23, 41 and 81 with three different decals, so a lookup that
    // ignored the chapter would fail here.
    const Case cases[] = {
        {5, 0, {190, 0, 0}, {250, 165, 140}, {250, 250, 240}, "Decal01.dds", "particleRed.dds"},
        {23, 1, {0, 60, 100}, {130, 210, 110}, {250, 250, 240}, "Decal02.dds", "particle.dds"},
        {41, 1, {130, 30, 30}, {190, 60, 70}, {250, 250, 140}, "Decal04.dds", "particleRed.dds"},
        {54, 5, {0, 140, 120}, {70, 140, 230}, {250, 250, 240}, "Decal06.dds", "particle.dds"},
        {81, 1, {140, 50, 110}, {40, 50, 110}, {250, 250, 240}, "Decal03.dds", "particleRed.dds"},  // start-up scene
        {19, 2, {100, 90, 150}, {130, 90, 80}, {250, 250, 140}, "Decal03.dds", "particleRed.dds"},
    };
    for (const Case& c : cases) {
        const std::string what = "level " + std::to_string(c.level) + " colour " + std::to_string(c.colour);
        ShowLevel(c.level);
        // Alpha 0.7 must reach ambient, diffuse and specular alike, and the decal goes to stage 1
        // so that the untouched stage 0 can be checked too.
        SetBallMaterial(looks, flow, device, c.colour, 0.7f, 1);
        const Material& m = device.GetMaterial();
        ExpectColour(m.ambient, c.ambient[0] / 255.0f, c.ambient[1] / 255.0f, c.ambient[2] / 255.0f, 0.7f, what);
        ExpectColour(m.diffuse, c.diffuse[0] / 255.0f, c.diffuse[1] / 255.0f, c.diffuse[2] / 255.0f, 0.7f, what);
        ExpectColour(m.specular, c.specular[0] / 255.0f, c.specular[1] / 255.0f, c.specular[2] / 255.0f, 0.7f, what);
        EXPECT_EQ(m.power, 100) << what;
        // Without this check, a decal that failed to load could pass the next line as null equal
        // to null.
        ASSERT_NE(device.GetTexture(1), nullptr) << what;
        EXPECT_EQ(device.GetTexture(1), GetTexture(c.decal)) << what;
        EXPECT_EQ(device.GetTexture(0), nullptr) << what << ": only the stage asked for";
        EXPECT_STREQ(BallParticleTexture(flow, c.colour), c.particles) << what;
    }
    // Codes outside the palette share one name. EXPECT_STREQ is case-sensitive, so the capital P
    // sets it apart from the palette's "particle.dds".
    EXPECT_STREQ(BallParticleTexture(flow, 13), "Particle.dds");
    EXPECT_STREQ(BallParticleTexture(flow, 7), "Particle.dds");
    flow.currentScene = nullptr;
    EXPECT_STREQ(BallParticleTexture(flow, 0), "particleRed.dds") << "no scene: chapter 0";
}

TEST_F(BallMaterialTest, DarkeningStopsAtHalfForOrdinaryBallsButNotForSpecialOnes) {
    ShowLevel(11);
    // 0.4 lies below the 0.53 floor, so an ordinary ball's red of 220 becomes 220 × 0.53 = 116.6,
    // not 88.
    flow.ballBrightness = 0.4f;
    SetBallMaterial(looks, flow, device, 0, 1, 0);
    ExpectColour(device.GetMaterial().diffuse, 220 * 0.53f / 255, 120 * 0.53f / 255, 80 * 0.53f / 255, 1, "ordinary");
    ExpectColour(device.GetMaterial().specular, 250 / 255.0f, 250 / 255.0f, 140 / 255.0f, 1, "specular is not dimmed");
    SetBallMaterial(looks, flow, device, 8, 1, 0);
    EXPECT_NEAR(device.GetMaterial().diffuse.r, 0, 1e-4f) << "colour 8 (cyan) is ordinary too";
    EXPECT_NEAR(device.GetMaterial().diffuse.g, 235 * 0.53f / 255, 1e-4f);
    SetBallMaterial(looks, flow, device, BallMaterialCode::Bomb, 1, 0);
    // The bomb has no floor and takes the full 0.4. Its blue of 260 is scaled before any limit to
    // 255: 260 × 0.4 = 104, where limiting first would give 102 and fail.
    ExpectColour(device.GetMaterial().diffuse, 225 * 0.4f / 255, 215 * 0.4f / 255, 260 * 0.4f / 255, 1, "bomb");
    ExpectColour(device.GetMaterial().ambient, 230 * 0.4f / 255, 230 * 0.4f / 255, 230 * 0.4f / 255, 1, "bomb");
    EXPECT_EQ(device.GetTexture(0), GetTexture("BombTexMap.dds"));
    SetBallMaterial(looks, flow, device, BallMaterialCode::Neutral, 1, 0);
    ExpectColour(device.GetMaterial().diffuse, 0.4f, 0.4f, 0.4f, 1, "neutral");
    flow.ballBrightness = 0.8f;
    SetBallMaterial(looks, flow, device, 0, 1, 0);
    EXPECT_NEAR(device.GetMaterial().diffuse.r, 220 * 0.8f / 255, 1e-4f) << "above 0.53 brightness applies";
}

TEST_F(BallMaterialTest, TheJokerCyclesItsAmbientOnceASecond) {
    ManualClock clock(0);
    ScopedClock scoped(clock);
    struct Case {
        std::uint32_t tick;
        int r, g, b;
    };
    // Each channel runs 0 → 200 → 0 once a second, a third of a second apart.
    const Case cases[] = {{0, 40, 200, 80}, {500, 160, 0, 120}, {1000, 40, 200, 80}, {100, 80, 160, 40}, {1234, 132, 108, 12}};
    for (const Case& c : cases) {
        clock.Set(c.tick);
        SetBallMaterial(looks, flow, device, BallMaterialCode::Joker, 1, 0);
        const Material& m = device.GetMaterial();
        ExpectColour(m.ambient, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1, "tick " + std::to_string(c.tick));
        ExpectColour(m.diffuse, 120 / 255.0f, 120 / 255.0f, 220 / 255.0f, 1, "joker diffuse");
        EXPECT_EQ(device.GetTexture(0), GetTexture("DecalJoker.dds"));
    }
}

TEST_F(BallMaterialTest, TheNeutralMaterialIsPlainWhiteWithNoDecal) {
    ShowLevel(31);
    // 12, 500 and −1 stand for codes with no look of their own, which must fall back to the
    // neutral one.
    for (std::int32_t code : {BallMaterialCode::Neutral, 12, 500, -1}) {
        // Puts a decal on the stage first, so the null found afterwards proves that the neutral
        // material removed it.
        SetBallMaterial(looks, flow, device, 3, 1, 0);
        ASSERT_NE(device.GetTexture(0), nullptr);
        SetBallMaterial(looks, flow, device, code, 0.5f, 0);
        EXPECT_EQ(device.GetTexture(0), nullptr) << code;
        ExpectColour(device.GetMaterial().diffuse, 1, 1, 1, 0.5f, "code " + std::to_string(code));
        ExpectColour(device.GetMaterial().ambient, 1, 1, 1, 0.5f, "code " + std::to_string(code));
        ExpectColour(device.GetMaterial().specular, 1, 1, 1, 0.5f, "code " + std::to_string(code));
    }
}

TEST_F(BallMaterialTest, ColoursSixToNineStayApartFromThePaletteInEveryChapter) {
    // Straight-line distance in RGB with channels from 0 to 1, ignoring alpha. The 0.25 asked for
    // below equals about 64 of 255 steps in a single channel.
    auto distance = [](const ColorValue& a, const ColorValue& b) {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
    };
    for (int chapter = 0; chapter < kBallChapters; ++chapter) {
        // Gives a level inside the chapter: chapter 3 becomes level 31, and 31 belongs to chapter
        // 3.
        ShowLevel(chapter * 10 + 1);
        for (int extra = 6; extra <= 9; ++extra) {
            const ColorValue e = BallMaterial(flow, extra, 1).diffuse;
            SetBallMaterial(looks, flow, device, extra, 1, 0);
            EXPECT_NE(device.GetTexture(0), nullptr) << extra << " has a decal";
            for (int other = 0; other <= 9; ++other) {
                if (other == extra) continue;
                EXPECT_GT(distance(e, BallMaterial(flow, other, 1).diffuse), 0.25f)
                    << "chapter " << chapter << ": colour " << extra << " vs " << other;
            }
        }
    }
}

TEST_F(BallMaterialTest, ReleasingTheCacheForgetsTheDecalsOfEveryLivingState) {
    ShowLevel(5);
    BallMaterialState other;
    SetBallMaterial(looks, flow, device, 0, 1, 0);
    SetBallMaterial(other, flow, device, 1, 1, 0);
    {
        // This state dies before the cache is released, so the release must no longer reach it,
        // while looks and other must both be cleared.
        BallMaterialState gone;  // stops being forgotten as it goes
        SetBallMaterial(gone, flow, device, 2, 1, 0);
    }
    ReleaseResources();
    for (const BallMaterialState* state : {&looks, &other})
        for (const Texture* t : state->decals) EXPECT_EQ(t, nullptr);
    SetBallMaterial(looks, flow, device, 0, 1, 0);
    EXPECT_NE(device.GetTexture(0), nullptr);
    EXPECT_EQ(device.GetTexture(0), GetTexture("Decal01.dds")) << "resolved again from the new cache";
}

// The chapter is the level's tens, capped at 5: 9 gives 0, 10 gives 1, 48 gives 4, and 81 gives 5
// instead of 8.
TEST(BallChapter, LevelsAboveFiftyUseTheLastChapter) {
    const std::pair<int, int> cases[] = {{1, 0}, {9, 0}, {10, 1}, {23, 2}, {48, 4}, {51, 5}, {54, 5}, {81, 5}, {0, 0}};
    for (auto [level, chapter] : cases) EXPECT_EQ(BallChapterOfLevel(level), chapter) << level;
}

}  // namespace
}  // namespace bw

#include "gl_scene_support.h"

namespace bw {
namespace {

class BallPictures : public GlSceneTest {};

TEST_F(BallPictures, BallsOfDifferentColoursAreToldApartInEveryChapter) {
    Model* sphere = MakeSphere(60);
    LevelScene scene;
    GameFlow flow;
    BallMaterialState looks;
    flow.currentScene = &scene;
    for (int chapter = 0; chapter < kBallChapters; ++chapter) {
        scene.level = chapter * 10 + 1;
        std::vector<Rgb> seen;
        // The palette gives colours 4 and 5 one material in the first chapters.
        const int colours = BallMaterial(flow, 5, 1) == BallMaterial(flow, 4, 1) ? 5 : 6;
        for (int c = 0; c < colours + kExtraColours; ++c) {
            // Skips colour 5 when it duplicates 4. With five palette colours, c = 5 becomes colour
            // 6; with six, c = 5 stays 5 and c = 6 becomes 6.
            const int colour = c < colours ? c : 6 + (c - colours);
            Clear();
            SetBallMaterial(looks, flow, *gl_, colour, 1, 0);
            // Stage 0 passes on its second argument, the lit diffuse colour, so the decal does not
            // affect the pixel and the balls must differ by material alone.
            gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg2));
            gl_->SetStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
            DrawModel(*gl_, Mat4::Identity(), sphere, 0);
            seen.push_back(At(kSize / 2, kSize / 2 + 8));
        }
        // Compares each pair once. The numbers in the message are positions in seen, which run one
        // behind the colour code from 5 on when colour 5 was skipped.
        for (std::size_t a = 0; a < seen.size(); ++a)
            for (std::size_t b = a + 1; b < seen.size(); ++b)
                EXPECT_GT(Distance(seen[a], seen[b]), 24) << "chapter " << chapter << ": ball " << a << " vs " << b;
    }
}

}  // namespace
}  // namespace bw
