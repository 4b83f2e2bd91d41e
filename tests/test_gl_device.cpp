// Picture tests of the OpenGL device: small scenes drawn on a real context (SDL's offscreen
// driver on Mesa, or the X server when one is set), read back and judged by what a person would
// see. Skipped when no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "gl_picture.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/loading_screen.h"
#include "render/render_device.h"
#include "render/text_drawing.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {
namespace {

// The target is 64 × 64 pixels, and the tests sample it at fixed positions. The middle of pixel p
// lies at clip x = (p + 0.5) / 32 − 1, so pixel 8 is at −0.73 and pixel 56 at 0.77; rows count
// down from the top. Changing the size moves the places that literals such as At(8, 32) look at.
constexpr int kSize = 64;

// Handed to the device as raw bytes together with Fvf::ColoredTextured, so the order and the sizes
// of the fields are the vertex format: position, packed colour, one pair of texture coordinates.
struct ColoredVertex {
    float x, y, z;
    Color color;
    float u, v;
};
// The layout that goes with Fvf::Model: position, normal, texture coordinates. It carries no
// colour, which is why the lit tests take the diffuse colour from the material.
struct ModelVertex {
    float x, y, z, nx, ny, nz, u, v;
};

// Gives each test a pipeline that passes the vertex colour straight to the pixel, so a test
// changes just the states it is about and compares colours it can work out by hand. The base class
// supplies the device and reads pixels back.
class GlDeviceTest : public GlPictureTest<::testing::Test, kSize> {
protected:
    void SetUp() override {
        GlPictureTest::SetUp();  // every test starts from the default states
        // A skip inside the base SetUp returns from that function alone, so control still arrives
        // here when there is no context; without this check the calls below would go through a
        // null pointer.
        if (!gl_) return;
        // Lighting would replace the vertex colours, culling would make a quad depend on its
        // winding, and the depth test would set quads drawn at the same z of 0.5 against each
        // other. With the three off, the last quad drawn is the one seen.
        gl_->SetRenderState(RenderState::Lighting, 0);
        gl_->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::None));
        gl_->SetRenderState(RenderState::ZEnable, 0);
        // Stage 0 selects its second argument, the vertex colour, for colour and for alpha. Tests
        // that want the texture switch ColorOp to SelectArg1 and set ColorArg1; the alpha path
        // stays as it is here, which the alpha tests rely on.
        gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg2));
        gl_->SetStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
        gl_->SetStageState(0, StageState::AlphaOp, static_cast<std::uint32_t>(TextureOp::SelectArg2));
        gl_->SetStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
    }

    // A quad over the whole target in clip coordinates (identity matrices), UVs 0…1 from the
    // top-left corner, wound clockwise on screen.
    void DrawQuad(Color color, float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1) {
        // Two triangles share the diagonal from top left to bottom right. The top edge y1 gets v =
        // 0 and the bottom edge y0 gets v = 1, so the first row of a texture lands at the top of
        // the screen. The default arguments cover the whole target.
        ColoredVertex v[6] = {{x0, y1, 0.5f, color, 0, 0}, {x1, y1, 0.5f, color, 1, 0}, {x1, y0, 0.5f, color, 1, 1},
                              {x0, y1, 0.5f, color, 0, 0}, {x1, y0, 0.5f, color, 1, 1}, {x0, y0, 0.5f, color, 0, 1}};
        gl_->SetVertexFormat(Fvf::ColoredTextured);
        gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
    }
    // Makes a 4 × 4 texture of one level in a single colour. For a compressed format, texel points
    // to a whole block and texelBytes is the block's size, since one block covers 4 × 4 texels;
    // otherwise they describe one texel, repeated sixteen times.
    std::unique_ptr<Texture> SolidTexture(Format format, const void* texel, std::uint32_t texelBytes) {
        auto t = gl_->CreateTexture(4, 4, 1, format);
        LockedRect r = t->Lock(0);
        auto* bytes = static_cast<std::uint8_t*>(r.bits);
        if (IsCompressed(format)) {
            std::memcpy(bytes, texel, texelBytes);  // one block
        } else {
            // Writes the sixteen texels as one run and takes no account of a row pitch. That fits
            // as long as rows have no padding: the narrowest rows used here, 4 bytes for L8 and 12
            // for R8G8B8, are already multiples of four.
            for (int i = 0; i < 16; ++i) std::memcpy(bytes + i * texelBytes, texel, texelBytes);
        }
        t->Unlock(0);
        return t;
    }
    // Pixel (32, 32) lies half a pixel right of and below the exact middle, so a shape that ends
    // at x = 0 on its right side doesn't cover it.
    Rgb Centre() { return At(kSize / 2, kSize / 2); }
};

// Compares channel by channel and lets the test go on after a mismatch. A failure is reported at
// these lines rather than at the caller's, which is why the loops below name their case with
// SCOPED_TRACE.
void ExpectNear(Rgb got, Rgb want, int tolerance = 6) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(GlDeviceTest, ClearAndVertexColour) {
    // The figure is checked on Mesa's software renderer alone; another driver may report a
    // different maximum, so nothing is expected of it there.
    if (std::string(gl_->renderer()).find("llvmpipe") != std::string::npos) {
        EXPECT_EQ(gl_->MaxAnisotropy(), 1u);
    }
    gl_->Clear(ClearFlags::Target, 0xFF3C5064, 1);
    ExpectNear(Centre(), {0x3C, 0x50, 0x64}, 1);
    // The red, green and blue parts differ (255, 128, 0), so swapped channels would show. Pixel 56
    // must keep the clear colour, which proves that the quad ends at x = 0 and doesn't spill over.
    DrawQuad(0xFFFF8000, -1, -1, 0, 1);  // left half
    ExpectNear(At(8, 32), {255, 128, 0}, 1);
    ExpectNear(At(56, 32), {0x3C, 0x50, 0x64}, 1);
}

