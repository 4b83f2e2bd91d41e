#include "features/level_props.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "game/game_flow.h"
#include "features/crusher.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "render/draw_states.h"
#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

// A string shorter than the prefix compares unequal, as substr stops at its end. Case matters here
// and in Contains, unlike in EqualsIgnoreCase.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The scene's own ambient, and the full one of the props that glow by themselves.
constexpr DrawState kSceneAmbient = DrawState{}.Ambient(0xFFAAAAAA);
constexpr DrawState kFullAmbient = DrawState{}.Ambient(0xFFFFFFFF);
// What every pass of the scene starts from: opaque, depth-tested and written, lit by the
// material, the texture times the light with the texture's alpha.
constexpr DrawState kSceneState = DrawState{}
                                      .ZTest(true)
                                      .ZWrite(true)
                                      .With(kOpaque)
                                      .AlphaTest(false)
                                      .DiffuseFrom(MaterialSource::Material)
                                      .With(kSceneAmbient)
                                      .With(kUsualWinding)
                                      .With(kModulateTexture)
                                      .Alpha(0, TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Current);
// Stage 1 adds the caustics, projected from the camera-space position.
constexpr DrawState kCausticsStage = DrawState{}
                                         .Colour(1, TextureOp::Add, TextureArg::Current, TextureArg::Texture)
                                         .TexCoords(1, TexCoordSource::CameraSpacePosition | 1)
                                         .TexTransform(1, TextureTransform::Count4 | TextureTransform::Projected)
                                         .Address(1, TextureAddress::Wrap, TextureAddress::Wrap);
// Stage 1 with the camera-space reflection vector, its colour operation given at the draw.
constexpr DrawState kReflectionStage = DrawState{}
                                           .Alpha(1, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current)
                                           .TexCoords(1, TexCoordSource::CameraSpaceReflectionVector | 1)
                                           .TexTransform(1, TextureTransform::Count2)
                                           .Address(1, TextureAddress::Wrap, TextureAddress::Wrap);
// Gems: half see-through by the white material's alpha, their texture times the light.
constexpr DrawState kGemState =
    kBlended.With(kModulateTexture).Alpha(0, TextureOp::SelectArg1, TextureArg::Diffuse, TextureArg::Current);
// The blended props: the texture alone, its faint edges cut by the alpha test.
constexpr DrawState kPropColour = DrawState{}.Colour(0, TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse);
constexpr DrawState kBlendedPropState = DrawState{}
                                            .AlphaTest(CompareFunc::GreaterEqual, 16)
                                            .BlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha)
                                            .With(kPropColour)
                                            .Alpha(0, TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Current);
// Jellies glow: lit, and added by their alpha.
constexpr DrawState kJellyState = kModulateTexture.BlendFactors(BlendFactor::SrcAlpha, BlendFactor::One);
constexpr DrawState kAfterJelly = kPropColour.BlendFactors(BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha);
// Flares: added whole, over everything.
constexpr DrawState kFlareState = DrawState{}.BlendFactors(BlendFactor::One, BlendFactor::One).ZTest(false);
// The sand of the ground, the largest surface of the frame, is minified from its nearest mip
// level: blending two levels shows no more on its fine, even grain (at most 6 of 255 on a few
// pixels), at a fraction of the cost.
constexpr DrawState kGroundMipmaps = DrawState{}.MipFilter(0, TextureFilter::Point);
// What the scene puts back.
constexpr DrawState kAfterScene = kBlendedOff.ZTest(true).With(kMipmaps).With(kLinearMinify);

// Texture transform that maps projected −1…1 to 0…1 (y flipped when flipY).
Mat4 ScaleBias(bool flipY) {
    // Row 3 is the offset: x = -1 gives -0.5 + 0.5 = 0 and x = 1 gives 1. With flipY, y = 1 gives
    // 0, the top row of a texture.
    Mat4 m;
    m.m[0][0] = 0.5f;
    m.m[1][1] = flipY ? -0.5f : 0.5f;
    m.m[3][0] = 0.5f;
    m.m[3][1] = 0.5f;
    return m;
}

