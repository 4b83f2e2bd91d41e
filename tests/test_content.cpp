// The generated data folder: complete (every name the game asks for, with the frame counts and
// marks it relies on), loadable with the game's own loaders, deterministic, and playable (the
// track rules, the world map's waypoints, difficulty that rises through the chapters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>

#include "game/game_flow.h"
#include "content_set.h"
#include "features/fish.h"
#include "features/rank.h"
#include "features/world_map.h"
#include "gui/pointer.h"
#include "fonts.h"
#include "game/level_list.h"
#include "game/ball_material.h"
#include "game/level_scene.h"
#include "game/rules.h"
#include "game/track.h"
#include "generator.h"
#include "gui/gui_description.h"
#include "layout.h"
#include "levels.h"
#include "names.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "render/camera.h"
#include "render/view.h"
#include "resources/dds.h"
#include "resources/font.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "resources/text.h"
#include "temp_folder.h"
#include "textures.h"
#include "track_designer.h"

namespace bw::content {
namespace {

// Reads the whole file as bytes, with no newline translation. A file that cannot be opened gives
// an empty vector, which the parsers or comparisons of the callers then have to reject.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The folder the build generated with this generator (build/data): every test runs in a process
// of its own, and generating it again for each would take seconds per test. The test of
// determinism below generates a second folder and compares the two.
class ContentFolder : public ::testing::Test {
protected:
    // Runs once for each suite and merely locates the folder. The menu description serves as the
    // sign that generation took place.
    static void SetUpTestSuite() {
        folder = new std::filesystem::path(std::filesystem::path(BRINEWICK_BINARY_DIR) / "data");
        generated = std::filesystem::exists(*folder / "Data" / "GUI.xml");
    }
    static void TearDownTestSuite() { delete folder; }
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing data gives one
        // clear message instead of many follow-up errors.
        ASSERT_TRUE(generated) << "the build generates the data folder";
        SetDataFolder(*folder);
        SetResourceDevice(&device);
    }
    // Resources go while their device is still registered, then the pointer to the fixture's
    // device is cleared.
    void TearDown() override {
        ReleaseResources();
        SetResourceDevice(nullptr);
    }
    // Takes a name the way the game writes it, with backslashes, and gives an empty vector when it
    // does not resolve.
    std::vector<std::uint8_t> Data(std::string_view name) {
        auto p = ResolveDataPath(name);
        return p ? ReadAll(*p) : std::vector<std::uint8_t>{};
    }
    static std::filesystem::path* folder;
    static bool generated;
    NullDevice device;
};
std::filesystem::path* ContentFolder::folder = nullptr;
bool ContentFolder::generated = false;

TEST_F(ContentFolder, EveryCommonModelIsThereWithItsFramesAndLoads) {
    for (const RequiredModel& m : RequiredModels()) {
        SCOPED_TRACE(m.name);
        const std::string path = std::string("Models\\Common\\") + m.name;
        // The file is parsed once by hand for its frame count and then loaded through the cache,
        // which is what shows the collision tree and the texture name.
        const auto bytes = Data(path + ".mdl");
        ModelFileView view;
        ASSERT_TRUE(ParseModelFile(bytes.data(), bytes.size(), m.name, view));
        // Some models need an exact number of frames, while for others the required number is a
        // minimum.
        if (m.exact) EXPECT_EQ(view.frames, m.minFrames);
        else EXPECT_GE(view.frames, m.minFrames);
        const Model* model = GetModel(path);
        ASSERT_NE(model, nullptr);
        // Pointing needs collision trees on the menu buttons, the stick, the interface and the
        // map's waypoints; their names carry the marks.
        const bool marked = path.find("utton") != std::string::npos || path.find("icker") != std::string::npos ||
                            path.find("UI") != std::string::npos || path.find("CheckPoint") != std::string::npos;
        // Tested in both directions: a marked model must have a tree and an unmarked one must not.
        // The searched pieces leave out the first letter, so "Button" and "button" both match.
        EXPECT_EQ(model->collision != nullptr, marked);
        // Its texture exists.
        EXPECT_NE(GetTexture(model->textureName), nullptr) << model->textureName;
    }
    // The mark is one bit of kind, so it is masked out and other bits may be set beside it.
    EXPECT_EQ(GetModel("Models\\Common\\Flare")->kind & ModelKind::FlareMark, ModelKind::FlareMark);
    EXPECT_EQ(GetModel("Models\\Common\\FishBubble")->kind & ModelKind::BubbleMark, ModelKind::BubbleMark);
}

TEST_F(ContentFolder, EveryTextureIsAValidDdsWithItsMipChain) {
    for (const std::string& name : RequiredTextures()) {
        SCOPED_TRACE(name);
        const auto bytes = Data("Textures\\" + name);
        DdsImage image;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), image));
        // More than one level means that smaller mip images follow the full-size one.
        EXPECT_GT(image.levels.size(), 1u);
    }
}

TEST_F(ContentFolder, FontsHoldEveryCharacterTheGameWrites) {
    // Texts of the game and of the data: announcements, results, ranks, the map, the menus.
    std::string texts = "FISH SAVED! COMBO x12 +30 sec. to Aim Bonus x1.5 to Bomb Range Rank: 0.Plankton [Hint!] "
                        "Level 1-1 \"Triple Loop\" 0000000 00:00 0/100 Locked! Sound 100% 1280x960 CLICK to continue... "
                        "Press SPACE to pause again. Loading JOKER BALL MOVE BACK WHIRLPOOL New rank bonus:";
    // The menu file is added whole, markup included, so even the characters of its tags need a
    // glyph.
    texts += std::string(reinterpret_cast<const char*>(Data("Data\\GUI.xml").data()), Data("Data\\GUI.xml").size());
    for (const std::string& file : RequiredFonts()) {
        SCOPED_TRACE(file);
        const auto bytes = Data("Fonts\\" + file);
        FontRecord record;
        ASSERT_TRUE(ParseFont(bytes.data(), bytes.size(), record));
        for (char c : texts) {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
            EXPECT_NE(record.charset.find(c), std::string::npos) << "no glyph for '" << c << "'";
        }
        // Each glyph's rectangle must end within the 256 units of its texture page, or text would
        // sample outside it.
        for (int g = 0; g < record.glyphCount; ++g) {
            EXPECT_LE(record.glyphLeft[g] + record.glyphWidth[g], 256);
            EXPECT_LE(record.glyphTop[g] + record.glyphHeight[g], 256);
        }
        EXPECT_NE(GetTexture(record.textureName), nullptr);
    }
    EXPECT_TRUE(ResolveDataPath("Fonts\\DejaVu-LICENSE.txt").has_value());
}

