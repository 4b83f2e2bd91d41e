// The playing-screen display with the generated data folder: the bars follow the quota and the
// rank, the rank announcement, the interface buttons, and a picture test on OpenGL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/effects.h"
#include "features/hud.h"
#include "features/rank.h"
#include "game/rule_effects.h"
#include "game/score.h"
#include "gl_picture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "recording_device.h"
#include "render/draw_states.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/font.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// The build defines BRINEWICK_BINARY_DIR as a string literal, so the two literals join at compile
// time and the tests find the data from whatever directory they start in.
const char* DataFolder() { return BRINEWICK_BINARY_DIR "/data"; }

// Which labels the HUD drew in the last frame.
std::vector<const TextObject*> drawnLabels;
// Takes the place of the HUD's text drawing through hud.drawText. It keeps addresses, not copies,
// so a label is recognised by identity and two labels with equal text stay distinct.
void RecordText(Device&, const TextObject& object) { drawnLabels.push_back(&object); }
bool Drawn(const TextObject& object) {
    for (const TextObject* t : drawnLabels)
        if (t == &object) return true;
    return false;
}

// The quota's fanfare goes to the audio, as the game's effects send it.
struct SoundingEffects : NullRuleEffects {
    // PlaySound reports to the log that SetUp installs, so a sound sent through the rule effects
    // can be counted in the same place as one the HUD plays itself.
    void Sound(std::string_view file, float volume) override { PlaySound(file, volume); }
};