void SetWhiteMaterial(Device& d, float alpha) {
    Material m = d.GetMaterial();
    m.diffuse = m.ambient = {1, 1, 1, alpha};
    d.SetMaterial(m);
}

// Stage 1 with the camera-space reflection vector mapped into 0…1, for the gem and ice maps.
void SetReflectionStage(Device& d, Texture* map, TextureOp op) {
    d.Apply(kReflectionStage.Colour(1, op, TextureArg::Current, TextureArg::Texture));
    d.SetTransform(TransformState::Texture1, ScaleBias(false));
    d.SetTexture(1, map);
}
void StageOneOff(Device& d) {
    d.Apply(kStageOneOff);
    d.SetTexture(1, nullptr);
}

// An object of the scene where the scene stands (sceneOffset: the flow's scene offset).
void Draw(Device& d, const SceneObject& o, const Mat4& sceneOffset) {
    DrawModel(d, SceneObjectWorld(o) * sceneOffset, o.model, static_cast<int>(o.frame));
}

// The projected shadow on `stage`: multiplies what the stages before it made, so the ground,
// its caustics and the shadow are filled in one pass.
void SetShadowStage(Device& d, int stage, Texture* shadow, const Mat4& matrix) {
    // The shadow texture has one level: bilinear, as it always had. Outside it, white.
    d.Apply(DrawState{}
                .Colour(stage, TextureOp::Modulate, TextureArg::Current, TextureArg::Texture)
                .Alpha(stage, TextureOp::SelectArg1, TextureArg::Current, TextureArg::Current)
                .TexCoords(stage, TexCoordSource::CameraSpacePosition | static_cast<std::uint32_t>(stage))
                .TexTransform(stage, TextureTransform::Count4 | TextureTransform::Projected)
                .Address(stage, TextureAddress::Border, TextureAddress::Border)
                .Border(stage, 0xFFFFFFFF)
                .Filters(stage, TextureFilter::Linear, TextureFilter::Linear, TextureFilter::None));
    d.SetTransform(stage == 1 ? TransformState::Texture1 : TransformState::Texture2, matrix);
    d.SetTexture(stage, shadow);
}

// Switches `stage` off again, with wrapping addresses (what the other users of the stage expect)
// and the filters it had before the shadow (`filters`, read from the device then).
void ShadowStageOff(Device& d, int stage, const DrawState& filters) {
    d.Apply(DrawState{}
                .StageOff(stage)
                .TexCoords(stage, static_cast<std::uint32_t>(stage))
                .TexTransform(stage, TextureTransform::Disable)
                .Address(stage, TextureAddress::Wrap, TextureAddress::Wrap)
                .With(filters));
    d.SetTexture(stage, nullptr);
}

// The solid objects in the order the solid pass draws them: the scenery, then the ground, then
// the backdrop. The ground and the backdrop fill most of the screen but lie behind the scenery:
// drawn after it, their hidden pixels fail the depth test before they are shaded. The solid pass
// has no blending, so the order changes nothing on screen.
template <class Visit>
void ForEachSolidInDrawOrder(const ScenePropData& p, Visit visit) {
    constexpr std::uint32_t kLate = PropTrait::Ground | PropTrait::Backdrop;
    for (const std::uint32_t round : {0u, PropTrait::Ground, PropTrait::Backdrop})
        for (const PropEntry& e : p.solidObjects)
            if ((e.traits & kLate) == round) visit(e);
}

// The ground with its shadow stage set: the patches a shadow can reach with it, then (the
// stage switched off) the rest, whose shadow would be white. The whole ground with the stage
// when it has no patches. Leaves the stage off.
void DrawShadedGround(Device& d, GroundPatches& patches, const Mat4& world, const SceneObject& o,
                      const LevelPropsState& state, int shadowStage, const DrawState& filters) {
    const Model* model = o.model;
    const std::optional<std::uint32_t> split =
        patches.model == model ? SplitGround(patches, world, state.shadowCoverage) : std::nullopt;
    if (!split) {
        DrawModel(d, world, model, static_cast<int>(o.frame));
        ShadowStageOff(d, shadowStage, filters);
        return;
    }
    const std::uint32_t reached = *split;
    d.SetTransform(TransformState::World, world);
    d.SetStreamSource(model->vertexBuffer.get(), 32);
    d.SetIndices(patches.buffer.get(), 0);
    if (reached) d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, model->vertsPerFrame, 0, reached / 3);
    ShadowStageOff(d, shadowStage, filters);
    const auto rest = static_cast<std::uint32_t>(patches.sorted.size()) - reached;
    if (rest) d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, model->vertsPerFrame, reached, rest / 3);
}