TEST_F(GlDeviceTest, TheTwoFixedLightsLightTheFacesTheyShineOn) {
    gl_->SetRenderState(RenderState::Lighting, 1);
    gl_->SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    // With the material's ambient at zero, no ambient light can add to the readings until the last
    // step, so the first ones measure the diffuse light alone.
    Material white;
    white.ambient = {0, 0, 0, 1};
    gl_->SetMaterial(white);
    Light l0;
    l0.diffuse = {0.99f, 0.99f, 0.99f, 0};
    l0.direction = Normalize({0.5f, -1, -0.2f});
    Light l1 = l0;
    l1.direction = Normalize({-0.5f, 1, -0.2f});
    gl_->SetLight(0, l0);
    gl_->SetLight(1, l1);
    gl_->SetVertexFormat(Fvf::Model);
    // Draws one triangle that reaches past the target to (−1, 3) and (3, −1) and so covers all of
    // it, with the same normal at its three corners. The light is grey, so the red channel alone
    // tells the brightness.
    auto drawFacing = [&](Vec3 n) {
        gl_->Clear(ClearFlags::Target, 0xFF000000, 1);
        ModelVertex v[3] = {{-1, -1, 0.5f, n.x, n.y, n.z, 0, 0}, {-1, 3, 0.5f, n.x, n.y, n.z, 0, 0}, {3, -1, 0.5f, n.x, n.y, n.z, 0, 0}};
        gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(ModelVertex));
        return Centre().r;
    };
    // A light's direction is the way its rays travel, so the face it shines on fully has the
    // opposite normal.
    Vec3 towardLight0 = -l0.direction;
    EXPECT_LT(drawFacing(towardLight0), 8) << "lights off";
    gl_->EnableLight(0, true);
    // The normal points exactly at the light, so the result is 0.99 × 255, about 252.
    EXPECT_GT(drawFacing(towardLight0), 240);
    EXPECT_LT(drawFacing(-towardLight0), 8) << "light 0 does not reach the back";
    gl_->EnableLight(1, true);
    // The limit is lower than for light 0 because the two directions are not exact opposites: both
    // have z = −0.2. The cosine here is (0.25 + 1 − 0.04) / 1.29 = 0.94, which gives about 237.
    EXPECT_GT(drawFacing(-towardLight0), 200) << "light 1 shines from the opposite side";
    // The material now reflects ambient light fully and both lights are off, so the picture must
    // show the global ambient 0x40 unchanged.
    gl_->SetRenderState(RenderState::Ambient, 0xFF404040);
    white.ambient = {1, 1, 1, 1};
    gl_->SetMaterial(white);
    gl_->EnableLight(0, false);
    gl_->EnableLight(1, false);
    EXPECT_NEAR(drawFacing(towardLight0), 0x40, 3) << "ambient alone";
}

// The device links one program per distinct generated code: states the code ignores, and the
// first lights going on and off, cost no program, and a light switched off adds exactly nothing.
TEST_F(GlDeviceTest, StatesTheCodeIgnoresShareOneProgram) {
    gl_->SetRenderState(RenderState::Lighting, 1);
    gl_->SetRenderState(RenderState::SpecularEnable, 1);
    gl_->SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    Material m;
    m.diffuse = {0.7f, 0.5f, 0.3f, 1};
    m.ambient = {0.3f, 0.3f, 0.4f, 1};
    m.specular = {1, 1, 1, 1};
    m.power = 8;
    gl_->SetMaterial(m);
    gl_->SetRenderState(RenderState::Ambient, 0xFF303030);
    Light light;
    light.diffuse = {0.8f, 0.8f, 0.7f, 0};
    light.specular = {1, 1, 1, 0};
    light.ambient = {0.1f, 0.1f, 0.1f, 0};
    light.direction = Normalize({0.2f, -0.3f, 1});
    gl_->SetLight(0, light);
    gl_->EnableLight(0, true);
    Light other = light;  // bright, and pointing the other way: it would show if it leaked
    other.diffuse = {1, 0, 1, 0};
    other.ambient = {0.5f, 0.5f, 0.5f, 0};
    other.direction = Normalize({-0.2f, 0.3f, -1});
    // Lights 1 and 2 are filled in but not yet enabled. The first picture is taken in that state,
    // so it already shows that a light which is merely set adds nothing.
    gl_->SetLight(1, other);
    gl_->SetLight(2, other);
    gl_->SetVertexFormat(Fvf::Model);
    // Returns the whole picture, so that the comparisons below are exact to the last bit in every
    // pixel and not a matter of tolerance.
    auto draw = [&] {
        gl_->Clear(ClearFlags::Target, 0xFF000000, 1);
        // Normals vary across the triangle, so the lights' terms vary too.
        ModelVertex v[3] = {{-1, -1, 0.5f, 0, 0, -1, 0, 0}, {-1, 3, 0.5f, 0.6f, 0, -0.8f, 0, 0}, {3, -1, 0.5f, 0, -0.6f, -0.8f, 0, 0}};
        gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, v, sizeof(ModelVertex));
        return gl_->ReadPixels();
    };
    const std::vector<std::uint32_t> one = draw();
    // Counted after the first draw, since a program may be linked when a draw first needs it;
    // taken earlier, the count would leave that one out.
    const std::size_t programs = gl_->linkedPrograms();
    // Light 1 runs toward −z and the normals have negative z, so it gives no diffuse light here.
    // It shows through its ambient part: 0.5 × the material's 0.3 adds 0.15 to red, before any
    // clamping.
    gl_->EnableLight(1, true);
    const std::vector<std::uint32_t> two = draw();
    EXPECT_NE(two, one) << "the second light shows";
    gl_->EnableLight(1, false);
    // Light 2 goes on and off with no draw in between, so the next draw must not find a trace of
    // it, neither in the picture nor in the number of programs.
    gl_->EnableLight(2, true);
    gl_->EnableLight(2, false);
    EXPECT_EQ(draw(), one) << "lights switched off add nothing";
    EXPECT_EQ(gl_->linkedPrograms(), programs) << "lights 0 to 2 going on and off link no program";

    // Unlit, normalising the normals changes no code: a new state key, the same program.
    gl_->SetRenderState(RenderState::Lighting, 0);
    // Drawn before the counters are read, because turning the lighting off may itself need another
    // key and another program. What follows is then down to the normalising alone.
    const std::vector<std::uint32_t> unlit = draw();
    const std::size_t keys = gl_->shaderVariants(), unlitPrograms = gl_->linkedPrograms();
    // Flips the state from whatever it holds, so the key is sure to differ. One counter goes by
    // state keys and rises by one; the other goes by distinct linked programs and must stay.
    gl_->SetRenderState(RenderState::NormalizeNormals, gl_->GetRenderState(RenderState::NormalizeNormals) ? 0 : 1);
    EXPECT_EQ(draw(), unlit);
    EXPECT_EQ(gl_->shaderVariants(), keys + 1);
    EXPECT_EQ(gl_->linkedPrograms(), unlitPrograms);
}

// One row of the table below: the operations of the two stages and the colour a red quad should
// come out with, where stage 0 reads the grey texture and stage 1 the dark blue one.
struct StageCase {
    const char* name;
    TextureOp op0;
    TextureOp op1;  // Disable: one stage
    Rgb want;
};

