// Particle emitters as the trains, shots and bonuses see them: created from a preset at a point
// by one call and then referred to by id. Every call goes to the game list of an EmitterState on
// its device. Without a device the calls still hand out ids (found nowhere afterwards) and still
// add the bursting-ball animation, so the rules run the same in tests; the state's log, when
// installed, records what was asked.
#pragma once

#include <cstdint>
#include <vector>

#include "features/particle_emitter.h"
#include "platform/device.h"
#include "platform/math.h"

namespace bw {

struct BallField;
struct GameFlow;

// Creates an emitter of preset at position in the game list and returns its id. Without a
// device, or when the device refuses it, the id is still new but names no emitter.
int CreatePresetEmitter(EmitterState& state, RandomGenerator& random, EmitterPreset preset, const Vec3& position);
// The five fountains of a won level at the crusher placed by matrix, in the game list; each is
// logged as a WinFountain creation. Nothing is made without a device.
void CreateWinFountain(EmitterState& state, RandomGenerator& random, const Mat4& matrix);
// Moves the emitter with that id; nothing happens for an unknown id.
void SetEmitterMatrix(EmitterState& state, int id, const Mat4& matrix);
// Switches the respawning of an untimed emitter; nothing happens for an unknown id.
void SetEmitterActive(EmitterState& state, int id, bool active);
// Lets the emitter spawn no more; it goes away once its particles have died.
void StopEmitter(EmitterState& state, int id);
// The burst of one ball: adds a bursting-ball animation to the field (large for Normal, small
// for Whirlpool) and the flash and spray emitters at position in the colour's particle texture
// (of the flow's chapter).
void ExplodeBall(EmitterState& state, RandomGenerator& random, const GameFlow& flow, BallField& field,
                 const Vec3& position, std::int32_t colour, BurstStyle style);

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


}  // namespace bw