class HudTest : public ::testing::Test {
protected:
    // The data folder and the resource device have to be in place before CreateHud, which loads
    // the panel's models through them. ASSERT_TRUE ends the set-up on failure, and a test body
    // then does not run with a half-made HUD.
    void SetUp() override {
        SetDataFolder(DataFolder());
        SetResourceDevice(&resources);
        previousLog = SetSoundLog(&sounds);
        hud.drawText = RecordText;
        ASSERT_TRUE(CreateHud(hud, levelProgress, buttonModels)) << "the generated data folder has the HUD models";
    }
    // Undoes SetUp for the next test, because the folder, the device, the fonts and the sound log
    // are global. The HUD is reset first, and the resource device is taken away only after the
    // cache has been released.
    void TearDown() override {
        ResetHud(hud);
        hud.drawText = nullptr;
        SetSoundLog(previousLog);
        ReleaseResources();
        ResetFonts();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    // One HUD frame on the recording device at the clock's time, with the pointer's buttons.
    void Frame(float transitionTimer = 0) {
        // Both records start empty, so FrameOf, DrawOf and Drawn answer for this frame alone and a
        // model left out of it counts as not drawn.
        device.draws.clear();
        drawnLabels.clear();
        HudButtons buttons;
        for (std::size_t i = 0; i < buttons.models.size(); ++i) {
            buttons.models[i] = buttonModels[i];
            buttons.hover[i] = hover[i];
        }
        DrawHud(device, hud, levelProgress, transitionTimer, labels, buttons, GetTickCount());
        // Runs after the drawing, at the same clock time. The frame that passes the end of a blink
        // therefore still draws with the old tick, and the tests find the tick at 0 once Frame
        // returns.
        EndHudBlinking(hud, levelProgress, GetTickCount());
    }

    Hud hud;
    LevelProgress levelProgress;
    SoundingEffects fx;
    HudButtonModels buttonModels{};
    std::array<bool, kHudButtonCount> hover{};  // the pointer's: which button it is over
    // Handed to UpdateRank on each call and changed by it, so the rank carries over from one score
    // to the next within a test.
    std::int32_t rank = 0;
    NullDevice resources;
    RecordingDevice device;
    // Starts above zero because a tick of 0 means that no blink or announcement is running. It is
    // declared before scopedClock, which refers to it and so must be destroyed first.
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    SoundLog sounds;
    SoundLog* previousLog = nullptr;
    TextObject quota, scoreText, clockText;
    HudLabels labels{&quota, &scoreText, &clockText};
};

TEST_F(HudTest, QuotaBarShowsThePercentageAndBlinksForThreeSecondsOnceMet) {
    EXPECT_EQ(levelProgress.needed, 100) << "until a level sets its quota";
    levelProgress.needed = 150;
    struct Step {
        int burst;
        int frame;  // trunc(shownPercent)
    } steps[] = {{0, 0}, {3, 2}, {57, 40}, {88, 98}};
    // The bursts add up: 0, 3, 60 and 148 of 150 give 0, 2, 40 and 98.67 percent, and the last is
    // drawn as frame 98 because the fraction is cut off.
    for (const Step& s : steps) {
        AddProgress(levelProgress, fx, s.burst);
        Frame();
        EXPECT_EQ(device.FrameOf(hud.quotaBar), s.frame) << "after " << s.burst;
    }

    clock.Set(5000);
    AddProgress(levelProgress, fx, 5);  // 153 of 150: met
    ASSERT_TRUE(levelProgress.complete);
    // The bar changes every 300 ms and shows while after / 300 is even: 299 gives 0 and is shown,
    // 300 gives 1 and is hidden, 2400 gives 8 and is shown, 2700 gives 9 and is hidden.
    struct Blink {
        std::uint32_t after;
        bool shown;
    } blinks[] = {{0, true}, {299, true}, {300, false}, {599, false}, {600, true}, {2400, true}, {2700, false}};
    for (const Blink& b : blinks) {
        clock.Set(5000 + b.after);
        Frame();
        // FrameOf gives -1 for a model that was not drawn. The full bar stops at frame 100
        // although 153 of 150 would be 102 percent.
        EXPECT_EQ(device.FrameOf(hud.quotaBar), b.shown ? 100 : -1) << b.after << " ms after the quota was met";
        EXPECT_NE(device.FrameOf(hud.uiModel), -1) << "the panel stays";
    }
    // One millisecond past the three seconds. 3001 / 300 is 10, an even half-period, so only the
    // cleared tick tells that the blinking is over.
    clock.Set(5000 + 3001);
    Frame();
    EXPECT_EQ(levelProgress.finishTick, 0u) << "the blinking ends";
    clock.Set(5000 + 3300);  // an odd half-period of the old blink: still shown now
    Frame();
    EXPECT_EQ(device.FrameOf(hud.quotaBar), 100);
}

TEST_F(HudTest, ClearQuotaEmptiesTheBarAndTheLevelWonFlag) {
    // The default quota is 100, so this single burst meets it exactly; reaching the number is
    // enough, it need not be exceeded.
    AddProgress(levelProgress, fx, 100);
    ASSERT_TRUE(levelProgress.complete);
    ClearQuota(levelProgress);
    EXPECT_FALSE(levelProgress.complete);
    EXPECT_EQ(levelProgress.count, 0);
    EXPECT_EQ(levelProgress.shownPercent, 0);
    AddProgress(levelProgress, fx, 0);  // what the game flow does after a lost life
    EXPECT_STREQ(levelProgress.label, "0%");
    EXPECT_FALSE(levelProgress.complete);
    Frame();
    EXPECT_EQ(device.FrameOf(hud.quotaBar), 0);
}

// The percentage is the progress within the current rank, not towards the top score. For example
// 160000 is 60000 into Coral and half of its span, so that rank runs from 100000 to 220000. The
// highest rank has nothing above it and stays at 100.
TEST_F(HudTest, RankBarAndNameFollowTheScore) {
    struct Case {
        std::int32_t score;
        int rank;
        float percent;
        const char* name;
    } cases[] = {
        {0, 0, 0, "Rank: 0.Plankton"},           {99999, 0, 99.999f, "Rank: 0.Plankton"},
        {100000, 1, 0, "Rank:  1.Coral"},        {160000, 1, 50, "Rank:  1.Coral"},
        {3999999, 8, 99.99983f, "Rank:  8.Shark"}, {4000000, 9, 100, "Rank:  9.Whale"},
        {9000000, 9, 100, "Rank:  9.Whale"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // All cases share one rank and one HUD, and the scores only rise, as they do in play.
        UpdateRank(hud, rank, c.score, false);
        EXPECT_EQ(rank, c.rank);
        EXPECT_NEAR(hud.rankPercent, c.percent, 1e-3);
        EXPECT_EQ(hud.rankLabel.text, c.name);
        Frame();
        // The cast cuts off the fraction as the bar does: one point short of a new rank is still
        // frame 99, and frame 100 appears only at the highest rank.
        EXPECT_EQ(device.FrameOf(hud.rankBar), static_cast<int>(c.percent));
    }
}

TEST_F(HudTest, ANewRankIsAnnouncedOnceWithSoundAndBonusText) {
    UpdateRank(hud, rank, 50000, false);
    EXPECT_EQ(sounds.Count("Sound\\Game_Life.ogg"), 0) << "the same rank";
    EXPECT_EQ(hud.rankTick, 0u);

    clock.Set(20000);
    // The rank goes from 0 to 3 in this one call. The ranks passed over get no fanfare of their
    // own, so the count below is 1 and the bonus text is the one for rank 3.
    UpdateRank(hud, rank, 460000, false);  // past Coral and Snail in one burst: straight to Goldfish
    EXPECT_EQ(rank, 3);
    EXPECT_EQ(sounds.Count("Sound\\Game_Life.ogg"), 1);
    EXPECT_EQ(sounds.entries.back().volume, 1.0f);
    EXPECT_EQ(hud.rankTick, 20000u);
    EXPECT_EQ(hud.bonusLabel.text, "x1.5 to Bomb Range");
    EXPECT_EQ(hud.rankLabel.text, "Rank: 3.Goldfish");

    clock.Set(21000);
    UpdateRank(hud, rank, 470000, false);
    EXPECT_EQ(sounds.Count("Sound\\Game_Life.ogg"), 1) << "no second announcement within the rank";
    EXPECT_EQ(hud.rankTick, 20000u);
}

// The announcement changes every 700 ms and shows while after / 700 is even: 699 gives 0 and is
// shown, 5000 gives 7 and is hidden, 5600 gives 8 and is shown, 9100 gives 13 and is hidden.
TEST_F(HudTest, AnnouncementBlinksForTenSecondsThenOnlyTheRankNameStays) {
    clock.Set(20000);
    UpdateRank(hud, rank, 100000, false);
    struct Moment {
        std::uint32_t after;
        bool announced;  // rank name, caption and bonus text drawn
    } moments[] = {{0, true}, {699, true}, {700, false}, {5000, false}, {5600, true}, {9100, false}, {9800, true}};
    for (const Moment& m : moments) {
        clock.Set(20000 + m.after);
        Frame();
        SCOPED_TRACE(m.after);
        EXPECT_EQ(Drawn(hud.rankLabel), m.announced);
        EXPECT_EQ(Drawn(hud.bonusCaption), m.announced);
        EXPECT_EQ(Drawn(hud.bonusLabel), m.announced);
        EXPECT_TRUE(Drawn(quota) && Drawn(scoreText) && Drawn(clockText)) << "never blink";
        EXPECT_NE(hud.rankTick, 0u) << "still running";
    }
    // Just past ten seconds. The tick is cleared at the end of this frame, so what stays on screen
    // has to be checked in a later one.
    clock.Set(20000 + 10100);
    Frame();
    EXPECT_EQ(hud.rankTick, 0u);
    // 10500 / 700 is 15, an odd half-period in which a blink still running would hide the rank
    // name. Seeing it drawn proves that the blink has stopped.
    clock.Set(20000 + 10500);
    Frame();
    EXPECT_TRUE(Drawn(hud.rankLabel));
    EXPECT_FALSE(Drawn(hud.bonusCaption));
    EXPECT_FALSE(Drawn(hud.bonusLabel));
    EXPECT_EQ(hud.bonusLabel.text, "Nothing yet.") << "set but hidden";
}

TEST_F(HudTest, ProfileLoadSetsTheRankSilentlyAndTheHudStartsAtPlankton) {
    // The last argument makes the update silent: the rank is stored, but the label, the bar and
    // the tick keep their starting values.
    UpdateRank(hud, rank, 2500000, true);
    EXPECT_EQ(rank, 6);
    EXPECT_EQ(sounds.entries.size(), 0u);
    EXPECT_EQ(hud.rankTick, 0u);
    EXPECT_EQ(hud.rankLabel.text, "Rank:  Plankton") << "until the first score change";
    EXPECT_EQ(hud.rankPercent, 0);
    Frame();
    EXPECT_EQ(device.FrameOf(hud.rankBar), 0);
    EXPECT_TRUE(Drawn(hud.rankLabel));
    EXPECT_FALSE(Drawn(hud.bonusLabel));

    UpdateRank(hud, rank, 2500100, false);  // the first burst of the game: same rank, no fanfare
    EXPECT_EQ(sounds.entries.size(), 0u);
    EXPECT_EQ(hud.rankLabel.text, "Rank: 6.Crampfish");
    // Rank 6 starts at 2200000 and is 600000 wide, so 2500100 lies 300100 into it, about 50.02
    // percent.
    EXPECT_NEAR(hud.rankPercent, 300100.0f / 600000.0f * 100, 1e-3);
}

TEST_F(HudTest, ButtonsAreDrawnInOrderAndTheHoveredOneGlowsRed) {
    const auto& buttons = buttonModels;
    // The pointers are checked before they serve as keys, since DrawOf finds a button's draw by
    // its model.
    for (const Model* b : buttons) ASSERT_NE(b, nullptr) << "the HUD hands its buttons over";
    hover[static_cast<std::size_t>(HudButton::Close)] = true;
    Frame();
    const RecordedDraw* menu = device.DrawOf(buttons[0]);
    const RecordedDraw* close = device.DrawOf(buttons[1]);
    const RecordedDraw* minimise = device.DrawOf(buttons[2]);
    const RecordedDraw* windowMode = device.DrawOf(buttons[3]);
    ASSERT_TRUE(menu && close && minimise && windowMode);
    // The records lie in drawing order, so comparing their addresses compares the order of the
    // draws. The window mode button is drawn before minimise although it comes after it in the
    // array.
    EXPECT_LT(menu, close);
    EXPECT_LT(close, windowMode);
    EXPECT_LT(windowMode, minimise);
    const ColorValue red{0.99f, 0.09f, 0.09f, 0}, normal{0.9f, 0.99f, 0.99f, 0};
    EXPECT_EQ(close->light2, red);
    EXPECT_EQ(menu->light2, normal);
    EXPECT_EQ(windowMode->light2, normal);
    EXPECT_EQ(minimise->light2, normal);
    EXPECT_TRUE(menu->light2On);
    // The buttons' own light and the blending must not leak into what is drawn next: light 2 is
    // off again, light 0 still on and blending disabled.
    EXPECT_FALSE(device.IsLightEnabled(2));
    EXPECT_TRUE(device.IsLightEnabled(0));
    EXPECT_EQ(device.GetRenderState(RenderState::AlphaBlendEnable), 0u);
}

TEST_F(HudTest, PanelMatrixFollowsTheCameraAndSlidesWithTheTransition) {
    const Mat4 view = MatrixLookAtLH({30, 282, -520}, {15, 0, 145}, {0, 1, 0});
    device.SetTransform(TransformState::View, view);
    // Draws once with a transition of 30 so that the last check can tell whether the slide was
    // added to hudY for good.
    Frame(30);
    // The anchor, raised by the transition, is where the panel's origin lands in camera space.
    // It hangs from the view's top edge: where π/4 puts it from 1.3 wide on (4:3, 16:9, the fixed
    // 1.3), higher on a 5:4 screen, whose view opens upward.
    struct Case {
        // At depth 220 the view's top edge lies 220 * tan(π/8) = 220 * 0.41421, about 91.1, above
        // the centre. An aspect of 1.25 opens it by 1.3 / 1.25 = 1.04, which raises the anchor by
        // about 3.6.
        float aspect, topLift;
    } cases[] = {{1.3f, 0}, {4.0f / 3, 0}, {16.0f / 9, 0}, {1.25f, 220 * 0.41421f * (1.3f / 1.25f - 1)}};
    for (const Case& c : cases) {
        NullDevice d({800, 600, true});
        SetProjection(d, kPi / 4, 10, 1650, c.aspect);
        const Mat4& projection = d.GetTransform(TransformState::Projection);
        // The panel matrix carries the origin into the world and the view brings it back to camera
        // space, so the expected position does not depend on where the camera stands.
        const Vec3 anchor = TransformCoord(TransformCoord({0, 0, 0}, HudPanelMatrix(hud, view, projection, 30)), view);
        EXPECT_NEAR(anchor.x, 0, 1e-3) << c.aspect;
        EXPECT_NEAR(anchor.y, 85.5f + c.topLift + 30, 2e-2) << c.aspect;
        EXPECT_NEAR(anchor.z, 220, 1e-3) << c.aspect;
    }
    EXPECT_NEAR(hud.hudY, 85.5f, 0) << "the slide lasts one frame";
}

// Uses no fixture, because HudTest's set-up demands that CreateHud succeeds. A HUD that failed to
// load must still be accepted by DrawHud and ResetHud, and the global settings are put back by
// hand at the end.
TEST(HudWithoutData, MissingPanelFailsAndNothingIsDrawn) {
    TempFolder empty;
    SetDataFolder(empty.path());
    NullDevice resources;
    SetResourceDevice(&resources);
    Hud hud;
    LevelProgress progress;
    HudButtonModels buttonModels{};
    EXPECT_FALSE(CreateHud(hud, progress, buttonModels));
    RecordingDevice device;
    DrawHud(device, hud, progress, 0, {}, {}, GetTickCount());
    EXPECT_TRUE(device.draws.empty());
    ResetHud(hud);
    ReleaseResources();
    ResetFonts();
    SetResourceDevice(nullptr);
    SetDataFolder({});
}

// ---- picture test on OpenGL -------------------------------------------------------------------

constexpr int kWidth = 260, kHeight = 200;

// Draws the real panel into a small OpenGL picture and judges the pixels, where HudTest judges the
// recorded calls.
class HudPicture : public GlPictureTest<::testing::Test, kWidth, kHeight> {
protected:
    void SetUp() override {
        GlPictureTest::SetUp();
        // Without an OpenGL device there is nothing to set up. TearDown runs all the same, so its
        // steps must also work on a HUD that was never created.
        if (!gl_) return;
        SetFixedStates(*gl_);  // the culling and lights the game draws with
        SetDataFolder(DataFolder());
        SetResourceDevice(gl_);
        ASSERT_TRUE(CreateHud(hud, levelProgress, buttonModels));
        gl_->SetTransform(TransformState::View, MatrixLookAtLH({0, 282, -520}, {0, 0, 145}, {0, 1, 0}));
        gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(0.785398f, 1.3f, 10, 5000));
    }
    void TearDown() override {
        ResetHud(hud);
        ReleaseResources();
        ResetFonts();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    // Sets the percentage directly instead of through AddProgress, so no quota is met, no blink
    // starts, and two pictures differ only by the bar.
    std::vector<std::uint32_t> Picture(float percent) {
        levelProgress.shownPercent = percent;
        // Black behind the panel lets the test count every pixel that is not black as drawn.
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
        gl_->BeginScene();
        HudButtons buttons;
        for (std::size_t i = 0; i < buttons.models.size(); ++i) buttons.models[i] = buttonModels[i];
        DrawHud(*gl_, hud, levelProgress, 0, {}, buttons, GetTickCount());
        gl_->EndScene();
        return gl_->ReadPixels();
    }
    Hud hud;
    LevelProgress levelProgress;
    HudButtonModels buttonModels{};
};

// Pixels that differ clearly between a and b, and the rightmost column among them.
struct Difference {
    // The starting values lie outside the picture, so the first differing column replaces both;
    // for equal pictures they remain -1 and kWidth.
    int pixels = 0;
    int rightmost = -1;
    int leftmost = kWidth;
};
Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t p = a[static_cast<std::size_t>(y * kWidth + x)], q = b[static_cast<std::size_t>(y * kWidth + x)];
            int diff = 0;
            // Adds up the differences of the three colour channels and leaves out the top byte,
            // alpha. A change of 10 in each channel makes 30 and is ignored, 11 in each makes 33
            // and counts.
            for (int shift : {0, 8, 16}) diff += std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
            if (diff > 30) {
                ++d.pixels;
                d.rightmost = std::max(d.rightmost, x);
                d.leftmost = std::min(d.leftmost, x);
            }
        }
    return d;
}

