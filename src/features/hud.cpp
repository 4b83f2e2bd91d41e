#include "features/hud.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <string>

#include "audio/effects.h"
#include "features/bonus.h"
#include "features/rank.h"
#include "game/score.h"
#include "platform/clock.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

constexpr const char* kHudFont = "main_font.gfd";
constexpr float kPanelTilt = -0.31416f;  // the panel leans back toward the camera
constexpr ColorValue kPanelLight{0.9f, 0.99f, 0.99f, 0};
constexpr ColorValue kHoverLight{0.99f, 0.09f, 0.09f, 0};  // a pointed-at button glows red
constexpr int kHudLight = 2;
// The panel and its buttons: textured, lit, blended by the texture's alpha, depth-tested.
constexpr DrawState kPanelState = kBlended.ZTest(true)
                                      .With(kModulateTexture)
                                      .With(kTextureAlpha)
                                      .TexTransform(0, TextureTransform::Disable);

Model* CommonModel(const char* name) { return GetModel(std::string("Models\\Common\\") + name); }

// Odd half-periods of a blink that started at `since`: the hidden ones.
bool BlinkHidden(std::uint32_t tick, std::uint32_t since, std::uint32_t period) {
    // The unsigned difference stays right when the tick counter wraps. With a period of 300, 0 to
    // 299 ms after the start give 0 and are shown, 300 to 599 give 1 and are hidden, and 600 gives
    // 2 and is shown again.
    return since != 0 && ((tick - since) / period) % 2 == 1;
}

void DrawLabel(Device& device, const Hud& h, const TextObject* label, float x, float y, const Mat4& viewInverse) {
    if (!label || !h.drawText) return;
    // Labels stand 5 units nearer than the panel's anchor, at depth 215 when hudZ is 220, and do
    // not take the panel's tilt.
    device.SetTransform(TransformState::World, MatrixTranslation(x, y, h.hudZ - 5) * viewInverse);
    h.drawText(device, *label);
}

}  // namespace

void ResetHud(Hud& h) {
    auto drawText = h.drawText;
    // The model pointers become null as well, so DrawHud stops at its model check until CreateHud
    // has run again.
    h = Hud{};  // the labels' buffers go with their objects
    h.drawText = drawText;
}

bool CreateHud(Hud& h, LevelProgress& progress, HudButtonModels& buttonModels) {
    h.hudZ = 220;
    h.hudY = 85.5f;
    progress.needed = 100;
    progress.shownPercent = 0;

    // The table's names appear from the first rank update of a game on; until then the label
    // shows the lowest rank without its number.
    CreateText(h.rankLabel, "", kHudFont, 0xAAFFFFFF, 0, 540, 100, 1.0472f, 0.17f, "Rank: None");
    SetText(h.rankLabel, "Rank:  Plankton", -1, false, 0);
    CreateText(h.bonusLabel, "", kHudFont, 0xFFFFFFFF, 0, 540, 100, 1.0472f, 0.2f, "No bonus");
    SetText(h.bonusLabel, "", -1, true, 0);
    CreateText(h.bonusCaption, "", kHudFont, 0xFFFFCCCC, 0, 540, 100, 1.0472f, 0.25f, "No bonus");
    SetText(h.bonusCaption, "New rank bonus:", -1, true, 0);
    CreateText(h.activeBonus, "", kHudFont, 0xFFFFE9A8, 0, 540, 100, 1.0472f, 0.3f, "");

    h.uiModel = CommonModel("UI");
    h.quotaBar = CommonModel("UIProgress");
    h.rankBar = CommonModel("UIProgressExp");
    buttonModels = {CommonModel("UIMenuBut"), CommonModel("UICloseBut"), CommonModel("UIMinBut"),
                    CommonModel("UIWinBut")};
    if (!h.uiModel) return false;
    h.uiTexture = GetTexture(h.uiModel->textureName);
    return true;
}

void UpdateRank(Hud& h, std::int32_t& rank, std::int32_t points, bool silent) {
    const std::int32_t r = ComputeRank(points);
    if (silent) {
        rank = r;
        return;
    }
    if (r != rank) {
        PlaySound("Sound\\Game_Life.ogg", 1);
        rank = r;
        // 0 means "no announcement": a change at tick 0 is stamped 1 so that it is still shown.
        const std::uint32_t tick = GetTickCount();
        h.rankTick = tick != 0 ? tick : 1;
        SetText(h.bonusLabel, kRanks[r].bonusText, -1, true, 0);
    }
    h.rankPercent = RankPercent(points);
    SetText(h.rankLabel, kRanks[r].name, -1, false, 0);
}


