#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/game_flow.h"
#include "features/level_names.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "game/level_scene.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "platform/rand.h"
#include "recording_device.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace bw {
namespace {

// ---- what the map asked of the modules around it --------------------------------------------

struct HookLog {
    int fishMade[kShoalCount] = {};
    int shoalUpdates[kShoalCount] = {};
    std::vector<std::string> floatingTexts;
    int cameraSets = 0;
    int windowsShown = 0;
    std::string selectedWindow;
    bool frontEnd = false;
    bool completed = false;
};
HookLog hookLog;

WorldMapHooks RecordingHooks() {
    WorldMapHooks h;
    h.createFish = [](int shoal, const MapFishSpec&) { return ++hookLog.fishMade[shoal], true; };
    h.updateShoal = [](int shoal, float) { ++hookLog.shoalUpdates[shoal]; };
    h.spawnFloatingText = [](std::string_view, std::string_view text, Color, const Vec3&, float, float, float) {
        hookLog.floatingTexts.emplace_back(text);
    };
    h.setCamera = [](const Vec3&, const Vec3&) { ++hookLog.cameraSets; };
    h.showWindow = [] { ++hookLog.windowsShown; };
    h.selectWindow = [](std::string_view name) { hookLog.selectedWindow = std::string(name); };
    h.frontEndMode = [] { return hookLog.frontEnd; };
    h.levelCompleted = [] { return hookLog.completed; };
    return h;
}

// A vertical triangle in the model's xy plane, x −5…5, y 0…10: what waypoints and buttons are.
MeshFile Plate() {
    MeshFile mesh;
    mesh.vertsPerFrame = 3;
    mesh.vertices.resize(3);
    mesh.vertices[0].position = {-5, 0, 0};
    mesh.vertices[1].position = {5, 0, 0};
    mesh.vertices[2].position = {0, 10, 0};
    for (auto& v : mesh.vertices) v.normal = {0, 0, -1};
    mesh.indices = {0, 1, 2};
    return mesh;
}

// The pointer: a small triangle across the yz plane, y 0…1, that crosses a plate in front of it.
MeshFile Stick() {
    MeshFile mesh = Plate();
    mesh.vertices[0].position = {0, 0, -1};
    mesh.vertices[1].position = {0, 0, 1};
    mesh.vertices[2].position = {0, 1, 0};
    return mesh;
}

SceneObjectRecord Object(const std::string& name, const std::string& model, const Vec3& at) {
    SceneObjectRecord r;
    r.name = name;
    r.modelName = model;
    PlacementKey key;
    key.position = at;
    r.keys.push_back(key);
    return r;
}

std::string CheckPointName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "CheckPoint_%02d", index);
    return name;
}

// Waypoints 20 map units apart along x.
Vec3 WaypointAt(int index) { return {static_cast<float>(index) * 20, 0, 0}; }

class WorldMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        hookLog = {};
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        srand(7);
        ResetGameFlow();
        for (const char* name : {"CheckPoint", "MapButton", "MapWindow", "Tutor", "TutorWin", "MapSelEffect", "MiniMap",
                                 "Clicker"}) {
            const auto bytes = WriteModelFile(std::string(name) == "Clicker" ? Stick() : Plate());
            folder.Write(std::string("Models/Common/") + name + ".mdl",
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        worldMap.hooks = RecordingHooks();
    }
    void TearDown() override {
        DestroyWorldMap();
        worldMap.hooks = {};
        ResetEmitterState();
        ReleaseResources();
        SetResourceDevice(nullptr);
        ResetGameFlow();
    }

    // Writes Mini.a with the given waypoint indices (and a MiniMap) and builds the map.
    bool Build(const std::vector<int>& indices, const std::vector<SceneObjectRecord>& extra = {}) {
        std::vector<SceneObjectRecord> objects = {Object("MiniMap", "MiniMap", {})};
        for (int i : indices) objects.push_back(Object(CheckPointName(i), "CheckPoint", WaypointAt(i)));
        objects.insert(objects.end(), extra.begin(), extra.end());
        const auto bytes = WriteLevelScene(objects);
        folder.Write("Levels/Mini.a", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return CreateWorldMap(device);
    }
    Model& Pointer() { return *GetModel("Models\\Common\\Clicker"); }
    // The pointer placed to cross the plate drawn with world matrix `plateWorld`.
    static Mat4 On(const Mat4& plateWorld) { return MatrixTranslation(0, 5, 0) * plateWorld; }
    bool ClickWaypoint(int i) {
        return MapClick(Pointer(), On(worldMap.waypoints[i]->pose * worldMap.mapMatrix), Mat4{});
    }
    // With the identity view, camera space is world space.
    bool ClickStart() { return MapClick(Pointer(), On(worldMap.startPlacement), Mat4{}); }
    bool ClickMenu() { return MapClick(Pointer(), On(worldMap.menuPlacement), Mat4{}); }
    // Runs the map in 10 ms frames until it closes (or gives up after 10 s).
    void RunUntilClosed() {
        for (int i = 0; i < 1000 && worldMap.active; ++i) Frame();
    }
    void Frame(float dt = 0.01f) {
        clock.Advance(static_cast<std::uint32_t>(dt * 1000));
        UpdateMap(device, dt);
    }
    void OpenFully() {
        OpenMap();
        for (int i = 0; i < 300 && worldMap.zoom < 1; ++i) Frame();
    }

    TempFolder folder;
    NullDevice device;
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    LevelScene scene;
};

TEST_F(WorldMapTest, WaypointsAreIndexedByTheDigitsOfTheirNames) {
    // Written out of order, with a route object that is no waypoint and a name without digits.
    ASSERT_TRUE(Build({3, 0, 2, 1, 12}, {Object("CheckPoint_xx", "CheckPoint", {}), Object("Rock", "MapWindow", {})}));
    EXPECT_EQ(worldMap.waypointCount, 13);
    for (int i : {0, 1, 2, 3, 12}) {
        ASSERT_NE(worldMap.waypoints[i], nullptr) << i;
        EXPECT_EQ(worldMap.waypoints[i]->name, CheckPointName(i));
    }
    EXPECT_EQ(worldMap.waypoints[4], nullptr);
    EXPECT_EQ(worldMap.sceneObjects.size(), 8u);
    EXPECT_TRUE(worldMap.trailBuffer);
    EXPECT_EQ(worldMap.trailBuffer->size(), 606u * 32u);
    EXPECT_EQ(worldMap.rays.rayCount, 15);
    EXPECT_NE(emitterState.mapList.First(), nullptr);  // the map's bubbles
    // Shoal 0 has 40 fish, the small shoals 150 or 100.
    const int expected[kShoalCount] = {40, 150, 150, 150, 100, 100};
    for (int s = 0; s < kShoalCount; ++s) EXPECT_EQ(hookLog.fishMade[s], expected[s]) << s;
    // The trail leaves out the pieces beside the gap 4…11 instead of reading a missing waypoint.
    worldMap.tracerPos = 12;
    BuildTrail();
    EXPECT_EQ(worldMap.trailVertexCount, 18);
}

TEST_F(WorldMapTest, WithoutAMapFileTheMapStillStartsLevels) {
    EXPECT_FALSE(CreateWorldMap(device));  // no Levels\Mini.a
    EXPECT_EQ(worldMap.waypointCount, 0);
    folder.Write("Levels/Mini.a", "not a scene");
    EXPECT_FALSE(CreateWorldMap(device));
    EXPECT_TRUE(worldMap.sceneObjects.empty());
    worldMap.maxReached = 1;
    OpenFully();
    EXPECT_TRUE(ClickMenu());
    RunUntilClosed();
    EXPECT_EQ(gameFlow.state, GameState::LevelIntro);
}

TEST_F(WorldMapTest, WaypointColoursFollowTheProgress) {
    ASSERT_TRUE(Build({0, 1, 2, 3, 4, 5, 6}));
    worldMap.maxReached = 4;
    worldMap.tracerPos = worldMap.tracerTarget = 2;
    worldMap.tracerT = 1;
    worldMap.selected = 3;
    worldMap.zoom = 1;
    worldMap.active = true;
    // The labels, drawn just before the waypoints, leave the text vertex format set.
    worldMap.hooks.drawText = [](const TextObject&, Device& d) { d.SetVertexFormat(Fvf::ColoredTextured); };
    RecordingDevice recorder;
    UpdateMap(recorder, 0.01f);

    const VertexBuffer* checkPoint = worldMap.waypoints[0]->model->vertexBuffer.get();
    std::vector<std::pair<int, ColorValue>> drawn;
    for (const RecordedDraw& d : recorder.draws)
        if (d.stream == checkPoint) {
            drawn.emplace_back(static_cast<int>(std::lround(d.world.m[3][0] / 60)), d.material.diffuse);
            EXPECT_EQ(d.fvf, Fvf::Model) << "waypoints are read as models, normals and all";
        }
    const ColorValue passed{0.4f, 0.6f, 0.7f, 0.99f}, open{0.66f, 0.66f, 0.66f, 0.99f}, locked{0.85f, 0.6f, 0.5f, 0.4f},
        chosen{0.97f, 0.7f, 0.3f, 1};
    // Waypoint 0 has no level and is not selected: not drawn. The selected one is drawn again.
    const std::vector<std::pair<int, ColorValue>> expected = {{1, passed}, {2, passed}, {3, open},  {4, open},
                                                              {5, locked}, {6, locked}, {3, chosen}};
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].first, expected[i].first) << i;
        EXPECT_EQ(drawn[i].second, expected[i].second) << i;
    }
}

