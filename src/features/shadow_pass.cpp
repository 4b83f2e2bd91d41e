#include "features/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/fish.h"
#include "features/fish_drawing.h"
#include "features/level_props.h"
#include "game/ball_field.h"
#include "game/level_scene.h"
#include "features/shooter_drawing.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

constexpr int kFloatsPerVertex = 8;
constexpr int kFloatsPerSquare = 6 * kFloatsPerVertex;

// Flat silhouettes: no depth (the target has none), no light, no fog, both faces, every pixel
// in the texture factor's colour.
constexpr DrawState kSilhouettes = DrawState{}
                                       .ZTest(false)
                                       .ZWrite(false)
                                       .Lighting(false)
                                       .Fog(false)
                                       .Blending(false)
                                       .AlphaTest(false)
                                       .With(kBothFaces)
                                       .Colour(0, TextureOp::SelectArg1, TextureArg::TFactor)
                                       .Alpha(0, TextureOp::SelectArg1, TextureArg::TFactor)
                                       .StageOff(1);
// Ball spots: the texture's alpha, scaled by how dark the silhouettes are, darkens what is
// below (dest × (1 − src)).
constexpr DrawState kBallSpots = DrawState{}
                                     .Colour(0, TextureOp::Modulate4x, TextureArg::Texture | TextureArg::AlphaReplicate,
                                             TextureArg::TFactor | TextureArg::Complement)
                                     .Blend(BlendFactor::Zero, BlendFactor::InvSrcColor);

// Puts back, when the pass ends, every state it changes.
class SavedStates {
public:
    explicit SavedStates(Device& d) : d_(d) {
        // The texture factor is named here for its field; its value is made at the pass.
        states_ = d.Current(kSilhouettes.With(kBallSpots).TextureFactor(0));
        texture_ = d.GetTexture(0);
        view_ = d.GetTransform(TransformState::View);
        projection_ = d.GetTransform(TransformState::Projection);
        world_ = d.GetTransform(TransformState::World);
        fvf_ = d.GetVertexFormat();
    }
    ~SavedStates() {
        d_.Apply(states_);
        d_.SetTexture(0, texture_);
        d_.SetTransform(TransformState::View, view_);
        d_.SetTransform(TransformState::Projection, projection_);
        d_.SetTransform(TransformState::World, world_);
        d_.SetVertexFormat(fvf_);
    }
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

private:
    Device& d_;
    DrawState states_;  // every state the pass sets, as it was
    Texture* texture_ = nullptr;
    Mat4 view_, projection_, world_;
    std::uint32_t fvf_ = 0;
};

void PutVertex(float*& out, const Vec3& p, const Vec3& n, float u, float v) {
    *out++ = p.x;
    *out++ = p.y;
    *out++ = p.z;
    *out++ = n.x;
    *out++ = n.y;
    *out++ = n.z;
    *out++ = u;
    *out++ = v;
}

constexpr float kLightNear = 1, kLightFar = 800;

// The box the light's orthographic projection sees, in the light's view space.
struct LightVolume {
    Mat4 view;
    float halfWidth = 0, halfHeight = 0;

    // Whether model, placed by world, may reach the box: its bounding sphere against the box.
    // A model without bounds (radius 0) always may.
    bool Reaches(const Model* model, const Mat4& world) const {
        if (!model || model->radius <= 0) return true;
        float scale = 0;
        for (int r = 0; r < 3; ++r)
            scale = std::max(scale, LengthSq({world.m[r][0], world.m[r][1], world.m[r][2]}));
        const float radius = model->radius * std::sqrt(scale);
        const Vec3 c = TransformCoord(TransformCoord(model->centre, world), view);
        return std::fabs(c.x) <= halfWidth + radius && std::fabs(c.y) <= halfHeight + radius &&
               c.z >= kLightNear - radius && c.z <= kLightFar + radius;
    }
};

// Draws a silhouette and notes in coverage where it may fall.
void Cast(Device& d, const LightVolume& light, ShadowCoverage& coverage, const Mat4& world, const Model* model,
          int frame) {
    if (!model || !model->vertexBuffer) return;  // DrawModel draws nothing
    if (model->radius > 0) coverage.Mark(LightRectOf(model->boxMin, model->boxMax, world * light.view));
    else coverage.MarkEverywhere();
    DrawModel(d, world, model, frame);
}

// A new coverage for a pass over target: filtering reaches a texel beyond what is drawn, and
// the rasterised edge lies within half a texel of the shape; two texels cover both.
void ResetCoverage(ShadowCoverage& coverage, const LightVolume& light, const Texture& target) {
    const float texel = std::max(2 * light.halfWidth / static_cast<float>(std::max(1u, target.width())),
                                 2 * light.halfHeight / static_cast<float>(std::max(1u, target.height())));
    coverage.Reset(light.view, light.halfWidth, light.halfHeight, 2 * texel);
}

