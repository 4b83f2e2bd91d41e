// Ids and a request log until the particle system exists.
#include "features/emitter.h"

#include "game/ball_field.h"

namespace bw {

namespace {
EmitterLog* emitterLog = nullptr;
int nextEmitterId = 0;

void Log(EmitterLog::What what, EmitterPreset preset, int id, const Vec3& position, std::int32_t colour) {
    if (emitterLog) emitterLog->entries.push_back({what, preset, id, position, colour});
}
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

int CreatePresetEmitter(EmitterPreset preset, const Vec3& position) {
    const int id = nextEmitterId++;
    Log(EmitterLog::What::Create, preset, id, position, 0);
    return id;
}

void SetEmitterMatrix(int, const Mat4&) {}

void SetEmitterActive(int id, bool active) {
    Log(active ? EmitterLog::What::Activate : EmitterLog::What::Deactivate, EmitterPreset::TokenTrail, id, {}, 0);
}

void StopEmitter(int id) { Log(EmitterLog::What::Stop, EmitterPreset::TokenTrail, id, {}, 0); }

void ExplodeBall(BallField& field, const Vec3& position, std::int32_t colour, BurstStyle style) {
    Log(EmitterLog::What::Explode, EmitterPreset::BurstFlash, -1, position, colour);
    AddBurstingBall(field, position, colour, style == BurstStyle::Normal ? 500 : 20);
    CreatePresetEmitter(EmitterPreset::BurstFlash, position);
    CreatePresetEmitter(EmitterPreset::BurstSpray, position);
}

}  // namespace bw
