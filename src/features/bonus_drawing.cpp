#include "features/bonus_drawing.h"

#include "features/bonus.h"
#include "game/ball.h"
#include "game/ball_material.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

constexpr std::uint32_t U(auto v) { return static_cast<std::uint32_t>(v); }

bool OnHiddenBall(const BonusToken& t) { return t.attached && t.ball && t.ball->hidden; }

}  // namespace

void ResetBonusDrawing() { bonusDrawing = BonusDrawing{}; }

void LoadBonusDrawing(BonusDrawing& g) {
    if (g.loaded) return;
    ForgetOnRelease(&ResetBonusDrawing);
    g.loaded = true;
    g.model = GetModel("Models\\Common\\bonus");
    g.shine = GetTexture("BonusEnv.dds");
}

void DrawBonusToken(Device& d, const BonusDrawing& g, const BonusToken& token) {
    if (OnHiddenBall(token)) return;
    d.SetTexture(0, token.texture);
    DrawModel(d, token.world, g.model, 0, false);
}

bool BonusTokenCastsShadow(const BonusToken& token) { return !OnHiddenBall(token) && token.position.y > 4; }

void DrawBonuses(Device& d, const BonusDrawing& g, const BonusTokenList& tokens) {
    if (tokens.Empty()) return;
    Material white;
    white.diffuse = white.ambient = {1, 1, 1, 1};
    white.specular = white.emissive = {0, 0, 0, 0};
    d.SetMaterial(white);
    d.SetVertexFormat(Fvf::Model);
    SetColorStage(d, 0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
    // The coins are opaque: their alpha is the white material's.
    const std::uint32_t alphaOp = d.GetStageState(0, StageState::AlphaOp), alphaArg = d.GetStageState(0, StageState::AlphaArg1);
    d.SetStageState(0, StageState::AlphaOp, U(TextureOp::SelectArg1));
    d.SetStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    // Stage 1 adds the shine, looked up by the camera-space normal (a sphere map).
    Mat4 sphereMap = MatrixScaling(0.5f, 0.5f, 1);
    sphereMap.m[3][0] = 0.5f;
    sphereMap.m[3][1] = 0.5f;
    SetColorStage(d, 1, TextureOp::Add, TextureArg::Texture, TextureArg::Current);
    d.SetStageState(1, StageState::AlphaOp, U(TextureOp::Disable));
    d.SetStageState(1, StageState::TexCoordIndex, TexCoordSource::CameraSpaceNormal | 1);
    d.SetStageState(1, StageState::TextureTransformFlags, TextureTransform::Count2);
    d.SetTransform(TransformState::Texture1, sphereMap);
    d.SetTexture(1, g.shine);
    d.SetRenderState(RenderState::SrcBlend, U(BlendFactor::SrcAlpha));
    d.SetRenderState(RenderState::DestBlend, U(BlendFactor::InvSrcAlpha));

    for (const BonusToken* t : tokens)
        if (t->kind != BonusKind::Whirlpool) DrawBonusToken(d, g, *t);
    for (const BonusToken* t : tokens)
        if (t->kind == BonusKind::Whirlpool) DrawBonusToken(d, g, *t);

    SetBallMaterial(d, BallMaterialCode::Neutral, 1, 0);
    d.SetTexture(1, nullptr);
    d.SetStageState(1, StageState::ColorOp, U(TextureOp::Disable));
    d.SetStageState(1, StageState::TexCoordIndex, 1);
    d.SetStageState(1, StageState::TextureTransformFlags, TextureTransform::Disable);
    d.SetStageState(0, StageState::AlphaOp, alphaOp);
    d.SetStageState(0, StageState::AlphaArg1, alphaArg);
}

// ---- TRANSITIONAL ---------------------------------------------------------------------------

Model* BonusTokenModel() {
    LoadBonusDrawing(bonusDrawing);
    return bonusDrawing.model;
}

void DrawBonuses(Device& d) {
    if (!bonusTokens.Empty()) LoadBonusDrawing(bonusDrawing);
    DrawBonuses(d, bonusDrawing, bonusTokens);
}

}  // namespace bw
