// The world map's file (Levels\Mini.a) as the game builds and runs the map from it: the map is
// built, set to a profile's progress, opened, its waypoints clicked, its tracer run to the
// selection and along a won level, and destroyed again, with the null device.
#include <cstdio>
#include <string>

#include "features/level_names.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "fuzz_folder.h"
#include "fuzz_seed.h"
#include "game/level_scene.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

fs::path dataFolder;

// A vertical triangle, x −5…5, y 0…10: what waypoints, buttons and the map's scenery are here.
std::vector<std::uint8_t> Plate() {
    MeshFile mesh;
    mesh.vertsPerFrame = 3;
    mesh.vertices.resize(3);
    mesh.vertices[0].position = {-5, 0, 0};
    mesh.vertices[1].position = {5, 0, 0};
    mesh.vertices[2].position = {0, 10, 0};
    mesh.indices = {0, 1, 2};
    return WriteModelFile(mesh);
}

SceneObjectRecord Object(const std::string& name, const std::string& model, float x) {
    SceneObjectRecord r{name, "", model, "map.dds", {}, {PlacementKey{}}};
    r.keys[0].position = {x, 0, 0};
    return r;
}

std::vector<std::uint8_t> MapFile(int waypoints, int gapAt) {
    std::vector<SceneObjectRecord> objects = {Object("MiniMap", "MiniMap", 0), Object("Caption1", "Caption", 10)};
    for (int i = 0; i < waypoints; ++i) {
        if (i == gapAt) continue;
        char name[32];
        std::snprintf(name, sizeof name, "CheckPoint_%02d", i);
        objects.push_back(Object(name, "CheckPoint", static_cast<float>(i) * 20));
    }
    return WriteLevelScene(objects);
}

ManualClock mapClock{1000};
// The fuzzed map and the flow it changes, made once (the map is large) and rebuilt per input.
WorldMap& map = *new WorldMap;
GameFlow flow;
RandomGenerator mapRandom;

void Frames(NullDevice& device, int n) {
    for (int i = 0; i < n; ++i) {
        mapClock.Advance(50);
        UpdateMap(map, flow, 0.05f, mapRandom);
        DrawMap(map, device);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::WriteSeeds(argc, argv, {MapFile(8, -1), MapFile(20, 13), MapFile(60, 4), MapFile(0, -1)});
    dataFolder = fuzz::ScratchFolder("world-map");
    const std::vector<std::uint8_t> plate = Plate();
    for (const char* name : {"CheckPoint", "MapButton", "MapWindow", "Tutor", "TutorWin", "MapSelEffect", "MiniMap",
                             "Caption"})
        fuzz::WriteText(dataFolder / "Models" / "Common" / (std::string(name) + ".mdl"),
                        std::string_view(reinterpret_cast<const char*>(plate.data()), plate.size()));
    SetDataFolder(dataFolder);
    SetClock(&mapClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullDevice device;
    SetResourceDevice(&device);
    fuzz::WriteText(dataFolder / "Levels" / "Mini.a", std::string_view(reinterpret_cast<const char*>(data), size));
    CreateWorldMap(map, device, mapRandom);
    // The bubbles owe nothing to the file and cost most of a frame: only the flares stay.
    DestroyEmitters(map.emitters);
    Model* pointer = GetModel("Models\\Common\\CheckPoint");

    // "MainMenu.Start" with a new profile's progress, then the map opened and the tracer run.
    StartMapAt(map, 0);
    OpenMap(map, flow);
    Frames(device, 50);
    // Every waypoint clicked where it is drawn, as the pointer would.
    for (int i = 0; i < map.waypointCount && i < kMaxWaypoints; ++i)
        if (const SceneObject* w = map.waypoints[static_cast<std::size_t>(i)]; w && pointer)
            MapClick(map, flow, *pointer, MatrixTranslation(0, 5, 0) * w->pose * map.mapMatrix, Mat4{});
    Frames(device, 55);
    // A won level moves the tracer on, and Start on the selection closes the map.
    flow.currentLevel = WaypointLevel(map.selected);
    PlayerRecord player;
    RecordLevelCompletion(map, flow, player);
    Frames(device, 55);
    if (pointer) MapClick(map, flow, *pointer, MatrixTranslation(0, 5, 0) * map.startPlacement, Mat4{});
    Frames(device, 25);

    DestroyWorldMap(map);
    ReleaseResources();
    SetResourceDevice(nullptr);
    return 0;
}