// Scenery casts shadows except the backdrop and the ground itself; light flares are light.
// What lies outside the light's view would land outside the texture and is skipped. From the
// start of the final level's celebration the boss and the crushers are gone, their shadows too.
enum class Scenery { All, Still, Moving };
void DrawSceneSilhouettes(Device& d, const LevelScene& scene, const LightVolume& light, ShadowCoverage& coverage,
                          bool celebrating, const Mat4& sceneOffset, Scenery which) {
    if (!scene.props) return;
    const std::uint32_t gone = celebrating ? PropTrait::Icekill | PropTrait::Crusher1 | PropTrait::Crusher2 : 0;
    for (const auto* list : {&scene.props->solidObjects, &scene.props->blendedObjects}) {
        for (const PropEntry& e : *list) {
            if (e.traits & (PropTrait::Ground | PropTrait::Flare | gone)) continue;
            const SceneObject& o = *e.object;
            if ((e.traits & PropTrait::FullAmbient) && o.name == "bg") continue;
            if (which != Scenery::All && SceneObjectStill(o) != (which == Scenery::Still)) continue;
            const Mat4 world = SceneObjectWorld(o);
            const Mat4 placed = world * sceneOffset;
            if (!light.Reaches(o.model, placed)) continue;
            Cast(d, light, coverage, placed, o.model, static_cast<int>(o.frame));
        }
    }
}

// What the still layer must show for this pass.
StillShadowRecord StillShadowOf(const LevelScene& scene, const ShadowTarget& target, const ShadowCasters& casters,
                                Color colour) {
    StillShadowRecord r;
    r.holds = true;
    r.sceneSerial = scene.props ? scene.props->serial : 0;
    r.layer = target.still;
    r.made = target.made;
    r.colour = colour;
    r.celebrating = casters.celebrating;
    r.sceneOffset = casters.sceneOffset;
    r.lightPosition = scene.lightPosition;
    r.lightTarget = scene.lightTarget;
    r.lightWidth = scene.lightWidth;
    r.lightHeight = scene.lightHeight;
    return r;
}

// Brings the still layer up to date (the light's view and projection set); false when it cannot
// be drawn, and the pass then draws all the scenery itself.
bool UpdateStillLayer(Device& d, const LevelScene& scene, LevelPropsState& props, const ShadowTarget& target,
                      const ShadowCasters& casters, const LightVolume& light, Color colour) {
    if (!target.still || !scene.props) return false;
    const StillShadowRecord wanted = StillShadowOf(scene, target, casters, colour);
    if (props.stillShadow == wanted) return true;
    props.stillShadow = {};
    if (!d.BeginRenderToTexture(target.still)) return false;
    d.Clear(ClearFlags::Target, 0xFFFFFFFF, 1);
    d.SetVertexFormat(Fvf::Model);
    d.Apply(kSilhouettes.TextureFactor(colour));
    d.SetTexture(0, nullptr);
    ResetCoverage(props.stillCoverage, light, *target.still);
    DrawSceneSilhouettes(d, scene, light, props.stillCoverage, casters.celebrating, casters.sceneOffset, Scenery::Still);
    d.EndRenderToTexture();
    props.stillShadow = wanted;
    return true;
}

}  // namespace

Color ShadowColour(float slideOffset) {
    float k = std::fabs(slideOffset + 650) / 650;
    if (k > 1) k = 0.99f;
    const auto c = static_cast<std::uint32_t>(0xCC + static_cast<int>(51 * (1 - k)));
    return 0xFF000000u | c << 16 | c << 8 | c;
}

int WriteBallShadows(BallField& field, const Mat4& lightView, float* vertices, int max, ShadowCoverage* coverage) {
    // The light's camera axes in world space: a square spanned by them faces the light.
    const Vec3 right{lightView.m[0][0], lightView.m[1][0], lightView.m[2][0]};
    const Vec3 up{lightView.m[0][1], lightView.m[1][1], lightView.m[2][1]};
    const Vec3 normal{-lightView.m[0][2], -lightView.m[1][2], -lightView.m[2][2]};
    const Vec3 r = right * kShadowSquareHalf, u = up * kShadowSquareHalf;
    int squares = 0;
    float* out = vertices;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& t = *field.trains[static_cast<std::size_t>(i)];
        for (Ball* b = &t; b; b = b->next) {
            if (!(b->pos > 0 && b->pos < 1)) continue;
            if (b->kind != BallKind::Flying) b->worldPos = PointAt(*t.track, b->pos);
            if (squares >= max) continue;
            const Vec3& c = b->worldPos;
            if (coverage) {
                const Vec3 l = TransformCoord(c, lightView);
                coverage->Mark(l.x, l.y, kShadowSquareHalf * std::numbers::sqrt2_v<float>);
            }
            const Vec3 a = c - r + u, bb = c + r + u, cc = c + r - u, dd = c - r - u;
            PutVertex(out, a, normal, 0, 0);
            PutVertex(out, bb, normal, 1, 0);
            PutVertex(out, cc, normal, 1, 1);
            PutVertex(out, a, normal, 0, 0);
            PutVertex(out, cc, normal, 1, 1);
            PutVertex(out, dd, normal, 0, 1);
            ++squares;
        }
    }
    return squares;
}

