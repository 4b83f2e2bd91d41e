// One frame of a busy level through the OpenGL device at 800 × 600: the shadow pass, the scene
// in its passes, fish, a token in flight, two trains of about 150 balls in all, particles and
// the shooter, finished with glFinish. Reports frames per second, triangles and draw calls per
// frame, and the CPU time per frame of all the process's threads.
// BM_FramePassTimes draws the same frame with glFinish after each pass and reports each pass's
// milliseconds. With BW_FRAME_SHOT=path the first frame is also written there as a PPM, drawn
// with a stopped clock, to compare the pictures of two builds by eye.
// Run with LP_NUM_THREADS=2 on llvmpipe to match the figures of the design notes. Needs the
// generated data folder of the build (build/data).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/fish.h"
#include "features/fish_drawing.h"
#include "features/level_props.h"
#include "features/particle_emitter.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "features/shadow_pass.h"
#include "game/shooter.h"
#include "features/shooter_drawing.h"
#include "game/track.h"
#include "game/train.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_system.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {
namespace {

struct BusyLevel {
    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
    std::unique_ptr<Texture> target, stillShadow;
    LevelScene scene;
    int level = 0;
    int balls = 0;
    bool ready = false;
};

// Puts a train of n balls on track with its front ball at 0.97.
void PlaceTrain(const Track& track, int n) {
    levelParams.NumBallsInTrain = n;
    SpawnTrain(ballField, track);
    Train& t = *ballField.trains[static_cast<std::size_t>(ballField.trainCount - 1)];
    t.pos = 0.97f - static_cast<float>(n) * 26 / track.totalLength;
    ResolveChain(t, t);
}

BusyLevel Fail(BusyLevel& m, const char* why) {
    std::fprintf(stderr, "busy level: %s\n", why);
    return std::move(m);
}

BusyLevel& Level() {
    static BusyLevel b = [] {
        BusyLevel m;
        if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A picture to compare needs the same caustics frame and blinking in every run.
        static ManualClock still(1000);
        if (std::getenv("BW_FRAME_SHOT")) SetClock(&still);
        const std::filesystem::path data = (SdlSystem().ExecutableFolder() / ".." / "data").lexically_normal();
        if (!std::filesystem::exists(data / "Models")) return Fail(m, "no generated data beside the benchmark");
        m.window = CreateSdlWindow({"bench", 0, 0, 800, 600, false});
        if (!m.window) return Fail(m, "no window");
        m.device = m.window->CreateDevice({800, 600, true, Format::X8R8G8B8, 0, true});
        if (!m.device) return Fail(m, "no OpenGL 3.3 device");
        Device& d = *m.device;
        SetDataFolder(data);
        SetResourceDevice(&d);
        SetFixedStates(d);
        m.target = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
        m.stillShadow = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
        levelLoadingHooks.setUpProps = [](LevelScene& scene) { SetUpLevelProps(scene, levelPropsState); };
        if (!OpenLevelList()) return Fail(m, "no level list");
        // The generated two-track levels hold about 50 balls per track, so the busy field borrows
        // the paths of two long one-track levels for the scenery of a two-track level: two trains
        // of 75 balls, all on their tracks.
        static Track longTracks[2];
        const int longLevels[2] = {23, 13};
        for (int k = 0; k < 2; ++k) {
            InitLevelScene(m.scene);
            m.scene.objects.clear();
            if (!LoadLevelContent(m.scene, longLevels[k])) return Fail(m, "no long one-track level");
            longTracks[k] = track1;
        }
        for (int level : {27, 35, 46, 52, 17}) {
            InitLevelScene(m.scene);
            m.scene.objects.clear();
            if (LoadLevelContent(m.scene, level) && pathsLoaded == 2) {
                m.level = level;
                break;
            }
        }
        if (!m.level) return Fail(m, "no level with two tracks");
        const int crushers[2] = {track1.crusher, track2.crusher};
        track1 = longTracks[0];
        track2 = longTracks[1];
        track1.crusher = crushers[0];
        track2.crusher = crushers[1];
        gameFlow.currentScene = &m.scene;
        SpawnLevelFish();
        CreateFieldDeviceObjects(ballField, d);
        PlaceTrain(track1, 75);
        PlaceTrain(track2, 75);
        for (int i = 0; i < ballField.trainCount; ++i)
            for (Ball* x = ballField.trains[static_cast<std::size_t>(i)]->next; x; x = x->next) m.balls += x->pos > 0 && x->pos < 1;
        // A token in flight, the shooter, and the emitters of a busy moment.
        LoadShooter();
        LoadShooterModels();
        ResetShooter();
        if (ballField.trains[0]->next) {
            CreateBonus(static_cast<int>(BonusKind::Stop), *ballField.trains[0]->next);
            ReleaseBonuses(*ballField.trains[0]->next);
        }
        EmitterList& list = emitterState.gameList;
        for (EmitterPreset p : {EmitterPreset::ShooterJet, EmitterPreset::SceneBubbles, EmitterPreset::TrainFire,
                                EmitterPreset::BurstSpray, EmitterPreset::BurstFlash, EmitterPreset::TokenTrail})
            CreatePresetEmitter(list, p, MatrixTranslation(0, 40, 100), d);
        m.ready = true;
        return m;
    }();
    return b;
}

// Called between the frame's passes with the name of the pass that just ended (nullptr: none).
using PassMark = void (*)(const char* pass);

void DrawFrame(BusyLevel& m, float dt, const FishView& fishView, PassMark mark = nullptr) {
    Device& d = *m.device;
    auto done = [mark](const char* pass) {
        if (mark) mark(pass);
    };
    ShadowCasters casters;
    casters.field = &ballField;
    casters.shooter = casters.playing = true;
    casters.fishView = &fishView;
    ShadowPass(d, m.scene, ShadowTarget{m.target.get(), m.stillShadow.get(), 1}, casters);
    done("shadow");
    ApplyView(&d, {shooter.x / 3, 282, -520}, {shooter.x / 6, 0, 145}, {0, 1, 0});
    SetProjection(d, kPi / 4, 10, 2000);
    d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF3C5064, 1);
    d.BeginScene();
    done("clear");
    SetBallMaterial(d, BallMaterialCode::Neutral, 1, 0);
    DrawLevelScene(m.scene, d, dt);
    done("scene");
    for (Fish* f : levelFish) UpdateFish(*f, dt);
    DrawFishList(d, levelFish, fishView);
    UpdateBonuses(dt);
    DrawBonuses(d);
    done("fish+token");
    DrawBallField(ballField, d, dt);
    done("balls");
    UpdateEmitters(emitterState.gameList, dt);
    DrawEmitters(emitterState.gameList, d);
    done("particles");
    UpdateShooter(dt);
    DrawShooter(d, ballField, true);
    d.EndScene();
    glFinish();
    done("shooter");
}

