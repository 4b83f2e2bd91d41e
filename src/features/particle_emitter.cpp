/*
 * Simulates and draws particle emitters as camera-facing quads. Creation, by preset or by explicit
 * arguments, ends in CreateEmitterWith, which allocates a fixed array of particles with their
 * buffers and puts the emitter in a list under an integer id. UpdateEmitters then ages, moves and
 * respawns the particles, rewrites both buffers and removes finished emitters; DrawEmitters draws
 * what the last update wrote. Callers keep the id, not a pointer, because an emitter can vanish in
 * any update, and the setters ignore an id that is no longer found.
 */
#include "features/particle_emitter.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "platform/rand.h"
#include "render/draw_states.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

// The colour bytes of every particle vertex; the texture alone gives the colour, the vertex
// only its alpha.
constexpr std::uint32_t kParticleRgb = 0x00FFFFFFu;
// A particle fades out during the last this many seconds of its life.
constexpr float kFadeTime = 0.3f;

float Random01(RandomGenerator& random) { return static_cast<float>(random.Next()) / 32768.0f; }

// Restarts a particle in place, clearing the flags that kept it out of the index list. Only the
// position row of the emitter's matrix matters; its rotation does not turn the velocity.
void SpawnParticle(const Emitter& e, Particle& p, RandomGenerator& random) {
    // Separate statements: the three angles are drawn in this order.
    float yaw = (Random01(random) - 0.5f) * e.spreadRange;
    // spreadRange is twice the preset's spread, so each angle lies within plus or minus spread
    // radians: 0.7 gives a range of 1.4 and angles from -0.7 to 0.7.
    float pitch = (Random01(random) - 0.5f) * e.spreadRange;
    float roll = (Random01(random) - 0.5f) * e.spreadRange;
    p.velocity = TransformNormal(e.baseVelocity, MatrixRotationYawPitchRoll(yaw, pitch, roll));
    // The sign of the spread selects the placement. A negative one, such as the bubbles' -0.1,
    // ignores the matrix and scatters particles over a field about 1000 wide and 600 deep at
    // height 0.
    if (e.spreadRange >= 0) {
        p.position = e.matrix.Row(3);
    } else {
        float x = static_cast<float>(random.Next() % 1000 - 500);
        float z = static_cast<float>(random.Next() % 600 - 300);
        p.position = {x, 0, z};
    }
    // Lives are random up to the maximum, so particles born together do not expire together.
    p.life = Random01(random) * e.particleLife;
    p.size = e.particleSize;
    p.dead = 0;
    p.hidden = 0;
    p.spawned = 1;
}