TEST_F(ContentFolder, EveryLevelHasItsParametersAndItsSceneLoads) {
    const auto list = Data("Data\\levels.xml");
    ASSERT_TRUE(OpenLevelList(list.data(), list.size()));
    std::vector<int> numbers;
    for (int i = 0; i <= 50; ++i) if (kWaypointLevels[i]) numbers.push_back(kWaypointLevels[i]);
    numbers.push_back(81);
    for (int n : numbers) {
        SCOPED_TRACE("level " + std::to_string(n));
        LevelParams params;
        ASSERT_TRUE(ReadLevelParams(n, params));
        EXPECT_GE(params.fishCount, 2);
        const auto sceneBytes = Data("Levels\\" + params.Filename);
        std::vector<SceneObjectRecord> records;
        ASSERT_TRUE(ParseLevelScene(sceneBytes.data(), sceneBytes.size(), records));
        const auto rules = std::make_unique<Rules>();  // the tracks the scene fills
        LevelLoadingDisplay display;
        LevelScene scene;
        InitLevelScene(scene);
        ASSERT_TRUE(LoadLevelScene(rules->tracks, rules->random, display, scene, "Levels\\" + params.Filename, n));
        const Tracks& tracks = rules->tracks;
        int paths = 0, crushers = 0;
        bool ground = false, background = false;
        for (const auto& r : records) {
            if (r.modelName == "Path1" || r.modelName == "Path2") ++paths;
        }
        // Every object's model is found through the level's folder search.
        EXPECT_EQ(scene.objects.size() + static_cast<std::size_t>(paths), records.size());
        for (const auto& o : scene.objects) {
            if (o->name == "Crusher_1" || o->name == "Crusher_2") ++crushers;
            ground |= o->name == "dno";
            background |= o->name == "bg";
        }
        EXPECT_TRUE(ground);
        EXPECT_TRUE(background);
        EXPECT_EQ(tracks.pathsLoaded, paths);
        EXPECT_EQ(crushers, paths);
        ASSERT_GE(paths, 1);
        // Two tracks share the width of the scene between them.
        EXPECT_GT(tracks.track1.totalLength, paths == 2 ? 300.0f : 500.0f);
        if (paths == 2) {
            EXPECT_GT(tracks.track2.totalLength, 300.0f);
        }
    }
    CloseLevelList();
}

TEST_F(ContentFolder, TheWorldMapHoldsWaypointsZeroToFiftyAndItsFloor) {
    const auto bytes = Data("Levels\\Mini.a");
    std::vector<SceneObjectRecord> records;
    ASSERT_TRUE(ParseLevelScene(bytes.data(), bytes.size(), records));
    std::set<int> indices;
    bool floor = false, caption = false;
    for (const auto& r : records) {
        // The number is the two digits after an 11-character prefix. The set drops duplicates, so
        // a size of 51 with lowest 0 and highest 50 proves that no waypoint number is missing.
        if (r.modelName == "CheckPoint") indices.insert(std::atoi(r.name.substr(11, 2).c_str()));
        floor |= r.modelName == "MiniMap";
        caption |= r.modelName.find("aption") != std::string::npos;
        EXPECT_NE(FindLevelModel(0, r.modelName), nullptr) << r.modelName;
    }
    EXPECT_TRUE(floor);
    EXPECT_TRUE(caption);
    ASSERT_EQ(indices.size(), 51u);
    EXPECT_EQ(*indices.begin(), 0);
    EXPECT_EQ(*indices.rbegin(), 50);
}

// ---- the world map as the map camera shows it ---------------------------------------------

// A pixel rectangle on the 800 × 600 screen of the open map.
struct ScreenRect {
    // Starts inside out, so the first point added sets all four edges.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    void Add(float x, float y) {
        left = std::fmin(left, x), right = std::fmax(right, x);
        top = std::fmin(top, y), bottom = std::fmax(bottom, y);
    }
    // A negative amount shrinks the rectangle, which is how margins are expressed below.
    ScreenRect Grown(float by) const { return {left - by, top - by, right + by, bottom + by}; }
    // Shared edges count as inside, while the overlap test beneath is strict, so two rectangles
    // that merely touch do not overlap.
    bool Inside(const ScreenRect& o) const { return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom; }
    bool Overlaps(const ScreenRect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    void Add(const Vec3& p) { Add(p.x, p.y); }
    // Overlapping or closer than gap.
    bool Overlaps(const ScreenRect& o, float gap) const { return Grown(gap).Overlaps(o); }
    // Inside o with margin to spare on every side.
    bool Inside(const ScreenRect& o, float margin) const { return Inside(o.Grown(-margin)); }
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
};
// Lets a failed expectation print the rectangles in screen pixels.
std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    return out << "(" << r.left << ", " << r.top << ")–(" << r.right << ", " << r.bottom << ")";
}

constexpr ScreenRect kScreen{0, 0, 800, 600};

// Projects through the map camera (its view and the game's projection) onto the screen.
struct MapCamera {
    Mat4 view = MatrixLookAtLH(kMapEye, kMapTarget, {0, 1, 0});
    Mat4 projection = MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650);
    // The rectangle covering points placed in camera space by placement.
    ScreenRect OfCameraSpace(const std::vector<Vec3>& points, const Mat4& placement) const {
        ScreenRect r;
        for (const Vec3& p : points) {
            // Matrices apply from left to right: placement first, then projection. The result is
            // divided by w, so visible x and y run from -1 to 1.
            const Vec3 c = TransformCoord(p, placement * projection);
            // Maps -1..1 to pixels and flips y, since screen rows count downwards: x = 0 becomes
            // 400 and y = 1 becomes row 0.
            r.Add((c.x + 1) / 2 * kScreen.right, (1 - c.y) / 2 * kScreen.bottom);
        }
        return r;
    }
    ScreenRect OfWorld(const std::vector<Vec3>& points, const Mat4& world) const {
        return OfCameraSpace(points, world * view);
    }
};

// The box a map label covers, in its own space: glyphs stand on the baseline from its left end.
std::vector<Vec3> LabelBox(const TextObject& label) {
    // A label without a font gives no points. Otherwise the box is flat, as wide as the text and
    // as tall as its tallest glyph.
    if (!label.font) return {};
    float height = 0;
    for (char c : label.text) {
        // The cast keeps characters above 127 from becoming negative indices. A negative entry
        // means the font has no such glyph.
        const int g = label.font->glyphOf[static_cast<unsigned char>(c)];
        if (g >= 0) height = std::fmax(height, static_cast<float>(label.font->glyphHeight[static_cast<std::size_t>(g)]) * label.size);
    }
    const float width = TextWidth(*label.font, label.text, label.size) + kGlyphOverlap;
    return {{0, 0, 0}, {width, 0, 0}, {0, height, 0}, {width, height, 0}};
}

class WorldMapOnScreen : public ContentFolder {
protected:
    void SetUp() override {
        ContentFolder::SetUp();
        ASSERT_TRUE(CreateWorldMap(map, device, random));
    }
    void TearDown() override {
        DestroyWorldMap(map);
        ContentFolder::TearDown();
    }
    // Frame 0's vertex positions of the common model name.
    std::vector<Vec3> Points(const std::string& name) {
        const auto bytes = Data("Models\\Common\\" + name + ".mdl");
        ModelFileView file;
        std::vector<Vec3> points;
        if (!ParseModelFile(bytes.data(), bytes.size(), name, file)) return points;
        for (std::uint32_t i = 0; i < file.vertsPerFrame; ++i) {
            Vec3 p;
            std::memcpy(&p, file.vertices + i * sizeof(ModelVertex), sizeof p);
            points.push_back(p);
        }
        return points;
    }
    ScreenRect Label(int label) const {
        return camera.OfCameraSpace(LabelBox(map.labels[static_cast<std::size_t>(label)]),
                                    map.labelPlacements[static_cast<std::size_t>(label)]);
    }
    MapCamera camera;
    RandomGenerator random{1};
    GameFlow flow;
    WorldMap map;
};