TEST_F(GlDeviceTest, TextureStageOperations) {
    std::uint32_t grey = 0xFF808080, blue = 0xFF000040;
    auto tex0 = SolidTexture(Format::A8R8G8B8, &grey, 4);
    auto tex1 = SolidTexture(Format::A8R8G8B8, &blue, 4);
    // In the last row stage 0 yields the grey, 128 in each channel. Stage 1 then computes (blue
    // texture + grey − ½) × 2: for red (0 + 128 − 128) × 2 = 0, and for blue (64 + 128 − 128) × 2
    // = 128.
    const StageCase cases[] = {
        {"modulate", TextureOp::Modulate, TextureOp::Disable, {128, 0, 0}},       // grey × red
        {"add", TextureOp::Add, TextureOp::Disable, {255, 128, 128}},             // grey + red
        {"select texture", TextureOp::SelectArg1, TextureOp::Disable, {128, 128, 128}},
        {"add signed", TextureOp::AddSigned, TextureOp::Disable, {255, 0, 0}},    // grey + red − ½
        {"modulate then add", TextureOp::Modulate, TextureOp::Add, {128, 0, 64}},
        {"select then add signed ×2", TextureOp::SelectArg1, TextureOp::AddSigned2x, {0, 0, 128}},
    };
    gl_->SetTexture(0, tex0.get());
    gl_->SetTexture(1, tex1.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(c.op0));
        gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
        gl_->SetStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
        // Stage 1 takes the result of stage 0 as its second argument through Current. When its
        // operation is Disable the chain ends before it, so its texture stays bound without
        // touching the colour.
        gl_->SetStageState(1, StageState::ColorOp, static_cast<std::uint32_t>(c.op1));
        gl_->SetStageState(1, StageState::ColorArg1, TextureArg::Texture);
        gl_->SetStageState(1, StageState::ColorArg2, TextureArg::Current);
        // ColoredVertex has a single pair of texture coordinates, so stage 1 is pointed at pair 0,
        // the same as stage 0.
        gl_->SetStageState(1, StageState::TexCoordIndex, 0);
        DrawQuad(0xFFFF0000);
        ExpectNear(Centre(), c.want, 3);
    }
    // The texture factor as an argument.
    gl_->SetStageState(1, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::Disable));
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::TFactor);
    gl_->SetRenderState(RenderState::TextureFactor, 0xFF20A040);
    DrawQuad(0xFFFF0000);
    ExpectNear(Centre(), {0x20, 0xA0, 0x40}, 1);
    // Repeating the draw with nothing changed must find the existing shader by its states; a count
    // that grew here would mean a new shader for every draw.
    std::size_t variants = gl_->shaderVariants();
    DrawQuad(0xFFFF0000);
    EXPECT_EQ(gl_->shaderVariants(), variants) << "the same states reuse their shader";
    // The textures are freed when the test ends, while the device lives on, so the stages are
    // emptied first and none keeps pointing at a freed texture.
    gl_->SetTexture(0, nullptr);
    gl_->SetTexture(1, nullptr);
}

TEST_F(GlDeviceTest, AlphaTestAndBlending) {
    gl_->Clear(ClearFlags::Target, 0xFF0000FF, 1);
    gl_->SetRenderState(RenderState::AlphaTestEnable, 1);
    gl_->SetRenderState(RenderState::AlphaFunc, static_cast<std::uint32_t>(CompareFunc::Greater));
    // The comparison is a strict greater-than, against 0x80: an alpha of 0x40 is dropped and 0xC0
    // passes. The second quad still comes out as full red, since its alpha decides whether it is
    // drawn and not how strongly.
    gl_->SetRenderState(RenderState::AlphaRef, 0x80);
    DrawQuad(0x40FF0000);
    ExpectNear(Centre(), {0, 0, 255}, 1);  // failed the test: nothing drawn
    DrawQuad(0xC0FF0000);
    ExpectNear(Centre(), {255, 0, 0}, 1);  // passed, no blending
    gl_->SetRenderState(RenderState::AlphaTestEnable, 0);
    gl_->Clear(ClearFlags::Target, 0xFF0000FF, 1);
    gl_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    gl_->SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::SrcAlpha));
    gl_->SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha));
    // Alpha 0x80 is 128 / 255 = 0.502, so red comes to 255 × 0.502 = 128 and the blue behind it
    // keeps 255 × 0.498 = 127.
    DrawQuad(0x80FF0000);
    ExpectNear(Centre(), {128, 0, 127}, 2);
    // Multiplying the frame by a colour (the shadow pass's blend).
    gl_->SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::Zero));
    // The source factor is zero and the frame is multiplied by the source colour. There is no
    // clear in between, so this works on the (128, 0, 127) left by the blend above: each channel ×
    // 0.502 gives (64, 0, 64).
    gl_->SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::SrcColor));
    DrawQuad(0xFF808080);
    ExpectNear(Centre(), {64, 0, 64}, 2);
}

TEST_F(GlDeviceTest, CullModesNameTheWindingSeenOnScreen) {
    // (-1,-1) → (-1,1) → (1,1): up the left edge, then right along the top: clockwise on screen.
    ColoredVertex cw[3] = {{-1, -1, 0.5f, 0xFFFFFFFF, 0, 0}, {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0}, {1, 1, 0.5f, 0xFFFFFFFF, 0, 0}};
    // The same three corners with the last two swapped: the same area on screen, wound the other
    // way, so one sample pixel serves for both.
    ColoredVertex ccw[3] = {cw[0], cw[2], cw[1]};
    gl_->SetVertexFormat(Fvf::ColoredTextured);
    struct Case {
        CullMode mode;
        // The mode names the winding that is removed, so Clockwise leaves the counter-clockwise
        // triangle standing and the other way round.
        bool cwDrawn, ccwDrawn;
    } cases[] = {{CullMode::Clockwise, false, true}, {CullMode::CounterClockwise, true, false}, {CullMode::None, true, true}};
    // The target has the size of the back buffer, so the same pixel can be sampled in both. Both
    // are tried because turning a picture upside down reverses its windings: OpenGL counts rows
    // from the bottom, and a device that flips one of the two surfaces has to flip the culled side
    // with it.
    auto target = gl_->CreateRenderTarget(kSize, kSize, Format::R5G6B5);
    ASSERT_TRUE(target);
    for (bool intoTarget : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(intoTarget ? "render target" : "back buffer");
            gl_->SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(c.mode));
            for (int which = 0; which < 2; ++which) {
                if (intoTarget) {
                    ASSERT_TRUE(gl_->BeginRenderToTexture(target.get()));
                }
                gl_->Clear(ClearFlags::Target, 0xFF000000, 1);
                gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, which == 0 ? cw : ccw, sizeof(ColoredVertex));
                // Read before EndRenderToTexture, while the target is still the surface being
                // drawn to. Pixel (8, 8) is at about (−0.73, 0.73), inside the triangle, which
                // fills the half where y is greater than x.
                bool drawn = At(8, 8).r > 200;  // top-left is inside the triangle
                if (intoTarget) gl_->EndRenderToTexture();
                EXPECT_EQ(drawn, which == 0 ? c.cwDrawn : c.ccwDrawn) << static_cast<int>(c.mode) << " " << which;
            }
        }
    }
}

TEST_F(GlDeviceTest, RenderTargetKeepsItsTopRowAtTheTop) {
    // Larger than the back buffer and not square, so the viewport checks can tell the two surfaces
    // apart: beginning has to widen the viewport to 1024, and ending has to bring it back to 64.
    auto target = gl_->CreateRenderTarget(1024, 512, Format::R5G6B5);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width(), 1024u);
    ASSERT_TRUE(gl_->BeginRenderToTexture(target.get()));
    EXPECT_EQ(gl_->GetViewport().width, 1024u);
    gl_->Clear(ClearFlags::Target, 0xFFFF0000, 1);
    DrawQuad(0xFF00FF00, -1, 0, 1, 1);  // upper half green
    gl_->EndRenderToTexture();
    EXPECT_EQ(gl_->GetViewport().width, static_cast<std::uint32_t>(kSize));
    gl_->SetTexture(0, target.get());
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // Shows the target as a texture, with v = 0 at the top of the screen. The green was drawn into
    // the upper half, so it must come back at row 8 and red at row 56; a target stored bottom row
    // first would swap them.
    DrawQuad(0xFFFFFFFF);
    Rgb top = At(32, 8), bottom = At(32, 56);
    EXPECT_GT(top.g, 200);
    EXPECT_LT(top.r, 40);
    EXPECT_GT(bottom.r, 200);
    EXPECT_LT(bottom.g, 40);
    gl_->SetTexture(0, nullptr);
}