// One update of one emitter; false when it has finished (or a buffer cannot be locked).
bool UpdateEmitter(Emitter& e, float dt, RandomGenerator& random) {
    // Counts down for untimed emitters too, but is read only in the timed branch below.
    e.emitterLife -= dt;
    // This is the tally of the previous update. An emitter therefore goes two updates after its
    // last particle dies: the next update counts them all, the one after returns false. Meanwhile
    // visibleCount is 0 and nothing is drawn.
    if (e.finishedCount == e.count) return false;

    auto* vertices = static_cast<ParticleVertex*>(e.vertexBuffer->Lock());
    if (!vertices) return false;
    // A quad corner (x, y, z) × M, with M the inverse view whose translation is the particle's
    // position, is position + x·right + y·up + z·forward of the camera.
    const Mat4 toWorld = Inverse(e.device->GetTransform(TransformState::View));
    // The view is read here and not when drawing, so the camera has to be set before the update
    // for the quads to face it.
    const Vec3 right = toWorld.Row(0), up = toWorld.Row(1), forward = toWorld.Row(2);
    const std::array<Vec3, 4> corners = {right + up + forward, right - up + forward, -right - up + forward,
                                         -right + up + forward};

    e.finishedCount = 0;
    // Limits births to roughly 200 a second, and the added 1 allows at least one per update: dt
    // 0.016 gives 4, dt 0 gives 1. Without it a new emitter would release all its particles at
    // once.
    int budget = static_cast<int>(200 * dt + 1);
    for (std::uint32_t i = 0; i < e.count; ++i) {
        Particle& p = e.particles[i];
        // Both flags are needed for a particle to count as finished.
        if (p.dead && p.spawned) {
            ++e.finishedCount;
            continue;
        }
        p.life -= dt;
        if (p.life <= 0) {
            // An untimed emitter recycles its particles for as long as it is active. Switched off,
            // it hides them as they expire instead of killing them, so it never finishes and can
            // be switched on again.
            if (!e.timed) {
                if (e.active) {
                    if (budget > 0) {
                        SpawnParticle(e, p, random);
                        --budget;
                    }
                } else {
                    p.hidden = 1;
                }
            } else if (e.emitterLife > 0 && !e.stopped) {
                if (budget > 0) SpawnParticle(e, p, random);
                --budget;
            } else {
                // Marking it spawned as well matters for a particle that never got its turn: it
                // would otherwise never be counted, and the emitter would never finish.
                p.dead = 1;
                p.spawned = 1;
                continue;
            }
        }
        p.position += p.velocity * dt;
        // The wobble is added once per update, not scaled by dt.
        float t = Random01(random) * 2 * kPi;
        // The wobble is a unit vector in the x-z plane. The acceleration is also added whole, so
        // its values are velocity changes per update, not per second.
        p.velocity += Vec3{std::sin(t) + e.acceleration.x, e.acceleration.y, std::cos(t) + e.acceleration.z};
        // Growth is per second, unlike the acceleration: MapFlare starts at 9 and with -15.5 is
        // down to 1.25 after its longest life of 0.5 seconds.
        p.size += e.growth * dt;

        // With 0.15 seconds left the ratio is 0.5 and the alpha byte 127; from 0.3 seconds upwards
        // it stays at 255.
        auto alpha = static_cast<std::uint32_t>(std::min(1.0f, std::fabs(p.life / kFadeTime)) * 255);
        std::uint32_t color = kParticleRgb | alpha << 24;
        // Each particle owns the four vertices at 4 * i, whether visible or not. Texture
        // coordinates are left alone here, since creation wrote them once for good.
        ParticleVertex* quad = vertices + 4 * i;
        for (int k = 0; k < 4; ++k) {
            // The size is half an edge, as the corners reach one unit to either side: size 2.5
            // makes a quad 5 units wide.
            Vec3 v = p.position + corners[k] * p.size;
            quad[k].x = v.x;
            quad[k].y = v.y;
            quad[k].z = v.z;
            quad[k].color = color;
        }
    }
    e.vertexBuffer->Unlock();

    std::uint16_t* indices = e.indexBuffer->Lock();
    if (!indices) return false;
    // Visible quads are packed at the front of the index buffer so that one draw call covers them.
    // If particles 0 and 2 of three are visible, particle 2 writes indices 6 to 11 with base 8.
    std::uint32_t visible = 0;
    for (std::uint32_t k = 0; k < e.count; ++k) {
        const Particle& p = e.particles[k];
        if (p.dead || p.hidden) continue;
        // Indices have 16 bits, so this holds for at most 16384 particles; a
        // kMaxParticlesPerEmitter above that would let base wrap round.
        auto base = static_cast<std::uint16_t>(4 * k);
        std::uint16_t* tri = indices + 6 * visible;
        tri[0] = base;
        tri[1] = static_cast<std::uint16_t>(base + 2);
        tri[2] = static_cast<std::uint16_t>(base + 1);
        tri[3] = base;
        tri[4] = static_cast<std::uint16_t>(base + 3);
        tri[5] = static_cast<std::uint16_t>(base + 2);
        ++visible;
    }
    e.visibleCount = visible;
    e.indexBuffer->Unlock();
    return true;
}