bool ShadowPass(Device& d, LevelScene& scene, LevelPropsState& props, Texture* target, const ShadowCasters& casters) {
    return ShadowPass(d, scene, props, ShadowTarget{target}, casters);
}

bool ShadowPass(Device& d, LevelScene& scene, LevelPropsState& props, const ShadowTarget& target,
                const ShadowCasters& casters) {
    props.shadowTexture = nullptr;
    props.shadowCoverage.MarkEverywhere();
    if (!target.texture) return false;
    SavedStates saved(d);
    const Mat4 lightView = MatrixLookAtLH(scene.lightPosition, scene.lightTarget, {0, 0, 1});
    const LightVolume light{lightView, scene.lightWidth / 2, scene.lightHeight / 2};
    d.SetTransform(TransformState::View, lightView);
    d.SetTransform(TransformState::Projection, MatrixOrthoLH(scene.lightWidth, scene.lightHeight, kLightNear, kLightFar));
    const Color colour = ShadowColour(casters.slideOffset);
    bool still = UpdateStillLayer(d, scene, props, target, casters, light, colour);
    if (!d.BeginRenderToTexture(target.texture)) return false;
    if (!still || !d.CopyIntoTarget(target.still)) {
        still = false;
        d.Clear(ClearFlags::Target, 0xFFFFFFFF, 1);
    }
    // Where this pass's silhouettes fall: the still layer's, and what is drawn now.
    ShadowCoverage& coverage = props.shadowCoverage;
    if (still) coverage = props.stillCoverage;
    else ResetCoverage(coverage, light, *target.texture);

    d.SetVertexFormat(Fvf::Model);
    d.Apply(kSilhouettes.TextureFactor(colour));
    d.SetTexture(0, nullptr);

    DrawSceneSilhouettes(d, scene, light, coverage, casters.celebrating, casters.sceneOffset,
                         still ? Scenery::Moving : Scenery::All);
    if (casters.tokens && casters.tokenDrawing) {
        for (const BonusToken* t : *casters.tokens) {
            if (!BonusTokenCastsShadow(*t)) continue;
            LoadBonusDrawing(*casters.tokenDrawing);
            Cast(d, light, coverage, t->world, casters.tokenDrawing->model, 0);
        }
    }
    if (casters.fishView && casters.fish) {
        Mat4 world;
        for (const Fish* f : *casters.fish)
            if (FishWorld(*f, *casters.fishView, &world) && light.Reaches(f->model, world))
                Cast(d, light, coverage, world, f->model, static_cast<int>(f->animFrame));
    }
    if (casters.shooter && casters.shooterState && casters.shooterDrawing && casters.bonuses) {
        // The pass runs before the shooter is drawn: the first frame's pass looks the parts up.
        if (!casters.shooterDrawing->loaded) LoadShooterModels(*casters.shooterDrawing, *casters.shooterState);
        PlacedModel parts[kShooterSilhouetteParts];
        const int n = ShooterSilhouette(*casters.shooterDrawing, *casters.shooterState, *casters.bonuses,
                                        casters.playing, parts);
        for (int i = 0; i < n; ++i) Cast(d, light, coverage, parts[i].world, parts[i].model, parts[i].frame);
    }

    // Ball spots, scaled by how dark the silhouettes are, so they fade with them during a slide.
    BallField* field = casters.field;
    if (field && field->shadowBuffer && field->shadowBuffer->size() >= kMaxShadowSquares * kFloatsPerSquare * sizeof(float)) {
        int squares = 0;
        if (void* bits = field->shadowBuffer->Lock()) {
            squares = WriteBallShadows(*field, lightView, static_cast<float*>(bits), kMaxShadowSquares, &coverage);
            field->shadowBuffer->Unlock();
        }
        if (squares > 0) {
            d.SetTexture(0, GetTexture("BallShadow.dds"));
            d.Apply(kBallSpots);
            d.SetTransform(TransformState::World, Mat4::Identity());
            d.SetStreamSource(field->shadowBuffer.get(), 8 * sizeof(float));
            d.DrawPrimitive(PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(2 * squares));
        }
    } else if (field) {
        // Without the buffer the places are still refreshed: bombs and jokers rely on it.
        WriteBallShadows(*field, lightView, nullptr, 0);
    }

    d.EndRenderToTexture();
    props.shadowTexture = target.texture;
    return true;
}

}  // namespace bw
