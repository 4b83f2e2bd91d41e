/*
 * Parses arbitrary bytes as a level scene, then animates each object read for a few steps, so that
 * key counts and times from the input reach the animation code.
 */
#include "fuzz_seed.h"
#include "game/level_scene.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    SceneObjectRecord a{"Rock1", "x", "Rock", "rock.dds", {}, {}};
    // Three keys at rising times, beside an object with none, seed both cases.
    SceneObjectRecord b{"Turtle", "", "Turtle", "t.tga", {}, {PlacementKey{}, PlacementKey{}, PlacementKey{}}};
    b.keys[1].time = 100;
    b.keys[2].time = 200;
    return fuzz::WriteSeeds(argc, argv, {WriteLevelScene({a, b}), WriteLevelScene({})}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SceneObjectRecord> records;
    if (!ParseLevelScene(data, size, records)) return 0;
    // Animate what was read, with a model of a few frames, as the scene drawing would.
    static Model model;
    model.frames = 3;
    for (const SceneObjectRecord& r : records) {
        SceneObject object;
        object.model = &model;
        object.keys = r.keys;
        object.keyCount = static_cast<std::int32_t>(r.keys.size());
        // back() needs at least one key, so an object without keys gets 0 as its last time.
        object.lastKeyTime = r.keys.empty() ? 0 : r.keys.back().time;
        object.animSpeed = 30;
        for (int i = 0; i < 4; ++i) AnimateSceneObject(object, 0.05f);
    }
    return 0;
}
