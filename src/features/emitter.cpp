/*
 * Passes emitter requests on to the game list of an EmitterState and records them, apart from
 * matrix moves, when a log is installed. Creation yields an id whether or not an emitter was made,
 * so callers need no separate path for running without a device. ExplodeBall also reaches the ball
 * field and the flow, through hooks that carry a BurstTarget as their context.
 */
#include "features/emitter.h"

#include "game/ball_field.h"
#include "game/ball_material.h"

namespace bw {

namespace {

void Log(EmitterState& state, EmitterLog::What what, EmitterPreset preset, int id, const Vec3& position,
         std::int32_t colour) {
    if (state.log) state.log->entries.push_back({what, preset, id, position, colour});
}

// Where a burst's animation goes (the field, with the generator it draws from) and the flow
// whose chapter gives its particles their colour.
struct BurstTarget {
    BallField* field;
    RandomGenerator* random;
    const GameFlow* flow;
};

// The untyped target is the BurstTarget that ExplodeBall stored in the hooks' context; any other
// pointer here would be misread.
void AddToField(void* target, const Vec3& position, int colour, std::int32_t burstSize) {
    auto& t = *static_cast<BurstTarget*>(target);
    AddBurstingBall(*t.field, *t.random, position, colour, burstSize);
}
const char* ParticleTextureOf(void* target, int colour) {
    return BallParticleTexture(*static_cast<BurstTarget*>(target)->flow, colour);
}

}  // namespace

int EmitterLog::Count(What what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what ? 1 : 0;
    return n;
}

// The kind of entry must be tested too, since other entries carry a filler preset: an Activate
// entry holds TokenTrail without any trail having been created.
int EmitterLog::Created(EmitterPreset preset) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == What::Create && e.preset == preset ? 1 : 0;
    return n;
}

int CreatePresetEmitter(EmitterState& state, RandomGenerator& random, EmitterPreset preset, const Vec3& position) {
    int id = -1;
    if (state.device)
        id = CreatePresetEmitter(state.gameList, preset, MatrixTranslation(position), *state.device, random);
    // A refused emitter still gets an id of its own, so that its owner's later calls find nothing
    // rather than someone else's emitter.
    if (id < 0) id = state.gameList.nextId++;
    // Logged once the id is final, so the entry holds the id the caller receives. Without a device
    // and with nextId at 7, both get 7 and the counter moves to 8.
    Log(state, EmitterLog::What::Create, preset, id, position, 0);
    return id;
}

void CreateWinFountain(EmitterState& state, RandomGenerator& random, const Mat4& matrix) {
    if (state.device) CreateWinFountain(state.gameList, matrix, *state.device, random);
    // The entries are written even without a device, one per variant, with id -1 because no ids
    // come back from the call above.
    for (int v = 0; v < PresetVariants(EmitterPreset::WinFountain); ++v)
        Log(state, EmitterLog::What::Create, EmitterPreset::WinFountain, -1, matrix.Row(3), 0);
}

void SetEmitterMatrix(EmitterState& state, int id, const Mat4& matrix) {
    SetEmitterMatrix(state.gameList, id, matrix);
}

void SetEmitterActive(EmitterState& state, int id, bool active) {
    Log(state, active ? EmitterLog::What::Activate : EmitterLog::What::Deactivate, EmitterPreset::TokenTrail, id, {},
        0);
    SetEmitterActive(state.gameList, id, active);
}

void StopEmitter(EmitterState& state, int id) {
    Log(state, EmitterLog::What::Stop, EmitterPreset::TokenTrail, id, {}, 0);
    StopEmitter(state.gameList, id);
}

void ExplodeBall(EmitterState& state, RandomGenerator& random, const GameFlow& flow, BallField& field,
                 const Vec3& position, std::int32_t colour, BurstStyle style) {
    // Logged before the paths part, so a run without a device leaves the same entry.
    Log(state, EmitterLog::What::Explode, EmitterPreset::BurstFlash, -1, position, colour);
    if (!state.device) {
        AddBurstingBall(field, random, position, colour,
                        style == BurstStyle::Normal ? kBurstSizeNormal : kBurstSizeWhirlpool);
        return;
    }
    // The hooks point at this local, so they are valid only until this function returns.
    BurstTarget target{&field, &random, &flow};
    BurstHooks hooks;
    hooks.addBurstingBall = AddToField;
    hooks.context = &target;
    hooks.particleTexture = ParticleTextureOf;
    ExplodeBall(hooks, position, colour, style, state.gameList, *state.device, random);
}

}  // namespace bw
