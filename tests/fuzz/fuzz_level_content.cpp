// A level's own files as the game loads and plays them: the scene file (scenery, props and the
// track paths it names) and the two path models that become its tracks, loaded through
// LoadLevelContent with the props' set-up, then five seconds of trains rolling and the scene
// drawn with the null device.
//
// Input: the scene file, then Path1.mdl, then Path2.mdl, separated by the marker below (missing
// parts are empty files).
#include <algorithm>
#include <string>
#include <string_view>

#include "app/game.h"
#include "game/game_flow.h"
#include "features/level_props.h"
#include "fuzz_folder.h"
#include "fuzz_seed.h"
#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/track.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

// Both line breaks belong to the marker, ten bytes in all, and the search wants them exactly. They
// are cut away with it, so no part keeps them.
constexpr std::string_view kMarker = "\n--part--\n";
// Set once at start-up; each input then overwrites the same three files in it.
fs::path levelFolder;
// Moves only when the frame loop advances it, and is not set back between inputs, so its time runs
// on from one input to the next.
ManualClock levelClock{1000};

std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Two frames of three vertices, hence the six positions: vertex 4, the middle one of the second
// frame, lies at (10, 4, 0). The single triangle uses indices 0 to 2, which stay below
// vertsPerFrame.
std::vector<std::uint8_t> Mesh(std::int32_t kind) {
    MeshFile mesh;
    mesh.kind = kind;
    mesh.frames = 2;
    mesh.vertsPerFrame = 3;
    mesh.vertices.resize(6);
    for (std::size_t i = 0; i < 6; ++i) mesh.vertices[i].position = {float(i % 3) * 10, float(i), float(i % 2) * 5};
    mesh.indices = {0, 1, 2};
    return WriteModelFile(mesh);
}

// The two keys differ in time and in x, so the object has a movement to play and not just a place.
SceneObjectRecord Object(const std::string& name, const std::string& second, const std::string& model, float z) {
    SceneObjectRecord r{name, second, model, "rock.dds", {}, {PlacementKey{}, PlacementKey{}}};
    r.keys[0].position = {0, 0, z};
    r.keys[1].time = 90;
    r.keys[1].position = {10, 0, z};
    return r;
}

// Builds a seed in the layout that Part takes apart. With an empty path2 the second marker is left
// out as well, and Part(input, 2) then gives an empty file.
std::string Level(const std::vector<Vec3>& path1, const std::vector<Vec3>& path2) {
    const std::vector<SceneObjectRecord> objects = {
        Object("Path1", "", "Path1", 0),      Object("Path2", "", "Path2", 0),      Object("Rock1", "Env", "Rock", 50),
        Object("dno", "", "Rock", -20),       Object("bg", "", "Rock", 400),        Object("Crusher_1", "", "Crusher", 30),
        Object("GemBlue", "", "Glass", 80),   Object("Jelly1", "", "Glass", 90),    Object("E6Ice1", "", "Glass", 60),
        Object("Fontain", "", "Rock", 10),    Object("Flare1", "", "Flare", 100),   Object("Border1", "", "Rock", 0)};
    std::string text = Text(WriteLevelScene(objects));
    text += kMarker;
    text += Text(WritePathFile({"", {}, path1}));
    if (!path2.empty()) {
        text += kMarker;
        text += Text(WritePathFile({"", {}, path2}));
    }
    return text;
}

// The part-th part of the input (0…2); empty when the input has fewer.
std::string_view Part(std::string_view input, int part) {
    // Each round drops everything through one marker. For "a", marker, "b", part 1 is "b", while
    // part 2 finds no second marker and is empty.
    for (int i = 0; i < part; ++i) {
        const std::size_t at = input.find(kMarker);
        if (at == std::string_view::npos) return {};
        input.remove_prefix(at + kMarker.size());
    }
    // Without a further marker find gives npos and substr takes the rest, so the last part needs
    // no marker after it. Anything behind a third marker is ignored.
    return input.substr(0, input.find(kMarker));
}

}  // namespace

