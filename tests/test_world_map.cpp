#include <gtest/gtest.h>

#include <cmath>
#include <memory>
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
#include "resources/dds.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace bw {
namespace {

// ---- what the map asked of the modules around it --------------------------------------------

struct HookLog {
    int cameraSets = 0;
    int windowsShown = 0;
    std::string selectedWindow;
    bool frontEnd = false;
    bool completed = false;
};
HookLog hookLog;

WorldMapHooks RecordingHooks() {
    WorldMapHooks h;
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
        for (const char* name : {"CheckPoint", "MapButton", "MapWindow", "Tutor", "TutorWin", "MapSelEffect", "MiniMap",
                                 "Clicker", "FishSmall", "FishButterflyOrange", "Krivetka", "FishOrangeGreen",
                                 "FishWhiteBlue"}) {
            const auto bytes = WriteModelFile(std::string(name) == "Clicker" ? Stick() : Plate());
            folder.Write(std::string("Models/Common/") + name + ".mdl",
                         std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        map.hooks = RecordingHooks();
    }
    void TearDown() override {
        DestroyWorldMap(map);
        ReleaseResources();
        SetResourceDevice(nullptr);
    }

    // Writes Mini.a with the given waypoint indices (and a MiniMap) and builds the map.
    bool Build(const std::vector<int>& indices, const std::vector<SceneObjectRecord>& extra = {}) {
        std::vector<SceneObjectRecord> objects = {Object("MiniMap", "MiniMap", {})};
        for (int i : indices) objects.push_back(Object(CheckPointName(i), "CheckPoint", WaypointAt(i)));
        objects.insert(objects.end(), extra.begin(), extra.end());
        const auto bytes = WriteLevelScene(objects);
        folder.Write("Levels/Mini.a", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return CreateWorldMap(map, device, random);
    }
    Model& Pointer() { return *GetModel("Models\\Common\\Clicker"); }
    // The pointer placed to cross the plate drawn with world matrix `plateWorld`.
    static Mat4 On(const Mat4& plateWorld) { return MatrixTranslation(0, 5, 0) * plateWorld; }
    bool ClickWaypoint(int i) {
        return MapClick(map, flow, Pointer(), On(map.waypoints[i]->pose * map.mapMatrix), Mat4{});
    }
    // With the identity view, camera space is world space.
    bool ClickStart() { return MapClick(map, flow, Pointer(), On(map.startPlacement), Mat4{}); }
    bool ClickMenu() { return MapClick(map, flow, Pointer(), On(map.menuPlacement), Mat4{}); }
    // Runs the map in 10 ms frames until it closes (or gives up after 10 s).
    void RunUntilClosed() {
        for (int i = 0; i < 1000 && map.active; ++i) Frame();
    }
    void Frame(float dt = 0.01f) {
        clock.Advance(static_cast<std::uint32_t>(dt * 1000));
        Step(device, dt);
    }
    // One frame of the map: its update, then its drawing with d.
    void Step(Device& d, float dt) {
        UpdateMap(map, flow, dt, random);
        DrawMap(map, d);
    }
    // The texts rising over the map, in slot order.
    std::vector<std::string> MapTexts() const {
        std::vector<std::string> texts;
        for (const FloatingText& t : map.texts.slots)
            if (t.live) texts.emplace_back(t.text);
        return texts;
    }
    void OpenFully() {
        OpenMap(map, flow);
        for (int i = 0; i < 300 && map.zoom < 1; ++i) Frame();
    }

    TempFolder folder;
    NullDevice device;
    std::unique_ptr<WorldMap> mapOwner = std::make_unique<WorldMap>();
    WorldMap& map = *mapOwner;
    GameFlow flow;
    RandomGenerator random{7};
    ManualClock clock{1000};
    ScopedClock scopedClock{clock};
    LevelScene scene;
};

TEST_F(WorldMapTest, WaypointsAreIndexedByTheDigitsOfTheirNames) {
    // Written out of order, with a route object that is no waypoint and a name without digits.
    ASSERT_TRUE(Build({3, 0, 2, 1, 12}, {Object("CheckPoint_xx", "CheckPoint", {}), Object("Rock", "MapWindow", {})}));
    EXPECT_EQ(map.waypointCount, 13);
    for (int i : {0, 1, 2, 3, 12}) {
        ASSERT_NE(map.waypoints[i], nullptr) << i;
        EXPECT_EQ(map.waypoints[i]->name, CheckPointName(i));
    }
    EXPECT_EQ(map.waypoints[4], nullptr);
    EXPECT_EQ(map.sceneObjects.size(), 8u);
    EXPECT_TRUE(map.trailBuffer);
    EXPECT_EQ(map.trailBuffer->size(), 606u * 32u);
    EXPECT_EQ(map.rays.rayCount, 15);
    EXPECT_NE(map.emitters.First(), nullptr);  // the map's bubbles
    // Shoal 0 has 40 fish, the small shoals 150 or 100.
    const int expected[kShoalCount] = {40, 150, 150, 150, 100, 100};
    for (int s = 0; s < kShoalCount; ++s) {
        EXPECT_EQ(map.shoals[s].Count(), expected[s]) << s;
        EXPECT_EQ(map.shoalSizes[s], expected[s]) << s;
    }
    // The trail leaves out the pieces beside the gap 4…11 instead of reading a missing waypoint.
    map.tracerPos = 12;
    BuildTrail(map);
    EXPECT_EQ(map.trailVertexCount, 18);
}

TEST_F(WorldMapTest, WithoutAMapFileTheMapStillStartsLevels) {
    EXPECT_FALSE(CreateWorldMap(map, device, random));  // no Levels\Mini.a
    EXPECT_EQ(map.waypointCount, 0);
    folder.Write("Levels/Mini.a", "not a scene");
    EXPECT_FALSE(CreateWorldMap(map, device, random));
    EXPECT_TRUE(map.sceneObjects.empty());
    map.maxReached = 1;
    OpenFully();
    EXPECT_TRUE(ClickMenu());
    RunUntilClosed();
    EXPECT_EQ(flow.state, GameState::LevelIntro);
}

TEST_F(WorldMapTest, WaypointColoursFollowTheProgress) {
    ASSERT_TRUE(Build({0, 1, 2, 3, 4, 5, 6}));
    map.maxReached = 4;
    map.tracerPos = map.tracerTarget = 2;
    map.tracerT = 1;
    map.selected = 3;
    map.zoom = 1;
    map.active = true;
    // The labels, drawn just before the waypoints, leave the text vertex format set.
    map.hooks.drawText = [](const TextObject&, Device& d) { d.SetVertexFormat(Fvf::ColoredTextured); };
    RecordingDevice recorder;
    Step(recorder, 0.01f);

    const VertexBuffer* checkPoint = map.waypoints[0]->model->vertexBuffer.get();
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
    map.maxReached = 2;
    EXPECT_FALSE(ClickWaypoint(3));
    EXPECT_EQ(map.selected, 1);
    EXPECT_TRUE(ClickWaypoint(2));
    EXPECT_EQ(map.selected, 2);
    EXPECT_EQ(map.tracerTarget, 2);
    EXPECT_FALSE(ClickWaypoint(0));  // the start point has no level: not clickable
    EXPECT_EQ(map.selected, 2);
    EXPECT_EQ(MapTexts(), (std::vector<std::string>{"Locked!", "Level 1-2", "\"Lucky Fish\""}))
        << "a level name rises in two short lines";
    // A miss of everything is no used click.
    EXPECT_FALSE(MapClick(map, flow, Pointer(), MatrixTranslation(500, 500, 500), Mat4{}));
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
        map.maxReached = 8;  // past waypoint 7: no tutorial
        OpenFully();
        SelectWaypoint(map, c.selected);
        scene.level = c.sceneLevel;
        flow.currentScene = c.sceneLevel ? &scene : nullptr;
        hookLog.completed = c.completed;
        ASSERT_TRUE(ClickStart());
        EXPECT_EQ(flow.currentLevel, 12);
        EXPECT_EQ(flow.state, GameState::WorldMap);  // the state changes behind the veil
        RunUntilClosed();
        EXPECT_EQ(flow.state, c.expected) << c.sceneLevel << " " << c.completed;
        EXPECT_FALSE(map.active);
    }
}

TEST_F(WorldMapTest, StartOnTheStartPointPlaysNothing) {
    ASSERT_TRUE(Build({0, 1}));
    map.maxReached = 0;  // a profile with Level 0
    SelectWaypoint(map, 0);
    OpenFully();
    EXPECT_FALSE(ClickStart());
    EXPECT_EQ(map.zoomSpeed, 0.5f);
    EXPECT_EQ(flow.currentLevel, 11);
}

TEST_F(WorldMapTest, TheNewestTutorialLevelShowsItsPictureFirst) {
    ASSERT_TRUE(Build({0, 1, 2, 3}));
    map.maxReached = 2;
    OpenFully();
    SelectWaypoint(map, 1);  // an earlier waypoint: straight in
    ASSERT_TRUE(ClickStart());
    EXPECT_FALSE(map.tutorialShown);
    RunUntilClosed();

    OpenFully();
    SelectWaypoint(map, 2);
    ASSERT_TRUE(ClickStart());
    EXPECT_TRUE(map.tutorialShown);
    EXPECT_EQ(map.zoomSpeed, 0.5f);  // the map stays open
    EXPECT_FALSE(ClickStart());           // the buttons are hidden behind the window
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(map.tutorialOffset, 0);  // slid in at 400 units a second
    EXPECT_EQ(flow.state, GameState::WorldMap);
}

TEST_F(WorldMapTest, APlayerWithSymbolsSeesThePictureWhoseBallsCarryThem) {
    DdsImage image;
    image.width = image.height = 4;
    image.format = Format::A8R8G8B8;
    image.levels = {std::vector<std::uint8_t>(64, 0xff)};
    const auto dds = WriteDds(image);
    for (const char* name : {"ru_intro", "ru_intro_symbols"})
        folder.Write(std::string("Textures/") + name + ".dds", std::string(dds.begin(), dds.end()));
    for (const bool symbols : {false, true}) {
        SCOPED_TRACE(symbols ? "symbols" : "no symbols");
        ASSERT_TRUE(Build({0, 1, 2}));
        map.tutorialSymbols = symbols;
        map.maxReached = 1;
        OpenFully();
        ASSERT_TRUE(ClickStart());
        ASSERT_TRUE(map.tutorialShown);
        EXPECT_NE(map.tutorialTexture, nullptr);
        EXPECT_EQ(map.tutorialTexture, GetTexture(symbols ? "ru_intro_symbols.dds" : "ru_intro.dds"));
        DestroyWorldMap(map);
    }
}

TEST_F(WorldMapTest, TheOkButtonIsHitWhereItIsDrawn) {
    ASSERT_TRUE(Build({0, 1, 2}));
    map.maxReached = 1;
    OpenFully();
    ASSERT_TRUE(ClickStart());
    ASSERT_TRUE(map.tutorialShown);
    map.tutorialOffset = 120;  // half-way in: the slide must move the button for both

    // Under the map camera, which looks down at the map.
    RecordingDevice recorder;
    const Mat4 view = MatrixLookAtLH({-69.6f, 377, -510.3f}, {9.5f, -25.5f, 81.4f}, {0, 1, 0});
    recorder.SetTransform(TransformState::View, view);
    Step(recorder, 0);
    const VertexBuffer* button = map.buttonModel->vertexBuffer.get();
    std::vector<Mat4> drawnAt;
    for (const RecordedDraw& d : recorder.draws)
        if (d.stream == button) drawnAt.push_back(d.world);
    ASSERT_EQ(drawnAt.size(), 1u);  // only OK: Start and Menu are hidden

    MapHover(map, Pointer(), On(drawnAt[0]), view);
    EXPECT_EQ(map.labels[MapLabel::Ok].colour, kMapHighlight);
    EXPECT_FALSE(MapClick(map, flow, Pointer(), On(MatrixTranslation(0, 0, 40) * drawnAt[0]), view));
    EXPECT_TRUE(MapClick(map, flow, Pointer(), On(drawnAt[0]), view));
    EXPECT_EQ(map.zoomSpeed, -0.5f);
    EXPECT_EQ(map.tutorialOffset, 2200);
    flow.currentScene = nullptr;
    RunUntilClosed();
    EXPECT_EQ(flow.state, GameState::LoadLevel);
    EXPECT_FALSE(map.tutorialShown);
    EXPECT_EQ(map.tutorialOffset, 400);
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
        EXPECT_EQ(flow.state, c.expected);
        EXPECT_EQ(hookLog.selectedWindow, c.window);
        EXPECT_EQ(hookLog.windowsShown, c.expected == GameState::Window ? 1 : 0);
    }
}

TEST_F(WorldMapTest, HoverGrowsTheButtonUnderThePointer) {
    ASSERT_TRUE(Build({0, 1}));
    OpenFully();
    MapHover(map, Pointer(), On(map.menuPlacement), Mat4{});
    EXPECT_EQ(map.menuScaleTarget, 1.15f);
    EXPECT_EQ(map.startScaleTarget, 1.0f);
    EXPECT_EQ(map.labels[MapLabel::Menu].colour, kMapHighlight);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(map.menuScale, 1.15f, 0.011f);
    EXPECT_NEAR(map.startScale, 1.0f, 0.011f);
    MapHover(map, Pointer(), MatrixTranslation(500, 0, 0), Mat4{});
    EXPECT_EQ(map.menuScaleTarget, 1.0f);
    EXPECT_EQ(map.labels[MapLabel::Menu].colour, 0xFF074155u);
}

TEST(WorldMapProgress, CompletionUnlocksTheNextWaypointWithALevel) {
    struct Case {
        int level, waypoint, next;
    } cases[] = {
        {1, 1, 2}, {5, 5, 6}, {17, 12, 15}, {28, 22, 24}, {48, 39, 45}, {51, 45, 47}, {52, 47, 49}, {53, 49, 50},
    };
    for (const Case& c : cases) {
        auto owner = std::make_unique<WorldMap>();
        WorldMap& map = *owner;
        GameFlow flow;
        PlayerRecord player;
        flow.currentLevel = c.level;
        RecordLevelCompletion(map, flow, player);
        EXPECT_EQ(map.tracerPos, c.waypoint) << c.level;
        EXPECT_EQ(map.maxReached, c.next) << c.level;
        EXPECT_EQ(map.selected, c.next);
        EXPECT_EQ(map.tracerTarget, c.next);
        EXPECT_EQ(player.level, c.next);
    }
    // The last level, and a level that is not on the map, unlock nothing.
    for (int level : {54, 99}) {
        auto owner = std::make_unique<WorldMap>();
        WorldMap& map = *owner;
        GameFlow flow;
        PlayerRecord player;
        player.level = 7;
        flow.currentLevel = level;
        RecordLevelCompletion(map, flow, player);
        EXPECT_EQ(map.maxReached, 0);
        EXPECT_EQ(player.level, 7);
    }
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
        auto owner = std::make_unique<WorldMap>();
        WorldMap& map = *owner;
        StartMapAt(map, c.profileLevel);
        EXPECT_EQ(map.maxReached, c.maxReached) << c.profileLevel;
        EXPECT_EQ(map.selected, c.selected) << c.profileLevel;
        EXPECT_NE(WaypointLevel(map.selected), 0) << c.profileLevel;
        EXPECT_EQ(map.tracerPos, c.tracer) << c.profileLevel;
        EXPECT_EQ(map.tracerTarget, static_cast<float>(c.maxReached)) << c.profileLevel;
    }
}

