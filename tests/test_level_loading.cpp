/*
 * Loads levels from a small data folder that the fixture writes itself, and checks what
 * LoadLevelContent leaves in the rules, the scene and the hooks' record. The level list holds one
 * good level, one whose file name leads out of the folder and one whose scene file is at first
 * absent. A successful load must fill the tracks and reset the play state. A refused load must
 * change nothing, neither in an empty scene nor in a level already in play. The list, data folder,
 * resource device and hook record are global, so they are set for each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/ball_field.h"
#include "game/level_list.h"
#include "game/level_loading.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/track.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/dds.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// What the two loading hooks were asked to do. It is a global object so that the hooks' lambdas
// can reach it without a capture.
struct Calls {
    int props = 0;
    std::vector<std::pair<std::string, int>> fish;  // model, env
};
Calls calls;

class LevelLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        calls = {};
        hooks.setUpProps = [](LevelScene&) { ++calls.props; };
        hooks.createFish = [](const FishEntry& e, int env) { calls.fish.emplace_back(e.model, env); };

        LevelListEntry level;
        level.number = 12;
        // The list names its files with backslashes and relative to Levels, while the file itself
        // is written below as Levels/E2/L12.lvl. The load succeeds only if both lead to the same
        // place.
        level.params.Filename = "E2\\L12.lvl";
        level.params.NumColors = 5;
        level.params.Env = 3;
        level.params.fishCount = 2;
        level.params.fish[0] = {"Fish1", "fish1.dds", 1, 1, {0, 0, 0, 10, 10, 10}, 2, 0};
        level.params.fish[1] = {"Fish2", "fish2.dds", 1, 1, {}, 4, 1};
        LevelListEntry escaping = level;
        escaping.number = 13;
        escaping.params.Filename = "..\\..\\Data\\levels.xml";
        // Listed, but no scene file is written for it here; the test that needs it puts unreadable
        // content there.
        LevelListEntry damaged = level;
        damaged.number = 15;
        damaged.params.Filename = "E2\\L15.lvl";
        const std::string list = WriteLevelList({level, escaping, damaged});
        ASSERT_TRUE(OpenLevelList(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()));

        // The smallest useful model, one triangle, is enough because the tests look at the loaded
        // objects and not at their shape.
        MeshFile mesh;
        mesh.vertsPerFrame = 3;
        mesh.indices = {0, 1, 2};
        mesh.vertices.resize(3);
        const auto rock = WriteModelFile(mesh);
        folder.Write("Models/E2/Rock.mdl", std::string(rock.begin(), rock.end()));
        // The two paths have different lengths, two points and three, so that the tests can tell
        // from the point counts which one became which track.
        const auto p1 = WritePathFile({"", {}, {{0, 40, 0}, {0, 40, 100}}});
        const auto p2 = WritePathFile({"", {}, {{100, 40, 0}, {100, 40, 50}, {100, 40, 100}}});
        folder.Write("Levels/E2/Path1.mdl", std::string(p1.begin(), p1.end()));
        folder.Write("Levels/E2/Path2.mdl", std::string(p2.begin(), p2.end()));
        SceneObjectRecord r1{"Rock1", "", "Rock", "rock.dds", {}, {}};
        SceneObjectRecord path2{"Path2", "", "Path2", "", {}, {}};
        SceneObjectRecord path1{"Path1", "", "Path1", "", {}, {}};
        // Path2 stands before Path1 to separate the order in the file from the numbers in the
        // names. The rock appears twice under one name, and both copies must become objects.
        const auto scene = WriteLevelScene({path2, r1, path1, r1});
        folder.Write("Levels/E2/L12.lvl", std::string(scene.begin(), scene.end()));
        // A 4 by 4 picture at 4 bytes a pixel makes the 64 bytes. It is the only texture written,
        // so the other textures named by the level are absent and must not stop the load.
        const auto dds = WriteDds({4, 4, Format::A8R8G8B8, {std::vector<std::uint8_t>(64)}});
        folder.Write("Textures/particle.dds", std::string(dds.begin(), dds.end()));
    }
    void TearDown() override {
        // The ball field is emptied through the effects while rules, fx and the device still
        // exist; the cache is released before the device is taken away.
        ClearBallField(rules.ballField, fx);
        CloseLevelList();
        ReleaseResources();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    bool Load(LevelScene& scene, int level) { return LoadLevelContent(rules, fx, hooks, display, scene, level); }

    TempFolder folder;
    NullDevice device;
    // Must be declared before the reference below, which is bound to the object it owns.
    std::unique_ptr<Rules> owned_ = std::make_unique<Rules>();
    Rules& rules = *owned_;
    RecordingRuleEffects fx;
    LevelLoadingHooks hooks;
    LevelLoadingDisplay display;
};

TEST_F(LevelLoadingTest, SceneLoadsWithTracksObjectsAndFish) {
    LevelScene scene;
    InitLevelScene(scene);
    // Leftovers of an earlier level, so that the zeros expected after the load show a real reset
    // and not just starting values.
    rules.gameFlow.levelTime = 12;
    rules.scoring.levelProgress.count = 40;
    ASSERT_TRUE(Load(scene, 12));
    EXPECT_EQ(scene.level, 12);
    EXPECT_EQ(rules.levelParams.id, 12);
    EXPECT_EQ(rules.levelParams.NumColors, 5);
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[0]->name, "Rock1");
    // Each track holds four points more than its file: Path2's three give 7 and Path1's two give
    // 6. The file order picks the track, the number in the name picks the crusher.
    EXPECT_EQ(rules.tracks.pathsLoaded, 2);
    // Path2 came first: its points are track 1, bound to crusher 2.
    EXPECT_EQ(rules.tracks.track1.pointCount, 7);
    EXPECT_EQ(rules.tracks.track1.crusher, 2);
    EXPECT_EQ(rules.tracks.track2.pointCount, 6);
    EXPECT_EQ(rules.tracks.track2.crusher, 1);
    EXPECT_TRUE(scene.particleTexture);
    EXPECT_FALSE(scene.particleExplodeTexture);
    EXPECT_EQ(rules.gameFlow.levelTime, 0);
    EXPECT_EQ(fx.Count(RecordingRuleEffects::What::LevelStarting), 1);  // the fish counters start again
    EXPECT_EQ(rules.ballField.colourCount, 5);
    EXPECT_EQ(rules.ballField.trainCount, 0);
    EXPECT_EQ(rules.scoring.levelProgress.count, 0);
    EXPECT_EQ(calls.props, 1);
    // Both fish receive 3, the level's own Env, in the order of its fish list.
    EXPECT_EQ(calls.fish, (std::vector<std::pair<std::string, int>>{{"Fish1", 3}, {"Fish2", 3}}));
}

TEST_F(LevelLoadingTest, LevelsThatCannotBeBuiltAreRefused) {
    LevelScene scene;
    EXPECT_FALSE(Load(scene, 0));
    EXPECT_FALSE(Load(scene, 14));  // not in the list
    EXPECT_FALSE(Load(scene, 13));  // its scene file lies outside Levels
    // The level stays in the list while its file is gone, so the refusal now comes from reading
    // and not from the lookup.
    std::filesystem::remove(folder.path() / "Levels/E2/L12.lvl");
    EXPECT_FALSE(Load(scene, 12));
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_TRUE(calls.fish.empty());
    EXPECT_EQ(calls.props, 0);
}

TEST_F(LevelLoadingTest, ARefusedLevelLeavesTheLevelInPlayAsItWas) {
    LevelScene first;
    InitLevelScene(first);
    ASSERT_TRUE(Load(first, 12));
    // A copy, not a reference, since the load under test works on the same rules object.
    const LevelParams before = rules.levelParams;
    rules.gameFlow.levelTime = 33;
    // The same level once more, but its scene now holds no track: no train could ever roll.
    SceneObjectRecord r1{"Rock1", "", "Rock", "rock.dds", {}, {}};
    const auto pathless = WriteLevelScene({r1});
    folder.Write("Levels/E2/L12.lvl", std::string(pathless.begin(), pathless.end()));
    folder.Write("Levels/E2/L15.lvl", "not a scene");
    // Level 12 can be read but has no path, level 15 cannot be read at all; both must be refused
    // before anything in the rules is touched.
    for (int level : {12, 15}) {
        SCOPED_TRACE(level);
        LevelScene second;
        InitLevelScene(second);
        // The first, successful load has already filled the record, so it is emptied to show the
        // calls of this attempt alone.
        calls = {};
        EXPECT_FALSE(Load(second, level));
        EXPECT_TRUE(second.objects.empty());
        EXPECT_EQ(rules.tracks.pathsLoaded, 2);
        EXPECT_EQ(rules.tracks.track1.pointCount, 7);
        EXPECT_EQ(rules.tracks.track2.pointCount, 6);
        EXPECT_EQ(rules.levelParams.id, before.id);
        EXPECT_EQ(rules.levelParams.Filename, before.Filename);
        EXPECT_EQ(rules.gameFlow.levelTime, 33);
        EXPECT_EQ(calls.props, 0);
        EXPECT_TRUE(calls.fish.empty());
    }
}

TEST(LevelLoadingNames, ContainedNames) {
    // Two dots inside a longer name, as in x..y, are ordinary characters; only a whole part made
    // of them climbs a folder.
    for (const char* ok : {"L01.lvl", "E2\\L12.lvl", "a/b", "x..y"}) EXPECT_TRUE(IsContainedName(ok)) << ok;
    // The empty name, absolute paths and drive letters are refused with either kind of slash. So
    // is a/.., although it would end up in the starting folder.
    for (const char* bad : {"", "..\\x", "a\\..\\..\\b", "/etc/passwd", "\\x", "C:\\x", "a/.."})
        EXPECT_FALSE(IsContainedName(bad)) << bad;
}

}  // namespace
}  // namespace bw