// Returns the new id, or -1 on failure. The emitter joins the list only after every step has
// succeeded, so an early return frees it and leaves the list and nextId untouched.
int CreateEmitterWith(EmitterList& list, std::uint32_t count, const Vec3& velocity, const Vec3& acceleration,
                      float spread, float particleLife, float emitterLife, float particleSize, std::uint8_t timed,
                      Texture* texture, Device& device, std::uint8_t additive, float growth, const Mat4& matrix,
                      bool active, RandomGenerator& random) {
    if (count == 0 || count > kMaxParticlesPerEmitter) return -1;
    auto e = std::make_unique<Emitter>();
    e->texture = texture;
    e->count = count;
    e->baseVelocity = velocity;
    e->acceleration = acceleration;
    e->matrix = matrix;
    e->spreadRange = 2 * spread;
    e->particleLife = particleLife;
    e->emitterLife = emitterLife;
    e->particleSize = particleSize;
    e->growth = growth;
    e->timed = timed ? 1 : 0;
    e->additive = additive ? 1 : 0;
    e->active = active ? 1 : 0;
    // Kept for reading the view at each update, so the device must outlive the emitter.
    e->device = &device;

    // Both buffers are written again at every update.
    e->vertexBuffer = device.CreateVertexBuffer(count * 4 * sizeof(ParticleVertex), Usage::WriteOnly | Usage::Dynamic,
                                                Fvf::ColoredTextured, Pool::Managed);
    if (!e->vertexBuffer) return -1;
    auto* vertices = static_cast<ParticleVertex*>(e->vertexBuffer->Lock());
    if (!vertices) return -1;
    // The corners run top right, bottom right, bottom left, top left, in step with the corners
    // array in UpdateEmitter.
    static constexpr float kU[4] = {1, 1, 0, 0}, kV[4] = {0, 1, 1, 0};
    for (std::uint32_t i = 0; i < count * 4; ++i) vertices[i] = {0, 0, 0, kParticleRgb, kU[i % 4], kV[i % 4]};
    e->vertexBuffer->Unlock();
    e->indexBuffer = device.CreateIndexBuffer(count * 6 * sizeof(std::uint16_t), Usage::WriteOnly | Usage::Dynamic,
                                              Pool::Managed);
    if (!e->indexBuffer) return -1;

    e->particles = std::make_unique<Particle[]>(count);
    // An update with no elapsed time fills both buffers, so the emitter can be drawn before the
    // next UpdateEmitters.
    if (!UpdateEmitter(*e, 0, random)) return -1;

    e->id = list.nextId;
    // Wraps to 0 rather than overflowing, which keeps ids from turning negative and being mistaken
    // for the failure value.
    list.nextId = list.nextId == INT_MAX ? 0 : list.nextId + 1;
    int id = e->id;
    // The list takes over ownership here; e is empty afterwards, which is why the id was copied
    // first.
    list.PushBack(e.release());
    return id;
}

}  // namespace

void ResetEmitterState(EmitterState& state) {
    DestroyEmitters(state.gameList);
    // Numbering starts again, so an id kept from before the reset may match a new, unrelated
    // emitter. Holders must forget theirs.
    state.gameList.nextId = 0;
}

// Emitters made this way start active; only a preset can ask for an inactive start.
int CreateEmitter(EmitterList& list, std::uint32_t count, float velocityX, float velocityY, float velocityZ,
                  float accelerationX, float accelerationY, float accelerationZ, float spread, float particleLife,
                  float emitterLife, float particleSize, std::uint8_t timed, Texture* texture, Device& device,
                  std::uint8_t additive, float growth, const Mat4& matrix, RandomGenerator& random) {
    return CreateEmitterWith(list, count, {velocityX, velocityY, velocityZ},
                             {accelerationX, accelerationY, accelerationZ}, spread, particleLife, emitterLife,
                             particleSize, timed, texture, device, additive, growth, matrix, true, random);
}

// A false result removes the emitter, whether it finished or a buffer could not be locked. The
// loop steps on from the same iterator, so Erase has to leave it fit for that.
void UpdateEmitters(EmitterList& list, float dt, RandomGenerator& random) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (!UpdateEmitter(**it, dt, random)) list.Erase(it);
}

namespace {
// Unlit sprites in their texture's colour, faded by their vertices' alpha, writing no depth.
constexpr DrawState kParticleState = DrawState{}
                                         .DiffuseFrom(MaterialSource::Color1)
                                         .Lighting(false)
                                         .ZWrite(false)
                                         .Blending(true)
                                         .With(kTextureColour)
                                         .Alpha(0, TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse);
constexpr DrawState kAfterParticles = kOpaque.Lighting(true).DiffuseFrom(MaterialSource::Material).ZWrite(true);
}  // namespace

void DrawEmitters(const EmitterList& list, Device& device) {
    // The update already placed the quads in world space.
    device.SetTransform(TransformState::World, Mat4::Identity());
    device.SetVertexFormat(Fvf::ColoredTextured);
    device.Apply(kParticleState);

    // Blended emitters first, additive ones on top; without depth writes no particle hides another.
    for (std::uint8_t additive = 0; additive <= 1; ++additive) {
        device.Apply(additive ? kGlow : kBlended);
        for (const Emitter* e : list) {
            if (e->additive != additive || e->visibleCount == 0) continue;
            device.SetStreamSource(e->vertexBuffer.get(), sizeof(ParticleVertex));
            device.SetIndices(e->indexBuffer.get(), 0);
            device.SetTexture(0, e->texture);
            // The visible quads may lie anywhere in the buffer, so the vertex range is all of it.
            device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, e->count * 4, 0, e->visibleCount * 2);
        }
    }

    device.Apply(kAfterParticles);
    // An emitter may be freed by the next update; the device must not keep pointing at its buffers.
    device.SetStreamSource(nullptr, 0);
    device.SetIndices(nullptr, 0);
}

// Searches the list in order and returns null for an unknown id. The pointer is good only until
// the emitter is removed, so it should not be kept across updates.
Emitter* FindEmitter(const EmitterList& list, int id) {
    for (Emitter* e : list)
        if (e->id == id) return e;
    return nullptr;
}

