/*
 * Draws the bar that shows loading progress, with or without a logo, in a start-up frame or a
 * level's loading frame. CreateProgressBar has to succeed first, since a bar without models is
 * skipped. Both kinds of frame set the material, the vertex format and stage 0 before they call
 * DrawProgressBar, which itself changes only the texture, the culling and, through its label, the
 * text states.
 */
#include "render/loading_screen.h"

#include <algorithm>
#include <tuple>

#include "render/text_drawing.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {
void SetWhiteMaterial(Device& device) {
    Material white;
    white.diffuse = {1, 1, 1, 1};
    white.ambient = {1, 1, 1, 1};
    device.SetMaterial(white);
}
}  // namespace

// When either model is missing, both pointers are cleared, and that pair is what DrawProgressBar
// tests. The old label is freed before the new one is made, so the function can run again on the
// same bar.
bool CreateProgressBar(ProgressBar& bar, const Vec3& position) {
    bar.bodyModel = GetModel("Models\\Common\\ProgressBody");
    bar.barModel = GetModel("Models\\Common\\ProgressBar");
    if (!bar.bodyModel || !bar.barModel) {
        bar.bodyModel = bar.barModel = nullptr;
        return false;
    }
    bar.bodyTexture = GetTexture(bar.bodyModel->textureName);
    bar.barTexture = GetTexture(bar.barModel->textureName);
    bar.position = position;
    FreeText(bar.label);
    CreateText(bar.label, "", "term2.gfd", 0xFF00FFFF, 0, 0, 0, 0, 0.32f, "Loading");
    return true;
}

void DrawProgressBar(Device& device, const ProgressBar& bar) {
    if (!bar.bodyModel || !bar.barModel) return;
    // The bar model's frames run from 0 to 99, so a progress of 100 shows frame 99 and a negative
    // one frame 0.
    int frame = std::clamp(bar.progress, 0, 99);
    Mat4 world = MatrixTranslation(bar.position);
    device.SetTexture(0, bar.bodyTexture);
    // Both windings, so the bar's inside shows through its open body.
    for (CullMode cull : {CullMode::CounterClockwise, CullMode::Clockwise}) {
        device.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(cull));
        DrawModel(device, world, bar.bodyModel, 0, false);
        DrawModel(device, world, bar.barModel, frame, false);
    }
    // The label was laid out at the origin, so this offset is its whole position: a bar at (0,
    // 200, -200) has its label at (5, 196, -205).
    DrawText(device, bar.label, bar.position.x + 5, bar.position.y - 4, bar.position.z - 5, false, false);
    // DrawText returns early when the label has no vertex buffer; blending enabled by
    // DrawLoadingScreen still ends here.
    device.SetRenderState(RenderState::AlphaBlendEnable, 0);
}

void DrawStartupFrame(Device& device, const StartupScreen& screen) {
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    device.BeginScene();
    DrawStartupFrameContents(device, screen);
    device.EndScene();
    device.Present();
}

void DrawStartupFrameContents(Device& device, const StartupScreen& screen) {
    device.SetTransform(TransformState::World, Mat4::Identity());
    device.SetVertexFormat(Fvf::Model);
    SetWhiteMaterial(device);
    if (screen.logoModel) {
        device.SetTexture(0, screen.logoTexture);
        device.SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
        device.SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
        // Without depth writes the logo cannot hide the bar, which is drawn after it.
        device.SetRenderState(RenderState::ZWriteEnable, 0);
        DrawModel(device, MatrixScaling(1.5f, 0.75f, 0.75f), screen.logoModel, 0, false);
        device.SetRenderState(RenderState::ZWriteEnable, 1);
    }
    // Undoes the logo's texture-only stage so that the bar is shaded by the lights again.
    SetColorStage(device, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    if (screen.bar.progress < 100) DrawProgressBar(device, screen.bar);
}

void DrawLoadingScreen(Device& device, ProgressBar& bar, int levelNumber) {
    // Returns before the clear, so for level 81 and up nothing is drawn or presented.
    if (levelNumber > 80) return;
    // Replaces the position given to CreateProgressBar, and the bar keeps the new one afterwards.
    bar.position = {0, 200, -200};
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    device.BeginScene();
    device.SetVertexFormat(Fvf::Model);
    device.SetTransform(TransformState::World, Mat4::Identity());
    SetWhiteMaterial(device);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::SrcAlpha));
    device.SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::InvSrcAlpha));
    for (auto [op, a1, a2] : {std::tuple{StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2},
                              std::tuple{StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2}}) {
        device.SetStageState(0, op, static_cast<std::uint32_t>(TextureOp::Modulate));
        device.SetStageState(0, a1, TextureArg::Texture);
        device.SetStageState(0, a2, TextureArg::Diffuse);
    }
    DrawProgressBar(device, bar);
    device.EndScene();
    device.Present();
}

}  // namespace bw
