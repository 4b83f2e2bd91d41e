/*
 * Checks the level scene file format and the loading and animation of the objects in it. Records
 * are turned into bytes by WriteLevelScene, parsed back or written to a temporary data folder, and
 * loaded by LoadLevelScene into scene objects, tracks and progress calls; AnimateSceneObject then
 * moves the loaded objects. The data folder, the resource device and the model cache are shared by
 * the program, so the fixture sets them up before each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/level_scene.h"
#include "game/track.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "platform/rand.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Key k has time 100k, x 10k and a second scale of 1 + k, so values between keys are easy to work
// out by hand. The placement at (10, 0, 20) is separate from the keys and is there even when there
// are none.
SceneObjectRecord Record(const std::string& name, const std::string& model, int keys) {
    SceneObjectRecord r;
    r.name = name;
    r.secondName = name + "2";
    r.modelName = model;
    r.textureName = "Levels\\E1\\" + model + ".tga";
    r.placement.position = {10, 0, 20};
    r.placement.time = 3;
    for (int k = 0; k < keys; ++k) {
        PlacementKey key;
        key.time = k * 100;
        key.position = {static_cast<float>(k * 10), 0, 0};
        key.scale[1] = 1 + static_cast<float>(k);
        r.keys.push_back(key);
    }
    return r;
}

TEST(LevelSceneFile, RoundTripsFieldForField) {
    const std::vector<SceneObjectRecord> objects = {Record("Rock1", "Rock", 0), Record("Turtle", "Turtle", 3)};
    const auto bytes = WriteLevelScene(objects);
    // An 8-byte header, one fixed-size record for each object and 44 bytes for each key; only the
    // second object has keys.
    ASSERT_EQ(bytes.size(), 8 + 2 * kSceneRecordSize + 3 * 44);
    std::vector<SceneObjectRecord> back;
    ASSERT_TRUE(ParseLevelScene(bytes.data(), bytes.size(), back));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].name, objects[i].name);
        EXPECT_EQ(back[i].secondName, objects[i].secondName);
        EXPECT_EQ(back[i].modelName, objects[i].modelName);
        EXPECT_EQ(back[i].textureName, objects[i].textureName);
        EXPECT_EQ(back[i].placement.time, 3);
        EXPECT_EQ(back[i].placement.position, objects[i].placement.position);
        ASSERT_EQ(back[i].keys.size(), objects[i].keys.size());
        for (std::size_t k = 0; k < back[i].keys.size(); ++k) {
            EXPECT_EQ(back[i].keys[k].time, objects[i].keys[k].time);
            EXPECT_EQ(back[i].keys[k].scale[1], objects[i].keys[k].scale[1]);
            EXPECT_EQ(back[i].keys[k].position, objects[i].keys[k].position);
        }
    }
    // A name field has 64 bytes including its terminator, so 63 characters are the most that fit.
    // Writing refuses the whole scene instead of cutting the name short.
    SceneObjectRecord tooLong = Record(std::string(64, 'x'), "Rock", 0);
    EXPECT_TRUE(WriteLevelScene({tooLong}).empty());
}

// Each case breaks one thing in a good file: the opening number, a count, the length or a string's
// end. The 1092 is the second object's key count: 8 for the header, 500 for the first record, 2 *
// 44 for its keys, then 496 into the second record. The huge key count, at 44 bytes a key, needs
// more bytes than 32 bits can express.
TEST(LevelSceneFile, DamagedFilesAreRefused) {
    const auto good = WriteLevelScene({Record("A", "Rock", 2), Record("B", "Rock", 1)});
    auto patched = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto unterminated = good;
    // Fills one whole 64-byte text field, leaving no room for a terminator.
    std::memset(unterminated.data() + 8 + 64, 'z', 64);
    const std::vector<std::uint8_t> cases[] = {
        {},
        {good.begin(), good.begin() + 6},
        patched(0, 0x02229223),
        patched(4, 3),                    // one object more than there is
        patched(4, 0xffffffff),           // huge count
        patched(8 + 496, 0x10000000),     // huge key count
        patched(1092, 2),                 // the last object claims one key more than there is
        {good.begin(), good.end() - 1},
        unterminated,
    };
    for (const auto& bytes : cases) {
        // Starts with one record in the list, so the check below proves that a failed parse clears
        // it and not merely that nothing was added.
        std::vector<SceneObjectRecord> records(1);
        EXPECT_FALSE(ParseLevelScene(bytes.data(), bytes.size(), records)) << &bytes - cases;
        EXPECT_TRUE(records.empty());
    }
}

// Builds a one-triangle model file. The frame count doubles as a label that tells tests which of
// several files was loaded.
std::string Mesh(std::uint32_t frames, std::int32_t kind = 0) {
    MeshFile mesh;
    mesh.kind = kind;
    mesh.frames = frames;
    mesh.vertsPerFrame = 3;
    mesh.indices = {0, 1, 2};
    mesh.vertices.resize(3 * frames);
    mesh.vertices[1].position = {10, 0, 0};
    mesh.vertices[2].position = {0, 10, 4};
    const auto bytes = WriteModelFile(mesh);
    return {bytes.begin(), bytes.end()};
}

class LevelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        // The lambda captures nothing, so it can reach the list only because shown is static. A
        // static list outlives each test, hence the clear on the next line.
        display.draw = [](int progress) { shown.push_back(progress); };
        shown.clear();
    }
    void TearDown() override {
        // Released first, while the device the cached resources were made on is still set.
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    void WriteScene(const std::string& name, const std::vector<SceneObjectRecord>& objects) {
        const auto bytes = WriteLevelScene(objects);
        folder.Write("Levels/" + name, std::string(bytes.begin(), bytes.end()));
    }
    bool Load(LevelScene& scene, std::string_view path, int level) {
        return LoadLevelScene(tracks, random, display, scene, path, level);
    }

    static inline std::vector<int> shown;
    TempFolder folder;
    NullDevice device;
    Tracks tracks;
    RandomGenerator random{1};
    LevelLoadingDisplay display;
};

// Folder numbers are padded to two digits. Ten levels make an episode, so level 10 still belongs
// to episode 1 and level 11 begins episode 2.
TEST(LevelNames, FoldersAndEpisodes) {
    EXPECT_EQ(LevelFolderName(5), "L05");
    EXPECT_EQ(LevelFolderName(23), "L23");
    EXPECT_EQ(LevelFolderName(80), "L80");
    EXPECT_EQ(LevelEpisode(10), 1);
    EXPECT_EQ(LevelEpisode(11), 2);
    EXPECT_EQ(LevelEpisode(80), 8);
}

TEST_F(LevelSceneTest, ModelSearchTakesTheFirstOfFourFolders) {
    // Each candidate folder holds Rock with a different frame count, removed one after another.
    const char* files[] = {"Levels/E3/Rock.mdl", "Models/E3/L23/Rock.mdl", "Models/E3/Rock.mdl", "Models/Common/Rock.mdl"};
    for (std::uint32_t i = 0; i < 4; ++i) folder.Write(files[i], Mesh(i + 1));
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Without this the cache could hand back the model found in the previous round, although
        // its file has been removed.
        ReleaseResources();
        Model* m = FindLevelModel(23, "Rock");
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->frames, i + 1) << files[i];
        std::filesystem::remove(folder.path() / files[i]);
    }
    ReleaseResources();
    EXPECT_FALSE(FindLevelModel(23, "Rock"));

    // Level 81 searches as level 1; level 0 only in the common folder.
    folder.Write("Models/E1/L01/Ship.mdl", Mesh(7));
    EXPECT_EQ(FindLevelModel(81, "Ship")->frames, 7u);
    EXPECT_FALSE(FindLevelModel(0, "Ship"));
    // The failed search just above must not be remembered, since this file has to be found without
    // emptying the cache. The answer is 9 frames and not 7, so the cached Ship of level 1 is not
    // mistaken for this one.
    folder.Write("Models/Common/Ship.mdl", Mesh(9));
    EXPECT_EQ(FindLevelModel(0, "Ship")->frames, 9u);
}

TEST_F(LevelSceneTest, LoadsObjectsTracksAndLoadingDisplay) {
    folder.Write("Models/Common/Rock.mdl", Mesh(4));
    const auto path = WritePathFile({"", {}, {{0, 40, 0}, {0, 40, 100}, {50, 40, 100}}});
    folder.Write("Models/E1/Path1.mdl", std::string(path.begin(), path.end()));
    SceneObjectRecord missing = Record("Ghost", "Nowhere", 0);
    // The file is written as l01.lvl but loaded as Levels\L01.lvl, so the look-up has to accept
    // backslashes and a different case.
    WriteScene("l01.lvl", {Record("Rock1", "Rock", 0), Record("P", "Path1", 0), missing, Record("Turtle1", "Rock", 3)});
    LevelScene scene;
    InitLevelScene(scene);
    ASSERT_TRUE(Load(scene, "Levels\\L01.lvl", 1));
    // After the opening 8, each of the four records adds 92 / 4 = 23. The path and the object
    // without a model count too, although they add no scene object.
    EXPECT_EQ(shown, (std::vector<int>{8, 23, 46, 69, 92}));
    ASSERT_EQ(scene.objects.size(), 2u);  // the path and the object without model are left out
    EXPECT_EQ(tracks.pathsLoaded, 1);
    EXPECT_EQ(tracks.track1.pointCount, 7);
    const SceneObject& rock = *scene.objects[0];
    EXPECT_EQ(rock.name, "Rock1");
    EXPECT_EQ(rock.secondName, "Rock12");
    EXPECT_EQ(rock.animSpeed, 30);
    EXPECT_EQ(scene.objects[1]->animSpeed, 10);
    EXPECT_EQ(scene.objects[1]->lastKeyTime, 200);
    // The starting frame is random, so only its range can be checked: from 0 up to, but not
    // including, the model's 4 frames.
    EXPECT_GE(rock.frame, 0);
    EXPECT_LT(rock.frame, 4);
    EXPECT_EQ(rock.placementMatrix.m[3][0], 10);
    EXPECT_EQ(rock.toWorld.m[3][2], 20);
}

TEST_F(LevelSceneTest, DamagedOrMissingScenesAddNothing) {
    folder.Write("Models/Common/Rock.mdl", Mesh(1));
    const auto path = WritePathFile({"", {}, {{0, 40, 0}, {0, 40, 100}}});
    folder.Write("Models/Common/Path1.mdl", std::string(path.begin(), path.end()));
    // The path comes first and the missing byte is at the very end. A loader that acted on records
    // while reading them would already have changed track1 by then, so this shows that the whole
    // file is checked before anything is applied.
    auto bytes = WriteLevelScene({Record("P", "Path1", 0), Record("Rock1", "Rock", 2)});
    bytes.pop_back();
    folder.Write("Levels/cut.lvl", std::string(bytes.begin(), bytes.end()));
    tracks.track1.pointCount = 0;
    LevelScene scene;
    EXPECT_FALSE(Load(scene, "Levels\\cut.lvl", 1));
    EXPECT_FALSE(Load(scene, "Levels\\none.lvl", 1));
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_EQ(tracks.track1.pointCount, 0);
}

TEST_F(LevelSceneTest, KeyAnimationAndFrames) {
    folder.Write("Models/Common/Rock.mdl", Mesh(4));
    SceneObjectRecord moving = Record("Turtle", "Rock", 3);  // keys at 0, 100, 200 moving x by 10 each
    SceneObjectRecord still = Record("Rock", "Rock", 2);
    still.keys[0].position = {5, 6, 7};
    WriteScene("a.lvl", {moving, still});
    LevelScene scene;
    ASSERT_TRUE(Load(scene, "Levels\\a.lvl", 1));
    ASSERT_EQ(scene.objects.size(), 2u);
    SceneObject& turtle = *scene.objects[0];
    // Loading picks a random frame, so it is set to 0 to make the later values exact.
    turtle.frame = 0;
    for (int i = 0; i < 300; ++i) AnimateSceneObject(turtle, 0.05f);  // 10 units per second: key time 150
    EXPECT_NEAR(turtle.animTime, 150, 0.01);
    // Key time 150 is halfway between the keys at 100 and 200, so x lies between 10 and 20 and the
    // scale between 2 and 3. The model frame moves at the same speed and wraps by itself: 150
    // modulo 4 is 2.
    EXPECT_NEAR(turtle.currentKey.position.x, 15, 0.01);
    EXPECT_NEAR(turtle.currentKey.scale[1], 2.5f, 0.01);
    EXPECT_NEAR(turtle.frame, 2, 0.01);  // 150 frames on a 4-frame model
    for (int i = 0; i < 120; ++i) AnimateSceneObject(turtle, 0.05f);  // 210 passed the last key: wrapped to 10
    EXPECT_NEAR(turtle.animTime, 10, 0.01);
    EXPECT_NEAR(turtle.currentKey.position.x, 1, 0.01);

    SceneObject& rock = *scene.objects[1];
    rock.frame = 0;
    AnimateSceneObject(rock, 0.05f);
    EXPECT_EQ(rock.currentKey.position, (Vec3{5, 6, 7}));  // one or two keys: the first, as it stands
    // This object runs at 30 frames a second: 30 * 0.05 = 1.5.
    EXPECT_NEAR(rock.frame, 1.5f, 1e-4);
    // The key's movement is added to the placement: 5 from the key and 10 from the record.
    EXPECT_EQ(SceneObjectWorld(rock).m[3][0], 15);
}

}  // namespace
}  // namespace bw
