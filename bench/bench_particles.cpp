#include <benchmark/benchmark.h>

#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "platform/null_device.h"
#include "platform/rand.h"

namespace {

using bw::EmitterPreset;

constexpr float kFrame = 1.0f / 60;

// The steady emitters of a level in play: the shooter's jets, trails and sand, the scene's
// bubbles, the window bubbles (off), four pusher exhausts, both crusher flames and three shots'
// ripples.
void FillBusyGameList(bw::EmitterList& list, bw::Device& device, bw::RandomGenerator& random) {
    const bw::Mat4 at = bw::MatrixTranslation(0, 40, 0);
    for (int v = 0; v < 2; ++v) bw::CreatePresetEmitter(list, EmitterPreset::ShooterJet, at, device, random, v);
    for (int v = 0; v < 3; ++v) bw::CreatePresetEmitter(list, EmitterPreset::ShooterTrail, at, device, random, v);
    bw::CreatePresetEmitter(list, EmitterPreset::ShooterSand, bw::MatrixTranslation(0, -10, 0), device, random);
    bw::CreatePresetEmitter(list, EmitterPreset::SceneBubbles, at, device, random);
    bw::CreatePresetEmitter(list, EmitterPreset::WindowBubbles, at, device, random);
    for (int i = 0; i < 4; ++i) bw::CreatePresetEmitter(list, EmitterPreset::TrainFire, at, device, random);
    for (int i = 0; i < 2; ++i) bw::CreatePresetEmitter(list, EmitterPreset::CrusherFlame, at, device, random);
    for (int i = 0; i < 3; ++i) bw::CreatePresetEmitter(list, EmitterPreset::BallRipple, at, device, random);
}

std::uint32_t Particles(const bw::EmitterList& list) {
    std::uint32_t n = 0;
    for (const bw::Emitter* e : list) n += e->count;
    return n;
}

// One frame of the game list: update and draw, with bursts of three balls every half second
// (each a flash and a spray) so that timed emitters come and go as in a combo-heavy level.
void BM_BusyGameListFrame(benchmark::State& state) {
    bw::RandomGenerator random(1);
    bw::NullDevice device;
    device.SetTransform(bw::TransformState::View,
                        bw::MatrixLookAtLH({0, 400, -500}, {0, 0, 100}, {0, 1, 0}));
    bw::EmitterList list;
    FillBusyGameList(list, device, random);
    const bw::BurstHooks hooks{};
    int frame = 0;
    std::uint32_t particles = 0;
    for (auto _ : state) {
        if (frame++ % 30 == 0)
            for (int b = 0; b < 3; ++b) bw::ExplodeBall(hooks, {30.0f * b, 40, 100}, b, bw::BurstStyle::Normal, list, device, random);
        bw::UpdateEmitters(list, kFrame, random);
        bw::DrawEmitters(list, device);
        particles = Particles(list);
    }
    state.counters["particles"] = particles;
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(particles) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    bw::DestroyEmitters(list);
}
BENCHMARK(BM_BusyGameListFrame);

// Updating and drawing the steady list alone: no creation, no allocation.
void BM_SteadyGameListFrame(benchmark::State& state) {
    bw::RandomGenerator random(1);
    bw::NullDevice device;
    bw::EmitterList list;
    FillBusyGameList(list, device, random);
    for (auto _ : state) {
        bw::UpdateEmitters(list, kFrame, random);
        bw::DrawEmitters(list, device);
    }
    state.counters["particles"] = Particles(list);
    bw::DestroyEmitters(list);
}
BENCHMARK(BM_SteadyGameListFrame);

void BM_SceneLightRaysFrame(benchmark::State& state) {
    bw::NullDevice device;
    bw::LightRays rays;
    bw::RandomGenerator random(1);
    bw::CreateLightRays(rays, bw::kSceneLightRays, device, random);
    for (auto _ : state) {
        bw::UpdateLightRays(rays, kFrame);
        bw::DrawLightRays(rays, device, 1);
    }
}
BENCHMARK(BM_SceneLightRaysFrame);

}  // namespace
