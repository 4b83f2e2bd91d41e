/*
 * Eases a crusher's activity toward an alarm set elsewhere and turns that one number into the door
 * frame, the flames' brightness and size, the emitter switch and the machine loop. CreateCrusher
 * has to run first, because it stores the emitter id and the device that later calls use.
 * PlaceCrusher then supplies the matrix read by both drawing functions and by CrusherSpit. Drawing
 * only reads the state; UpdateCrusher and CrusherSpit advance it.
 */
#include "features/crusher.h"

#include <numbers>

#include "audio/music.h"
#include "features/particle_emitter.h"
#include "render/draw_states.h"
#include "resources/resource_cache.h"

namespace bw {


Crusher& CrusherOf(Crushers& crushers, const Track& track) {
    return track.crusher == 2 ? crushers.two : crushers.one;
}

bool CreateCrusher(Crusher& crusher, EmitterList& emitters, Device& device, RandomGenerator& random,
                   bool machine) {
    crusher.device = &device;
    crusher.machine = machine;
    crusher.bodyModel = GetModel("Models\\Common\\Crusher");
    crusher.flameModel = GetModel("Models\\Common\\CrusherFlame");
    crusher.radarModel = GetModel("Models\\Common\\CrusherRadar");
    crusher.doorsModel = GetModel("Models\\Common\\CrusherDoors");
    // The texture name is stored in the model, so it can only be read when the model loaded. A
    // missing texture does not make the creation fail.
    crusher.bodyTexture = crusher.bodyModel ? GetTexture(crusher.bodyModel->textureName) : nullptr;
    crusher.flameTexture = crusher.flameModel ? GetTexture(crusher.flameModel->textureName) : nullptr;
    crusher.flameEmitter =
        CreatePresetEmitter(emitters, EmitterPreset::CrusherFlame, MatrixTranslation(1500, 0, 0), device, random);
    SetEmitterActive(emitters, crusher.flameEmitter, false);
    return crusher.bodyModel && crusher.flameModel && crusher.radarModel && crusher.doorsModel;
}

void PlaceCrusher(Crusher& crusher, EmitterList& emitters, const Mat4* matrix) {
    if (!matrix) return;
    crusher.placement = *matrix;
    SetEmitterMatrix(emitters, crusher.flameEmitter, *matrix);
}

void DrawCrusherBody(const Crusher& crusher, Device& device, bool celebrating, const Mat4& sceneOffset) {
    if (!crusher.bodyModel || !crusher.doorsModel || !crusher.radarModel || !crusher.flameModel) return;
    if (celebrating) return;
    device.Apply(kModulateTexture);
    const Mat4 placed = crusher.placement * sceneOffset;
    DrawModel(device, placed, crusher.bodyModel, 0);
    Mat4 radar = MatrixRotationY(crusher.phase);
    // The translation is in the crusher's own space, because the radar matrix is multiplied by the
    // placement afterwards; the radar turns about its own axis at that spot.
    radar.m[3][0] = 19;
    radar.m[3][1] = 12;
    radar.m[3][2] = -40;
    DrawModel(device, radar * placed, crusher.radarModel, 0);
    // The frame is cut to a whole number: activity 0.5 gives 22, activity 1 gives 45.
    DrawModel(device, placed, crusher.doorsModel, static_cast<int>(crusher.activity * 45));
}

namespace {
// The flames: their texture times the material's glow added whole, seen from both sides, and
// writing no depth so that the two crossed sheets do not cut each other.
constexpr DrawState kFlameState =
    kAdditive.With(kBothFaces).With(kModulateTexture).AlphaOp(0, TextureOp::Disable).ZWrite(false);
}  // namespace

void DrawCrusherFlames(const Crusher& crusher, Device& device, const Mat4& sceneOffset) {
    if (crusher.activity < 0.05f || !crusher.flameModel) return;
    const float a = crusher.activity;
    Material m;
    m.diffuse = m.ambient = {a, a, a, 1};
    device.SetMaterial(m);
    device.Apply(kFlameState);
    device.SetTexture(0, crusher.flameTexture);
    // The size runs from 0.24 at the threshold activity 0.05 to 1 at full activity. It scales only
    // y and z; x keeps its length.
    const float s = 0.2f + 0.8f * a;
    const Mat4 raised = crusher.placement * MatrixTranslation(0, 30, 0) * sceneOffset;
    for (float turn : {crusher.phase / 2, -crusher.phase / 2})
        DrawModel(device, MatrixScaling(1, s, s) * MatrixRotationY(turn) * raised, crusher.flameModel, 0);
    // Device states persist between draws, so the flames' winding and depth settings are undone
    // here before anything else is drawn.
    device.Apply(kBlendedOff.With(kUsualWinding).ZWrite(true));
}

void CrusherSpit(Crusher& crusher, EmitterList& emitters, RandomGenerator& random) {
    if (crusher.flashTimer > 0.001f) return;
    // The start value lies just above the idle threshold of 0.001, which is what lets
    // UpdateCrusher count it on. It is set even without a device, so the timer runs the same
    // there.
    crusher.flashTimer = 0.01f;
    if (crusher.device) CreatePresetEmitter(emitters, EmitterPreset::SpitFire, crusher.placement, *crusher.device, random);
}

void UpdateCrusher(Crusher& crusher, EmitterList& emitters, float dt) {
    // The phase is left to grow. The flames use half of it, so wrapping it at 2π would make them
    // jump by half a turn.
    crusher.phase += dt * std::numbers::pi_v<float> / 2;
    // With dt 0.02, activity 0 and alarm 1 the step is 0.2; falling from 1 to 0 it is only 0.04. A
    // rising step stays short of the alarm while dt is below 0.1.
    const float k = crusher.activity <= crusher.alarm ? 10.0f : 2.0f;
    crusher.activity += k * dt * (crusher.alarm - crusher.activity);
    SetEmitterActive(emitters, crusher.flameEmitter, crusher.activity > 0.5f);
    UpdateCrusherMachine(crusher.machine ? MachineLoop() : nullptr, crusher.activity);
    if (crusher.flashTimer > 0.001f) {
        crusher.flashTimer += dt;
        if (crusher.flashTimer > 0.2f) crusher.flashTimer = 0;
    }
}

}  // namespace bw