// Affects particles born from now on; those in flight keep their course. Emitters with a negative
// spread do not use the matrix.
void SetEmitterMatrix(EmitterList& list, int id, const Mat4& matrix) {
    if (Emitter* e = FindEmitter(list, id)) e->matrix = matrix;
}

// Matters only for untimed emitters, since the timed branch does not look at this flag. Living
// particles finish their lives either way.
void SetEmitterActive(EmitterList& list, int id, bool active) {
    if (Emitter* e = FindEmitter(list, id)) e->active = active ? 1 : 0;
}

// Ends an emitter gently: no more births, living particles run out, then the update removes it.
// Both flags are needed, because stopped is only checked for timed emitters. Unlike
// SetEmitterActive, nothing here reverses it.
void StopEmitter(EmitterList& list, int id) {
    if (Emitter* e = FindEmitter(list, id)) {
        e->timed = 1;
        e->stopped = 1;
    }
}

// nextId carries on, so old ids do not match emitters created later, short of a wrap.
void DestroyEmitters(EmitterList& list) {
    list.Clear();
}

// ---- presets --------------------------------------------------------------------------------

namespace {

// Indexed by the WinFountain variant. PresetVariants takes its count from here, so another name
// also adds an emitter to CreateWinFountain.
constexpr std::array<std::string_view, 5> kFountainTextures = {
    "Particle.dds", "ParticleRed.dds", "ParticleGreen.dds", "ParticleYellow.dds", "ParticlePink.dds"};

// clang-format off
constexpr std::array<EmitterPresetParams, static_cast<std::size_t>(EmitterPreset::Count)> kPresets = {{
    //  texture                 count  velocity          acceleration       spread life  emitLife size   growth timed add inactive
    {"Particle.dds",            20,  {0, 40, 60},      {0, 0.6f, 0},       0.7f, 0.8f,  2.5f,  2.5f,  0,     1, 0, 0},  // TokenTrail
    {"particlesand.dds",        60,  {0, 60, 0},       {0, 0.2f, 0},       0.8f, 0.5f,  0.1f,  18,    0,     1, 0, 0},  // SandPuff
    {"particle1.dds",           60,  {0, 100, 0},      {0, -0.9f, 0},      1.8f, 0.3f,  0.1f,  6,     0,     1, 1, 0},  // FishSparkle
    {"ParticleExplode.dds",     50,  {0, 60, 0},       {0, 0.2f, 0},       1.8f, 0.5f,  0.1f,  10,    0,     1, 1, 0},  // BurstFlash
    {"Particle.dds",            45,  {0, 0, -100},     {0, 0.5f, 0.5f},    1.2f, 2.5f,  0.15f, 4,     0,     1, 0, 0},  // BurstSpray
    {"Ripple.dds",              70,  {0, 0, -60},      {0, 0, -0.2f},      0.2f, 0.55f, 2.55f, 4.5f,  40,    0, 1, 0},  // BallRipple
    {"particlesand.dds",        70,  {0, 0, -80},      {0, 0.5f, -0.5f},   1.2f, 0.7f,  0.05f, 20,    0,     1, 0, 0},  // InsertPuff
    {"particle.dds",            50,  {0, 20, 0},       {0, 0.1f, 0},      -0.1f, 10,    3,     2,     0,     0, 0, 0},  // SceneBubbles
    {"particle.dds",            200, {0, 20, 0},       {0, 0.04f, 0},     -0.1f, 10,    3,     3,     0,     0, 0, 0},  // MapBubbles
    {"particleflare.dds",       60,  {0, 80, 0},       {0, 0.2f, 0},       1.3f, 0.5f,  4.3f,  9,     -15.5f, 1, 1, 0}, // MapFlare
    {"particle.dds",            40,  {60, 0, -30},     {0, 0.06f, -1},     1.5f, 0.4f,  80000, 2.5f,  0,     0, 0, 0},  // ShooterJet
    {"particle.dds",            80,  {0, 0, -30},      {-0.2f, 1, 0},      0.1f, 1.4f,  80000, 2,     0,     0, 0, 0},  // ShooterTrail
    {"particleSand.dds",        150, {0, 65, -0.1f},   {0, 0.13f, -0.05f}, 3.6f, 1.6f,  80000, 24,    0,     0, 0, 0},  // ShooterSand
    {"ParticleFire.dds",        70,  {0, 20, 0},       {0, 1, 0},          1,    0.7f,  1.7f,  17,    0,     0, 0, 0},  // TrainFire
    {"particleexplode.dds",     150, {0, 12, 0},       {0, 0.2f, 0},       0.6f, 1.2f,  0.2f,  7,     0,     0, 1, 0},  // CrusherFlame
    {"Particle.dds",            190, {0, 200, 0},      {0, 0.2f, 0},       2.2f, 1.99f, 5,     3.9f,  0,     1, 0, 0},  // WinFountain
    {"particle.dds",            100, {0, 30, 0},       {0, 0.5f, 0},       0.1f, 5,     3,     2,     0,     0, 0, 1},  // WindowBubbles
    // The two short bursts emit for a few frames: enough to be seen, brief enough that a crusher
    // spitting every fifth of a second keeps only a handful alive.
    {"particleflare.dds",       40,  {0, 60, -30},     {0, 0.2f, 0},       1.8f, 0.5f,  0.1f,  7,     0,     1, 1, 0},  // CatchFlare
    {"particlefire.dds",        150, {0, 30, 0},       {0, 0.2f, 0},       0.8f, 2,     0.15f, 13,    0,     1, 0, 0},  // SpitFire
}};
// clang-format on

}  // namespace