// The back buffer as a binary PPM at path (BW_FRAME_SHOT=path), to compare pictures by eye.
void WriteShot(gl::GlDevice& d, const char* path) {
    const std::vector<std::uint32_t> pixels = d.ReadPixels();
    if (pixels.size() != 800u * 600u) return;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6 800 600 255\n");
    for (std::uint32_t p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// The busy level with one frame drawn (the first use of every shader variant), or nullptr when
// it could not be built (the benchmark is then skipped).
BusyLevel* WarmLevel(benchmark::State& state, const FishView& fishView) {
    BusyLevel& m = Level();
    if (!m.ready) {
        state.SkipWithError("no OpenGL context, generated data or two-track level");
        return nullptr;
    }
    DrawFrame(m, 1.0f / 60, fishView);
    return &m;
}

void BM_BusyLevelFrame(benchmark::State& state) {
    FishView fishView;
    fishView.bubbleFishShown = true;
    BusyLevel* level = WarmLevel(state, fishView);
    if (!level) return;
    BusyLevel& m = *level;
    Device& d = *m.device;
    if (const char* shot = std::getenv("BW_FRAME_SHOT")) WriteShot(static_cast<gl::GlDevice&>(d), shot);
    std::uint64_t primitives = 0, draws = 0;
    // CPU time of the whole process, the renderer's threads included: on a shared machine a
    // steadier measure of the frame's work than the wall time.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        d.ResetStats();
        DrawFrame(m, 1.0f / 60, fishView);
        primitives += d.stats().primitives;
        draws += d.stats().drawCalls;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["processCpuMs"] = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / n;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(primitives) / n;
    state.counters["drawCalls"] = static_cast<double>(draws) / n;
    state.counters["balls"] = m.balls;
    state.counters["level"] = m.level;
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Where the busy frame's time goes: the same frame with glFinish after each pass, so each
// counter is one pass's own time in milliseconds (the sum exceeds the whole frame's time, which
// overlaps the passes).
struct PassClock {
    std::chrono::steady_clock::time_point last;
    std::vector<std::pair<const char*, double>> totals;
};
PassClock passClock;

void MarkPass(const char* pass) {
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - passClock.last).count();
    passClock.last = now;
    for (auto& [name, total] : passClock.totals)
        if (std::strcmp(name, pass) == 0) {
            total += ms;
            return;
        }
    passClock.totals.emplace_back(pass, ms);
}

void BM_FramePassTimes(benchmark::State& state) {
    FishView fishView;
    fishView.bubbleFishShown = true;
    BusyLevel* level = WarmLevel(state, fishView);
    if (!level) return;
    BusyLevel& m = *level;
    passClock.totals.clear();
    for (auto _ : state) {
        glFinish();
        passClock.last = std::chrono::steady_clock::now();
        DrawFrame(m, 1.0f / 60, fishView, &MarkPass);
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto& [name, total] : passClock.totals) state.counters[name] = total / n;
}
BENCHMARK(BM_FramePassTimes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace bw