void UpdateHudBonus(Hud& h, const BonusState& b, bool bombArmed) {
    struct Timed {
        const char* caption;
        float seconds;
    };
    // The order settles ties: the comparison below is strict, so of two bonuses with equal time
    // left the earlier one in this table is shown.
    const Timed timed[] = {{BonusCaption(static_cast<std::int32_t>(BonusKind::Slow)), b.slowTime},
                           {BonusCaption(static_cast<std::int32_t>(BonusKind::Stop)), b.stopTime},
                           {BonusCaption(static_cast<std::int32_t>(BonusKind::MoveBack)), b.moveBackTime},
                           {BonusCaption(static_cast<std::int32_t>(BonusKind::Aim)), b.aimTime}};
    const Timed* longest = nullptr;
    // A time of 0.01 s or less counts as over. With Slow at 3.2 and Aim at 6.4, Slow is taken
    // first and Aim then replaces it.
    for (const Timed& t : timed)
        if (t.seconds > 0.01f && (!longest || t.seconds > longest->seconds)) longest = &t;
    // Seconds are rounded up, so 6.4 reads 7 and the last moment reads 1, not 0. A longer text is
    // cut to 47 characters plus the terminator.
    char text[48];
    if (longest)
        std::snprintf(text, sizeof text, "%s  %d", longest->caption, static_cast<int>(std::ceil(longest->seconds)));
    else if (b.whirlpoolShots > 0)
        std::snprintf(text, sizeof text, "%s  x%d", BonusCaption(static_cast<std::int32_t>(BonusKind::Whirlpool)),
                      static_cast<int>(b.whirlpoolShots));
    else if (bombArmed)
        std::snprintf(text, sizeof text, "%s", BonusCaption(static_cast<std::int32_t>(BonusKind::Bomb)));
    else
        text[0] = '\0';
    if (h.activeBonus.text != text) SetText(h.activeBonus, text, -1, true, 0);
}

float HudTopLift(const Hud& h, const Mat4& projection) {
    if (projection.m[1][1] <= 0) return 0;
    const float lift = h.hudZ * (1 / projection.m[1][1] - std::tan(kPi / 8));
    return lift > 0.01f ? lift : 0;  // π/4 itself, up to rounding: no lift
}

Mat4 HudPanelMatrix(const Hud& h, const Mat4& view, const Mat4& projection, float transitionTimer) {
    // The panel slides down into place in LevelIntro and up out of view in WindowPending.
    return MatrixRotationX(kPanelTilt) *
           MatrixTranslation(h.hudX, h.hudY + HudTopLift(h, projection) + transitionTimer, h.hudZ) * Inverse(view);
}