// The device skips a setter whose value its cache already holds, so every OpenGL call it makes
// outside those setters (making and filling textures and buffers, render targets, shader
// variants, clearing, reading back) must leave the bindings as the cache holds them.
TEST_F(GlDeviceTest, WorkOutsideTheSettersLeavesTheBindingsAsCached) {
    const std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
    auto redTexture = SolidTexture(Format::A8R8G8B8, &red, 4);
    auto greenTexture = SolidTexture(Format::A8R8G8B8, &green, 4);
    gl_->SetTexture(0, redTexture.get());
    gl_->SetTexture(1, greenTexture.get());  // stage 1 is the last unit made active
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    DrawQuad(0xFFFFFFFF);
    ExpectNear(Centre(), {255, 0, 0});
    // Asks OpenGL itself, past the device's cache, which texture each unit holds and which index
    // buffer, program, framebuffer and vertex array are bound. A unit must be made active to be
    // asked, so the one that was active is put back and looking changes nothing.
    auto bindings = [] {
        std::vector<GLint> b;
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (int unit = 0; unit < kStageCount; ++unit) {
            GLint id = 0;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
            b.push_back(id);
        }
        glActiveTexture(static_cast<GLenum>(active));
        for (GLenum which : {GLenum{GL_ELEMENT_ARRAY_BUFFER_BINDING}, GLenum{GL_CURRENT_PROGRAM}, GLenum{GL_FRAMEBUFFER_BINDING},
                             GLenum{GL_VERTEX_ARRAY_BINDING}}) {
            GLint id = 0;
            glGetIntegerv(which, &id);
            b.push_back(id);
        }
        return b;
    };
    // Taken after a draw, so the list holds the program and the buffers which that draw left
    // bound. Each piece of work below is measured against this one list.
    const auto cached = bindings();
    struct Work {
        const char* name;
        std::function<void()> run;
    };
    std::unique_ptr<Texture> blueTexture;
    std::unique_ptr<VertexBuffer> vb;
    std::unique_ptr<IndexBuffer> ib;
    // The order matters: the pieces run from first to last and share the three pointers above, and
    // the last one destroys what the earlier ones made.
    const Work work[] = {
        {"a texture made and filled", [&] { blueTexture = SolidTexture(Format::A8R8G8B8, &blue, 4); }},
        {"a compressed texture filled", [&] {
             const std::uint8_t block[8] = {0x1f, 0, 0x1f, 0, 0, 0, 0, 0};
             SolidTexture(Format::Dxt1, block, 8);
         }},
        {"a vertex buffer made and filled", [&] {
             vb = gl_->CreateVertexBuffer(6 * sizeof(ColoredVertex), 0, Fvf::ColoredTextured, Pool::Managed);
             vb->Unlock();
         }},
        {"an index buffer made and filled", [&] {
             ib = gl_->CreateIndexBuffer(6, 0, Pool::Managed);
             ib->Unlock();
         }},
        {"a render target drawn into", [&] {
             // The target lives just as long as this piece of work, so its destruction is part of
             // what must leave the bindings alone.
             auto target = gl_->CreateRenderTarget(32, 32, Format::A8R8G8B8);
             ASSERT_TRUE(gl_->BeginRenderToTexture(target.get()));
             gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, blue, 1);
             gl_->EndRenderToTexture();
         }},
        {"a part of the target cleared", [&] {
             // OpenGL's own clear ignores the viewport and is bounded by the scissor box, so a
             // clear kept to a part of the target takes more state than a full one. The full
             // viewport is set again for the quads that follow.
             gl_->SetViewport({8, 8, 16, 16, 0, 1});
             gl_->Clear(ClearFlags::ZBuffer, 0, 1);
             gl_->SetViewport({0, 0, kSize, kSize, 0, 1});
         }},
        {"the picture read back", [&] { gl_->ReadPixels(); }},
        {"unbound resources destroyed", [&] {
             blueTexture.reset();
             vb.reset();
             ib.reset();
         }},
    };
    for (const Work& w : work) {
        SCOPED_TRACE(w.name);
        w.run();
        EXPECT_EQ(bindings(), cached);
        // The matching list says the names are right; this draw checks that the device still works
        // with them. Stage 0 holds red, stage 1 green and the new textures blue, so a wrong colour
        // would hint at which texture slipped in.
        DrawQuad(0xFFFFFFFF);
        ExpectNear(Centre(), {255, 0, 0});
    }
    // A new shader variant is compiled in the middle of drawing: the next draw uses it.
    gl_->SetRenderState(RenderState::FogEnable, 1);
    gl_->SetRenderState(RenderState::FogEnable, 0);
    // Changing the operation needs other shader code. If the draw still ran the previous program,
    // it would show the bare red texture with a sum of 255 instead of nearly 0.
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::Modulate));
    gl_->SetStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    DrawQuad(0xFF00FFFF);  // red × cyan: black
    EXPECT_LT(Centre().Sum(), 10);
    gl_->SetTexture(0, nullptr);
    gl_->SetTexture(1, nullptr);
}

