// One frame of a busy level through the OpenGL device at 800 × 600: the shadow pass, the scene
// in its passes, fish, a token in flight, two trains of 75 balls on two winding tracks,
// particles and the shooter, finished with glFinish. Reports frames per second, triangles and draw calls per
// frame, and the CPU time per frame of all the process's threads.
// BM_HeavyFieldGlFrame draws the same scenery with a field of 32 trains of 31 balls on two longer
// winding tracks. BM_FramePassTimes draws the busy frame with glFinish after
// each pass and reports each pass's milliseconds.
// Each run builds its level afresh in a game, window and device of its own and takes all of it
// down again, so the figures do not depend on what ran before. A run whose scene is not the one
// it names (balls missing, too few draws or triangles) is refused.
// With BW_FRAME_SHOT=path the first frame is also written there as a PPM, drawn with a stopped
// clock, to compare the pictures of two builds.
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
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/frame_parts.h"
#include "app/game.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/fish.h"
#include "features/fish_drawing.h"
#include "features/level_props.h"
#include "features/particle_emitter.h"
#include "features/shadow_pass.h"
#include "features/shooter_drawing.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/shooter.h"
#include "game/track.h"
#include "game/train.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/gl/gl_device.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/sdl_window.h"
#include "render/render_device.h"
#include "render/view.h"
#include "resources/resource_cache.h"

namespace bw {
namespace {

// What a level frame is measured on. Built by Open, taken down (the game and the caches before
// the device they hold resources of) by the destructor.
struct BusyLevel {
    std::optional<ScopedClock> stillClock;  // BW_FRAME_SHOT: a stopped clock for the picture
    ManualClock still{1000};
    std::unique_ptr<Window> window;
    std::unique_ptr<Device> device;
    std::unique_ptr<Texture> target, stillShadow;
    std::unique_ptr<Game> game;
    std::unique_ptr<LevelScene> scene;
    FishView fishView;
    int level = 0;
    int balls = 0;     // train balls on their tracks (0 < pos < 1)
    int trains = 0;
    const char* failure = nullptr;

