// Particle emitters: every bubble, spark, sand puff, flare and flame of the game is a
// camera-facing textured quad spawned, moved and faded by an emitter.
//
// Contents: Particle · Emitter · EmitterList and the module state · the emitter operations
//           · presets · the ball burst (ExplodeBall).
//
// Ownership: an EmitterList owns its emitters; an emitter owns its particles and its two buffers,
// all made at creation and rewritten in place by every update (nothing is allocated per frame).
// Other modules keep only the integer id that creation returns; an id that was never issued, or
// whose emitter has been removed, is simply found nowhere. Textures belong to the resource cache.
//
// Every frame the owner of a list calls UpdateEmitters and then DrawEmitters, while the frame's
// view matrix is set on the device: the update turns each quad to face that camera.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/device.h"
#include "platform/intrusive_list.h"
#include "platform/math.h"
#include "platform/rand.h"

namespace bw {

// ---- records --------------------------------------------------------------------------------

struct Particle {
    Vec3 position{};
    Vec3 velocity{};
    float life = -1;       // seconds left
    float size = 0;        // half edge of the quad
    std::uint8_t dead = 1;
    std::uint8_t hidden = 0;
    std::uint8_t spawned = 0;  // has lived at least once
};
static_assert(sizeof(Particle) == 36);

// One particle-quad vertex (Fvf::ColoredTextured).
struct ParticleVertex {
    float x, y, z;
    std::uint32_t color;  // 0xAARRGGBB; the update writes the alpha byte
    float u, v;
};
static_assert(sizeof(ParticleVertex) == 24);

// 16-bit indices address 4 vertices per particle.
constexpr std::uint32_t kMaxParticlesPerEmitter = 16383;

struct Emitter {
    Texture* texture = nullptr;                  // resource cache's; may be null (drawn untextured)
    std::unique_ptr<VertexBuffer> vertexBuffer;  // 4 vertices per particle, managed pool
    std::unique_ptr<IndexBuffer> indexBuffer;    // 6 indices per particle, managed pool
    std::unique_ptr<Particle[]> particles;       // count entries
    std::uint32_t count = 0;
    std::uint32_t visibleCount = 0;   // particles drawn by the last update
    std::uint32_t finishedCount = 0;  // particles found finished by the last update
    Vec3 baseVelocity{};              // launch velocity before jitter, units per second
    Vec3 acceleration{};              // added to each particle's velocity on every update
    Mat4 matrix{};                    // only its translation row is used: the spawn point
    float spreadRange = 0;            // twice the creation spread, radians; < 0: spawn over the ground
    float particleLife = 0;           // maximum particle life, seconds
    float emitterLife = 0;            // seconds in which a timed emitter still respawns
    float particleSize = 0;
    float growth = 0;                 // size change per second
    std::uint8_t timed = 0;           // 1: respawn while emitterLife > 0 and not stopped
    std::uint8_t stopped = 0;
    std::uint8_t additive = 0;
    std::uint8_t active = 1;          // an untimed emitter respawns only while set
    int id = -1;
    Device* device = nullptr;         // the device the buffers belong to; its view matrix faces the quads
    Emitter* next = nullptr;          // link in its EmitterList
};

// A list of emitters, appended at the tail, with the id of its next emitter (0 at first, one more
// at every creation; an id names at most one emitter of its list). Destroying the list frees its
// emitters.
struct EmitterList : IntrusiveList<Emitter> {
    int nextId = 0;
};

struct EmitterLog;

// The module's state: the game scene's list (shooter, trains, bonuses, fish, props and the GUI
// windows; the world map keeps a list of its own), the device its emitters are made on and the
// log of what was asked of it (both not owned, both may be null).
struct EmitterState {
    EmitterList gameList;
    Device* device = nullptr;
    EmitterLog* log = nullptr;
};
extern EmitterState &emitterState;

// Frees the list and restarts its ids at 0, keeping the device and the log (tests, program end).
void ResetEmitterState(EmitterState& state);

// ---- operations -----------------------------------------------------------------------------

// Builds an emitter of `count` particles, creates and fills its buffers on `device` (managed
// pool), runs one update with dt = 0 (drawing from `random`), appends it to `list` and returns its id. `spread` is the
// jitter of the launch direction (radians; negative: particles start anywhere on the 1000 × 600
// ground rectangle around the origin); `timed` makes a burst that stops respawning once
// `emitterLife` has run out. Returns −1 and adds nothing when count is 0 or above
// kMaxParticlesPerEmitter, or the device refuses a buffer or a lock.
int CreateEmitter(EmitterList& list, std::uint32_t count, float velocityX, float velocityY, float velocityZ,
                  float accelerationX, float accelerationY, float accelerationZ, float spread,
                  float particleLife, float emitterLife, float particleSize, std::uint8_t timed, Texture* texture,
                  Device& device, std::uint8_t additive, float growth, const Mat4& matrix, RandomGenerator& random);

// Advances every emitter of `list` by dt seconds (respawns and wobbles drawn from `random`) and
// rewrites its buffers for the view matrix currently set on its device. An emitter that reports finished (all its particles have lived
// and died, or its buffer could not be locked) is unlinked and freed.
void UpdateEmitters(EmitterList& list, float dt, RandomGenerator& random);

// Draws the particles of the last update: blended emitters first, then additive ones, without
// depth writes. Leaves lighting on, the diffuse material source on the material, depth writes
// on, alpha blending off and no buffers bound.
void DrawEmitters(const EmitterList& list, Device& device);

// The emitter with `id`, or nullptr. Valid until the next UpdateEmitters or DestroyEmitters.
Emitter* FindEmitter(const EmitterList& list, int id);

// Moves the spawn point of emitter `id` to the translation of `matrix`; no such id: nothing.
void SetEmitterMatrix(EmitterList& list, int id, const Mat4& matrix);
// Switches respawning of untimed emitter `id` on or off; off hides its particles one by one as
// their lives end. No such id: nothing.
void SetEmitterActive(EmitterList& list, int id, bool active);
// Makes emitter `id` spawn no more; it is removed once its particles have died. No such id:
// nothing.
void StopEmitter(EmitterList& list, int id);
// Frees every emitter of `list` and empties it.
void DestroyEmitters(EmitterList& list);

// ---- presets --------------------------------------------------------------------------------

// The emitters the game creates. Several are made more than once at a time (variants): two
// ShooterJet (variant 0 blows toward +x, 1 toward −x), three ShooterTrail, five WinFountain
// (variant = colour). CatchFlare (a caught bonus token) and SpitFire (a crusher spitting while a
// ball is past its mouth) are short bursts.
enum class EmitterPreset : std::uint8_t {
    TokenTrail, SandPuff, FishSparkle, BurstFlash, BurstSpray, BallRipple, InsertPuff,
    SceneBubbles, MapBubbles, MapFlare, ShooterJet, ShooterTrail, ShooterSand, TrainFire,
    CrusherFlame, WinFountain, WindowBubbles, CatchFlare, SpitFire, Count
};

struct EmitterPresetParams {
    std::string_view texture;  // file name for GetTexture (variant 0 for WinFountain)
    std::uint32_t count;
    Vec3 baseVelocity;
    Vec3 acceleration;
    float spread;
    float particleLife;
    float emitterLife;
    float particleSize;
    float growth;
    std::uint8_t timed;
    std::uint8_t additive;
    std::uint8_t startsInactive;  // created switched off: shows nothing until SetEmitterActive
};

// Parameters of `preset` in its `variant` (see EmitterPreset); an unknown variant gives variant 0.
EmitterPresetParams PresetParams(EmitterPreset preset, int variant = 0);
// How many variants of `preset` the game creates together (1, 2, 3 or 5).
int PresetVariants(EmitterPreset preset);

// Creates `preset` (in `variant`) with its own texture at the translation of `matrix` in `list`;
// `texture` overrides the preset's texture name when not empty. Returns the id, or −1 as
// CreateEmitter does.
int CreatePresetEmitter(EmitterList& list, EmitterPreset preset, const Mat4& matrix, Device& device,
                        RandomGenerator& random, int variant = 0, std::string_view texture = {});

// The five WinFountain emitters at the crusher's placement `matrix`, in the game list.
// Returns how many could be created.
int CreateWinFountain(EmitterList& list, const Mat4& matrix, Device& device, RandomGenerator& random);

// ---- the ball burst -------------------------------------------------------------------------

enum class BurstStyle : std::uint8_t { Normal, Whirlpool };
// Bursting-ball record size values: the large animation ("BallBlow", ≥ 50) and the small one.
constexpr std::int32_t kBurstSizeNormal = 500;
constexpr std::int32_t kBurstSizeWhirlpool = 20;

// What a burst needs from the ball field and the ball palette. The game connects them once;
// any of them may be null (then no animation is added, or "Particle.dds" is used).
struct BurstHooks {
    // Appends a bursting-ball record (frame 0) to the field's list of bursting balls.
    void (*addBurstingBall)(void* context, const Vec3& position, int colour, std::int32_t burstSize) = nullptr;
    void* context = nullptr;  // handed to both hooks: the field, the palette's chapter, …
    // The burst particle texture of an ordinary colour in the current chapter; asked only for
    // colours 0..5.
    const char* (*particleTexture)(void* context, int colour) = nullptr;
};

// The burst of one ball at `position`: the bursting-ball animation (large for the normal style,
// small for a whirlpool shot), a BurstFlash and a BurstSpray in the colour's particle texture
// ("Particle.dds" for colours other than 0..5), both in `list`. An emitter the device refuses
// is left out; the rest still plays.
void ExplodeBall(const BurstHooks& hooks, const Vec3& position, int colour, BurstStyle style, EmitterList& list,
                 Device& device, RandomGenerator& random);


int CreateEmitter(EmitterList& list, std::uint32_t count, float velocityX, float velocityY, float velocityZ,
                  float accelerationX, float accelerationY, float accelerationZ, float spread,
                  float particleLife, float emitterLife, float particleSize, std::uint8_t timed, Texture* texture,
                  Device& device, std::uint8_t additive, float growth, const Mat4& matrix);
void UpdateEmitters(EmitterList& list, float dt);
int CreatePresetEmitter(EmitterList& list, EmitterPreset preset, const Mat4& matrix, Device& device, int variant = 0,
                        std::string_view texture = {});
int CreateWinFountain(EmitterList& list, const Mat4& matrix, Device& device);
void ExplodeBall(const BurstHooks& hooks, const Vec3& position, int colour, BurstStyle style, EmitterList& list,
                 Device& device);

}  // namespace bw