namespace {

// The brass strip's flat, opaque middle in the panel's own space, kept a few units inside the
// strip's bevelled outline (its texture is opaque throughout): the model's strip is 560 × 28
// units, scaled by 1.035 and centred 6.4 units below the panel's origin, 2.5 behind it.
constexpr float kCoverHalfWidth = 274, kCoverTop = 3.9f, kCoverBottom = -16.6f, kCoverDepth = 2.1f;
// The depths the cover writes: in front of everything farther than some 20 units (the scene is
// hundreds away), and back to beyond everything; neither on a clipping plane.
constexpr float kMaskDepth = 0.5f, kUnmaskDepth = 0.99999f;
// Pixels kept clear of the cover's computed edges, against rounding.
constexpr float kCoverMargin = 1.5f;

struct CoverVertex {
    float x, y, z, rhw;
    Color colour;
};

// Draws the cover as two triangles that write depth z and leave the colour as it is.
void DrawCover(Device& d, const HudCover& c, float z) {
    const std::uint32_t saved[] = {d.GetRenderState(RenderState::ZEnable), d.GetRenderState(RenderState::ZWriteEnable),
                                   d.GetRenderState(RenderState::ZFunc), d.GetRenderState(RenderState::AlphaBlendEnable),
                                   d.GetRenderState(RenderState::SrcBlend), d.GetRenderState(RenderState::DestBlend),
                                   d.GetRenderState(RenderState::AlphaTestEnable), d.GetRenderState(RenderState::CullMode),
                                   d.GetRenderState(RenderState::FogEnable)};
    const std::uint32_t savedFvf = d.GetVertexFormat();
    const std::uint32_t savedOp = d.GetStageState(0, StageState::ColorOp), savedArg = d.GetStageState(0, StageState::ColorArg1);
    const std::uint32_t savedOp1 = d.GetStageState(1, StageState::ColorOp);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::ZWriteEnable, 1);
    d.SetRenderState(RenderState::ZFunc, static_cast<std::uint32_t>(CompareFunc::Always));
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SrcBlend, static_cast<std::uint32_t>(BlendFactor::Zero));
    d.SetRenderState(RenderState::DestBlend, static_cast<std::uint32_t>(BlendFactor::One));
    d.SetRenderState(RenderState::AlphaTestEnable, 0);
    d.SetRenderState(RenderState::CullMode, static_cast<std::uint32_t>(CullMode::None));
    d.SetRenderState(RenderState::FogEnable, 0);
    d.SetStageState(0, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::SelectArg1));
    d.SetStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    d.SetStageState(1, StageState::ColorOp, static_cast<std::uint32_t>(TextureOp::Disable));
    d.SetVertexFormat(Fvf::XyzRhw | Fvf::Diffuse);
    const CoverVertex v[6] = {{c.x0, c.y0, z, 1, 0}, {c.x1, c.y0, z, 1, 0}, {c.x1, c.y1, z, 1, 0},
                              {c.x0, c.y0, z, 1, 0}, {c.x1, c.y1, z, 1, 0}, {c.x0, c.y1, z, 1, 0}};
    d.DrawPrimitiveUP(PrimitiveType::TriangleList, 2, v, sizeof(CoverVertex));
    d.SetVertexFormat(savedFvf);
    d.SetStageState(1, StageState::ColorOp, savedOp1);
    d.SetStageState(0, StageState::ColorOp, savedOp);
    d.SetStageState(0, StageState::ColorArg1, savedArg);
    const RenderState states[] = {RenderState::ZEnable, RenderState::ZWriteEnable, RenderState::ZFunc,
                                  RenderState::AlphaBlendEnable, RenderState::SrcBlend, RenderState::DestBlend,
                                  RenderState::AlphaTestEnable, RenderState::CullMode, RenderState::FogEnable};
    for (std::size_t i = 0; i < std::size(states); ++i) d.SetRenderState(states[i], saved[i]);
}

}  // namespace

HudCover HudOpaqueCover(const Hud& h, const Mat4& projection, const ViewportRect& viewport, float transitionTimer) {
    if (!h.uiModel || !h.quotaBar || !h.uiTexture) return {};  // DrawHud draws no opaque strip
    const Mat4 panel = MatrixRotationX(kPanelTilt) *
                       MatrixTranslation(h.hudX, h.hudY + HudTopLift(h, projection) + transitionTimer, h.hudZ);
    const float vw = static_cast<float>(viewport.width), vh = static_cast<float>(viewport.height);
    // The strip lies in a plane turned about x only: each of its horizontal edges shows as a
    // horizontal line, the farther one the shorter.
    float left = -1e9f, right = 1e9f, top = -1e9f, bottom = 1e9f;
    for (const float y : {kCoverTop, kCoverBottom})
        for (const float x : {-kCoverHalfWidth, kCoverHalfWidth}) {
            const Vec4 clip = Transform(TransformCoord({x, y, kCoverDepth}, panel), projection);
            if (clip.w <= 0) return {};
            const float sx = static_cast<float>(viewport.x) + (clip.x / clip.w + 1) * 0.5f * vw;
            const float sy = static_cast<float>(viewport.y) + (1 - clip.y / clip.w) * 0.5f * vh;
            if (x < 0) left = std::max(left, sx);
            else right = std::min(right, sx);
            if (y == kCoverTop) top = std::max(top, sy);
            else bottom = std::min(bottom, sy);
        }
    HudCover c;
    c.x0 = std::max(static_cast<float>(viewport.x), std::ceil(left + kCoverMargin));
    c.x1 = std::min(static_cast<float>(viewport.x) + vw, std::floor(right - kCoverMargin));
    c.y0 = std::max(static_cast<float>(viewport.y), std::ceil(top + kCoverMargin));
    c.y1 = std::min(static_cast<float>(viewport.y) + vh, std::floor(bottom - kCoverMargin));
    return c;
}