    BusyLevel() = default;
    BusyLevel(const BusyLevel&) = delete;
    BusyLevel& operator=(const BusyLevel&) = delete;
    ~BusyLevel() {
        game.reset();
        scene.reset();
        if (device) {
            ReleaseResources();
            SetResourceDevice(nullptr);
        }
        CloseLevelList();
        target.reset();
        stillShadow.reset();
        device.reset();
        window.reset();
    }
};

// Puts a train of n balls on track with its front ball at front.
void PlaceTrain(Game& game, const Track& track, int n, float front) {
    game.levelParams.NumBallsInTrain = n;
    SpawnTrain(game, game.effects, track);
    Train& t = *game.ballField.trains[static_cast<std::size_t>(game.ballField.trainCount - 1)];
    t.pos = front - static_cast<float>(n) * 26 / track.totalLength;
    ResolveChain(t, t);
}

bool Load(BusyLevel& m, int level) {
    InitLevelScene(*m.scene);
    m.scene->objects.clear();
    Game& g = *m.game;
    return LoadLevelContent(g, g.effects, g.levelLoadingHooks, g.levelLoadingDisplay, *m.scene, level);
}

// The scenery of a two-track level with its fish, a token in flight, the shooter and the
// emitters of a busy moment, without trains. False (m.failure says why) when something is missing.
bool OpenScenery(BusyLevel& m) {
    if (!std::getenv("SDL_VIDEODRIVER")) ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // A picture to compare needs the same caustics frame and blinking in every run.
    if (std::getenv("BW_FRAME_SHOT")) m.stillClock.emplace(m.still);
    const std::filesystem::path data = (SdlSystem().ExecutableFolder() / ".." / "data").lexically_normal();
    if (!std::filesystem::exists(data / "Models")) return m.failure = "no generated data beside the benchmark", false;
    m.window = CreateSdlWindow({"bench", 0, 0, 800, 600, false});
    if (!m.window) return m.failure = "no window", false;
    m.device = m.window->CreateDevice({800, 600, true, Format::X8R8G8B8, 0, true});
    if (!m.device) return m.failure = "no OpenGL 3.3 device", false;
    Device& d = *m.device;
    SetDataFolder(data);
    SetResourceDevice(&d);
    SetFixedStates(d);
    m.target = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    m.stillShadow = d.CreateRenderTarget(kRenderTargetWidth, kRenderTargetHeight, Format::R5G6B5);
    if (!m.target || !m.stillShadow) return m.failure = "no shadow targets", false;
    m.game = std::make_unique<Game>();
    m.scene = std::make_unique<LevelScene>();
    Game& g = *m.game;
    g.random.Seed(5);
    g.gameFlow.sceneOffsetMatrix = Mat4::Identity();
    g.levelLoadingHooks.setUpProps = [&g](LevelScene& scene) { SetUpLevelProps(scene, g.levelPropsState); };
    if (!OpenLevelList()) return m.failure = "no level list", false;
    for (int level : {17, 31, 42})
        if (Load(m, level) && g.tracks.pathsLoaded == 2) {
            m.level = level;
            break;
        }
    if (!m.level) return m.failure = "no level with two tracks", false;
    g.gameFlow.currentScene = m.scene.get();
    SpawnLevelFish(g.levelFish, g.levelParams, g.random);
    if (!CreateFieldDeviceObjects(g.ballField, d)) return m.failure = "no shadow buffer", false;
    LoadShooter(g, g.effects);
    LoadShooterModels(g.shooterDrawing, g.shooter);
    ResetShooter(g.shooter, g.effects);
    EmitterList& list = g.emitterState.gameList;
    for (EmitterPreset p : {EmitterPreset::ShooterJet, EmitterPreset::SceneBubbles, EmitterPreset::TrainFire,
                            EmitterPreset::BurstSpray, EmitterPreset::BurstFlash, EmitterPreset::TokenTrail})
        CreatePresetEmitter(list, p, MatrixTranslation(0, 40, 100), d, g.random);
    m.fishView.bubbleFishShown = true;
    return true;
}

// A token in flight, released from the first train's first ball.
void ReleaseToken(Game& g) {
    if (!g.ballField.trainCount || !g.ballField.trains[0]->next) return;
    Ball& first = *g.ballField.trains[0]->next;
    CreateBonus(g.effects.scene(), static_cast<int>(BonusKind::Stop), first);
    ReleaseBonuses(g.bonusTokens, first);
}

void CountBalls(BusyLevel& m) {
    const BallField& field = m.game->ballField;
    m.trains = field.trainCount;
    m.balls = 0;
    for (int i = 0; i < field.trainCount; ++i)
        for (const Ball* x = field.trains[static_cast<std::size_t>(i)]->next; x; x = x->next) m.balls += x->pos > 0 && x->pos < 1;
}

// Two winding tracks across the view in rows of 960 units from side to side, spacing apart,
// the second track's rows between the first's; each row is joined to the next by a straight step.
void FillWindingTracks(Tracks& t, int rows, float z0, float spacing) {
    std::vector<Vec3> points;
    for (int k = 0; k < 2; ++k) {
        points.clear();
        const float start = z0 + static_cast<float>(k) * spacing / 2;
        for (int row = 0; row < rows; ++row)
            for (float u = 0; u <= 960; u += 2.4f) {
                if (static_cast<int>(points.size()) == kMaxPathFilePoints) break;
                const float x = row % 2 == 0 ? -480 + u : 480 - u;
                points.push_back({x, 40, start + spacing * static_cast<float>(row)});
            }
        Track& track = k == 0 ? t.track1 : t.track2;
        FillTrack(track, points.data(), static_cast<int>(points.size()), track.crusher);
    }
    t.pathsLoaded = 2;
}

// The busy level: the generated levels' tracks hold about 27 balls each, so the busy field lays
// two tracks of three rows each across the scenery and puts a train of 75 balls on each, its
// front ball at 0.97.
void OpenBusyLevel(BusyLevel& m) {
    if (!OpenScenery(m)) return;
    Game& g = *m.game;
    FillWindingTracks(g.tracks, 3, 0, 120);
    PlaceTrain(g, g.tracks.track1, 75, 0.97f);
    PlaceTrain(g, g.tracks.track2, 75, 0.97f);
    ReleaseToken(g);
    CountBalls(m);
}

// The heavy field: the same scenery with 32 trains of 31 balls, 16 on each of two tracks of 14
// rows, spread along the tracks and not touching.
void OpenHeavyField(BusyLevel& m) {
    if (!OpenScenery(m)) return;
    Game& g = *m.game;
    FillWindingTracks(g.tracks, 14, -100, 56);
    for (int i = 0; i < kMaxTrains; ++i) {
        const Track& track = i % 2 == 0 ? g.tracks.track1 : g.tracks.track2;
        PlaceTrain(g, track, 31, 0.09f + 0.057f * static_cast<float>(i / 2));
        g.ballField.trains[static_cast<std::size_t>(i)]->spawner = false;
    }
    ReleaseToken(g);
    CountBalls(m);
}

// Called between the frame's passes with the name of the pass that just ended.
struct PassClock {
    std::chrono::steady_clock::time_point last;
    std::vector<std::pair<const char*, double>> totals;

