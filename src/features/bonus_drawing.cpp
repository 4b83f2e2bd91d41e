/*
 * Draws the bonus tokens as shining coins, one shared model with a texture per token.
 * LoadBonusDrawing fetches the model and the shine once and registers a callback that forgets them
 * when resources are released, after which it has to be called again. DrawBonuses sets up the
 * device state for all coins, draws the WHIRLPOOL ones last and then undoes its changes to the
 * texture stages.
 */
#include "features/bonus_drawing.h"

#include "features/bonus.h"
#include "game/ball.h"
#include "game/ball_material.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

// The coins are opaque: their alpha is the white material's.
constexpr DrawState kCoinAlpha = DrawState{}.Alpha(0, TextureOp::SelectArg1, TextureArg::Diffuse);
// The coin's texture, with stage 1 adding the shine looked up by the camera-space normal (a
// sphere map).
constexpr DrawState kCoinState = kModulateTexture.With(kCoinAlpha)
                                     .Colour(1, TextureOp::Add, TextureArg::Texture, TextureArg::Current)
                                     .AlphaOp(1, TextureOp::Disable)
                                     .TexCoords(1, TexCoordSource::CameraSpaceNormal | 1)
                                     .TexTransform(1, TextureTransform::Count2)
                                     .BlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);

// Only a token still sitting on its ball hides with it; once thrown it is drawn whatever the ball
// does.
bool OnHiddenBall(const BonusToken& t) { return t.attached && t.ball && t.ball->hidden; }

// Drops the pointers without freeing anything.
void ForgetParts(BonusDrawing& g) {
    g.loaded = false;
    g.model = nullptr;
    g.shine = nullptr;
}

}  // namespace

BonusDrawing::~BonusDrawing() { StopForgetting(this); }

// Takes nothing from the source, because the release callback is tied to an object's address; this
// object just forgets its parts and loads them again when next asked.
BonusDrawing& BonusDrawing::operator=(BonusDrawing&&) noexcept {
    ForgetParts(*this);
    return *this;
}

void LoadBonusDrawing(BonusDrawing& g) {
    if (g.loaded) return;
    ForgetOnRelease(&g, [&g] { ForgetParts(g); });
    g.loaded = true;
    g.model = GetModel("Models\\Common\\bonus");
    g.shine = GetTexture("BonusEnv.dds");
}

// Sets only the coin's own texture; material, vertex format and shine must already be in place, as
// DrawBonuses leaves them.
void DrawBonusToken(Device& d, const BonusDrawing& g, const BonusToken& token) {
    if (OnHiddenBall(token)) return;
    d.SetTexture(0, token.texture);
    DrawModel(d, token.world, g.model, 0);
}

// The shadow goes soon after a lost token starts to sink, which happens below height 5.
bool BonusTokenCastsShadow(const BonusToken& token) { return !OnHiddenBall(token) && token.position.y > 4; }

void DrawBonuses(Device& d, const BonusDrawing& g, const BonusTokenList& tokens, BallMaterialState& materials,
                 const GameFlow& flow) {
    if (tokens.Empty()) return;
    Material white;
    white.diffuse = white.ambient = {1, 1, 1, 1};
    white.specular = white.emissive = {0, 0, 0, 0};
    d.SetMaterial(white);
    d.SetVertexFormat(Fvf::Model);
    const DrawState alpha = d.Current(kCoinAlpha);  // put back afterwards
    d.Apply(kCoinState);
    // Maps a normal's x and y from −1…1 to texture coordinates 0…1: −1 gives 0, 0 gives 0.5, 1
    // gives 1.
    Mat4 sphereMap = MatrixScaling(0.5f, 0.5f, 1);
    sphereMap.m[3][0] = 0.5f;
    sphereMap.m[3][1] = 0.5f;
    d.SetTransform(TransformState::Texture1, sphereMap);
    d.SetTexture(1, g.shine);

    for (const BonusToken* t : tokens)
        if (t->kind != BonusKind::Whirlpool) DrawBonusToken(d, g, *t);
    for (const BonusToken* t : tokens)
        if (t->kind == BonusKind::Whirlpool) DrawBonusToken(d, g, *t);

    // Device state outlasts this call, so stage 1 and the saved alpha setting are put back, or
    // later drawing would pick up the coins' shine.
    SetBallMaterial(materials, flow, d, BallMaterialCode::Neutral, 1, 0);
    d.SetTexture(1, nullptr);
    d.Apply(kStageOneOff);
    d.Apply(alpha);
}

}  // namespace bw