TEST(WorldMapProgress, ReplayingMovesTheTracerButNeverLocksAgain) {
    auto owner = std::make_unique<WorldMap>();
    WorldMap& map = *owner;
    GameFlow flow;
    PlayerRecord player;
    flow.currentLevel = 3;
    RecordLevelCompletion(map, flow, player);
    RecordLevelCompletion(map, flow, player);  // won twice: unlocked once
    EXPECT_EQ(map.maxReached, 4);
    map.maxReached = 20;
    flow.currentLevel = 2;
    RecordLevelCompletion(map, flow, player);
    EXPECT_EQ(map.tracerStart, 2);
    EXPECT_EQ(map.tracerTarget, 3);
    EXPECT_EQ(map.maxReached, 20);
    EXPECT_EQ(player.level, 20);
    // With every waypoint unlocked (the developer key) selection stops at 50.
    map.maxReached = 60;
    SelectWaypoint(map, 55);
    EXPECT_EQ(map.selected, 50);
    EXPECT_EQ(map.tracerTarget, 55);
}

TEST_F(WorldMapTest, ZoomVeilAndCameraHandOver) {
    ASSERT_TRUE(Build({0, 1}));
    EXPECT_FLOAT_EQ(VeilAlpha(0), 0);
    EXPECT_FLOAT_EQ(VeilAlpha(0.5f), 1);
    EXPECT_NEAR(VeilAlpha(0.98f), 0.0628f, 0.001f);
    EXPECT_LT(VeilAlpha(0.99f), 0);

    OpenMap(map, flow);
    EXPECT_EQ(flow.state, GameState::WorldMap);
    int frames = 0, coveringFrom = -1;
    while (map.zoom < 1 && frames < 1000) {
        Frame();
        ++frames;
        if (map.covering && coveringFrom < 0) coveringFrom = frames;
    }
    // 0.45 a second: 2.22 s to open, the view switching at half-way.
    EXPECT_NEAR(frames, 222, 2);
    EXPECT_NEAR(coveringFrom, 112, 2);
    EXPECT_EQ(hookLog.cameraSets, 1);
    EXPECT_TRUE(map.tracerMoving);

    ASSERT_TRUE(ClickMenu());
    frames = 0;
    int changedAt = -1;
    while (map.active && frames < 1000) {
        Frame();
        ++frames;
        if (changedAt < 0 && flow.state != GameState::WorldMap) {
            changedAt = frames;
            EXPECT_FALSE(map.covering);  // the level is drawn again from this frame
        }
    }
    EXPECT_NEAR(changedAt, 112, 2);
    EXPECT_EQ(flow.state, GameState::LevelIntro);
    EXPECT_NEAR(frames, 222, 2);
    EXPECT_EQ(map.zoom, 0);
}

