// The per-frame costs of this module's code: the pointer-against-button contact test that runs
// for every button of the open form each frame, and a caption re-laid out on hover; and, for
// scale, parsing a level scene and a mesh at load time.
#include <benchmark/benchmark.h>

#include "game/level_scene.h"
#include "platform/null_device.h"
#include "resources/collision_tree.h"
#include "resources/model_file.h"

namespace {

using namespace bw;

// A rounded slab of about 600 triangles standing upright, like a menu button.
std::vector<CollisionTriangle> Slab(int n, float depth) {
    std::vector<CollisionTriangle> t;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x = static_cast<float>(i) * 4 - 30, y = static_cast<float>(j) * 2 - 15;
            const float z = depth * std::cos(x / 30.0f);
            t.push_back({{{x, y, z}, {x + 4, y, z}, {x, y + 2, z}}});
            t.push_back({{{x + 4, y, z}, {x + 4, y + 2, z}, {x, y + 2, z}}});
        }
    return t;
}

void BM_PointerAgainstButton(benchmark::State& state) {
    Model button, pointer;
    button.collision = std::make_shared<CollisionTree>();
    pointer.collision = std::make_shared<CollisionTree>();
    BuildCollisionTree(*button.collision, Slab(17, 3));
    BuildCollisionTree(*pointer.collision, Slab(4, 1));
    const Mat4 buttonWorld = MatrixTranslation(0, 200, -200);
    // range(0): 0 = the pointer misses (the usual case), 1 = it touches.
    const Mat4 pointerWorld = MatrixTranslation(22, 11, 0) * MatrixRotationY(kPi / 2) * MatrixTranslation(state.range(0) ? 0 : 80, 200, -200);
    if (ModelsTouch(pointer, pointerWorld, button, buttonWorld) != (state.range(0) != 0))
        state.SkipWithError("the set-up does not give the intended contact");
    for (auto _ : state) benchmark::DoNotOptimize(ModelsTouch(pointer, pointerWorld, button, buttonWorld));
}
BENCHMARK(BM_PointerAgainstButton)->Arg(0)->Arg(1);

void BM_ParseMesh(benchmark::State& state) {
    MeshFile mesh;
    mesh.frames = 10;
    mesh.vertsPerFrame = 1000;
    for (int i = 0; i < 3000; ++i) mesh.indices.push_back(static_cast<std::uint16_t>(i % 1000));
    mesh.vertices.resize(10000);
    const auto bytes = WriteModelFile(mesh);
    NullDevice device;
    for (auto _ : state) {
        Model model;
        benchmark::DoNotOptimize(ReadModelFile(bytes.data(), bytes.size(), "Models\\Common\\Rock", model, device));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseMesh);

void BM_ParseScene(benchmark::State& state) {
    std::vector<SceneObjectRecord> objects(200);
    for (auto& o : objects) {
        o.name = "Rock";
        o.modelName = "Rock";
        o.keys.resize(10);
    }
    const auto bytes = WriteLevelScene(objects);
    std::vector<SceneObjectRecord> records;
    for (auto _ : state) benchmark::DoNotOptimize(ParseLevelScene(bytes.data(), bytes.size(), records));
}
BENCHMARK(BM_ParseScene);

}  // namespace