// A wide screen sees further to the sides (the projection takes its shape): the floor still
// reaches past both edges at every height up to the back row of waypoints.
TEST_F(WorldMapOnScreen, TheFloorReachesPastTheSidesOfAWideScreen) {
    const SceneObject* floor = nullptr;
    for (const auto& object : map.sceneObjects)
        if (object->modelName == "MiniMap") floor = object.get();
    ASSERT_NE(floor, nullptr);
    Vec3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
    for (const Vec3& p : Points("MiniMap"))
        mn = {std::fmin(mn.x, p.x), std::fmin(mn.y, p.y), std::fmin(mn.z, p.z)}, mx = {std::fmax(mx.x, p.x), std::fmax(mx.y, p.y), std::fmax(mx.z, p.z)};
    const Mat4 floorWorld = floor->pose * map.mapMatrix;
    for (const float aspect : {kProjectionAspect, 16.0f / 10, 16.0f / 9}) {
        SCOPED_TRACE("aspect " + std::to_string(aspect));
        const Mat4 toScreen = floorWorld * camera.view * MatrixPerspectiveFovLH(kPi / 4, aspect, 10, 1650);
        float backRow = -1;  // the highest waypoint, in the screen's −1…1 from the bottom
        for (int i = 0; i < map.waypointCount; ++i)
            backRow = std::fmax(backRow, TransformCoord({0, 0, 0}, map.waypoints[static_cast<std::size_t>(i)]->pose *
                                                                      map.mapMatrix * camera.view * MatrixPerspectiveFovLH(kPi / 4, aspect, 10, 1650)).y);
        const Mat4 fromScreen = Inverse(toScreen);
        for (const float x : {-1.0f, 1.0f})
            for (float y = -1; y <= backRow; y += 0.05f) {
                const Vec3 a = TransformCoord({x, y, 0}, fromScreen), b = TransformCoord({x, y, 1}, fromScreen);
                const Vec3 p = a + (b - a) * ((0 - a.y) / (b.y - a.y));  // where the edge's ray meets the floor
                EXPECT_TRUE(p.x > mn.x && p.x < mx.x && p.z > mn.z && p.z < mx.z)
                    << "the screen's " << (x < 0 ? "left" : "right") << " edge at " << y << " sees past the floor at (" << p.x << ", " << p.z << ")";
            }
    }
}

TEST_F(WorldMapOnScreen, WaypointsAndPlatesLieOnScreenClearOfTheWindowAndTheHints) {
    const ScreenRect window = camera.OfCameraSpace(Points("MapWindow"), map.windowPlacement);
    const ScreenRect hints[] = {Label(MapLabel::Hint1), Label(MapLabel::Hint2)};
    const ScreenRect inner = kScreen.Grown(-16);
    auto clear = [&](const ScreenRect& r) {
        EXPECT_TRUE(r.Inside(inner)) << r << " leaves the screen";
        EXPECT_FALSE(r.Overlaps(window.Grown(6))) << r << " covers the map window " << window;
        for (const ScreenRect& hint : hints) EXPECT_FALSE(r.Overlaps(hint.Grown(6))) << r << " covers a hint " << hint;
    };
    // Waypoints, the start point included (it is drawn while selected).
    const std::vector<Vec3> buoy = Points("CheckPoint");
    std::vector<ScreenRect> waypoints;
    ASSERT_EQ(map.waypointCount, 51);
    for (int i = 0; i < map.waypointCount; ++i) {
        SCOPED_TRACE("waypoint " + std::to_string(i));
        ASSERT_NE(map.waypoints[static_cast<std::size_t>(i)], nullptr);
        waypoints.push_back(camera.OfWorld(buoy, map.waypoints[static_cast<std::size_t>(i)]->pose * map.mapMatrix));
        clear(waypoints.back());
    }
    // Neighbours along the route stand apart, so the route reads and each one can be clicked.
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        const float gap = std::hypot(waypoints[i].CentreX() - waypoints[i - 1].CentreX(),
                                     waypoints[i].CentreY() - waypoints[i - 1].CentreY());
        EXPECT_GT(gap, 1.1f * std::fmax(waypoints[i].Width(), waypoints[i - 1].Width())) << "waypoints " << i - 1 << " and " << i;
    }
    // Caption plates, over the whole of their bobbing (3 units up and down).
    std::vector<ScreenRect> plates;
    for (const auto& object : map.sceneObjects) {
        if (object->modelName.find("aption") == std::string::npos) continue;
        SCOPED_TRACE(object->name);
        const std::vector<Vec3> points = Points(object->modelName);
        ScreenRect r = camera.OfWorld(points, object->pose * map.mapMatrix * MatrixTranslation(0, 3, 0));
        const ScreenRect low = camera.OfWorld(points, object->pose * map.mapMatrix * MatrixTranslation(0, -3, 0));
        r.Add(low.left, low.top), r.Add(low.right, low.bottom);
        clear(r);
        for (const ScreenRect& other : plates) EXPECT_FALSE(r.Overlaps(other.Grown(4))) << r << " covers the plate " << other;
        for (std::size_t i = 0; i < waypoints.size(); ++i) EXPECT_FALSE(r.Overlaps(waypoints[i])) << r << " hides waypoint " << i;
        plates.push_back(r);
    }
    EXPECT_EQ(plates.size(), 6u);
}

// The shoals swim clear of what the map writes: every fish's box, as the map made it, stays off
// the chapter plates and the hint on screen.
TEST_F(WorldMapOnScreen, ShoalsSwimClearOfThePlatesAndTheHint) {
    std::vector<std::pair<int, ScreenRect>> boxes;
    for (int s = 0; s < kShoalCount; ++s)
        for (const Fish* f : map.shoals[static_cast<std::size_t>(s)]) {
            const auto& b = f->bounds;
            std::vector<Vec3> corners;
            for (int c = 0; c < 8; ++c) corners.push_back({b[c & 1 ? 3 : 0], b[c & 2 ? 4 : 1], b[c & 4 ? 5 : 2]});
            // Grown by a fish's own size round the point it swims to.
            boxes.push_back({s, camera.OfWorld(corners, Mat4::Identity()).Grown(8)});
        }
    ASSERT_FALSE(boxes.empty());
    std::vector<ScreenRect> written = {Label(MapLabel::Hint1), Label(MapLabel::Hint2)};
    for (const auto& object : map.sceneObjects) {
        if (object->modelName.find("aption") == std::string::npos) continue;
        const std::vector<Vec3> points = Points(object->modelName);
        ScreenRect r = camera.OfWorld(points, object->pose * map.mapMatrix * MatrixTranslation(0, 3, 0));
        const ScreenRect low = camera.OfWorld(points, object->pose * map.mapMatrix * MatrixTranslation(0, -3, 0));
        r.Add(low.left, low.top), r.Add(low.right, low.bottom);
        written.push_back(r);
    }
    ASSERT_EQ(written.size(), 8u);
    for (const auto& [shoal, box] : boxes)
        for (const ScreenRect& w : written) EXPECT_FALSE(box.Overlaps(w)) << "shoal " << shoal << " " << box << " swims over " << w;
}