// The ground takes the shadow of the shadow pass when there is one.
bool Shaded(const PropEntry& e, const LevelPropsState& state) {
    return (e.traits & PropTrait::Ground) && state.shadowTexture;
}

// One object of the solid pass: its crusher placed and shown, its animation stepped.
void UpdateSolidObject(const PropEntry& e, float dt, bool celebrating, const LevelPropsState& state,
                       Crushers& crushers, EmitterList& emitters) {
    SceneObject& o = *e.object;
    const std::uint32_t t = e.traits;
    if (celebrating && (t & PropTrait::Icekill)) return;
    if (t & (PropTrait::Crusher1 | PropTrait::Crusher2)) {
        PlaceCrusher((t & PropTrait::Crusher1) ? crushers.one : crushers.two, emitters, &o.startPose);
        ((t & PropTrait::Crusher1) ? crushers.oneShown : crushers.twoShown) = true;
    }
    if (!(t & PropTrait::Gem) && !(t & PropTrait::CrusherModel)) AnimateSceneObject(o, dt);
    // The ground used to be drawn (and animated) a second time for its shadow: its animation
    // keeps that pace.
    if (Shaded(e, state)) AnimateSceneObject(o, dt);
}

// One object of the solid pass with its treatments.
void DrawSolidObject(Device& d, const LevelScene& scene, const PropEntry& e, bool celebrating, float slideOffset,
                     const Mat4& sceneOffset, const LevelPropsState& state, const Crushers& crushers) {
    const ScenePropData& p = *scene.props;
    const SceneObject& o = *e.object;
    const std::uint32_t t = e.traits;
    if (celebrating && (t & PropTrait::Icekill)) return;
    const Mat4& view = d.GetTransform(TransformState::View);
    d.SetTexture(0, o.texture);
    if (t & PropTrait::Env) {
        d.Apply(kCausticsStage);
        d.SetTransform(TransformState::Texture1, CausticsTextureMatrix(view, slideOffset));
        d.SetTexture(1, p.caustics[static_cast<std::size_t>(p.causticsFrame)]);
    }
    // The ground takes the shadow on the stage after its caustics (or after its texture).
    bool shaded = Shaded(e, state);
    const int shadowStage = (t & PropTrait::Env) ? 2 : 1;
    DrawState filters;
    if (shaded) {
        filters = d.Current(DrawState{}.Filters(shadowStage, TextureFilter::None, TextureFilter::None, TextureFilter::None));
        SetShadowStage(d, shadowStage, state.shadowTexture, ShadowTextureMatrix(view, scene));
    }
    if (t & PropTrait::FullAmbient) d.Apply(kFullAmbient);
    if (t & PropTrait::Canal) d.Apply(kNoMipmaps);
    if (t & PropTrait::Ground) d.Apply(kGroundMipmaps);
    if (t & (PropTrait::Crusher1 | PropTrait::Crusher2)) {
        const Crusher& c = (t & PropTrait::Crusher1) ? crushers.one : crushers.two;
        if (!o.texture) d.SetTexture(0, c.bodyTexture);
        DrawCrusherBody(c, d, celebrating, sceneOffset);
    }
    if (!(t & PropTrait::Gem)) {
        if (t & PropTrait::Specular) d.Apply(DrawState{}.Specular(true));
        if (!(t & PropTrait::CrusherModel)) {
            if (shaded) {
                DrawShadedGround(d, *p.groundPatches, SceneObjectWorld(o) * sceneOffset, o, state, shadowStage, filters);
                shaded = false;  // it leaves the stage off
            } else {
                Draw(d, o, sceneOffset);
            }
        }
        if (t & PropTrait::Specular) d.Apply(DrawState{}.Specular(false));
    }
    if (shaded) ShadowStageOff(d, shadowStage, filters);
    if (t & PropTrait::Env) StageOneOff(d);
    if (t & (PropTrait::Canal | PropTrait::Ground)) d.Apply(kMipmaps);
    if (t & PropTrait::FullAmbient) d.Apply(kSceneAmbient);
}

}  // namespace