// A minified texture samples the levels its owner sent (the DDS reader sends every level); one
// whose later levels never came samples its first level rather than empty ones.
TEST_F(GlDeviceTest, MinificationSamplesTheLevelsThatWereSent) {
    // The texture is made with four levels in both cases; levelsSent says how many of them are
    // filled. The first is red and the later ones are blue, so the colour seen tells which level
    // was sampled.
    struct Case {
        const char* name;
        std::uint32_t levelsSent;
        Rgb seen;
    };
    for (const Case& c : {Case{"every level", 4, {0, 0, 255}}, Case{"the first level alone", 1, {255, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        // 8 × 8 red on top, blue below; 32 repeats over 64 pixels read four texels a pixel.
        auto t = gl_->CreateTexture(8, 8, 4, Format::A8R8G8B8);
        for (std::uint32_t level = 0; level < c.levelsSent; ++level) {
            auto* px = static_cast<std::uint32_t*>(t->Lock(level).bits);
            // Each level has a quarter of the texels of the one before: 64, 16, 4 and 1 for sides
            // of 8, 4, 2 and 1.
            for (std::uint32_t i = 0; i < (64u >> (2 * level)); ++i) px[i] = level == 0 ? 0xFFFF0000 : 0xFF0000FF;
            t->Unlock(level);
        }
        gl_->SetTexture(0, t.get());
        gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
        gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
        gl_->SetStageState(0, StageState::MinFilter, static_cast<std::uint32_t>(TextureFilter::Point));
        // With a mip filter set, four texels per pixel lead to level log2(4) = 2, which is blue
        // when it was sent. Point picks one level instead of mixing two, so the expected colour is
        // pure.
        gl_->SetStageState(0, StageState::MipFilter, static_cast<std::uint32_t>(TextureFilter::Point));
        ColoredVertex v[6] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},  {1, 1, 0.5f, 0xFFFFFFFF, 32, 0}, {1, -1, 0.5f, 0xFFFFFFFF, 32, 32},
                              {-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},  {1, -1, 0.5f, 0xFFFFFFFF, 32, 32}, {-1, -1, 0.5f, 0xFFFFFFFF, 0, 32}};
        gl_->SetVertexFormat(Fvf::ColoredTextured);
        gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
        ExpectNear(Centre(), c.seen);
        gl_->SetTexture(0, nullptr);
    }
}

TEST_F(GlDeviceTest, ProjectedTextureCoordinatesFromCameraSpacePosition) {
    // Left texel red, right texel blue; point sampling, clamped.
    auto t = gl_->CreateTexture(2, 1, 1, Format::A8R8G8B8);
    auto* px = static_cast<std::uint32_t*>(t->Lock(0).bits);
    px[0] = 0xFFFF0000;
    px[1] = 0xFF0000FF;
    t->Unlock(0);
    gl_->SetTexture(0, t.get());
    gl_->SetStageState(0, StageState::AddressU, static_cast<std::uint32_t>(TextureAddress::Clamp));
    gl_->SetStageState(0, StageState::AddressV, static_cast<std::uint32_t>(TextureAddress::Clamp));
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // The texture coordinates come from the position in camera space, so the zeros in the
    // vertices' own u and v play no part. The world and view matrices are identity, which makes
    // camera space the same as the vertex positions.
    gl_->SetStageState(0, StageState::TexCoordIndex, TexCoordSource::CameraSpacePosition);
    // u·q = x + z/2, v·q = z/2, q = z: u = ½ + x/z runs 0…1 across a quad at z = 10, x −5…5.
    Mat4 tm{};
    // Positions are row vectors, so row 2 is what z contributes and columns 0 to 2 are u·q, v·q
    // and q. The zeros are written out so that y and the constant 1 add nothing, whatever Mat4{}
    // starts with.
    tm.m[0][0] = 1;
    tm.m[1][1] = 0;
    tm.m[2][0] = 0.5f;
    tm.m[2][1] = 0.5f;
    tm.m[2][2] = 1;
    tm.m[3][3] = 0;
    gl_->SetTransform(TransformState::Texture0, tm);
    gl_->SetStageState(0, StageState::TextureTransformFlags, TextureTransform::Count3 | TextureTransform::Projected);
    gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(kPi / 2, 1, 1, 100));
    // At z = 10 with a 90° field of view the screen spans x −10…10: draw x −5…5.
    ColoredVertex v[6] = {{-5, 5, 10, 0xFFFFFFFF, 0, 0}, {5, 5, 10, 0xFFFFFFFF, 0, 0}, {5, -5, 10, 0xFFFFFFFF, 0, 0},
                          {-5, 5, 10, 0xFFFFFFFF, 0, 0}, {5, -5, 10, 0xFFFFFFFF, 0, 0}, {-5, -5, 10, 0xFFFFFFFF, 0, 0}};
    gl_->SetVertexFormat(Fvf::ColoredTextured);
    gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
    // Pixel 20 is at x = −3.6, so u = 0.14 and the red texel shows; pixel 44 is at x = 3.9, so u =
    // 0.89 and the blue one does. Pixel 4 is at x = −8.6, beside the quad, and stays black.
    Rgb left = At(20, 32), right = At(44, 32), outside = At(4, 32);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.b, 40);
    EXPECT_GT(right.b, 200);
    EXPECT_LT(right.r, 40);
    EXPECT_LT(outside.r + outside.b, 10);
    // Without the division every point lands far right of the texture: all blue.
    gl_->SetStageState(0, StageState::TextureTransformFlags, TextureTransform::Count3);
    // At pixel 20 the undivided u is −3.6 + 5 = 1.4, which clamping takes to the last texel, so
    // what was red turns blue.
    gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
    EXPECT_GT(At(20, 32).b, 200);
    // An orthographic matrix: q = 2 at every vertex, u·q = (x + 5) / 5, so u = (x + 5) / 10.
    // At x ≈ −1.1 (pixel 28) the divided u is 0.39 (red), the undivided one 0.78 (blue).
    Mat4 ortho{};
    ortho.m[0][0] = 0.2f;
    ortho.m[1][1] = ortho.m[2][2] = ortho.m[3][3] = 0;
    ortho.m[3][0] = 1;
    ortho.m[3][1] = 1;
    ortho.m[3][2] = 2;
    // Here q doesn't follow the depth. At pixel 44 the first coordinate is 0.2 × 3.9 + 1 = 1.78:
    // divided by q = 2 it gives 0.89, blue, but divided by the camera depth of 10 it would give
    // 0.18 and show red. So the pair of samples also proves which number is used to divide.
    gl_->SetTransform(TransformState::Texture0, ortho);
    gl_->SetStageState(0, StageState::TextureTransformFlags, TextureTransform::Count3 | TextureTransform::Projected);
    gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
    EXPECT_GT(At(28, 32).r, 200);
    EXPECT_GT(At(44, 32).b, 200);
    // Back to the first matrix with the same stage states: the first picture again.
    gl_->SetTransform(TransformState::Texture0, tm);
    gl_->DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(ColoredVertex));
    EXPECT_GT(At(20, 32).r, 200);
    EXPECT_GT(At(44, 32).b, 200);
    gl_->SetTexture(0, nullptr);
}