TEST_F(WorldMapOnScreen, ButtonsCarryTheirCaptionsInTheWindowAndOnTheTutorial) {
    const ScreenRect window = camera.OfCameraSpace(Points("MapWindow"), map.windowPlacement);
    const std::vector<Vec3> button = Points("MapButton");
    const ScreenRect start = camera.OfCameraSpace(button, map.startPlacement);
    const ScreenRect menu = camera.OfCameraSpace(button, map.menuPlacement);
    const ScreenRect title = Label(MapLabel::Title);
    EXPECT_TRUE(window.Inside(kScreen.Grown(-8))) << window;
    EXPECT_TRUE(title.Inside(window)) << title;
    EXPECT_FALSE(title.Overlaps(start)) << title << start;
    EXPECT_FALSE(start.Overlaps(menu)) << start << menu;
    struct Case {
        int caption;
        ScreenRect button;
    };
    for (const Case& c : {Case{MapLabel::Start, start}, Case{MapLabel::Menu, menu}}) {
        SCOPED_TRACE(map.labels[static_cast<std::size_t>(c.caption)].text);
        const ScreenRect caption = Label(c.caption);
        EXPECT_TRUE(c.button.Grown(2).Inside(window)) << c.button;
        // Centred on its button, with room round it like the menus' brass buttons.
        EXPECT_NEAR(caption.CentreX(), c.button.CentreX(), 1.5f) << caption << c.button;
        EXPECT_NEAR(caption.CentreY(), c.button.CentreY(), 1.5f) << caption << c.button;
        EXPECT_TRUE(caption.Grown(2).Inside(c.button)) << caption << c.button;
        EXPECT_GT(c.button.Width() / c.button.Height(), 2.5f);
    }
    // The tutorial's OK button, the window slid fully in: centred below the picture on the
    // frame's lower bar, its caption on it, and hit where it is drawn.
    map.tutorialShown = true;
    map.tutorialOffset = 0;
    const ScreenRect frame = camera.OfCameraSpace(Points("TutorWin"), map.tutorialMatrix);
    const ScreenRect ok = camera.OfCameraSpace(button, TutorialOkPlacement(map));
    const ScreenRect okCaption = camera.OfCameraSpace(LabelBox(map.labels[MapLabel::Ok]), TutorialOkCaptionPlacement(map));
    EXPECT_TRUE(ok.Inside(kScreen.Grown(-8))) << ok;
    EXPECT_NEAR(ok.CentreX(), frame.CentreX(), 1.5f) << ok << frame;
    EXPECT_LT(ok.top, frame.bottom) << ok << frame;
    EXPECT_GT(ok.bottom, frame.bottom) << ok << frame;
    EXPECT_NEAR(okCaption.CentreX(), ok.CentreX(), 1.5f) << okCaption << ok;
    EXPECT_NEAR(okCaption.CentreY(), ok.CentreY(), 1.5f) << okCaption << ok;
    EXPECT_TRUE(okCaption.Grown(2).Inside(ok)) << okCaption << ok;
    const Model* picker = GetModel("Models\\Common\\Picker");
    ASSERT_NE(picker, nullptr);
    const Vec3 okMiddle = TransformCoord(map.buttonModel->centre, TutorialOkPlacement(map) * Inverse(camera.view));
    map.active = true;
    EXPECT_TRUE(MapClick(map, flow, *picker, PointerMatrix(PointerRay{kMapEye, Normalize(okMiddle - kMapEye)}), camera.view));
    EXPECT_EQ(map.tutorialOffset, 2200) << "OK sends the picture away";
}

TEST_F(WorldMapOnScreen, EveryWaypointCanBeClickedAndStartedWithTheMouse) {
    // The stick of the pointer, from the map's eye through the middle of what the mouse is on.
    const Model* picker = GetModel("Models\\Common\\Picker");
    ASSERT_NE(picker, nullptr);
    auto pointAt = [&](const Vec3& world) {
        return PointerMatrix(PointerRay{kMapEye, Normalize(world - kMapEye)});
    };
    const Mat4 viewInverse = Inverse(camera.view);
    const Mat4 onStart = pointAt(TransformCoord(map.buttonModel->centre, map.startPlacement * viewInverse));
    map.maxReached = kMaxSelectable;  // everything unlocked
    map.active = true;
    flow.currentScene = nullptr;
    for (int i = 1; i <= kMaxSelectable; ++i) {
        if (WaypointLevel(i) == 0) continue;
        SCOPED_TRACE("waypoint " + std::to_string(i));
        const SceneObject& waypoint = *map.waypoints[static_cast<std::size_t>(i)];
        const Mat4 world = waypoint.pose * map.mapMatrix;
        ASSERT_TRUE(MapClick(map, flow, *picker, pointAt(TransformCoord(waypoint.model->centre, world)), camera.view));
        EXPECT_EQ(map.selected, i);
        map.zoomSpeed = 0.5f;
        ASSERT_TRUE(MapClick(map, flow, *picker, onStart, camera.view)) << "the Start button";
        EXPECT_EQ(flow.currentLevel, WaypointLevel(i));
        EXPECT_EQ(map.zoomSpeed, -0.5f) << "the map closes for the level";
    }
}