TEST_F(WorldMapTest, TheTracerTravelsAndTheTrailFollowsIt) {
    ASSERT_TRUE(Build({0, 1, 2, 3, 4}));
    map.maxReached = 2;
    flow.currentLevel = 2;  // waypoint 2 won: on to 3
    PlayerRecord player;
    RecordLevelCompletion(map, flow, player);
    OpenFully();
    const int idsBefore = map.emitters.nextId;
    for (int i = 0; i < 125; ++i) Frame();  // half of the 2.5 s move
    EXPECT_NEAR(map.tracerPos, 2.5f, 0.02f);
    // Pieces 0–1, 1–2 and half of 2–3; each is six vertices.
    EXPECT_EQ(map.trailVertexCount, 18);
    auto* v = static_cast<ModelVertex*>(map.trailBuffer->Lock());
    ASSERT_NE(v, nullptr);
    const Vec3 end = v[16].position;  // B + s of the last piece
    map.trailBuffer->Unlock();
    EXPECT_NEAR(end.x, 50, 0.5f);
    EXPECT_NEAR(end.y, 3, 1e-4);
    EXPECT_NEAR(std::fabs(end.z), 2, 1e-4);
    EXPECT_EQ(map.emitters.nextId, idsBefore);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_EQ(map.tracerPos, 3);
    EXPECT_EQ(map.emitters.nextId, idsBefore + 1);  // one flare where the tracer arrived
}

