// Level props: how the objects of a level scene are drawn, and what gives some of them their
// particular look. The objects are sorted into two draw lists when the level is loaded; every
// frame DrawLevelScene draws them in passes:
//
//   solid     opaque objects grouped by texture; "Env" objects get moving caustics on stage 1,
//             "bg" / "dno" and marked models full ambient, "Sphere" / "Fontain" specular, and
//             "Crusher_1" / "Crusher_2" place and draw the crushers. The ground ("dno") and the
//             backdrop ("bg") come last, so that the depth test skips what the scenery covers,
//             and the ground is multiplied by the projected shadow texture on its next free
//             stage in the same draw (ground × caustics × shadow, filled once) — only the
//             patches of it a shadow can reach (GroundPatches); the rest goes without the stage
//   gems      "Gem" objects, half transparent, two-sided, with a reflection map
//   blended   translucent objects from far to near; "Jelly" additive, "E6Ice" reflective
//   flares    "Flare" models swell, turn and rest at random
//
// What an object gets is decided from its names and its model's kind marks once, when the lists
// are built, so the frame compares no strings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "features/crusher.h"
#include "features/ground_patches.h"
#include "features/shadow_pass.h"
#include "game/game_flow.h"
#include "game/level_scene.h"
#include "platform/device.h"
#include "platform/rand.h"

namespace bw {

// The treatments of an object (bits of PropEntry::traits).
namespace PropTrait {
constexpr std::uint32_t Env = 1u << 0;           // second name equals "Env": caustics
constexpr std::uint32_t FullAmbient = 1u << 1;   // "bg", "dno", or a model with the 0x80 mark
constexpr std::uint32_t Ground = 1u << 2;        // "dno": receives the shadows
constexpr std::uint32_t Canal = 1u << 3;         // model "Canal": no mip-mapping
constexpr std::uint32_t Crusher1 = 1u << 4;      // "Crusher_1": places and draws crusher 1
constexpr std::uint32_t Crusher2 = 1u << 5;      // "Crusher_2"
constexpr std::uint32_t CrusherModel = 1u << 6;  // model "Crusher": the crusher draws itself
constexpr std::uint32_t Gem = 1u << 7;           // name contains "Gem"
constexpr std::uint32_t Specular = 1u << 8;      // name contains "Sphere" or "Fontain"
constexpr std::uint32_t Icekill = 1u << 9;       // hidden during the final-level celebration
constexpr std::uint32_t Jelly = 1u << 10;        // additive, two-sided
constexpr std::uint32_t Ice = 1u << 11;          // name begins with "E6Ice": reflective, two-sided
constexpr std::uint32_t Flare = 1u << 12;        // model with the 0x20 mark
constexpr std::uint32_t Backdrop = 1u << 13;     // "bg": drawn after the ground, behind everything
}  // namespace PropTrait

// One entry of a draw list: an object of the scene (owned by the scene) and its treatments.
struct PropEntry {
    SceneObject* object = nullptr;
    std::uint32_t traits = 0;
};

constexpr int kCausticsFrames = 32;

// What the props keep in a LevelScene (scene.props). Textures are the resource cache's.
struct ScenePropData {
    std::vector<PropEntry> solidObjects;    // model kind exactly 0 or 2
    std::vector<PropEntry> blendedObjects;  // every other kind; far to near once sorted
    int causticsFrame = 0;                  // 0…31
    std::uint64_t serial = 0;               // unique to these lists in the run (never 0 once built)
    std::uint32_t causticsTick = 0;         // tick of the last caustics step
    const std::vector<std::unique_ptr<SceneObject>>* objects = nullptr;  // the list they came from
    std::array<Texture*, kCausticsFrames> caustics{};  // "noise00.dds" … "noise31.dds"
    Texture* gemReflection = nullptr;  // "ReflGem.dds"
    Texture* iceReflection = nullptr;  // "ReflIce.dds"
    Texture* flare = nullptr;          // "Flare.dds"
    // The ground cut into patches, for drawing the shadow only where it can fall; empty when the
    // scene has no ground or its triangles could not be read (the ground is then drawn whole).
    std::unique_ptr<GroundPatches> groundPatches = std::make_unique<GroundPatches>();
};

// What the scene drawing reads from the rest of the frame.
struct LevelPropsState {
    // The shadow texture of the ball field's shadow pass (owned there); null: no shadow pass.
    Texture* shadowTexture = nullptr;
    // Where that texture is not white (set by the pass with it).
    ShadowCoverage shadowCoverage;
    // The shadow pass's own: what its layer of still scenery shows, and where.
    StillShadowRecord stillShadow;
    ShadowCoverage stillCoverage;
    // The serial the game's next draw lists get: a scene built again may take the place of the
    // one before, and the serial tells them apart.
    std::uint64_t nextSerial = 1;
};

// The treatments an object gets from its names and its model (0 without model).
std::uint32_t PropTraitsOf(const SceneObject& object);

// Fills scene.props with the two draw lists, in file order: objects whose name begins with
// "Border" and objects without model are left out; kinds 0 and 2 are solid, the rest blended.
// Replaces lists built before.
void BuildDrawLists(LevelScene& scene, LevelPropsState& state);

enum class DrawList { Solid, Blended };
// Groups the list by texture (in the order of each texture's first appearance, file order within
// a group); the blended list is then ordered far to near by the z of each object's start pose.
// Nothing without lists.
void SortDrawList(LevelScene& scene, DrawList which);

// Drops the draw lists; the scene is then not drawn.
void FreeDrawLists(LevelScene& scene);

// The props' set-up at level load: both lists built and sorted, the caustics, reflection and
// flare textures looked up (a missing one leaves its effect out).
void SetUpLevelProps(LevelScene& scene, LevelPropsState& state);

// Steps the caustics frame by one (wrapping) when more than 50 ms have passed since the last step.
void AdvanceCaustics(ScenePropData& props, std::uint32_t tick);

// One frame of scene, right before DrawLevelScene: steps the caustics, animates the objects by
// dt (at the pace their drawing always had: the gems and the shadowed ground twice), swells the
// flares (a resting one starts again with a chance of 1 in 1000 per frame, drawn from random),
// places the crushers the scene holds (with their flames in emitters) and sets their shown flags. The
// Icekill objects stand still during the final-level celebration (flow.finalLevelFrame > 0).
// A scene without lists only clears the shown flags.
void UpdateLevelScene(LevelScene& scene, float dt, const GameFlow& flow, const LevelPropsState& state,
                      Crushers& crushers, EmitterList& emitters, RandomGenerator& random);

// Draws scene in its passes with device while the frame's view matrix is set; objects follow the
// flow's scene offset, the caustics the slide offset, the blended objects the scene fade of flow,
// the ground the shadow texture of state, the crushers' bodies where they were placed. Solid
// objects are drawn with the device's current material (the neutral ball material, dimmed with
// the balls). Changes nothing but pixels. A scene without lists draws nothing.
void DrawLevelScene(const LevelScene& scene, Device& device, const GameFlow& flow, const LevelPropsState& state,
                    const Crushers& crushers);


// The texture matrices of the two projected effects, from the view matrix: caustics looked down
// on from above (following the slide offset), and the shadow seen from the scene's light.
Mat4 CausticsTextureMatrix(const Mat4& view, float slideOffset);
Mat4 ShadowTextureMatrix(const Mat4& view, const LevelScene& scene);

}  // namespace bw