// Turns names and model marks into bits once, so that drawing tests bits instead of comparing
// strings. Traits combine: an object named "dno" gets both FullAmbient and Ground. A later change
// of name has no effect until the lists are rebuilt.
std::uint32_t PropTraitsOf(const SceneObject& o) {
    if (!o.model) return 0;
    const std::string_view name = o.name;
    std::uint32_t t = 0;
    if (EqualsIgnoreCase(o.secondName, "Env")) t |= PropTrait::Env;
    if (EqualsIgnoreCase(name, "bg") || EqualsIgnoreCase(name, "dno") || (o.model->kind & ModelKind::LongGrassMark))
        t |= PropTrait::FullAmbient;
    if (EqualsIgnoreCase(name, "dno")) t |= PropTrait::Ground;
    if (EqualsIgnoreCase(name, "bg")) t |= PropTrait::Backdrop;
    if (EqualsIgnoreCase(o.modelName, "Canal")) t |= PropTrait::Canal;
    if (EqualsIgnoreCase(name, "Crusher_1")) t |= PropTrait::Crusher1;
    if (EqualsIgnoreCase(name, "Crusher_2")) t |= PropTrait::Crusher2;
    if (EqualsIgnoreCase(o.modelName, "Crusher")) t |= PropTrait::CrusherModel;
    if (Contains(name, "Gem")) t |= PropTrait::Gem;
    if (Contains(name, "Sphere") || Contains(name, "Fontain")) t |= PropTrait::Specular;
    if (Contains(name, "Icekill")) t |= PropTrait::Icekill;
    if (Contains(name, "Jelly")) t |= PropTrait::Jelly;
    if (StartsWith(name, "E6Ice")) t |= PropTrait::Ice;
    if (o.model->kind & ModelKind::FlareMark) t |= PropTrait::Flare;
    return t;
}

void BuildDrawLists(LevelScene& scene, LevelPropsState& state) {
    auto props = std::make_shared<ScenePropData>();
    if (scene.props) {  // keep what was looked up for the scene
        props->caustics = scene.props->caustics;
        props->gemReflection = scene.props->gemReflection;
        props->iceReflection = scene.props->iceReflection;
        props->flare = scene.props->flare;
    }
    props->objects = &scene.objects;
    props->serial = state.nextSerial++;
    for (const auto& object : scene.objects) {
        SceneObject& o = *object;
        if (!o.model || StartsWith(o.name, "Border")) continue;
        const PropEntry entry{&o, PropTraitsOf(o)};
        if (o.model->kind == 0 || o.model->kind == 2) props->solidObjects.push_back(entry);
        else props->blendedObjects.push_back(entry);
    }
    scene.props = std::move(props);
}

void SortDrawList(LevelScene& scene, DrawList which) {
    if (!scene.props) return;
    std::vector<PropEntry>& list = which == DrawList::Solid ? scene.props->solidObjects : scene.props->blendedObjects;
    // Brings equal textures together in order of first appearance: A B A C B becomes A A B B C.
    // The taken flags keep an object from being added twice.
    std::vector<PropEntry> grouped;
    grouped.reserve(list.size());
    std::vector<bool> taken(list.size(), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (taken[i]) continue;
        for (std::size_t j = i; j < list.size(); ++j) {
            if (taken[j] || list[j].object->texture != list[i].object->texture) continue;
            taken[j] = true;
            grouped.push_back(list[j]);
        }
    }
    list = std::move(grouped);
    // Larger z is farther and comes first. The start pose is used, so an object that moves later
    // keeps its place, and the stable sort keeps texture groups together at equal depth.
    if (which == DrawList::Blended)
        std::stable_sort(list.begin(), list.end(), [](const PropEntry& a, const PropEntry& b) {
            return a.object->startPose.m[3][2] > b.object->startPose.m[3][2];
        });
}