TEST_F(ContentFolder, TheMenusHoldWhatTheCommandsNameAndTheirButtonsLoad) {
    const auto bytes = Data("Data\\GUI.xml");
    GuiDescription d;
    ASSERT_TRUE(ParseGuiDescription(bytes.data(), bytes.size(), d));
    auto form = [&](const std::string& name) -> const GuiFormEntry* {
        for (const auto& f : d.forms) if (f.name == name) return &f;
        return nullptr;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> labels = {
        {"Login", {"Edit"}}, {"MainMenu", {"Player"}}, {"Options", {"SoundLabel", "MusicLabel", "ResLabel", "FSLabel", "SymbolsLabel", "ProportionsLabel", "GamepadLabel"}},
        {"Statistics", {"Time", "AceTime", "TimeBonus", "Fishes", "FishesBonus", "Combos", "SkillBonus", "TotalBonus"}},
        {"IngameMenu", {}}, {"Quit", {}}, {"LostLife", {}}};
    const std::vector<std::pair<std::string, std::vector<std::string>>> buttons = {
        {"Login", {"OK", "ProfileLeft", "ProfileRight", "Back"}},
        {"MainMenu", {"Start", "Options", "Player"}},
        {"Options", {"SoundLeft", "SoundRight", "MusicLeft", "MusicRight", "ResLeft", "ResRight", "FSLeft", "FSRight",
                     "SymbolsLeft", "SymbolsRight", "ProportionsLeft", "ProportionsRight", "GamepadLeft", "GamepadRight", "OK",
                     "Cancel"}},
        {"IngameMenu", {"Continue", "Restart", "Map", "Options"}},
        {"Quit", {"Quit", "Cancel"}}, {"Statistics", {"OK", "Menu"}}, {"LostLife", {"OK"}}};
    for (const auto& [f, names] : labels) {
        const GuiFormEntry* e = form(f);
        ASSERT_NE(e, nullptr) << f;
        for (const auto& n : names) {
            bool found = false;
            for (const auto& l : e->labels) found |= l.name == n;
            EXPECT_TRUE(found) << f << "." << n;
        }
    }
    for (const auto& [f, names] : buttons) {
        const GuiFormEntry* e = form(f);
        ASSERT_NE(e, nullptr) << f;
        for (const auto& n : names) {
            const GuiButtonEntry* b = nullptr;
            for (const auto& x : e->buttons) if (x.name == n) b = &x;
            ASSERT_NE(b, nullptr) << f << "." << n;
            const Model* m = GetModel("Models\\Common\\" + b->modelName);
            ASSERT_NE(m, nullptr) << b->modelName;
            EXPECT_NE(m->collision, nullptr) << b->modelName;
            // Within the frame, readable from the menu camera.
            EXPECT_LE(std::abs(b->left), 115);
            EXPECT_LE(std::abs(b->top), 100);
        }
    }
    for (const auto& s : d.fonts) EXPECT_TRUE(ResolveDataPath("Fonts\\" + s.family).has_value()) << s.family;
    const auto settings = Data("Data\\Settings.xml");
    const std::string text(settings.begin(), settings.end());
    EXPECT_NE(text.find("<Profile>default"), std::string::npos);
}

// ---- how the menus and the HUD read on screen ---------------------------------------------
// Laid out from the generated files and projected with the game's own cameras, so that what is
// checked is what a player sees: no two buttons of a form run into each other, every caption
// sits on its button, and no text runs over a button, another text or out of its frame.

struct Box3 {
    // Starts inside out like the screen rectangle, so growing it by the first vertex gives that
    // vertex's bounds.
    Vec3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
};

struct Projector {
    Mat4 view, proj = MatrixPerspectiveFovLH(kPi / 4, kProjectionAspect, 10, 1650);
    Viewport viewport{};
    ScreenRect Box(const Box3& b, const Mat4& world) const {
        ScreenRect r;
        // The three low bits of i choose minimum or maximum per axis and so visit all eight
        // corners: i = 5 takes the largest x, the smallest y and the largest z. All are needed
        // because perspective can put any of them on the outline.
        for (int i = 0; i < 8; ++i)
            r.Add(Project({i & 1 ? b.mx.x : b.mn.x, i & 2 ? b.mx.y : b.mn.y, i & 4 ? b.mx.z : b.mn.z}, viewport, proj, view, world));
        return r;
    }
    // A text's glyph cells: left end x, baseline y, width w, cell height h, in the plane z.
    ScreenRect Text(float x, float y, float z, float w, float h, const Mat4& world) const {
        Box3 b;
        b.mn = {x, y, z};
        b.mx = {x + w, y + h, z};
        return Box(b, world);
    }
};

class ContentLayout : public ContentFolder {
protected:
    // Measures one frame of a model straight from its file. A frame number beyond the end is held
    // at the last frame, so callers may ask for frame 100 of a model with a single frame.
    Box3 Bounds(const std::string& model, std::uint32_t frame = 0) {
        const auto bytes = Data("Models\\Common\\" + model + ".mdl");
        ModelFileView view;
        Box3 b;
        if (!ParseModelFile(bytes.data(), bytes.size(), model, view)) {
            // Records a failure and carries on with the empty box, since a fatal assertion cannot
            // be used in a function that returns a value.
            ADD_FAILURE() << model;
            return b;
        }
        // Frames follow one another at 32 bytes a vertex: with 10 vertices, frame 2 starts at byte
        // 640.
        const std::uint8_t* v = view.vertices + static_cast<std::size_t>(std::min(frame, view.frames - 1)) * view.vertsPerFrame * 32;
        for (std::uint32_t i = 0; i < view.vertsPerFrame; ++i) {
            float p[3];
            std::memcpy(p, v + static_cast<std::size_t>(i) * 32, sizeof p);
            b.mn = {std::fmin(b.mn.x, p[0]), std::fmin(b.mn.y, p[1]), std::fmin(b.mn.z, p[2])};
            b.mx = {std::fmax(b.mx.x, p[0]), std::fmax(b.mx.y, p[1]), std::fmax(b.mx.z, p[2])};
        }
        return b;
    }
    float Width(const std::string& font, const std::string& text, float size) {
        const FontRecord* f = FindFont(font);
        if (!f) ADD_FAILURE() << font;
        return f ? TextWidth(*f, text, size) : 0;
    }
    float CellHeight(const std::string& font, float size) {
        // The height of a capital A stands for the cell height of the whole text.
        const FontRecord* f = FindFont(font);
        return f ? static_cast<float>(f->glyphHeight[static_cast<std::size_t>(f->glyphOf['A'])]) * size : 0;
    }
    // Fonts are reset before the base class releases the textures and drops the device.
    void TearDown() override {
        ResetFonts();
        ContentFolder::TearDown();
    }
};

TEST_F(ContentLayout, MenuButtonsStayApartAndTextsStayOnTheirButtonsAndInTheirFrames) {
    const auto bytes = Data("Data\\GUI.xml");
    GuiDescription d;
    ASSERT_TRUE(ParseGuiDescription(bytes.data(), bytes.size(), d));
    // The widest text a label shows: the commands and the game flow change these after start-up.
    // A label set without centring keeps its left end and grows to the right.
    struct Longest { const char* form; const char* label; const char* text; bool keepsLeftEnd; };
    const Longest longest[] = {
        {"Login", "Edit", "WWWWWWWWWWWWW", true},      {"MainMenu", "Player", "[WWWWWWWWWWWWW]", false},
        {"Options", "SoundLabel", "100%", false},        {"Options", "MusicLabel", "100%", false},
        {"Options", "ResLabel", "1280x960", false},      {"Options", "FSLabel", "Full Screen", false},
        {"Options", "SymbolsLabel", "Off", false},       {"Options", "ProportionsLabel", "Off", false},
        {"Options", "GamepadLabel", "Off", false},
        {"Statistics", "Time", "99:59", true},           {"Statistics", "AceTime", "99:59", true},
        {"Statistics", "TimeBonus", "30000", true},      {"Statistics", "Fishes", "99", true},
        {"Statistics", "FishesBonus", "90000", true},    {"Statistics", "Combos", "999", true},
        {"Statistics", "SkillBonus", "150000", true},    {"Statistics", "TotalBonus", "4500000", true}};
    std::map<std::string, GuiFontStyleEntry> styles;
    for (const auto& s : d.fonts) styles[s.name] = s;
    struct View { const char* name; Vec3 eye, target; std::set<std::string> forms; };
    // The front end's windows under its camera, the in-game ones under a level's.
    const View views[] = {{"menu camera", kMenuEye, kMenuTarget, {"Login", "MainMenu", "Options", "Quit"}},
                          {"level camera", kLevelEye, kLevelTarget, {"IngameMenu", "Options", "Quit", "Statistics", "LostLife"}}};
    const ScreenRect screen{0, 0, 800, 600};
    for (const View& v : views) {
        Projector p;
        p.view = MatrixLookAtLH(v.eye, v.target, {0, 1, 0});
        for (const GuiFormEntry& form : d.forms) {
            if (!v.forms.count(form.name)) continue;
            SCOPED_TRACE(std::string(v.name) + ", form " + form.name);
            const bool info = form.modelName != "window";
            const Vec3 at = info ? Vec3{0, 180, -200} : Vec3{0, 200, -200};
            Box3 inner = Bounds(info ? "Info" : "Window");
            // The frame's glass, inside its rim.
            inner.mn = inner.mn + Vec3{10, 10, 0};
            inner.mx = inner.mx - Vec3{10, 10, 0};
            inner.mn.z = inner.mx.z = 0;
            const ScreenRect frame = p.Box(inner, MatrixTranslation(at));
            struct Item { std::string what; ScreenRect rect; bool onButton; };
            std::vector<ScreenRect> buttons;
            std::vector<Item> texts;
            for (const GuiButtonEntry& b : form.buttons) {
                const Mat4 world = MatrixScaling(0.9f, 0.9f, 0.9f) *
                                   MatrixTranslation(static_cast<float>(b.left) + at.x, static_cast<float>(b.top) + at.y, at.z);
                const ScreenRect r = p.Box(Bounds(b.modelName), world);
                for (std::size_t i = 0; i < buttons.size(); ++i)
                    EXPECT_FALSE(r.Overlaps(buttons[i], 3)) << b.name << " " << r << " runs into " << form.buttons[i].name << " " << buttons[i];
                EXPECT_TRUE(r.Inside(frame, 0)) << b.name << " " << r << " outside the frame " << frame;
                EXPECT_TRUE(r.Inside(screen, 0)) << b.name << " " << r;
                buttons.push_back(r);
                if (b.caption.empty()) continue;
                const GuiFontStyleEntry& s = styles[b.font];
                const auto size = static_cast<float>(s.size);
                const float w = Width(s.family, b.caption, size);
                const ScreenRect c = p.Text(static_cast<float>(b.left) - w / 2, static_cast<float>(b.top) - 5, -5, w,
                                            CellHeight(s.family, size), MatrixTranslation(at));
                EXPECT_TRUE(c.Inside(r, 2)) << b.name << ": caption " << c << " off its button " << r;
                // Centred on it, not sitting on its lower lip.
                EXPECT_NEAR((c.top + c.bottom) / 2, (r.top + r.bottom) / 2, (r.bottom - r.top) * 0.12f) << b.name << " " << c << " on " << r;
                texts.push_back({"caption of " + b.name, c, true});
            }
            for (const GuiLabelEntry& l : form.labels) {
                const GuiFontStyleEntry& s = styles[l.font];
                const auto size = static_cast<float>(s.size);
                std::string text = l.caption;
                bool keepsLeft = false;
                for (const Longest& x : longest)
                    if (form.name == x.form && l.name == x.label) text = x.text, keepsLeft = x.keepsLeftEnd;
                const float created = Width(s.family, l.caption, size), w = Width(s.family, text, size);
                const float left = static_cast<float>(l.left) - (keepsLeft ? created : w) / 2;
                const ScreenRect r = p.Text(left, static_cast<float>(l.top), 0, w, CellHeight(s.family, size), MatrixTranslation(at));
                EXPECT_TRUE(r.Inside(frame, 0)) << l.name << " \"" << text << "\" " << r << " outside the frame " << frame;
                EXPECT_TRUE(r.Inside(screen, 0)) << l.name << " " << r;
                // A label may only lie on a button that has no caption of its own (the name field).
                for (std::size_t i = 0; i < buttons.size(); ++i) {
                    if (!r.Overlaps(buttons[i], 0)) continue;
                    EXPECT_TRUE(form.buttons[i].caption.empty() && r.Inside(buttons[i], 2))
                        << l.name << " \"" << text << "\" " << r << " runs into button " << form.buttons[i].name << " " << buttons[i];
                }
                texts.push_back({l.name, r, false});
            }
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j)
                    EXPECT_FALSE(texts[i].rect.Overlaps(texts[j].rect, 1))
                        << texts[i].what << " " << texts[i].rect << " runs into " << texts[j].what << " " << texts[j].rect;
        }
    }
}