int PresetVariants(EmitterPreset preset) {
    switch (preset) {
        case EmitterPreset::ShooterJet: return 2;
        case EmitterPreset::ShooterTrail: return 3;
        case EmitterPreset::WinFountain: return static_cast<int>(kFountainTextures.size());
        default: return 1;
    }
}

EmitterPresetParams PresetParams(EmitterPreset preset, int variant) {
    // The enum value is the row number in kPresets, so the rows must stay in the order of
    // EmitterPreset. Values out of range use row 0.
    auto index = static_cast<std::size_t>(preset);
    if (index >= kPresets.size()) index = 0;
    EmitterPresetParams params = kPresets[index];
    if (variant < 0 || variant >= PresetVariants(preset)) variant = 0;
    // Mirrors the jet: variant 0 shoots with x at 60, variant 1 at -60.
    if (preset == EmitterPreset::ShooterJet && variant == 1) params.baseVelocity.x = -params.baseVelocity.x;
    if (preset == EmitterPreset::WinFountain) params.texture = kFountainTextures[static_cast<std::size_t>(variant)];
    return params;
}

int CreatePresetEmitter(EmitterList& list, EmitterPreset preset, const Mat4& matrix, Device& device,
                        RandomGenerator& random, int variant, std::string_view texture) {
    EmitterPresetParams p = PresetParams(preset, variant);
    // An override replaces the texture alone, even one the variant picked; an empty view keeps the
    // preset's.
    if (!texture.empty()) p.texture = texture;
    return CreateEmitterWith(list, p.count, p.baseVelocity, p.acceleration, p.spread, p.particleLife, p.emitterLife,
                             p.particleSize, p.timed, GetTexture(p.texture), device, p.additive, p.growth, matrix,
                             !p.startsInactive, random);
}

// Starts one emitter per texture at the same place and returns how many succeeded. The ids are not
// handed out, but these emitters are timed: births end after 5 seconds and the last particles
// within about 2 more.
int CreateWinFountain(EmitterList& list, const Mat4& matrix, Device& device, RandomGenerator& random) {
    int created = 0;
    for (int v = 0; v < PresetVariants(EmitterPreset::WinFountain); ++v)
        if (CreatePresetEmitter(list, EmitterPreset::WinFountain, matrix, device, random, v) >= 0) ++created;
    return created;
}

// ---- the ball burst -------------------------------------------------------------------------

void ExplodeBall(const BurstHooks& hooks, const Vec3& position, int colour, BurstStyle style, EmitterList& list,
                 Device& device, RandomGenerator& random) {
    // Each hook may be null: without this one no bursting ball is added, and without
    // particleTexture the spray keeps its default texture.
    if (hooks.addBurstingBall)
        hooks.addBurstingBall(hooks.context, position, colour,
                              style == BurstStyle::Whirlpool ? kBurstSizeWhirlpool : kBurstSizeNormal);
    const Mat4 at = MatrixTranslation(position);
    CreatePresetEmitter(list, EmitterPreset::BurstFlash, at, device, random);
    std::string_view texture = "Particle.dds";
    // Colours outside 0 to 5 are not passed to the hook and use the default.
    if (colour >= 0 && colour <= 5 && hooks.particleTexture) {
        const char* name = hooks.particleTexture(hooks.context, colour);
        // Only a view of the hook's string is kept, so the string must stay alive until the spray
        // has been created.
        if (name && *name) texture = name;
    }
    CreatePresetEmitter(list, EmitterPreset::BurstSpray, at, device, random, 0, texture);
}

}  // namespace bw
