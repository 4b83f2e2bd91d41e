// The per-frame work of the trains: PointAt on a full track, and one frame of a heavy field
// (update and the drawing pass with its loss test, on the null device), each also measured with
// the plain linear scan of the track in place of PointAt's search.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/game_flow.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/shot.h"
#include "platform/null_device.h"

namespace {

using namespace bw;

// The reference answer: the first point whose cumulative length exceeds the distance, found by
// scanning from the start of the track.
Vec3 PointAtByScan(const Track& track, float f) {
    if (track.pointCount <= 1) return kOffTrackPoint;
    const float d = f * track.totalLength;
    for (int i = 1; i < track.pointCount; ++i) {
        if (track.cumLength[i] > d) {
            const float t = (d - track.cumLength[i - 1]) / (track.cumLength[i] - track.cumLength[i - 1] + 0.0001f);
            return track.points[i - 1] + t * (track.points[i] - track.points[i - 1]);
        }
    }
    return kOffTrackPoint;
}

// A winding path of count points: rows across the scene joined by bends, about 2.5 units apart.
std::vector<Vec3> Serpentine(int count, float z0) {
    std::vector<Vec3> points;
    const int perRow = 1000;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow;
        const float u = static_cast<float>(i % perRow) / perRow;
        const float x = (row % 2 == 0 ? -1250 + 2500 * u : 1250 - 2500 * u);
        points.push_back({x, 40 + 2 * std::sin(u * 6.0f), z0 + 110.0f * row + 20 * std::sin(u * 9.0f)});
    }
    return points;
}

void FillTracks(Tracks& tracks) {
    const std::vector<Vec3> a = Serpentine(6000, -100), b = Serpentine(6000, -45);
    FillTrack(tracks.track1, a.data(), static_cast<int>(a.size()), 1);
    FillTrack(tracks.track2, b.data(), static_cast<int>(b.size()), 2);
    tracks.pathsLoaded = 2;
}

void BM_PointAt(benchmark::State& state, PointAtFunction lookup) {
    auto tracks = std::make_unique<Tracks>();
    Track& track = tracks->track1;
    const std::vector<Vec3> path = Serpentine(kMaxPathFilePoints, 0);
    FillTrack(track, path.data(), static_cast<int>(path.size()), 1);
    std::vector<float> fractions(4096);
    RandomGenerator random(7);
    for (float& f : fractions) f = -0.05f + 1.1f * static_cast<float>(random.Next()) / 32768.0f;
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lookup(track, fractions[k]));
        k = (k + 1) & 4095;
    }
}
BENCHMARK_CAPTURE(BM_PointAt, search, &PointAt);
BENCHMARK_CAPTURE(BM_PointAt, linear_scan, &PointAtByScan);

// The player fires at most one shot per 0.4 s.
constexpr int kFramesBetweenShots = 24;

// 32 trains of 31 balls, 16 on each track, spread along the tracks and not touching.
void BuildHeavyField(Rules& rules, RuleEffects& fx) {
    ClearBallField(rules.ballField, fx);
    rules.random.Seed(11);
    rules.levelParams = LevelParams{};
    rules.levelParams.NumColors = 5;
    rules.levelParams.NumBallsInTrain = 31;
    rules.levelParams.NumNeeds = 100000;
    rules.levelParams.Power = 40;
    rules.levelParams.ThrowSpeed = 600;
    ResetProgress(rules);
    rules.ballField.levelLost = false;
    rules.gameFlow.gamePaused = false;
    for (int i = 0; i < kMaxTrains; ++i) {
        const Track& track = i % 2 == 0 ? rules.tracks.track1 : rules.tracks.track2;
        SpawnTrain(rules, fx, track);
        Train& t = *rules.ballField.trains[static_cast<std::size_t>(i)];
        t.pos = 0.03f + 0.057f * static_cast<float>(i / 2);
        t.spawner = false;
        ResolveChain(t, t);
    }
    // A few shots already in flight.
    for (int n = 0; n < 3; ++n) FireBall(rules, fx, {-900.0f + 800 * n, 40, -200.0f - 100 * n}, {0, 0, 600}, n);
}

void Shoot(Rules& rules, RuleEffects& fx) {
    const float x = -1200 + static_cast<float>(rules.random.Next() % 2400);
    FireBall(rules, fx, {x, 40, -200}, {0, 0, 600}, rules.random.Next() % 5);
}

void BM_HeavyFieldFrame(benchmark::State& state, PointAtFunction lookup) {
    auto rules = std::make_unique<Rules>();
    NullRuleEffects fx;
    FillTracks(rules->tracks);
    NullDevice device;
    BallMaterialState looks;
    rules->tracks.track1.lookup = rules->tracks.track2.lookup = lookup;
    BuildHeavyField(*rules, fx);
    BallField& field = rules->ballField;
    int frames = 0;
    long balls = 0;
    int trains = 0;
    for (auto _ : state) {
        // The field moves on; start it afresh now and then so that every frame is a heavy one.
        if (++frames == 120) {
            state.PauseTiming();
            BuildHeavyField(*rules, fx);
            frames = 0;
            state.ResumeTiming();
        }
        if (frames % kFramesBetweenShots == 0) Shoot(*rules, fx);
        UpdateBallField(*rules, fx, 1 / 60.0f);
        SettleBallField(*rules, fx, 1 / 60.0f);
        DrawBallField(field, looks, rules->gameFlow, device);
        if (frames == 1) {
            balls = 0;
            trains = field.trainCount;
            for (int i = 0; i < field.trainCount; ++i)
                for (const Ball* b = field.trains[static_cast<std::size_t>(i)]->next; b; b = b->next) ++balls;
        }
    }
    // What the first frame after each rebuild held: the same in every run, however many frames it has.
    state.counters["trains"] = trains;
    state.counters["balls"] = static_cast<double>(balls);
    if (balls < 960) state.SkipWithError("the heavy field holds fewer balls than it claims");
    ClearBallField(field, fx);
}
BENCHMARK_CAPTURE(BM_HeavyFieldFrame, search, nullptr)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HeavyFieldFrame, linear_scan, &PointAtByScan)->Unit(benchmark::kMicrosecond);

}  // namespace
