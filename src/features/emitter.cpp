/*
 * Passes emitter requests on to the shared list emitterState.gameList and notes creations,
 * switches, stops and bursts in an optional log. Two file-wide pointers steer this: a null device
 * skips the making of emitters, a null log skips the recording. Neither object is owned here, so
 * whoever installs one must replace or clear it before the object goes away.
 */
#include "features/emitter.h"

#include "game/ball_field.h"
#include "game/ball_material.h"

namespace bw {

namespace {
EmitterLog* emitterLog = nullptr;
Device* emitterDevice = nullptr;

void Log(EmitterLog::What what, EmitterPreset preset, int id, const Vec3& position, std::int32_t colour) {
    if (emitterLog) emitterLog->entries.push_back({what, preset, id, position, colour});
}

// The cast holds only because ExplodeBall stores the address of a BallField in hooks.field beside
// this callback; the two must change together.
void AddToField(void* field, const Vec3& position, int colour, std::int32_t burstSize) {
    AddBurstingBall(*static_cast<BallField*>(field), position, colour, burstSize);
}
const char* ParticleTextureOf(int colour) { return BallParticleTexture(colour); }
}  // namespace

int EmitterLog::Count(What what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what ? 1 : 0;
    return n;
}

int EmitterLog::Created(EmitterPreset preset) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == What::Create && e.preset == preset ? 1 : 0;
    return n;
}

EmitterLog* SetEmitterLog(EmitterLog* log) {
    EmitterLog* previous = emitterLog;
    emitterLog = log;
    return previous;
}

void SetEmitterDevice(Device* device) { emitterDevice = device; }

int CreatePresetEmitter(EmitterPreset preset, const Vec3& position) {
    int id = -1;
    if (emitterDevice)
        id = CreatePresetEmitter(emitterState.gameList, preset, MatrixTranslation(position), *emitterDevice);
    // A refused emitter still gets an id of its own, so that its owner's later calls find nothing
    // rather than someone else's emitter.
    if (id < 0) id = emitterState.nextId++;
    Log(EmitterLog::What::Create, preset, id, position, 0);
    return id;
}

void CreateWinFountain(const Mat4& matrix) {
    if (emitterDevice) CreateWinFountain(emitterState.gameList, matrix, *emitterDevice);
    // One entry per variant is logged even without a device. The id is -1 because this call hands
    // out none by which the fountains could be steered later.
    for (int v = 0; v < PresetVariants(EmitterPreset::WinFountain); ++v)
        Log(EmitterLog::What::Create, EmitterPreset::WinFountain, -1, matrix.Row(3), 0);
}

void SetEmitterMatrix(int id, const Mat4& matrix) { SetEmitterMatrix(emitterState.gameList, id, matrix); }

void SetEmitterActive(int id, bool active) {
    // TokenTrail merely fills the preset field here; Created looks at Create entries alone, so it
    // is not counted.
    Log(active ? EmitterLog::What::Activate : EmitterLog::What::Deactivate, EmitterPreset::TokenTrail, id, {}, 0);
    SetEmitterActive(emitterState.gameList, id, active);
}

void StopEmitter(int id) {
    Log(EmitterLog::What::Stop, EmitterPreset::TokenTrail, id, {}, 0);
    StopEmitter(emitterState.gameList, id);
}

void ExplodeBall(BallField& field, const Vec3& position, std::int32_t colour, BurstStyle style) {
    // Logged before the device test, so bursts are counted alike with and without a device.
    Log(EmitterLog::What::Explode, EmitterPreset::BurstFlash, -1, position, colour);
    if (!emitterDevice) {
        AddBurstingBall(field, position, colour, style == BurstStyle::Normal ? kBurstSizeNormal : kBurstSizeWhirlpool);
        return;
    }
    BurstHooks hooks;
    hooks.addBurstingBall = AddToField;
    hooks.field = &field;
    hooks.particleTexture = ParticleTextureOf;
    ExplodeBall(hooks, position, colour, style, emitterState.gameList, *emitterDevice);
}

}  // namespace bw