TEST_F(ContentLayout, TheHudKeepsItsTextsClearOfItsButtonsAndBarsAndOnScreen) {
    // The panel hangs from the anchor (0, 85.5, 220) of camera space, leaning back; its texts
    // stand upright at depth 215, left ends (or centres) where the display puts them.
    Projector p;
    p.view = Mat4::Identity();
    const Mat4 panel = MatrixRotationX(-0.31416f) * MatrixTranslation(0, 85.5f, 220);
    const Mat4 texts = MatrixTranslation(0, 85.5f, 215);
    const ScreenRect screen{0, 0, 800, 600};
    std::string rankName, bonusText;
    float rankW = 0, bonusW = 0;
    for (const RankRow& r : kRanks) {
        if (const float w = Width("main_font.gfd", r.name, 0.17f); w > rankW) rankW = w, rankName = r.name;
        if (const float w = Width("main_font.gfd", r.bonusText, 0.2f); w > bonusW) bonusW = w, bonusText = r.bonusText;
    }
    struct Label { const char* what; float x, y, size; std::string text; bool centred; };
    const Label labels[] = {{"quota", -70, -5.5f, 0.22f, "100%", false},
                            {"score", 45, -6, 0.24f, "00000000", false},
                            {"clock", -112, -7, 0.26f, "99:59", false},
                            {"rank", 39, -12.3f, 0.17f, rankName, false},
                            {"bonus caption", -2, -6, 0.25f, "New rank bonus:", true},
                            {"bonus text", -2, -12.5f, 0.2f, bonusText, true}};
    const ScreenRect strip = p.Box(Bounds("UI"), panel);
    // The strip runs from edge to edge of a wide screen too, whose projection takes its shape.
    for (const float aspect : {kProjectionAspect, 4.0f / 3, 16.0f / 10, 16.0f / 9, 21.0f / 9}) {
        Projector wide;
        wide.view = Mat4::Identity();
        wide.proj = MatrixPerspectiveFovLH(kPi / 4, aspect, 10, 1650);
        wide.viewport = {0, 0, 600 * aspect, 600, 0, 1};
        const ScreenRect r = wide.Box(Bounds("UI"), panel);
        EXPECT_TRUE(r.left < 0 && r.right > 600 * aspect) << "aspect " << aspect << ": the strip spans only " << r;
    }
    std::vector<std::pair<std::string, ScreenRect>> parts;
    for (const char* m : {"UIMenuBut", "UICloseBut", "UIMinBut", "UIWinBut", "UIProgress", "UIProgressExp"}) {
        const ScreenRect r = p.Box(Bounds(m, 100), panel);
        EXPECT_TRUE(r.Inside(screen, 0)) << m << " " << r;
        for (const auto& [name, other] : parts) EXPECT_FALSE(r.Overlaps(other, 2)) << m << " " << r << " runs into " << name << " " << other;
        parts.emplace_back(m, r);
    }
    std::vector<std::pair<std::string, ScreenRect>> shown;
    for (const Label& l : labels) {
        const float w = Width("main_font.gfd", l.text, l.size);
        const ScreenRect r = p.Text(l.centred ? l.x - w / 2 : l.x, l.y, 0, w, CellHeight("main_font.gfd", l.size), texts);
        EXPECT_TRUE(r.Inside(screen, 0)) << l.what << " " << r;
        EXPECT_TRUE(r.left >= strip.left && r.right <= strip.right && r.bottom <= strip.bottom) << l.what << " " << r << " off the panel " << strip;
        for (const auto& [name, other] : parts) EXPECT_FALSE(r.Overlaps(other, 1)) << l.what << " " << r << " runs into " << name << " " << other;
        for (const auto& [name, other] : shown) EXPECT_FALSE(r.Overlaps(other, 1)) << l.what << " " << r << " runs into " << name << " " << other;
        shown.emplace_back(l.what, r);
    }
}

TEST_F(ContentFolder, TheSameGeneratorWritesTheSameBytes) {
    // Generates a second complete folder and compares it byte for byte with the one from the
    // build.
    TempFolder again;
    ASSERT_TRUE(GenerateContent(again.path()));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(*folder)) {
        if (!e.is_regular_file()) continue;
        const auto rel = std::filesystem::relative(e.path(), *folder);
        // The relative path finds the counterpart. If the second run did not write it, ReadAll
        // gives an empty vector that differs from any file with content.
        ASSERT_EQ(ReadAll(e.path()), ReadAll(again.path() / rel)) << rel;
        ++files;
    }
    // Without a minimum count, an empty folder would pass with nothing compared.
    EXPECT_GT(files, 400u);
}

// ---- the levels as designed (no files needed) ---------------------------------------------