TEST_F(GlDeviceTest, EveryTextureFormatShowsItsColour) {
    // A dark orange (0xFF, 0x80, 0x00 in 8 bits) in each format; DXT as one solid block.
    std::uint16_t rgb565 = (31 << 11) | (32 << 5) | 0;
    // The colour of the block is the 5-6-5 value above, stored twice with the low byte first.
    std::uint8_t dxt1[8] = {static_cast<std::uint8_t>(rgb565 & 0xff), static_cast<std::uint8_t>(rgb565 >> 8),
                            static_cast<std::uint8_t>(rgb565 & 0xff), static_cast<std::uint8_t>(rgb565 >> 8), 0, 0, 0, 0};
    std::uint8_t dxt5[16] = {255, 255, 0, 0, 0, 0, 0, 0};
    // DXT3 and DXT5 blocks hold eight bytes of alpha followed by eight bytes of colour, so the
    // DXT1 block is reused at offset 8.
    std::memcpy(dxt5 + 8, dxt1, 8);
    std::uint8_t dxt3[16] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    std::memcpy(dxt3 + 8, dxt1, 8);
    std::uint32_t argb = 0xFFFF8000;
    std::uint8_t bgr[3] = {0x00, 0x80, 0xFF};
    std::uint16_t a1 = 0x8000 | (31 << 10) | (16 << 5), a4 = 0xF000 | (15 << 8) | (8 << 4);
    std::uint8_t l8 = 0x80, a8l8[2] = {0x80, 0xFF};
    // The expected green follows from the number of bits: 32 of 63 becomes 130, 16 of 31 becomes
    // 132 and 8 of 15 becomes 136. The tolerance widens with the coarser steps.
    struct Case {
        const char* name;
        Format format;
        const void* texel;
        std::uint32_t bytes;
        Rgb want;
        int tolerance;
    } cases[] = {
        {"A8R8G8B8", Format::A8R8G8B8, &argb, 4, {255, 128, 0}, 1},   {"X8R8G8B8", Format::X8R8G8B8, &argb, 4, {255, 128, 0}, 1},
        {"R8G8B8", Format::R8G8B8, bgr, 3, {255, 128, 0}, 1},         {"R5G6B5", Format::R5G6B5, &rgb565, 2, {255, 130, 0}, 4},
        {"A1R5G5B5", Format::A1R5G5B5, &a1, 2, {255, 132, 0}, 6},     {"X1R5G5B5", Format::X1R5G5B5, &a1, 2, {255, 132, 0}, 6},
        {"A4R4G4B4", Format::A4R4G4B4, &a4, 2, {255, 136, 0}, 10},    {"L8", Format::L8, &l8, 1, {128, 128, 128}, 1},
        {"A8L8", Format::A8L8, a8l8, 2, {128, 128, 128}, 1},          {"DXT1", Format::Dxt1, dxt1, 8, {255, 130, 0}, 4},
        {"DXT3", Format::Dxt3, dxt3, 16, {255, 130, 0}, 4},           {"DXT5", Format::Dxt5, dxt5, 16, {255, 130, 0}, 4},
    };
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    // The second round has the device decode the compressed formats in software, and they must
    // look the same as when the driver does it. The plain formats are skipped there, as the switch
    // is about compressed data. It is set before the textures are made.
    for (bool software : {false, true}) {
        gl_->SetSoftwareDxt(software);
        for (const auto& c : cases) {
            if (software && !IsCompressed(c.format)) continue;
            SCOPED_TRACE(std::string(c.name) + (software ? " (decoded)" : ""));
            auto t = SolidTexture(c.format, c.texel, c.bytes);
            ASSERT_TRUE(t);
            gl_->SetTexture(0, t.get());
            DrawQuad(0xFFFFFFFF);
            ExpectNear(Centre(), c.want, c.tolerance);
            gl_->SetTexture(0, nullptr);
        }
    }
    // Put back, so that the setting doesn't outlast the test on the device.
    gl_->SetSoftwareDxt(false);
}

TEST_F(GlDeviceTest, IndexedDrawingSelectsTheFrameByBaseVertex) {
    // Two "frames" of one triangle each: frame 0 red on the left, frame 1 green on the right.
    auto vb = gl_->CreateVertexBuffer(6 * sizeof(ColoredVertex), 0, Fvf::ColoredTextured, Pool::Managed);
    auto ib = gl_->CreateIndexBuffer(3 * 2, 0, Pool::Managed);
    auto* v = static_cast<ColoredVertex*>(vb->Lock());
    v[0] = {-1, -1, 0.5f, 0xFFFF0000, 0, 0}, v[1] = {-1, 1, 0.5f, 0xFFFF0000, 0, 0}, v[2] = {0, 1, 0.5f, 0xFFFF0000, 0, 0};
    v[3] = {0, -1, 0.5f, 0xFF00FF00, 0, 0}, v[4] = {1, 1, 0.5f, 0xFF00FF00, 0, 0}, v[5] = {1, -1, 0.5f, 0xFF00FF00, 0, 0};
    vb->Unlock();
    std::uint16_t* idx = ib->Lock();
    idx[0] = 0, idx[1] = 1, idx[2] = 2;
    ib->Unlock();
    gl_->SetVertexFormat(Fvf::ColoredTextured);
    gl_->SetStreamSource(vb.get(), sizeof(ColoredVertex));
    // The 3 is the base vertex, added to each index when drawing: indices 0, 1, 2 read vertices 3,
    // 4, 5, the green triangle. The left side must then still be black from the clear in SetUp.
    gl_->SetIndices(ib.get(), 3);
    gl_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1);
    EXPECT_LT(At(4, 32).r, 10);
    EXPECT_GT(At(56, 32).g, 200);
    // Changing the base vertex alone, with the same buffers, must move the draw to the red
    // triangle. A device that skipped this call because the buffer is unchanged would draw green
    // again.
    gl_->SetIndices(ib.get(), 0);
    gl_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1);
    EXPECT_GT(At(4, 32).r, 200);
    gl_->SetStreamSource(nullptr, 0);
    gl_->SetIndices(nullptr, 0);
}

// A static buffer keeps no copy of its own between locks (the driver has one), so a later lock
// reads back what was sent: a partial change keeps the rest, as it does for a dynamic buffer.
TEST_F(GlDeviceTest, ALockSeesWhatWasSentBeforeStaticOrDynamic) {
    // Both kinds of buffer go through the same steps, so a difference in how they keep their
    // contents can't show in the result.
    for (const std::uint32_t usage : {Usage::None, Usage::Dynamic}) {
        SCOPED_TRACE(usage);
        auto vb = gl_->CreateVertexBuffer(3 * sizeof(ColoredVertex), usage, Fvf::ColoredTextured, Pool::Managed);
        auto ib = gl_->CreateIndexBuffer(3 * 2, usage, Pool::Managed);
        auto* v = static_cast<ColoredVertex*>(vb->Lock());
        v[0] = {-1, -1, 0.5f, 0xFFFF0000, 0, 0}, v[1] = {-1, 1, 0.5f, 0xFFFF0000, 0, 0}, v[2] = {1, 1, 0.5f, 0xFFFF0000, 0, 0};
        vb->Unlock();
        std::uint16_t* idx = ib->Lock();
        idx[0] = 0, idx[1] = 1, idx[2] = 2;
        ib->Unlock();
        // Locked a second time, the buffer must hand back the data sent the first time. The loop
        // below rewrites the colours alone and relies on the positions already being in the memory
        // it gets.
        v = static_cast<ColoredVertex*>(vb->Lock());
        EXPECT_EQ(v[1].x, -1);
        EXPECT_EQ(v[2].color, 0xFFFF0000u);  // red, as sent
        for (int i = 0; i < 3; ++i) v[i].color = 0xFF0000FF;  // only the colours change
        vb->Unlock();
        idx = ib->Lock();
        EXPECT_EQ(idx[2], 2);
        // Nothing was written during this lock, yet the unlock must leave the indices as they
        // were; the draw below depends on them.
        ib->Unlock();
        gl_->Clear(ClearFlags::Target, 0xFF000000, 1);
        gl_->SetVertexFormat(Fvf::ColoredTextured);
        gl_->SetStreamSource(vb.get(), sizeof(ColoredVertex));
        gl_->SetIndices(ib.get(), 0);
        gl_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 3, 0, 1);
        // Pixel (8, 20) is at about (−0.73, 0.36), inside the triangle. Blue here needs both the
        // new colour and the old positions, while lost positions would leave the black of the
        // clear.
        EXPECT_GT(At(8, 20).b, 200) << "the triangle stands where it was, now blue";
        EXPECT_LT(At(8, 20).r, 10);
        gl_->SetStreamSource(nullptr, 0);
        gl_->SetIndices(nullptr, 0);
    }
}

