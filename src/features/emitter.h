// Particle emitters as the rest of the game sees them: created from a preset by one call and
// then referred to by id. Until the particle system exists this body only hands out ids and,
// when a log is installed, records what it was asked (tests assert on it).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace bw {

struct BallField;

enum class EmitterPreset : std::uint8_t {
    TokenTrail,   // a bonus token's bubble trail
    SandPuff,     // a bonus token lost in the sand
    FishSparkle,  // a fish freed
    BurstFlash,   // first half of a ball's burst
    BurstSpray,   // second half of a ball's burst
    BallRipple,   // the ripple that follows a shot in flight
    InsertPuff,   // a shot joining a train
    TrainFire,    // a pusher's exhaust
    CrusherFlame,
};

enum class BurstStyle : std::uint8_t { Normal, Whirlpool };

// Creates an emitter of preset at position in the game list and returns its id (ids count up
// from 0); −1 when it cannot be created.
int CreatePresetEmitter(EmitterPreset preset, const Vec3& position);
// Moves the emitter with that id; nothing happens for an unknown id.
void SetEmitterMatrix(int id, const Mat4& matrix);
// Switches the respawning of an untimed emitter; nothing happens for an unknown id.
void SetEmitterActive(int id, bool active);
// Lets the emitter spawn no more; it goes away once its particles have died.
void StopEmitter(int id);
// The burst of one ball: adds a bursting-ball animation to the field (large for Normal, small
// for Whirlpool) and the flash and spray emitters at position.
void ExplodeBall(BallField& field, const Vec3& position, std::int32_t colour, BurstStyle style);

// What the emitters were asked, for tests. Off unless installed; matrix moves are not logged.
struct EmitterLog {
    enum class What : std::uint8_t { Create, Activate, Deactivate, Stop, Explode };
    struct Entry {
        What what;
        EmitterPreset preset;  // Create only
        int id;                // Create, Activate, Deactivate, Stop
        Vec3 position;         // Create, Explode
        std::int32_t colour;   // Explode only
    };
    std::vector<Entry> entries;
    int Count(What what) const;
    int Created(EmitterPreset preset) const;
};
// Installs log (nullptr removes it); returns the previous one.
EmitterLog* SetEmitterLog(EmitterLog* log);

}  // namespace bw