// The texture pointers go too, so SetUpLevelProps is needed to restore full drawing;
// BuildDrawLists alone would have none to carry over.
void FreeDrawLists(LevelScene& scene) { scene.props.reset(); }

void SetUpLevelProps(LevelScene& scene, LevelPropsState& state) {
    BuildDrawLists(scene, state);
    SortDrawList(scene, DrawList::Solid);
    SortDrawList(scene, DrawList::Blended);
    ScenePropData& p = *scene.props;
    for (int i = 0; i < kCausticsFrames; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "noise%02d.dds", i);
        p.caustics[static_cast<std::size_t>(i)] = GetTexture(name);
    }
    p.gemReflection = GetTexture("ReflGem.dds");
    p.iceReflection = GetTexture("ReflIce.dds");
    p.flare = GetTexture("Flare.dds");
    p.causticsTick = GetTickCount();
    for (const PropEntry& e : p.solidObjects)
        if ((e.traits & PropTrait::Ground) && ResourceDevice()) {
            BuildGroundPatches(*p.groundPatches, e.object->model, *ResourceDevice());
            break;
        }
}

void AdvanceCaustics(ScenePropData& props, std::uint32_t tick) {
    // Moves one frame at most per call and restarts the wait from the current tick, so a pause of
    // 500 ms advances the pattern by one step, not ten. The unsigned difference also survives a
    // wrap of the counter.
    if (tick - props.causticsTick <= 50) return;
    props.causticsFrame = (props.causticsFrame + 1) % kCausticsFrames;
    props.causticsTick = tick;
}

// Takes a camera-space position back to the world and looks straight down on it through a 300 by
// 300 window. With no slide, world x = 75 gives 75 / 150 = 0.5 and then a coordinate of 0.75;
// wrapping repeats the pattern every 300 units. The slide is added in camera space, so the pattern
// drifts along the camera's sideways axis.
Mat4 CausticsTextureMatrix(const Mat4& view, float slideOffset) {
    Mat4 v = view;
    v.m[3][0] += slideOffset;
    return Inverse(v) * MatrixLookAtLH({0, 300, 0}, {0, 0, 0}, {0, 0, 1}) * MatrixOrthoLH(300, 300, 270, 300) *
           ScaleBias(false);
}

// Follows the same route as the caustics but looks from the scene's light. Here y is flipped
// because projected y grows upward while texture rows run downward.
Mat4 ShadowTextureMatrix(const Mat4& view, const LevelScene& scene) {
    return Inverse(view) * MatrixLookAtLH(scene.lightPosition, scene.lightTarget, {0, 0, 1}) *
           MatrixOrthoLH(scene.lightWidth, scene.lightHeight, 1, 250) * ScaleBias(true);
}

void UpdateLevelScene(LevelScene& scene, float dt, const GameFlow& flow, const LevelPropsState& state,
                      Crushers& crushers, EmitterList& emitters, RandomGenerator& random) {
    crushers.oneShown = crushers.twoShown = false;
    if (!scene.props) return;
    ScenePropData& p = *scene.props;
    AdvanceCaustics(p, GetTickCount());
    const bool celebrating = flow.finalLevelFrame > 0;
    ForEachSolidInDrawOrder(p, [&](const PropEntry& e) { UpdateSolidObject(e, dt, celebrating, state, crushers, emitters); });
    // The gems are drawn twice (back faces, then front faces), and step their animation at each.
    for (const PropEntry& e : p.solidObjects)
        if (e.traits & PropTrait::Gem) {
            AnimateSceneObject(*e.object, dt);
            AnimateSceneObject(*e.object, dt);
        }
    for (const PropEntry& e : p.blendedObjects)
        if (!(e.traits & PropTrait::Flare)) AnimateSceneObject(*e.object, dt);
    // Flares swell and shrink over about 1.57 s, then rest for about 1000 frames.
    for (const PropEntry& e : p.blendedObjects) {
        if (!(e.traits & PropTrait::Flare)) continue;
        SceneObject& o = *e.object;
        if (o.flarePhase > std::numbers::pi_v<float>) {
            if (random.Next() % 1000 == 4) o.flarePhase = 0;
            continue;
        }
        o.flarePhase += 2 * dt;
    }
}