TEST_F(HudPicture, QuotaBarVisiblyGrowsFromTheLeft) {
    const auto empty = Picture(0);
    ASSERT_EQ(empty.size(), static_cast<std::size_t>(kWidth * kHeight));
    int lit = 0;
    for (std::uint32_t p : empty) lit += (p & 0xffffff) != 0;
    EXPECT_GT(lit, kWidth * 5) << "the panel is on screen";

    const Difference half = Compare(empty, Picture(50));
    const Difference full = Compare(empty, Picture(100));
    EXPECT_GT(half.pixels, 20) << "half the quota shows";
    // Asks for half as much again rather than double, which leaves room for bar ends and shading.
    EXPECT_GT(full.pixels, half.pixels * 3 / 2) << "a full bar is clearly longer";
    EXPECT_GT(full.rightmost, half.rightmost + 5);
    EXPECT_LT(full.rightmost, kWidth / 2) << "the quota bar is the left one";
    EXPECT_LE(std::abs(full.leftmost - half.leftmost), 2) << "both grow from the same end";
}

// The cover of the panel's opaque strip: the panel paints every pixel of it, and a frame drawn
// with the scene kept off it is the frame drawn without, at 4:3 and wider views and while the
// panel slides in.
TEST_F(HudPicture, TheSceneKeptOffThePanelsCoverChangesNoPixel) {
    struct Case {
        float aspect, transition;
    };
    for (const Case c : {Case{1.3f, 0}, Case{1.78f, 0}, Case{1.3f, 12}, Case{2.4f, 0}}) {
        SCOPED_TRACE(testing::Message() << "aspect " << c.aspect << ", transition " << c.transition);
        gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(0.785398f, c.aspect, 10, 5000));
        const HudCover cover = HudOpaqueCover(hud, gl_->GetTransform(TransformState::Projection), gl_->GetViewport(), c.transition);
        EXPECT_GT((cover.x1 - cover.x0) * (cover.y1 - cover.y0), kWidth * 5.0f) << "a band is covered";
        auto frame = [&](bool masked) {
            // Magenta occurs in neither the scene nor the clear of a normal frame, so a covered
            // pixel that the panel fails to paint keeps it and differs from the plain frame.
            gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFFFF00FF, 1);
            gl_->BeginScene();
            // The mask must be set before the scene is drawn and lifted before the HUD is, or the
            // panel itself would be kept off its own cover.
            if (masked) MaskHudCover(*gl_, hud, c.transition);
            // The scene: a green screen behind the panel, depth-tested as the scene is.
            struct V {
                // The order and sizes must match the vertex format set below: four floats of
                // screen position, then the colour. An rhw of 1 marks points already in pixels, so
                // the camera does not move the quad.
                float x, y, z, rhw;
                Color colour;
            };
            const float w = kWidth, h = kHeight;
            const V quad[6] = {{0, 0, 0.999f, 1, 0xFF20C040}, {w, 0, 0.999f, 1, 0xFF20C040}, {w, h, 0.999f, 1, 0xFF20C040},
                               {0, 0, 0.999f, 1, 0xFF20C040}, {w, h, 0.999f, 1, 0xFF20C040}, {0, h, 0.999f, 1, 0xFF20C040}};
            gl_->Apply(kOpaque.ZTest(true).ZWrite(true).With(kBothFaces).Colour(0, TextureOp::SelectArg1, TextureArg::Diffuse));
            gl_->SetTexture(0, nullptr);
            gl_->SetVertexFormat(Fvf::XyzRhw | Fvf::Diffuse);
            gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, quad, sizeof(V));
            if (masked) UnmaskHudCover(*gl_, hud, c.transition);
            HudButtons buttons;
            for (std::size_t i = 0; i < buttons.models.size(); ++i) buttons.models[i] = buttonModels[i];
            // The fixed tick gives both frames the same moment, so nothing that depends on time
            // can make them differ.
            DrawHud(*gl_, hud, levelProgress, c.transition, {}, buttons, 1000);
            gl_->EndScene();
            return gl_->ReadPixels();
        };
        const std::vector<std::uint32_t> plain = frame(false), masked = frame(true);
        ASSERT_EQ(plain.size(), static_cast<std::size_t>(kWidth * kHeight));
        EXPECT_EQ(Compare(plain, masked).pixels, 0);
        int exact = 0;
        // Compare overlooks small differences, so this second count demands equal values in all
        // four bytes.
        for (std::size_t i = 0; i < plain.size(); ++i) exact += plain[i] == masked[i];
        EXPECT_EQ(exact, kWidth * kHeight) << "not a pixel differs";
    }
}

}  // namespace
}  // namespace bw
