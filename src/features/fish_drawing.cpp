#include "features/fish_drawing.h"

#include <cmath>

#include "features/fish.h"
#include "game/ball.h"
#include "resources/model.h"

namespace bw {

namespace {

constexpr std::uint32_t U(auto v) { return static_cast<std::uint32_t>(v); }
constexpr float kSlideShift = 1626;

}  // namespace

bool FishWorld(const Fish& f, const FishView& view, Mat4* world) {
    float s = f.drawScale;
    if (f.state == FishState::InBubble && f.ball) {
        if (!view.bubbleFishShown || f.ball->hidden) return false;
        s -= 1.25f - f.ball->scale;  // the fish grows with its bubble
    }
    const float d = view.levelSliding && f.age == 0 ? kSlideShift : 0;
    if (!(std::fabs(f.position.x + d) < 700)) return false;
    Mat4 m = MatrixScaling(s, s, s) * MatrixRotationQuaternion(f.orientation);
    m.m[3][0] = f.position.x + d;
    m.m[3][1] = f.position.y;
    m.m[3][2] = f.position.z;
    *world = m;
    return true;
}

void DrawFish(Device& d, const Fish& f, const FishView& view) {
    Mat4 world;
    if (!FishWorld(f, view, &world)) return;
    d.SetTexture(0, f.texture);
    DrawModel(d, world, f.model, static_cast<int>(f.animFrame), false);
}

void DrawFishList(Device& d, const FishList& list, const FishView& view) {
    if (list.Empty()) return;
    d.SetVertexFormat(Fvf::Model);
    d.SetRenderState(RenderState::DiffuseMaterialSource, U(MaterialSource::Material));
    d.SetRenderState(RenderState::AmbientMaterialSource, U(MaterialSource::Material));
    d.SetRenderState(RenderState::Lighting, 1);
    d.EnableLight(1, true);
    d.SetRenderState(RenderState::SpecularEnable, 1);
    SetColorStage(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    d.SetStageState(0, StageState::AlphaOp, U(TextureOp::SelectArg1));
    d.SetStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, U(BlendFactor::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, U(BlendFactor::InvSrcAlpha));
    d.SetRenderState(RenderState::AlphaTestEnable, 1);
    const bool anisotropic = d.MaxAnisotropy() >= 2;
    if (anisotropic) {
        d.SetStageState(0, StageState::MinFilter, U(TextureFilter::Anisotropic));
        d.SetStageState(0, StageState::MaxAnisotropy, 2);
    }
    for (const Fish* f : list) DrawFish(d, *f, view);
    if (anisotropic) d.SetStageState(0, StageState::MinFilter, U(TextureFilter::Linear));
    d.SetRenderState(RenderState::SpecularEnable, 0);
    d.EnableLight(1, false);
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetRenderState(RenderState::AlphaBlendEnable, 0);
}

}  // namespace bw