void DrawLevelScene(const LevelScene& scene, Device& d, const GameFlow& flow, const LevelPropsState& state,
                    const Crushers& crushers) {
    if (!scene.props) return;
    const ScenePropData& p = *scene.props;
    const Mat4& view = d.GetTransform(TransformState::View);
    const bool celebrating = flow.finalLevelFrame > 0;
    const Mat4& offset = flow.sceneOffsetMatrix;

    // 1. Common set-up.
    d.SetVertexFormat(Fvf::Model);
    d.Apply(kSceneState);
    StageOneOff(d);
    d.SetTransform(TransformState::Texture1, CausticsTextureMatrix(view, flow.slideOffset));
    if (d.MaxAnisotropy() >= 2) d.Apply(kAnisotropic);

    // 2. Solid pass.
    // The caustics are a soft additive pattern: bilinear from the nearest mip level looks the same
    // as blending two levels, at a fraction of the cost on the many pixels they cover. (Without
    // mip levels at all the far slopes would shimmer.)
    d.Apply(DrawState{}.MipFilter(1, TextureFilter::Point));
    ForEachSolidInDrawOrder(
        p, [&](const PropEntry& e) { DrawSolidObject(d, scene, e, celebrating, flow.slideOffset, offset, state, crushers); });
    d.Apply(DrawState{}.MipFilter(1, TextureFilter::Linear));

    // 4. Gem pass: every gem shares the first gem's texture and the reflection map.
    SetWhiteMaterial(d, 0.5f);
    d.Apply(kGemState);
    bool firstGem = true;
    for (const PropEntry& e : p.solidObjects) {
        if (!(e.traits & PropTrait::Gem)) continue;
        if (firstGem) {
            d.SetTexture(0, e.object->texture);
            SetReflectionStage(d, p.gemReflection, TextureOp::AddSigned2x);
            firstGem = false;
        }
        d.Apply(kReversedWinding);
        Draw(d, *e.object, offset);
        d.Apply(kUsualWinding);
        Draw(d, *e.object, offset);
    }
    StageOneOff(d);

    // 5. Blended pass, far to near.
    d.Apply(kBlendedPropState);
    SetWhiteMaterial(d, flow.sceneFade);
    for (const PropEntry& e : p.blendedObjects) {
        const SceneObject& o = *e.object;
        const std::uint32_t t = e.traits;
        if (t & PropTrait::Flare) continue;
        d.SetTexture(0, o.texture);
        if (t & PropTrait::Jelly) {
            d.Apply(kJellyState);
            d.Apply(kReversedWinding);
            Draw(d, o, offset);
            d.Apply(kUsualWinding);
            Draw(d, o, offset);
            d.Apply(kAfterJelly);
        } else if (t & PropTrait::Ice) {
            d.Apply(kModulateTexture);
            SetReflectionStage(d, p.iceReflection, TextureOp::Add);
            d.Apply(DrawState{}.Alpha(1, TextureOp::SelectArg1, TextureArg::Current, TextureArg::Current));
            d.Apply(kReversedWinding);
            Draw(d, o, offset);
            d.Apply(kUsualWinding);
            Draw(d, o, offset);
            StageOneOff(d);
            d.Apply(kPropColour);
        } else {
            Draw(d, o, offset);
        }
    }

    // 6. Flares, at their phase.
    d.SetTexture(0, p.flare);
    d.Apply(kFlareState);
    for (const PropEntry& e : p.blendedObjects) {
        if (!(e.traits & PropTrait::Flare)) continue;
        const SceneObject& o = *e.object;
        if (o.flarePhase > std::numbers::pi_v<float>) continue;  // resting
        const float s = 4 * std::sin(o.flarePhase);
        if (s <= 0) continue;  // the last step past π would draw it mirrored
        const Mat4 world = MatrixScaling(s, s, s) * MatrixRotationZ(o.flarePhase) *
                           MatrixTranslation(o.pose.m[3][0], o.pose.m[3][1], o.pose.m[3][2]);
        DrawModel(d, world * offset, o.model, 0);
    }

    // 7. Restore.
    d.Apply(kAfterScene);
    SetWhiteMaterial(d, 1);
}

}  // namespace bw
