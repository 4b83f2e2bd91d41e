/*
 * Times BuildTrail on a hand-built map, with waypoints and buffers set up outside the measured
 * loop.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "features/world_map.h"
#include "platform/null_device.h"

namespace {

// The trail rebuilt every frame along a full route of 51 waypoints, the tracer at the end.
void BM_BuildTrail(benchmark::State& state) {
    bw::NullDevice device;
    auto owner = std::make_unique<bw::WorldMap>();
    bw::WorldMap& map = *owner;
    for (int i = 0; i < 51; ++i) {
        auto object = std::make_unique<bw::SceneObject>();
        // z cycles through 0, 9, 18, 27, 36, so the route zigzags: i = 6 gives (42, 0, 9).
        object->pose = bw::MatrixTranslation(static_cast<float>(i) * 7, 0, static_cast<float>(i % 5) * 9);
        // Taken before the move below empties object; sceneObjects then owns the waypoint.
        map.waypoints[static_cast<std::size_t>(i)] = object.get();
        map.sceneObjects.push_back(std::move(object));
    }
    map.waypointCount = 51;
    map.tracerPos = 49.5f;
    bw::ReleaseMapBuffers(map);
    bw::RecreateMapBuffers(map, device);
    for (auto _ : state) {
        bw::BuildTrail(map);
        // Keeps the compiler from discarding the count as unused.
        benchmark::DoNotOptimize(map.trailVertexCount);
    }
}
BENCHMARK(BM_BuildTrail);

}  // namespace