    void Mark(const char* pass) {
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        for (auto& [name, total] : totals)
            if (std::strcmp(name, pass) == 0) {
                total += ms;
                return;
            }
        totals.emplace_back(pass, ms);
    }
};

void DrawFrame(BusyLevel& m, float dt, PassClock* clock = nullptr) {
    Device& d = *m.device;
    Game& g = *m.game;
    LevelScene& scene = *m.scene;
    auto done = [clock](const char* pass) {
        if (clock) clock->Mark(pass);
    };
    ShadowCasters casters = GameShadowCasters(g, m.fishView);
    casters.shooter = casters.playing = true;
    ShadowPass(d, scene, g.levelPropsState, ShadowTarget{m.target.get(), m.stillShadow.get(), 1}, casters);
    done("shadow");
    ApplyView(&d, {g.shooter.x / 3, 282, -520}, {g.shooter.x / 6, 0, 145}, {0, 1, 0});
    SetProjection(d, kPi / 4, 10, 2000);
    d.Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF3C5064, 1);
    d.BeginScene();
    done("clear");
    SetBallMaterial(g.ballMaterialState, g.gameFlow, d, BallMaterialCode::Neutral, 1, 0);
    UpdateLevelScene(scene, dt, g.gameFlow, g.levelPropsState, g.crushers, g.emitterState.gameList, g.random);
    DrawLevelScene(scene, d, g.gameFlow, g.levelPropsState, g.crushers);
    done("scene");
    for (Fish* f : g.levelFish.list) UpdateFish(*f, dt, &g.emitterState, g.random);
    DrawFishList(d, g.levelFish.list, m.fishView);
    UpdateBonuses(g.effects.scene(), dt);
    if (!g.bonusTokens.Empty()) LoadBonusDrawing(g.bonusDrawing);
    DrawBonuses(d, g.bonusDrawing, g.bonusTokens, g.ballMaterialState, g.gameFlow);
    done("fish+token");
    SettleBallField(g, g.effects, dt);
    DrawBallField(g.ballField, g.ballMaterialState, g.gameFlow, d);
    done("balls");
    UpdateEmitters(g.emitterState.gameList, dt, g.random);
    DrawEmitters(g.emitterState.gameList, d);
    done("particles");
    UpdateShooter(g, g.effects, dt);
    UpdateShooterDrawing(g.shooterDrawing, g.shooter, g.emitterState);
    DrawShooter(d, g.shooterDrawing, g.shooter, g.bonusState, g.rankIndex, g.ballField, g.ballMaterialState, g.gameFlow,
                true);
    d.EndScene();
    glFinish();
    done("shooter");
}

// The back buffer as a binary PPM at path (BW_FRAME_SHOT=path), to compare pictures.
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

// What a frame must at least draw to be the scene a benchmark names: the balls it claims on
// their tracks, and draws and triangles enough for the scenery and those balls.
struct SceneClaim {
    int balls;
    std::uint32_t minDraws;
    std::uint32_t minTriangles;
};

// Draws the first frame (the first use of every shader variant) and checks it against claim.
// False, with the benchmark skipped, when the level could not be built or is not the claimed one.
bool WarmAndCheck(benchmark::State& state, BusyLevel& m, const SceneClaim& claim) {
    if (m.failure) {
        state.SkipWithError(m.failure);
        return false;
    }
    if (m.balls < claim.balls) {
        state.SkipWithError("fewer balls on the tracks than the scene claims");
        return false;
    }
    DrawFrame(m, 1.0f / 60);
    if (const char* shot = std::getenv("BW_FRAME_SHOT")) WriteShot(static_cast<gl::GlDevice&>(*m.device), shot);
    m.device->ResetStats();
    DrawFrame(m, 1.0f / 60);
    const DeviceStats& s = m.device->stats();
    if (s.drawCalls < claim.minDraws || s.primitives < claim.minTriangles) {
        state.SkipWithError("the frame drew fewer draws or triangles than the scene needs");
        return false;
    }
    return true;
}

void MeasureFrames(benchmark::State& state, BusyLevel& m) {
    Device& d = *m.device;
    std::uint64_t primitives = 0, draws = 0;
    // CPU time of the whole process, the renderer's threads included: on a shared machine a
    // steadier measure of the frame's work than the wall time.
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        d.ResetStats();
        DrawFrame(m, 1.0f / 60);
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

// A ball's sphere is over 100 triangles; the scenery alone takes some 90 draws and 15 000
// triangles. The balls' own count is their part of the floor, whatever the number of draws
// they take.
constexpr std::uint32_t kSceneryDraws = 60, kSceneryTriangles = 10000, kBallTriangles = 100;

void BM_BusyLevelFrame(benchmark::State& state) {
    BusyLevel m;
    OpenBusyLevel(m);
    if (!WarmAndCheck(state, m, {150, kSceneryDraws, kSceneryTriangles + 150 * kBallTriangles})) return;
    MeasureFrames(state, m);
}
BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_HeavyFieldGlFrame(benchmark::State& state) {
    BusyLevel m;
    OpenHeavyField(m);
    if (!WarmAndCheck(state, m, {960, kSceneryDraws, kSceneryTriangles + 960 * kBallTriangles})) return;
    MeasureFrames(state, m);
    state.counters["trains"] = m.trains;
}
BENCHMARK(BM_HeavyFieldGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

// Where the busy frame's time goes: the same frame with glFinish after each pass, so each
// counter is one pass's own time in milliseconds (the sum exceeds the whole frame's time, which
// overlaps the passes).
void BM_FramePassTimes(benchmark::State& state) {
    BusyLevel m;
    OpenBusyLevel(m);
    if (!WarmAndCheck(state, m, {150, kSceneryDraws, kSceneryTriangles + 150 * kBallTriangles})) return;
    PassClock clock;
    for (auto _ : state) {
        glFinish();
        clock.last = std::chrono::steady_clock::now();
        DrawFrame(m, 1.0f / 60, &clock);
    }
    const double n = static_cast<double>(state.iterations());
    for (const auto& [name, total] : clock.totals) state.counters[name] = total / n;
}
BENCHMARK(BM_FramePassTimes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(150);

}  // namespace
}  // namespace bw