// Crests: the places where the track turns from running away from the ship to running toward it.
int Crests(const std::vector<Vec3>& t) {
    int crests = 0;
    for (std::size_t i = 4; i + 4 < t.size(); i += 4)
        if (t[i].z > t[i - 4].z && t[i].z >= t[i + 4].z) ++crests;
    return crests;
}

TEST(ContentLevels, TracksObeyThePlayRulesAndKeepTheirTitles) {
    for (const LevelDef& d : Levels()) {
        SCOPED_TRACE("level " + std::to_string(d.number) + " " + d.title);
        ASSERT_GE(d.tracks.size(), 1u);
        for (std::size_t k = 0; k < d.tracks.size(); ++k) {
            std::vector<std::vector<Vec3>> others;
            for (std::size_t j = 0; j < d.tracks.size(); ++j) if (j != k) others.push_back(d.tracks[j]);
            EXPECT_EQ(CheckTrack(d.tracks[k], others), "");
            for (const Vec3& p : d.tracks[k]) EXPECT_FLOAT_EQ(p.y, 40.0f);
        }
        // A loop would hide its far side behind its near one: the three loops are three crests.
        if (d.title == "Triple Loop" || d.title == "The God of Snails") {
            EXPECT_GE(Crests(d.tracks[0]), 3);
        }
        if (d.title == "Two Routes") {
            EXPECT_EQ(d.tracks.size(), 2u);
        }
    }
}