TEST_F(WorldMapTest, ShoalsJoinAsChaptersAreCompleted) {
    ASSERT_TRUE(Build({0, 1}));
    map.maxReached = 5;
    // A fish that has never been updated has not chosen where to swim.
    const auto swimming = [this](int s) {
        return map.shoals[static_cast<std::size_t>(s)].First()->state != FishState::NewTarget;
    };
    OpenFully();
    EXPECT_TRUE(swimming(0));
    EXPECT_FALSE(swimming(1));  // still waiting for its chapter
    map.maxReached = 6;
    Frame();
    EXPECT_TRUE(swimming(1));
    EXPECT_FALSE(swimming(2));
    EXPECT_TRUE(ShoalShown(map, 0));
    EXPECT_FALSE(ShoalShown(map, 5));
}

TEST_F(WorldMapTest, BuffersAreReleasedAndMadeAgainAroundAReset) {
    ASSERT_TRUE(Build({0, 1, 2}));
    OpenFully();
    map.tracerPos = map.tracerStart = map.tracerTarget = 1.5f;
    ReleaseMapBuffers(map);
    EXPECT_FALSE(map.trailBuffer);
    EXPECT_FALSE(map.rays.vertexBuffer);
    Frame();  // drawing without buffers draws nothing and breaks nothing
    EXPECT_EQ(map.trailVertexCount, 0);
    device.faults().failVertexBuffers = true;
    EXPECT_FALSE(RecreateMapBuffers(map, device));
    device.faults().failVertexBuffers = false;
    EXPECT_TRUE(RecreateMapBuffers(map, device));
    EXPECT_TRUE(map.trailBuffer);
    EXPECT_TRUE(map.rays.vertexBuffer);
    Frame();
    EXPECT_EQ(map.trailVertexCount, 12);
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