// With -seed_corpus= WriteSeeds ends the process, so the scratch folder, the level list and the
// models are made only for a run that goes on to take inputs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::WriteSeeds(argc, argv,
                     {fuzz::Bytes(Level({{-200, 40, 300}, {0, 40, 100}, {200, 40, 300}},
                                        {{-300, 40, 0}, {-100, 40, 50}, {100, 40, 50}, {300, 40, 0}})),
                      fuzz::Bytes(Level({{0, 40, 0}, {0, 40, 1}}, {}))});
    const fs::path data = fuzz::ScratchFolder("level-content");
    levelFolder = data / "Levels" / "E2";
    LevelListEntry level;
    level.number = 12;
    // Folder and file name must agree with levelFolder and the L12.lvl written for each input, and
    // the number with the 12 given to LoadLevelContent.
    level.params.Filename = "E2\\L12.lvl";
    level.params.NumColors = 4;
    level.params.NumBallsInTrain = 20;
    level.params.NumNeeds = 60;
    const std::string list = WriteLevelList({level});
    if (!OpenLevelList(reinterpret_cast<const std::uint8_t*>(list.data()), list.size())) return 1;
    // These models are well formed and stay the same for the whole run; inputs change only the
    // scene and the two paths. The names are those that the seed scenes ask for besides the paths.
    for (const auto& [name, kind] : {std::pair{"Rock", 0}, {"Glass", 1}, {"Flare", 0}, {"Crusher", 0}})
        fuzz::WriteText(data / "Models" / "E2" / (std::string(name) + ".mdl"), Text(Mesh(kind)));
    SetDataFolder(data);
    SetClock(&levelClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullDevice device;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // All three files are written each time, even when a part is empty, so that no path of an
    // earlier input is left for this one.
    fuzz::WriteText(levelFolder / "L12.lvl", Part(input, 0));
    fuzz::WriteText(levelFolder / "Path1.mdl", Part(input, 1));
    fuzz::WriteText(levelFolder / "Path2.mdl", Part(input, 2));
    SetResourceDevice(&device);
    {
        // A fresh game for each input: its generator starts from the same seed every time.
        Game game;
        game.emitterState.device = &device;
        // The hook keeps a reference to the game that also holds it, so it must not be called once
        // this block has ended.
        game.levelLoadingHooks.setUpProps = [&game](LevelScene& scene) {
            SetUpLevelProps(scene, game.levelPropsState);  // as the game connects it
        };
        LevelScene scene;
        InitLevelScene(scene);
        // A level that does not load is an ordinary outcome: the frames are skipped and the
        // clean-up below still runs.
        if (LoadLevelContent(game, game.effects, game.levelLoadingHooks, game.levelLoadingDisplay, scene, 12)) {
            game.gameFlow.gamePaused = false;
            game.ballField.levelLost = false;
            // 100 frames of 0.05 make the five seconds; the clock's step of 50 keeps pace with the
            // 0.05f given to the updates.
            for (int i = 0; i < 100; ++i) {
                levelClock.Advance(50);
                UpdateBallField(game, game.effects, 0.05f);
                UpdateLevelScene(scene, 0.05f, game.gameFlow, game.levelPropsState, game.crushers,
                                 game.emitterState.gameList, game.random);
                DrawLevelScene(scene, device, game.gameFlow, game.levelPropsState, game.crushers);
                SettleBallField(game, game.effects, 0.05f);
                DrawBallField(game.ballField, game.ballMaterialState, game.gameFlow, device);
            }
        }
        ClearBallField(game.ballField, game.effects);
    }
    // Comes after the block, when the game and its scene are gone, and before the device is taken
    // away.
    ReleaseResources();
    SetResourceDevice(nullptr);
    return 0;
}
