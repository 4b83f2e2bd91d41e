/*
 * Reads arbitrary bytes as a model file under one of six names, and puts any collision data that
 * results through a contact test between two placed models.
 */
#include <cstdlib>

#include "fuzz_seed.h"
#include "platform/null_device.h"
#include "resources/collision_tree.h"
#include "resources/model_file.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    MeshFile mesh;
    mesh.frames = 2;
    mesh.vertsPerFrame = 4;
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.vertices.resize(8);
    for (std::size_t i = 0; i < 8; ++i) mesh.vertices[i].position = {float(i), float(i % 3), float(i % 2)};
    PathFile path;
    path.points = {{0, 40, 0}, {10, 40, 50}, {0, 40, 100}};
    return fuzz::WriteSeeds(argc, argv, {WriteModelFile(mesh), WritePathFile(path)}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullDevice device;
    // The first byte picks the name, so that the path, mark and collision rules are all reached.
    static const char* names[] = {"Models\\Common\\Rock", "Levels\\E1\\Path1", "Path2", "Models\\Common\\UIMenuBut",
                                  "Flare", "Shadow"};
    // An empty input has no first byte to pick a name with, and size - 1 would wrap around.
    if (size == 0) return 0;
    // A first byte of 8 gives 8 % 6 = 2, so the rest is read as Path2.
    const char* name = names[data[0] % 6];
    Model model;
    Model other;
    if (ReadModelFile(data + 1, size - 1, name, model, device) && model.collision) {
        // The second model shares the collision data of the first, so one input serves both sides
        // of the test.
        other.collision = model.collision;
        ModelsTouch(model, MatrixTranslation(1, 2, 3), other, Mat4{});
    }
    return 0;
}