// Instances of a lit, specular, textured model are drawn in one call exactly as the same model
// drawn once per matrix: scaled, turned and moved copies, the frame chosen by the base vertex.
TEST_F(GlDeviceTest, InstancesAreDrawnExactlyAsSingleDraws) {
    // Two frames of a pyramid of four faces; frame 1 is the one drawn.
    constexpr int kVerts = 12;
    auto vb = gl_->CreateVertexBuffer(2 * kVerts * sizeof(ModelVertex), 0, Fvf::Model, Pool::Managed);
    auto ib = gl_->CreateIndexBuffer(kVerts * 2, 0, Pool::Managed);
    auto* v = static_cast<ModelVertex*>(vb->Lock());
    const Vec3 apex{0, 0, -0.6f}, base[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    for (int frame = 0; frame < 2; ++frame)
        for (int f = 0; f < 4; ++f) {
            const Vec3 a = base[f], b = base[(f + 1) % 4];
            const Vec3 n = Normalize(Cross(b - a, apex - a));
            const Vec3 p[3] = {a, apex, b};
            for (int k = 0; k < 3; ++k) {
                // Frame 0 is the same shape at a tenth of the size, so a draw that ignored the
                // base vertex would show tiny pyramids instead of the expected ones.
                const Vec3 q = frame == 0 ? p[k] * 0.1f : p[k];
                // Vertices are laid out by frame, then face, then corner: corner 2 of face 1 in
                // frame 1 is at 12 + 3 + 2 = 17. Within a face u runs 0, 0.3, 0.6, so the texture
                // varies over it.
                v[frame * kVerts + f * 3 + k] = {q.x, q.y, q.z, n.x, n.y, n.z, 0.3f * static_cast<float>(k), 0.5f};
            }
        }
    vb->Unlock();
    std::uint16_t* idx = ib->Lock();
    // The indices run from 0 to 11 and know nothing of frames; the base vertex of 12 passed to
    // SetIndices further down is what picks frame 1.
    for (int i = 0; i < kVerts; ++i) idx[i] = static_cast<std::uint16_t>(i);
    ib->Unlock();
    const std::uint32_t texels[4] = {0xFFFF8040, 0xFF40FF80, 0xFF8040FF, 0xFFFFFFFF};
    auto texture = gl_->CreateTexture(2, 2, 1, Format::A8R8G8B8);
    std::memcpy(texture->Lock(0).bits, texels, sizeof texels);
    texture->Unlock(0);

    gl_->SetRenderState(RenderState::Lighting, 1);
    // SetUp turned the depth test off; with it on again the nearest surface wins, within a copy
    // and between copies, whatever the order of drawing.
    gl_->SetRenderState(RenderState::ZEnable, 1);
    gl_->SetRenderState(RenderState::SpecularEnable, 1);
    gl_->SetRenderState(RenderState::DiffuseMaterialSource, static_cast<std::uint32_t>(MaterialSource::Material));
    Material m;
    m.diffuse = {0.8f, 0.6f, 0.4f, 1};
    m.ambient = {0.2f, 0.2f, 0.3f, 1};
    m.specular = {1, 1, 1, 1};
    m.power = 20;
    gl_->SetMaterial(m);
    Light light;
    light.diffuse = {0.9f, 0.9f, 0.9f, 0};
    light.specular = {1, 1, 1, 0};
    light.direction = Normalize({0.3f, -0.4f, 1});
    gl_->SetLight(0, light);
    gl_->EnableLight(0, true);
    gl_->SetRenderState(RenderState::Ambient, 0xFF303030);
    gl_->SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::Modulate));
    gl_->SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    gl_->SetTexture(0, texture.get());
    gl_->SetTransform(TransformState::View, MatrixLookAtLH({0.4f, 0.3f, -4}, {0, 0, 0}, {0, 1, 0}));
    gl_->SetTransform(TransformState::Projection, MatrixPerspectiveFovLH(kPi / 4, 1, 0.5f, 20));
    gl_->SetVertexFormat(Fvf::Model);
    gl_->SetStreamSource(vb.get(), sizeof(ModelVertex));
    gl_->SetIndices(ib.get(), kVerts);
    // Products apply from left to right: scale, then turn, then move. The second matrix scales x
    // and y unequally, which bends normals differently from positions, so an instanced path that
    // treated the two alike would not match the single draws.
    const Mat4 worlds[4] = {MatrixTranslation(-0.8f, -0.8f, 0), MatrixScaling(1.3f, 0.7f, 1) * MatrixTranslation(0.8f, -0.7f, 0),
                            MatrixRotationY(0.7f) * MatrixTranslation(-0.7f, 0.8f, 0.5f),
                            MatrixScaling(0.6f, 0.6f, 0.6f) * MatrixRotationX(-0.4f) * MatrixTranslation(0.7f, 0.7f, 0)};

    gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
    // The reference picture: one call per copy, with the world matrix set through the transform
    // each time.
    for (const Mat4& w : worlds) {
        gl_->SetTransform(TransformState::World, w);
        gl_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, kVerts, 0, 4);
    }
    const std::vector<std::uint32_t> single = gl_->ReadPixels();
    gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
    // Reset right before the call, so the counters below cover the instanced draw alone.
    gl_->ResetStats();
    gl_->DrawIndexedInstances(PrimitiveType::TriangleList, 0, kVerts, 0, 4, worlds, 4);
    EXPECT_EQ(gl_->stats().drawCalls, 1u);
    // Four faces in each of four copies make 16 triangles, counted although there was one call.
    EXPECT_EQ(gl_->stats().primitives, 16u);
    // The world transform is left at the last copy's matrix, as the loop of single draws leaves
    // it, so code that reads it afterwards can't tell the two ways apart.
    EXPECT_EQ(gl_->GetTransform(TransformState::World), worlds[3]);
    const std::vector<std::uint32_t> instanced = gl_->ReadPixels();
    std::size_t lit = 0, differ = 0;
    for (std::size_t i = 0; i < single.size(); ++i) {
        // Alpha is masked out when looking for lit pixels, because the black background is itself
        // 0xFF000000. The comparison on the next line takes in all 32 bits.
        lit += (single[i] & 0xFFFFFF) != 0;
        differ += single[i] != instanced[i];
    }
    // Guards against an empty success: two black pictures would be equal as well. The copies have
    // to cover more than 409 of the 4096 pixels.
    EXPECT_GT(lit, single.size() / 10) << "the copies show";
    EXPECT_EQ(differ, 0u);
    // A single draw after the instances takes its world from the transform again.
    gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
    // The first copy stands 0.8 left of and below the middle. At a distance of about 4 a 45° view
    // reaches 1.66 to each side, so the copy comes to about −0.48, near pixel 16, and leaves the
    // centre black.
    gl_->SetTransform(TransformState::World, worlds[0]);
    gl_->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, kVerts, 0, 4);
    EXPECT_EQ(At(kSize / 2, kSize / 2).r, 0) << "only the lower-left copy";
    EXPECT_GT(At(kSize / 4, 3 * kSize / 4).r + At(kSize / 4, kSize / 4).r, 0);
    gl_->SetTexture(0, nullptr);
    gl_->SetStreamSource(nullptr, 0);
    gl_->SetIndices(nullptr, 0);
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// The start-up loading screen with the generated data: the bar shows below the middle.
TEST_F(GlDeviceTest, StartupFrameShowsLogoAndBar) {
    std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
    // The test skips before it touches the data folder or the resource device, which are shared by
    // the whole program, so there is nothing to undo.
    if (!std::filesystem::exists(data / "Models")) GTEST_SKIP() << "no generated data";
    SetDataFolder(data);
    SetResourceDevice(gl_);
    // Kept as a function because the states are needed twice: at the start, and again after the
    // device is reset near the end.
    auto startupStates = [&] {
        SetFixedStates(*gl_);
        gl_->SetRenderState(RenderState::ZEnable, 1);
        ApplyView(gl_, {0.1f, 0, -300}, {0, 0, 0}, {0, 1, 0});
        SetProjection(*gl_, kPi / 4, 1, 1750);
    };
    startupStates();
    StartupScreen screen;
    screen.logoModel = GetModel("Models\\Common\\LogoDG");
    screen.logoTexture = GetTexture("Logo1.dds");
    ASSERT_TRUE(CreateProgressBar(screen.bar, {0, -90, 0}));
    screen.bar.progress = 50;
    // Draw without presenting, to read the picture back.
    gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    // Called on the spot: the picture is taken once, with the bar at 50, on the target cleared
    // just above.
    auto pixels = [&] {
        DrawStartupFrameContents(*gl_, screen);
        return gl_->ReadPixels();
    }();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize));
    std::size_t barPixels = 0;
    // The bar is placed at y = −90, seen from 300 away, where a 45° view reaches 124 up and down.
    // That puts it at −0.72, around row 55, inside the rows 48 to 59 counted here. Each pixel that
    // differs from the background counts.
    for (int y = kSize * 3 / 4; y < kSize * 15 / 16; ++y)
        for (int x = 0; x < kSize; ++x)
            barPixels += (pixels[static_cast<std::size_t>(y * kSize + x)] & 0xFFFFFF) != (kLoadingBackground & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(barPixels, static_cast<std::size_t>(kSize)) << "the bar spans the lower part of the screen";
    // The start-up's progress passes 100 before its last steps, so its last frames draw the
    // logo alone, and it goes on loading textures between them; each upload fills a texture of
    // its own. The frame after the uploads must show the logo as the frame before them did.
    screen.bar.progress = 118;
    // Clears and draws in the same way every time, so two pictures can differ just through what
    // happened between them.
    auto frame = [&] {
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
        DrawStartupFrameContents(*gl_, screen);
        return gl_->ReadPixels();
    };
    // Counts the pixels whose colour differs, alpha left out. Pictures of unequal size count as
    // different in full, so a failed read can't pass for a match.
    auto differing = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        if (a.size() != b.size()) return a.size() + b.size();
        std::size_t n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    const auto logoAlone = frame();
    // Each of these loads fills a new texture on the device. If that left a texture bound without
    // the device's cache knowing, the next frame would draw the logo with it.
    for (const char* name : {"particle1.dds", "text_font.dds", "Puz.dds", "BallShadow.dds"}) ASSERT_TRUE(GetTexture(name));
    EXPECT_EQ(differing(frame(), logoAlone), 0u) << "the frame after the uploads shows what the frame before them showed";
    // And that is the logo's own picture: drawn with every binding sent again (as after a
    // reset), the frame is the same.
    gl_->Reset({kSize, kSize, true});
    startupStates();
    EXPECT_EQ(differing(frame(), logoAlone), 0u) << "the logo is drawn with its own texture";
    // The resources were made by this device, so they are released while it is still set; then the
    // shared device and folder are put back for the tests that follow.
    ReleaseResources();
    SetResourceDevice(nullptr);
    SetDataFolder(CurrentFolder());
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

// Text of the generated fonts drawn over the scene: the glyphs show in their colour, the
// highlight colour flat, and the states come back as the drawing code expects.
TEST_F(GlDeviceTest, TextShowsInItsColourOverTheScene) {
    std::filesystem::path data = std::filesystem::path(BRINEWICK_BINARY_DIR) / "data";
    if (!std::filesystem::exists(data / "Fonts")) GTEST_SKIP() << "no generated data";
    SetDataFolder(data);
    SetResourceDevice(gl_);
    SetFixedStates(*gl_);
    ApplyView(gl_, {0, 0, -100}, {0, 0, 0}, {0, 1, 0});
    SetProjection(*gl_, kPi / 4, 1, 1000);
    // Two colours are tried because the highlight colour is drawn flat, while the other takes the
    // usual path.
    for (Color colour : {Color{0xFF00FF00}, kHighlightColour}) {
        SCOPED_TRACE(colour);
        TextObject text;
        // Each round makes its own text and frees it at the end, so the second colour starts with
        // nothing left over from the first.
        InitText(text);
        ASSERT_TRUE(CreateText(text, "", "text_font.gfd", colour, 0, -5, 0, 0, 0.5f, "WWWW"));
        gl_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000, 1);
        DrawText(*gl_, text, 0, 0, 0, false, false);
        auto pixels = gl_->ReadPixels();
        int lit = 0;
        for (std::uint32_t p : pixels) {
            Rgb c = ToRgb(p);
            Rgb want = ToRgb(colour);
            // A pixel counts when each channel is within 40 of the wanted colour. The lower limit
            // on the sum keeps the black background out even if the wanted colour were dark.
            if (std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40 && c.r + c.g + c.b > 60) ++lit;
        }
        EXPECT_GT(lit, 4) << "glyph pixels in the text's colour";
        // Scene code that runs after the text relies on these three states, so DrawText has to
        // leave clockwise culling, the depth test and lighting on.
        EXPECT_EQ(gl_->GetRenderState(RenderState::CullMode), static_cast<std::uint32_t>(CullMode::Clockwise));
        EXPECT_EQ(gl_->GetRenderState(RenderState::ZEnable), 1u);
        EXPECT_EQ(gl_->GetRenderState(RenderState::Lighting), 1u);
        FreeText(text);
    }
    // The order matters here: resources and fonts go first, while the device they were loaded
    // through is still set, and then the device and the folder are put back.
    ReleaseResources();
    ResetFonts();
    SetResourceDevice(nullptr);
    SetDataFolder(CurrentFolder());
}

}  // namespace
}  // namespace bw
