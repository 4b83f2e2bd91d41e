/*
 * Draws the pictures shown while the game starts and while a level loads, both through the same
 * progress bar. CreateProgressBar has to succeed first, since DrawProgressBar draws nothing
 * without both models. DrawStartupFrame wraps the start-up contents in clear, scene and present,
 * while DrawStartupFrameContents leaves those to its caller.
 */
#include "render/loading_screen.h"

#include <algorithm>

#include "render/draw_states.h"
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

bool CreateProgressBar(ProgressBar& bar, const Vec3& position) {
    bar.bodyModel = GetModel("Models\\Common\\ProgressBody");
    bar.barModel = GetModel("Models\\Common\\ProgressBar");
    if (!bar.bodyModel || !bar.barModel) {
        // When only one model loads it is dropped too, so a bar is either complete or not drawn at
        // all.
        bar.bodyModel = bar.barModel = nullptr;
        return false;
    }
    bar.bodyTexture = GetTexture(bar.bodyModel->textureName);
    bar.barTexture = GetTexture(bar.barModel->textureName);
    bar.position = position;
    // Lets go of the label of an earlier call before a new one is built in the same object.
    FreeText(bar.label);
    CreateText(bar.label, "", "term2.gfd", 0xFF00FFFF, 0, 0, 0, 0, 0.32f, "Loading");
    return true;
}

void DrawProgressBar(Device& device, const ProgressBar& bar) {
    if (!bar.bodyModel || !bar.barModel) return;
    // The frames end at 99, so a progress of 100 shows frame 99 and a negative one frame 0.
    int frame = std::clamp(bar.progress, 0, 99);
    Mat4 world = MatrixTranslation(bar.position);
    device.SetTexture(0, bar.bodyTexture);
    // Both windings, so the bar's inside shows through its open body.
    for (const DrawState* faces : {&kReversedWinding, &kUsualWinding}) {
        device.Apply(*faces);
        DrawModel(device, world, bar.bodyModel, 0);
        DrawModel(device, world, bar.barModel, frame);
    }
    DrawText(device, bar.label, bar.position.x + 5, bar.position.y - 4, bar.position.z - 5, false, false);
    device.Apply(kOpaque);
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
        // The logo leaves no depth behind, so the bar drawn after it cannot be hidden by it.
        device.Apply(kTextureColour.ZWrite(false));
        DrawModel(device, MatrixScaling(1.5f, 0.75f, 0.75f), screen.logoModel, 0);
        device.Apply(DrawState{}.ZWrite(true));
    }
    // The logo took the texture's colour alone; the bar is lit, so stage 0 has to multiply by the
    // diffuse colour again.
    device.Apply(kModulateTexture);
    if (screen.bar.progress < 100) DrawProgressBar(device, screen.bar);
}

void DrawLoadingScreen(Device& device, ProgressBar& bar, int levelNumber) {
    // Returns before the clear, so for levels above 80 nothing is drawn or presented.
    if (levelNumber > 80) return;
    // Replaces the position given to CreateProgressBar, and the bar keeps the new one afterwards.
    bar.position = {0, 200, -200};
    device.Clear(ClearFlags::Target | ClearFlags::ZBuffer, kLoadingBackground, 1);
    device.BeginScene();
    device.SetVertexFormat(Fvf::Model);
    device.SetTransform(TransformState::World, Mat4::Identity());
    SetWhiteMaterial(device);
    device.Apply(kBlended.With(kModulateTextureAndAlpha));
    DrawProgressBar(device, bar);
    device.EndScene();
    device.Present();
}

}  // namespace bw