void MaskHudCover(Device& device, const Hud& h, float transitionTimer) {
    const HudCover c = HudOpaqueCover(h, device.GetTransform(TransformState::Projection), device.GetViewport(), transitionTimer);
    if (!c.Empty()) DrawCover(device, c, kMaskDepth);
}

void UnmaskHudCover(Device& device, const Hud& h, float transitionTimer) {
    const HudCover c = HudOpaqueCover(h, device.GetTransform(TransformState::Projection), device.GetViewport(), transitionTimer);
    if (!c.Empty()) DrawCover(device, c, kUnmaskDepth);
}

void DrawHud(Device& device, const Hud& h, const LevelProgress& progress, float transitionTimer,
             const HudLabels& labels, const HudButtons& buttons, std::uint32_t tick) {
    if (!h.uiModel || !h.quotaBar) return;
    const Mat4& projection = device.GetTransform(TransformState::Projection);
    const float y = h.hudY + HudTopLift(h, projection) + transitionTimer;
    const Mat4 viewInverse = Inverse(device.GetTransform(TransformState::View));
    const Mat4 panel = HudPanelMatrix(h, device.GetTransform(TransformState::View), projection, transitionTimer);

    device.SetTexture(0, h.uiTexture);
    device.SetTexture(1, nullptr);
    device.SetVertexFormat(Fvf::Model);
    device.Apply(kPanelState);

    // The light follows the camera sideways (the view follows the aim).
    const float cameraX = viewInverse.m[3][0];
    Light light;
    light.type = LightType::Directional;
    light.diffuse = kPanelLight;
    light.direction = Normalize({-0.1f, cameraX / 80 - 0.4f, 0.7f});
    light.range = 1000;
    device.SetLight(kHudLight, light);
    device.EnableLight(0, false);
    device.EnableLight(kHudLight, true);

    // The met quota's bar blinks for 3 s.
    if (!BlinkHidden(tick, progress.finishTick, kQuotaBlinkMs))
        DrawModel(device, panel, h.quotaBar, static_cast<int>(progress.shownPercent));
    DrawModel(device, panel, h.rankBar, static_cast<int>(h.rankPercent));
    DrawModel(device, panel, h.uiModel, 0);

    constexpr HudButton kDrawOrder[] = {HudButton::Menu, HudButton::Close, HudButton::WindowMode, HudButton::Minimise};
    for (HudButton b : kDrawOrder) {
        const auto i = static_cast<std::size_t>(b);
        const bool hover = buttons.hover[i];
        if (hover) {
            light.diffuse = kHoverLight;
            device.SetLight(kHudLight, light);
        }
        DrawModel(device, panel, buttons.models[i], 0);
        if (hover) {
            light.diffuse = kPanelLight;
            device.SetLight(kHudLight, light);
        }
    }
    device.EnableLight(0, true);
    device.EnableLight(kHudLight, false);

    DrawLabel(device, h, labels.quota, h.hudX - 70, y - 5.5f, viewInverse);
    DrawLabel(device, h, labels.score, h.hudX + 45, y - 6, viewInverse);
    DrawLabel(device, h, labels.clock, h.hudX - 112, y - 7, viewInverse);
    // The announcement blinks the rank name with the caption and the bonus text; afterwards the
    // name stays and the other two are hidden.
    if (!BlinkHidden(tick, h.rankTick, kRankBlinkMs)) {
        DrawLabel(device, h, &h.rankLabel, h.hudX + 39, y - 12.3f, viewInverse);
        if (h.rankTick != 0) {
            DrawLabel(device, h, &h.bonusCaption, h.hudX - 2 + h.bonusCaption.x, y - 6, viewInverse);
            DrawLabel(device, h, &h.bonusLabel, h.hudX - 2 + h.bonusLabel.x, y - 12.5f, viewInverse);
        }
    }
    // The centre box shows the running bonus whenever no new rank is being announced there.
    if (h.rankTick == 0 && !h.activeBonus.text.empty())
        DrawLabel(device, h, &h.activeBonus, h.hudX - 2 + h.activeBonus.x, y - 10, viewInverse);
    device.Apply(kOpaque);
}

void EndHudBlinking(Hud& h, LevelProgress& progress, std::uint32_t tick) {
    if (progress.finishTick != 0 && tick - progress.finishTick > kQuotaBlinkEndMs) progress.finishTick = 0;
    if (h.rankTick != 0 && tick - h.rankTick > kRankAnnounceMs) h.rankTick = 0;
}

}  // namespace bw