// Every level of the data folder, as the game loads it (scene objects with the bounds the loader
// gives their models, tracks from the path files), keeps the layout rules.
TEST_F(ContentFolder, EveryLevelKeepsTheLayoutRulesAsTheGameLoadsIt) {
    const auto list = Data("Data\\levels.xml");
    ASSERT_TRUE(OpenLevelList(list.data(), list.size()));
    for (int n : kWaypointLevels) {
        if (n == 0) continue;
        SCOPED_TRACE("level " + std::to_string(n));
        LevelParams params;
        ASSERT_TRUE(ReadLevelParams(n, params));
        const auto rules = std::make_unique<Rules>();  // the tracks the scene fills
        LevelLoadingDisplay display;
        LevelScene scene;
        InitLevelScene(scene);
        ASSERT_TRUE(LoadLevelScene(rules->tracks, rules->random, display, scene, "Levels\\" + params.Filename, n));
        const Tracks& tracks = rules->tracks;
        LevelLayout layout;
        for (const Track* t : {&tracks.track1, &tracks.track2}) {
            if (t == &tracks.track2 && tracks.pathsLoaded < 2) break;
            // Without the four drop points the loader adds: they lie in the crusher's mouth.
            layout.tracks.emplace_back(t->points.begin(), t->points.begin() + (t->pointCount - 4));
        }
        for (const auto& o : scene.objects) {
            if (!o->model || o->name == "bg" || o->name == "dno" || o->name == "Canal" || o->name.rfind("Border", 0) == 0) continue;
            LayoutBox box{o->name, {1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
            // Every pose of its keys, as the game draws it (the pose times the object's toWorld).
            const float extra = std::fmax(std::fmax(Length(o->toWorld.Row(0)), Length(o->toWorld.Row(1))), Length(o->toWorld.Row(2)));
            for (const PlacementKey& k : o->keys.empty() ? std::vector<PlacementKey>{o->currentKey} : o->keys) {
                const Vec3 c = TransformCoord(o->model->centre, PlacementMatrix(k) * o->toWorld);
                const float r = extra * o->model->radius * std::max({std::fabs(k.scale[0]), std::fabs(k.scale[1]), std::fabs(k.scale[2])});
                box.min = {std::min(box.min.x, c.x - r), std::min(box.min.y, c.y - r), std::min(box.min.z, c.z - r)};
                box.max = {std::max(box.max.x, c.x + r), std::max(box.max.y, c.y + r), std::max(box.max.z, c.z + r)};
            }
            (o->name.rfind("Crusher", 0) == 0 ? layout.crushers : layout.props).push_back(box);
        }
        EXPECT_EQ(layout.crushers.size(), layout.tracks.size());
        for (const std::string& why : CheckLayout(layout)) ADD_FAILURE() << why;
    }
    CloseLevelList();
}

// Each rule catches the layout it is there for; a plain wave across the scene keeps them all.
TEST(ContentLevels, TheLayoutCheckCatchesWhatThePlayerCouldNotSeeOrReach) {
    auto wave = [](float zIn, float zOut) { return SmoothTrack({{-279, zIn}, {-100, zIn + 60}, {100, zOut - 60}, {240, zOut}}); };
    const LevelLayout good{{wave(40, 60)}, {}, {}};
    ASSERT_EQ(CheckLayout(good), std::vector<std::string>{});
    // A serpent: its far row lies behind its near one, and the rows are close on screen.
    const auto serpent = SmoothTrack({{-279, 200}, {200, 200}, {250, 150}, {200, 100}, {-200, 100}});
    EXPECT_NE(CheckReach({serpent}), "");
    EXPECT_NE(CheckRowsApart({serpent}), "");
    // A column running up the screen: a shot meets its nearest ball only.
    EXPECT_NE(CheckReach({SmoothTrack({{-279, 0}, {-150, 0}, {0, 20}, {0, 300}})}), "");
    // Entering at the back, where a ball is some 20 px across.
    EXPECT_NE(CheckEntrySize({wave(330, 300)}), "");
    // Two tracks whose images touch, though they are apart on the floor.
    EXPECT_NE(CheckRowsApart({wave(40, 60), SmoothTrack({{279, 150}, {0, 150}, {-200, 150}})}), "");
    // A rock in front of the track, a column in front of the crusher, a boulder in a shot's lane;
    // a rock far behind the track hides nothing.
    const std::vector<std::pair<LayoutBox, bool>> props = {
        {{"rock", {-40, 0, 40}, {0, 30, 80}}, true},
        {{"column", {230, 0, 0}, {250, 120, 20}}, true},
        {{"boulder", {-10, 0, -120}, {10, 20, -100}}, true},
        {{"far rock", {-40, 0, 500}, {0, 40, 540}}, false},
    };
    const LayoutBox crusher{"crusher", {240, 0, 60}, {280, 60, 100}};
    for (const auto& [prop, covers] : props) {
        const LevelLayout l{{wave(40, 60)}, {crusher}, {prop}};
        EXPECT_EQ(CheckLayout(l).size(), covers ? 1u : 0u) << prop.name;
    }
}

TEST(ContentLevels, TheCheckCatchesBrokenTracks) {
    // The sound track shows that the rules can be met, so the refusals below come from the change
    // made to each one.
    const std::vector<Vec3> good = SmoothTrack({{-279, 300}, {0, 300}, {150, 250}, {150, 100}});
    ASSERT_EQ(CheckTrack(good), "");
    const std::vector<std::pair<std::vector<Vec2>, const char*>> bad = {
        {{{-279, 300}, {0, 300}, {320, 250}}, "outside"},
        {{{-100, 300}, {0, 300}, {150, 250}, {150, 100}}, "from outside"},
        {{{-279, 300}, {100, 300}, {100, 200}, {0, 200}, {0, 330}, {60, 360}}, "itself"},
    };
    // Looks for a piece of the message, so each track must be refused for its own reason and not
    // for some other rule.
    for (const auto& [control, why] : bad) EXPECT_NE(CheckTrack(SmoothTrack(control)).find(why), std::string::npos) << why;
    // Given itself as a second track, the good one is refused, which shows that the other tracks
    // are really consulted.
    EXPECT_NE(CheckTrack(good, {good}), "");
}

TEST(ContentLevels, DifficultyRisesThroughTheChapters) {
    const auto& levels = Levels();
    for (std::size_t i = 1; i + 1 < levels.size(); ++i) {  // the last is the menu scene
        EXPECT_GE(levels[i].power, levels[i - 1].power);
        EXPECT_GE(levels[i].needs, levels[i - 1].needs);
        EXPECT_LE(levels[i].throwSpeed, levels[i - 1].throwSpeed);
        // The number of colours may drop by one from a level to the next but not by more: 5 then 4
        // passes, 5 then 3 fails. The other three values may not ease off at all.
        EXPECT_GE(levels[i].numColors + 1, levels[i - 1].numColors);
    }
    // Compares the first level with the last playable one, the second to last in the list.
    EXPECT_LT(levels.front().numColors, levels[levels.size() - 2].numColors);
}

// Balls of one chapter tell apart in the picture at the size the player sees them (22 px): every
// pair, in any of several orientations each, differs clearly in colour and pattern, and clearly
// in lightness and pattern alone (as a player who cannot tell the colours apart sees them).
TEST(ContentTextures, EveryPairOfAChaptersBallsDiffersInThePicture) {
    constexpr int kSize = 22;
    const float turns[4][2] = {{0.5f, 0}, {1.2f, 0.7f}, {-0.4f, 1.9f}, {0.9f, 3.0f}};
    int used[kBallChapters] = {};
    for (const LevelDef& d : Levels())
        if (d.number < 80) used[BallChapterOfLevel(d.number)] = std::max(used[BallChapterOfLevel(d.number)], d.numColors);
    auto channel = [](std::int32_t v) { return static_cast<float>(v) / 255.0f; };
    for (int c = 0; c < kBallChapters; ++c) {
        std::vector<std::array<Image, 4>> pictures;
        for (int k = 0; k < used[c]; ++k) {
            const BallPaletteEntry& e = ballPalette[c][k];
            const int kind = e.decal[6] - '0';
            ASSERT_TRUE(kind >= 1 && kind <= 6) << e.decal;
            const Image decal = Decal(kind);
            const Colour ambient{channel(e.ambient[0]), channel(e.ambient[1]), channel(e.ambient[2]), 1};
            const Colour diffuse{channel(e.diffuse[0]), channel(e.diffuse[1]), channel(e.diffuse[2]), 1};
            std::array<Image, 4> views;
            for (int o = 0; o < 4; ++o) views[static_cast<std::size_t>(o)] = BallLook(decal, ambient * 0.6f, diffuse * 0.5f, turns[o][0], turns[o][1], kSize);
            pictures.push_back(std::move(views));
        }
        for (std::size_t i = 0; i < pictures.size(); ++i)
            for (std::size_t j = i + 1; j < pictures.size(); ++j) {
                // The least difference over every pairing of orientations: mean per-pixel colour
                // distance, and mean lightness difference.
                float colour = 1e9f, light = 1e9f;
                for (const Image& a : pictures[i])
                    for (const Image& b : pictures[j]) {
                        float dc = 0, dl = 0;
                        int n = 0;
                        for (int y = 0; y < kSize; ++y)
                            for (int x = 0; x < kSize; ++x) {
                                const Colour p = a.Get(x, y), q = b.Get(x, y);
                                if (p.a < 0.5f || q.a < 0.5f) continue;
                                dc += std::sqrt((p.r - q.r) * (p.r - q.r) + (p.g - q.g) * (p.g - q.g) + (p.b - q.b) * (p.b - q.b));
                                dl += std::fabs(0.3f * (p.r - q.r) + 0.59f * (p.g - q.g) + 0.11f * (p.b - q.b));
                                ++n;
                            }
                        colour = std::fmin(colour, dc / static_cast<float>(n));
                        light = std::fmin(light, dl / static_cast<float>(n));
                    }
                EXPECT_GT(colour, 0.12f) << "chapter " << c + 1 << ", colours " << i << " and " << j;
                // (With the former thin grey decals, ten pairs stayed under 0.04.)
                EXPECT_GT(light, 0.05f) << "chapter " << c + 1 << ", colours " << i << " and " << j << " in lightness";
            }
    }
}

// The flares, the crusher's flames and the map's selection ring add their texture's colour to the
// picture (blending one / one, no alpha): wherever such a texture is clear it must be black, or
// the whole card shows as a hard-edged pale square. The flame's texture is the one its model names.
TEST_F(ContentFolder, TexturesAddedToThePictureAreBlackWhereTheyAreClear) {
    const Model* flame = GetModel("Models\\Common\\CrusherFlame");
    ASSERT_NE(flame, nullptr);
    ContentSet set;
    // Works on the painted images in memory, before they are written out as DDS.
    AddTextures(set);
    for (const std::string& name : {std::string("Flare.dds"), std::string("RippleM.dds"), flame->textureName}) {
        SCOPED_TRACE(name);
        // The model's texture name may differ in case from the set's key, so the entries are
        // searched instead of looked up.
        const auto found = std::find_if(set.textures.begin(), set.textures.end(),
                                        [&](const auto& t) { return EqualsIgnoreCase(t.first, name); });
        ASSERT_NE(found, set.textures.end());
        const Image& image = found->second;
        int brightWhereClear = 0;
        // Steps through RGBA pixels and compares each colour channel with alpha, allowing 1 for
        // rounding. A pixel with alpha 0 may hold at most 1, one with alpha 128 at most 129.
        for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
            for (std::size_t k = 0; k < 3; ++k)
                if (image.rgba[i + k] > image.rgba[i + 3] + 1) ++brightWhereClear;
        EXPECT_EQ(brightWhereClear, 0);
        // And it still shows: the texture is not black all over.
        EXPECT_GT(*std::max_element(image.rgba.begin(), image.rgba.end()), 200);
    }
}

TEST(ContentTextures, CausticsLoopSeamlesslyInTimeAndSpace) {
    ContentSet set;
    AddTextures(set);
    // Average difference per byte between two images of the same size, alpha included.
    auto diff = [](const Image& a, const Image& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        return sum / static_cast<double>(a.rgba.size());
    };
    const Image& first = set.textures.at("noise00.dds");
    const Image& second = set.textures.at("noise01.dds");
    const Image& last = set.textures.at("noise31.dds");
    // The step from frame 31 back to frame 0 must be less than half the difference between frames
    // half a cycle apart.
    EXPECT_LT(diff(last, first), diff(first, set.textures.at("noise16.dds")) * 0.5);
    // That step must also resemble an ordinary one. If neighbouring frames differ by 10, the
    // closing step may lie between 4 and 16, so neither a jump nor a repeated frame passes.
    EXPECT_NEAR(diff(last, first), diff(first, second), diff(first, second) * 0.6);
    // The right column continues into the left one like any two neighbouring columns.
    double wrap = 0, inner = 0;
    // Sums the green differences across the seam and across columns 10 and 11 over all rows. The
    // added 1 in the limit keeps a very smooth texture from failing when the inner sum is close to
    // zero.
    for (int y = 0; y < first.height; ++y) {
        wrap += std::fabs(first.Get(first.width - 1, y).g - first.Get(0, y).g);
        inner += std::fabs(first.Get(10, y).g - first.Get(11, y).g);
    }
    EXPECT_LT(wrap, inner * 2 + 1);
}

}  // namespace
}  // namespace bw::content
