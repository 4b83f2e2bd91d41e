/*
 * Times the rebuilding of the map's trail on the global world map, which is filled with an
 * artificial route before the timed loop and emptied again after it.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "features/world_map.h"
#include "platform/null_device.h"

namespace {

// The trail rebuilt every frame along a full route of 51 waypoints, the tracer at the end.
void BM_BuildTrail(benchmark::State& state) {
    bw::NullDevice device;
    bw::worldMap = bw::WorldMap{};
    for (int i = 0; i < 51; ++i) {
        auto object = std::make_unique<bw::SceneObject>();
        object->pose = bw::MatrixTranslation(static_cast<float>(i) * 7, 0, static_cast<float>(i % 5) * 9);
        // The waypoint is a plain pointer to an object that sceneObjects owns; moving the
        // unique_ptr leaves the object's address unchanged.
        bw::worldMap.waypoints[static_cast<std::size_t>(i)] = object.get();
        bw::worldMap.sceneObjects.push_back(std::move(object));
    }
    bw::worldMap.waypointCount = 51;
    bw::worldMap.tracerPos = 49.5f;
    bw::ReleaseMapBuffers();
    bw::RecreateMapBuffers(device);
    for (auto _ : state) {
        bw::BuildTrail();
        benchmark::DoNotOptimize(bw::worldMap.trailVertexCount);
    }
    bw::worldMap = bw::WorldMap{};
}
BENCHMARK(BM_BuildTrail);

}  // namespace