TEST_F(WorldMapTest, ClickingWaypointsSelectsOnlyUnlockedOnes) {
    ASSERT_TRUE(Build({0, 1, 2, 3}));
    worldMap.maxReached = 2;
    EXPECT_FALSE(ClickWaypoint(3));
    EXPECT_EQ(worldMap.selected, 1);
    EXPECT_TRUE(ClickWaypoint(2));
    EXPECT_EQ(worldMap.selected, 2);
    EXPECT_EQ(worldMap.tracerTarget, 2);
    EXPECT_FALSE(ClickWaypoint(0));  // the start point has no level: not clickable
    EXPECT_EQ(worldMap.selected, 2);
    EXPECT_EQ(hookLog.floatingTexts, (std::vector<std::string>{"Locked!", "Level 1-2", "\"Lucky Fish\""}))
        << "a level name rises in two short lines";
    // A miss of everything is no used click.
    EXPECT_FALSE(MapClick(Pointer(), MatrixTranslation(500, 500, 500), Mat4{}));
}

TEST_F(WorldMapTest, StartLeadsToTheStateOfTheChosenLevel) {
    struct Case {
        int sceneLevel;  // 0: no scene on screen
        bool completed;
        int selected;
        GameState expected;
    } cases[] = {
        {12, false, 7, GameState::LevelIntro},  // the level on screen, unfinished: resume
        {12, true, 7, GameState::NextLevel},    // the same level once completed: built anew, slid in
        {11, false, 7, GameState::NextLevel},   // same chapter
        {5, false, 7, GameState::LoadLevel},    // other chapter
        {0, false, 7, GameState::LoadLevel},    // nothing to slide away from
    };
    ASSERT_TRUE(Build({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (const Case& c : cases) {
        worldMap.maxReached = 8;  // past waypoint 7: no tutorial
        OpenFully();
        SelectWaypoint(c.selected);
        scene.level = c.sceneLevel;
        gameFlow.currentScene = c.sceneLevel ? &scene : nullptr;
        hookLog.completed = c.completed;
        ASSERT_TRUE(ClickStart());
        EXPECT_EQ(gameFlow.currentLevel, 12);
        EXPECT_EQ(gameFlow.state, GameState::WorldMap);  // the state changes behind the veil
        RunUntilClosed();
        EXPECT_EQ(gameFlow.state, c.expected) << c.sceneLevel << " " << c.completed;
        EXPECT_FALSE(worldMap.active);
    }
}

TEST_F(WorldMapTest, StartOnTheStartPointPlaysNothing) {
    ASSERT_TRUE(Build({0, 1}));
    worldMap.maxReached = 0;  // a profile with Level 0
    SelectWaypoint(0);
    OpenFully();
    EXPECT_FALSE(ClickStart());
    EXPECT_EQ(worldMap.zoomSpeed, 0.5f);
    EXPECT_EQ(gameFlow.currentLevel, 11);
}

TEST_F(WorldMapTest, TheNewestTutorialLevelShowsItsPictureFirst) {
    ASSERT_TRUE(Build({0, 1, 2, 3}));
    worldMap.maxReached = 2;
    OpenFully();
    SelectWaypoint(1);  // an earlier waypoint: straight in
    ASSERT_TRUE(ClickStart());
    EXPECT_FALSE(worldMap.tutorialShown);
    RunUntilClosed();

    OpenFully();
    SelectWaypoint(2);
    ASSERT_TRUE(ClickStart());
    EXPECT_TRUE(worldMap.tutorialShown);
    EXPECT_EQ(worldMap.zoomSpeed, 0.5f);  // the map stays open
    EXPECT_FALSE(ClickStart());           // the buttons are hidden behind the window
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(worldMap.tutorialOffset, 0);  // slid in at 400 units a second
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);
}

TEST_F(WorldMapTest, TheOkButtonIsHitWhereItIsDrawn) {
    ASSERT_TRUE(Build({0, 1, 2}));
    worldMap.maxReached = 1;
    OpenFully();
    ASSERT_TRUE(ClickStart());
    ASSERT_TRUE(worldMap.tutorialShown);
    worldMap.tutorialOffset = 120;  // half-way in: the slide must move the button for both

    // Under the map camera, which looks down at the map.
    RecordingDevice recorder;
    const Mat4 view = MatrixLookAtLH({-69.6f, 377, -510.3f}, {9.5f, -25.5f, 81.4f}, {0, 1, 0});
    recorder.SetTransform(TransformState::View, view);
    UpdateMap(recorder, 0);
    const VertexBuffer* button = worldMap.buttonModel->vertexBuffer.get();
    std::vector<Mat4> drawnAt;
    for (const RecordedDraw& d : recorder.draws)
        if (d.stream == button) drawnAt.push_back(d.world);
    ASSERT_EQ(drawnAt.size(), 1u);  // only OK: Start and Menu are hidden

    MapHover(Pointer(), On(drawnAt[0]), view);
    EXPECT_EQ(worldMap.labels[MapLabel::Ok].colour, kMapHighlight);
    EXPECT_FALSE(MapClick(Pointer(), On(MatrixTranslation(0, 0, 40) * drawnAt[0]), view));
    EXPECT_TRUE(MapClick(Pointer(), On(drawnAt[0]), view));
    EXPECT_EQ(worldMap.zoomSpeed, -0.5f);
    EXPECT_EQ(worldMap.tutorialOffset, 2200);
    gameFlow.currentScene = nullptr;
    RunUntilClosed();
    EXPECT_EQ(gameFlow.state, GameState::LoadLevel);
    EXPECT_FALSE(worldMap.tutorialShown);
    EXPECT_EQ(worldMap.tutorialOffset, 400);
}

TEST_F(WorldMapTest, MenuLeavesTheMapForTheRightPlace) {
    ASSERT_TRUE(Build({0, 1}));
    struct Case {
        bool completed, frontEnd;
        GameState expected;
        const char* window;
    } cases[] = {
        {true, false, GameState::Window, "IngameMenu"},
        {false, false, GameState::LevelIntro, ""},
        {false, true, GameState::Window, ""},  // the main menu comes back
    };
    for (const Case& c : cases) {
        hookLog = {};
        hookLog.completed = c.completed;
        hookLog.frontEnd = c.frontEnd;
        OpenFully();
        ASSERT_TRUE(ClickMenu());
        RunUntilClosed();
        EXPECT_EQ(gameFlow.state, c.expected);
        EXPECT_EQ(hookLog.selectedWindow, c.window);
        EXPECT_EQ(hookLog.windowsShown, c.expected == GameState::Window ? 1 : 0);
    }
}

TEST_F(WorldMapTest, HoverGrowsTheButtonUnderThePointer) {
    ASSERT_TRUE(Build({0, 1}));
    OpenFully();
    MapHover(Pointer(), On(worldMap.menuPlacement), Mat4{});
    EXPECT_EQ(worldMap.menuScaleTarget, 1.15f);
    EXPECT_EQ(worldMap.startScaleTarget, 1.0f);
    EXPECT_EQ(worldMap.labels[MapLabel::Menu].colour, kMapHighlight);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(worldMap.menuScale, 1.15f, 0.011f);
    EXPECT_NEAR(worldMap.startScale, 1.0f, 0.011f);
    MapHover(Pointer(), MatrixTranslation(500, 0, 0), Mat4{});
    EXPECT_EQ(worldMap.menuScaleTarget, 1.0f);
    EXPECT_EQ(worldMap.labels[MapLabel::Menu].colour, 0xFF074155u);
}

TEST(WorldMapProgress, CompletionUnlocksTheNextWaypointWithALevel) {
    struct Case {
        int level, waypoint, next;
    } cases[] = {
        {1, 1, 2}, {5, 5, 6}, {17, 12, 15}, {28, 22, 24}, {48, 39, 45}, {51, 45, 47}, {52, 47, 49}, {53, 49, 50},
    };
    for (const Case& c : cases) {
        worldMap = WorldMap{};
        PlayerRecord player;
        gameFlow.currentLevel = c.level;
        RecordLevelCompletion(player);
        EXPECT_EQ(worldMap.tracerPos, c.waypoint) << c.level;
        EXPECT_EQ(worldMap.maxReached, c.next) << c.level;
        EXPECT_EQ(worldMap.selected, c.next);
        EXPECT_EQ(worldMap.tracerTarget, c.next);
        EXPECT_EQ(player.level, c.next);
    }
    // The last level, and a level that is not on the map, unlock nothing.
    for (int level : {54, 99}) {
        worldMap = WorldMap{};
        PlayerRecord player;
        player.level = 7;
        gameFlow.currentLevel = level;
        RecordLevelCompletion(player);
        EXPECT_EQ(worldMap.maxReached, 0);
        EXPECT_EQ(player.level, 7);
    }
    worldMap = WorldMap{};
    ResetGameFlow();
}

TEST(WorldMapProgress, TheMapOpensFromAProfileWithTheFirstLevelAlwaysOpen) {
    struct Case {
        int profileLevel, maxReached, selected;
        float tracer;
    } cases[] = {
        {0, 1, 1, 0},      // a new profile: the start point has no level, waypoint 1 is open
        {-4, 1, 1, 0},     // hand-edited
        {1, 1, 1, 1},      {12, 12, 12, 12}, {15, 15, 15, 15},
        {60, 60, 50, 60},  // the developer key's progress
    };
    for (const Case& c : cases) {
        worldMap = WorldMap{};
        StartMapAt(c.profileLevel);
        EXPECT_EQ(worldMap.maxReached, c.maxReached) << c.profileLevel;
        EXPECT_EQ(worldMap.selected, c.selected) << c.profileLevel;
        EXPECT_NE(WaypointLevel(worldMap.selected), 0) << c.profileLevel;
        EXPECT_EQ(worldMap.tracerPos, c.tracer) << c.profileLevel;
        EXPECT_EQ(worldMap.tracerTarget, static_cast<float>(c.maxReached)) << c.profileLevel;
    }
    worldMap = WorldMap{};
}

TEST(WorldMapProgress, ReplayingMovesTheTracerButNeverLocksAgain) {
    worldMap = WorldMap{};
    PlayerRecord player;
    gameFlow.currentLevel = 3;
    RecordLevelCompletion(player);
    RecordLevelCompletion(player);  // won twice: unlocked once
    EXPECT_EQ(worldMap.maxReached, 4);
    worldMap.maxReached = 20;
    gameFlow.currentLevel = 2;
    RecordLevelCompletion(player);
    EXPECT_EQ(worldMap.tracerStart, 2);
    EXPECT_EQ(worldMap.tracerTarget, 3);
    EXPECT_EQ(worldMap.maxReached, 20);
    EXPECT_EQ(player.level, 20);
    // With every waypoint unlocked (the developer key) selection stops at 50.
    worldMap.maxReached = 60;
    SelectWaypoint(55);
    EXPECT_EQ(worldMap.selected, 50);
    EXPECT_EQ(worldMap.tracerTarget, 55);
    worldMap = WorldMap{};
    ResetGameFlow();
}

TEST_F(WorldMapTest, ZoomVeilAndCameraHandOver) {
    ASSERT_TRUE(Build({0, 1}));
    EXPECT_FLOAT_EQ(VeilAlpha(0), 0);
    EXPECT_FLOAT_EQ(VeilAlpha(0.5f), 1);
    EXPECT_NEAR(VeilAlpha(0.98f), 0.0628f, 0.001f);
    EXPECT_LT(VeilAlpha(0.99f), 0);

    OpenMap();
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);
    int frames = 0, coveringFrom = -1;
    while (worldMap.zoom < 1 && frames < 1000) {
        Frame();
        ++frames;
        if (worldMap.covering && coveringFrom < 0) coveringFrom = frames;
    }
    // 0.45 a second: 2.22 s to open, the view switching at half-way.
    EXPECT_NEAR(frames, 222, 2);
    EXPECT_NEAR(coveringFrom, 112, 2);
    EXPECT_EQ(hookLog.cameraSets, 1);
    EXPECT_TRUE(worldMap.tracerMoving);

    ASSERT_TRUE(ClickMenu());
    frames = 0;
    int changedAt = -1;
    while (worldMap.active && frames < 1000) {
        Frame();
        ++frames;
        if (changedAt < 0 && gameFlow.state != GameState::WorldMap) {
            changedAt = frames;
            EXPECT_FALSE(worldMap.covering);  // the level is drawn again from this frame
        }
    }
    EXPECT_NEAR(changedAt, 112, 2);
    EXPECT_EQ(gameFlow.state, GameState::LevelIntro);
    EXPECT_NEAR(frames, 222, 2);
    EXPECT_EQ(worldMap.zoom, 0);
}

TEST_F(WorldMapTest, TheTracerTravelsAndTheTrailFollowsIt) {
    ASSERT_TRUE(Build({0, 1, 2, 3, 4}));
    worldMap.maxReached = 2;
    gameFlow.currentLevel = 2;  // waypoint 2 won: on to 3
    PlayerRecord player;
    RecordLevelCompletion(player);
    OpenFully();
    const int idsBefore = emitterState.nextId;
    for (int i = 0; i < 125; ++i) Frame();  // half of the 2.5 s move
    EXPECT_NEAR(worldMap.tracerPos, 2.5f, 0.02f);
    // Pieces 0–1, 1–2 and half of 2–3; each is six vertices.
    EXPECT_EQ(worldMap.trailVertexCount, 18);
    auto* v = static_cast<ModelVertex*>(worldMap.trailBuffer->Lock());
    ASSERT_NE(v, nullptr);
    const Vec3 end = v[16].position;  // B + s of the last piece
    worldMap.trailBuffer->Unlock();
    EXPECT_NEAR(end.x, 50, 0.5f);
    EXPECT_NEAR(end.y, 3, 1e-4);
    EXPECT_NEAR(std::fabs(end.z), 2, 1e-4);
    EXPECT_EQ(emitterState.nextId, idsBefore);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(worldMap.tracerPos, 3);
    EXPECT_EQ(emitterState.nextId, idsBefore + 1);  // one flare where the tracer arrived
}

TEST_F(WorldMapTest, ShoalsJoinAsChaptersAreCompleted) {
    ASSERT_TRUE(Build({0, 1}));
    worldMap.maxReached = 5;
    OpenFully();
    const int frames = hookLog.shoalUpdates[0];
    EXPECT_GT(frames, 0);
    EXPECT_EQ(hookLog.shoalUpdates[1], 0);
    worldMap.maxReached = 6;
    Frame();
    EXPECT_EQ(hookLog.shoalUpdates[1], 1);
    EXPECT_EQ(hookLog.shoalUpdates[2], 0);
    EXPECT_TRUE(ShoalShown(0));
    EXPECT_FALSE(ShoalShown(5));
}

TEST_F(WorldMapTest, BuffersAreReleasedAndMadeAgainAroundAReset) {
    ASSERT_TRUE(Build({0, 1, 2}));
    OpenFully();
    worldMap.tracerPos = worldMap.tracerStart = worldMap.tracerTarget = 1.5f;
    ReleaseMapBuffers();
    EXPECT_FALSE(worldMap.trailBuffer);
    EXPECT_FALSE(worldMap.rays.vertexBuffer);
    Frame();  // drawing without buffers draws nothing and breaks nothing
    EXPECT_EQ(worldMap.trailVertexCount, 0);
    device.faults().failVertexBuffers = true;
    EXPECT_FALSE(RecreateMapBuffers(device));
    device.faults().failVertexBuffers = false;
    EXPECT_TRUE(RecreateMapBuffers(device));
    EXPECT_TRUE(worldMap.trailBuffer);
    EXPECT_TRUE(worldMap.rays.vertexBuffer);
    Frame();
    EXPECT_EQ(worldMap.trailVertexCount, 12);
}

TEST(LevelNames, TablesAgree) {
    EXPECT_EQ(LevelNames[1].size(), 19u);
    for (int i = 0; i < kWaypointTableSize; ++i)
        EXPECT_EQ(LevelNames[i].empty(), WaypointLevels[i] == 0) << i;
    EXPECT_EQ(LevelNameOf(0), "");
    EXPECT_EQ(LevelNameOf(51), "");
    EXPECT_EQ(LevelNameOf(50), "6-4  \"Command Centre\"");
    EXPECT_EQ(WaypointLevel(60), 0);
    EXPECT_EQ(LevelChapter(17), 1);
}

}  // namespace
}  // namespace bw
