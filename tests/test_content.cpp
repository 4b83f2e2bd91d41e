// The generated data folder: complete (every name the game asks for, with the frame counts and
// marks it relies on), loadable with the game's own loaders, deterministic, and playable (the
// track rules, the world map's waypoints, difficulty that rises through the chapters).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "content_set.h"
#include "fonts.h"
#include "game/level_list.h"
#include "game/level_scene.h"
#include "game/track.h"
#include "generator.h"
#include "gui/gui_description.h"
#include "levels.h"
#include "names.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/dds.h"
#include "resources/font.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"
#include "textures.h"
#include "track_designer.h"

namespace bw::content {
namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// One generated folder for the whole suite: generating takes a few seconds.
class ContentFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                           ("brinewick-content-" + std::to_string(::getpid())));
        std::filesystem::remove_all(*folder);
        generated = GenerateContent(*folder);
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder);
        delete folder;
    }
    void SetUp() override {
        ASSERT_TRUE(generated);
        SetDataFolder(*folder);
        SetResourceDevice(&device);
    }
    void TearDown() override {
        ReleaseResources();
        SetResourceDevice(nullptr);
    }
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
        const auto bytes = Data(path + ".mdl");
        ModelFileView view;
        ASSERT_TRUE(ParseModelFile(bytes.data(), bytes.size(), m.name, view));
        if (m.exact) EXPECT_EQ(view.frames, m.minFrames);
        else EXPECT_GE(view.frames, m.minFrames);
        const Model* model = GetModel(path);
        ASSERT_NE(model, nullptr);
        // Pointing needs collision trees on the menu buttons, the stick, the interface and the
        // map's waypoints; their names carry the marks.
        const bool marked = path.find("utton") != std::string::npos || path.find("icker") != std::string::npos ||
                            path.find("UI") != std::string::npos || path.find("CheckPoint") != std::string::npos;
        EXPECT_EQ(model->collision != nullptr, marked);
        // Its texture exists.
        EXPECT_NE(GetTexture(model->textureName), nullptr) << model->textureName;
    }
    EXPECT_EQ(GetModel("Models\\Common\\Flare")->kind & ModelKind::FlareMark, ModelKind::FlareMark);
    EXPECT_EQ(GetModel("Models\\Common\\FishBubble")->kind & ModelKind::BubbleMark, ModelKind::BubbleMark);
}

TEST_F(ContentFolder, EveryTextureIsAValidDdsWithItsMipChain) {
    for (const std::string& name : RequiredTextures()) {
        SCOPED_TRACE(name);
        const auto bytes = Data("Textures\\" + name);
        DdsImage image;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), image));
        EXPECT_GT(image.levels.size(), 1u);
    }
}

TEST_F(ContentFolder, FontsHoldEveryCharacterTheGameWrites) {
    // Texts of the game and of the data: announcements, results, ranks, the map, the menus.
    std::string texts = "FISH SAVED! COMBO x12 +30 sec. to Aim Bonus x1.5 to Bomb Range Rank: 0.Plankton [Hint!] "
                        "Level 1-1 \"Triple Loop\" 0000000 00:00 0/100 Locked! Sound 100% 1280x960 CLICK to continue... "
                        "Press SPACE to pause again. Loading JOKER BALL MOVE BACK WHIRLPOOL New rank bonus:";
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
        LevelScene scene;
        InitLevelScene(scene);
        ASSERT_TRUE(LoadLevelScene(scene, "Levels\\" + params.Filename, n));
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
        EXPECT_EQ(pathsLoaded, paths);
        EXPECT_EQ(crushers, paths);
        ASSERT_GE(paths, 1);
        EXPECT_GT(track1.totalLength, 500.0f);
        if (paths == 2) {
            EXPECT_GT(track2.totalLength, 500.0f);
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

TEST_F(ContentFolder, TheMenusHoldWhatTheCommandsNameAndTheirButtonsLoad) {
    const auto bytes = Data("Data\\GUI.xml");
    GuiDescription d;
    ASSERT_TRUE(ParseGuiDescription(bytes.data(), bytes.size(), d));
    auto form = [&](const std::string& name) -> const GuiFormEntry* {
        for (const auto& f : d.forms) if (f.name == name) return &f;
        return nullptr;
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> labels = {
        {"Login", {"Edit"}}, {"MainMenu", {"Player"}}, {"Options", {"SoundLabel", "MusicLabel", "ResLabel", "FSLabel"}},
        {"Statistics", {"Time", "AceTime", "TimeBonus", "Fishes", "FishesBonus", "Combos", "SkillBonus", "TotalBonus"}},
        {"IngameMenu", {}}, {"Quit", {}}, {"LostLife", {}}};
    const std::vector<std::pair<std::string, std::vector<std::string>>> buttons = {
        {"Login", {"OK", "ProfileLeft", "ProfileRight"}},
        {"MainMenu", {"Start", "Options", "Player"}},
        {"Options", {"SoundLeft", "SoundRight", "MusicLeft", "MusicRight", "ResLeft", "ResRight", "FSLeft", "FSRight", "OK", "Cancel"}},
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

TEST_F(ContentFolder, TheSameGeneratorWritesTheSameBytes) {
    TempFolder again;
    ASSERT_TRUE(GenerateContent(again.path()));
    std::size_t files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(*folder)) {
        if (!e.is_regular_file()) continue;
        const auto rel = std::filesystem::relative(e.path(), *folder);
        ASSERT_EQ(ReadAll(e.path()), ReadAll(again.path() / rel)) << rel;
        ++files;
    }
    EXPECT_GT(files, 400u);
}

// ---- the levels as designed (no files needed) ---------------------------------------------

float TotalTurn(const std::vector<Vec3>& t) {
    float turn = 0;
    for (std::size_t i = 2; i < t.size(); ++i) {
        const Vec3 a = t[i - 1] - t[i - 2], b = t[i] - t[i - 1];
        turn += std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z);
    }
    return std::fabs(turn);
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
        if (d.title == "Triple Loop" || d.title == "The God of Snails") {
            EXPECT_GE(TotalTurn(d.tracks[0]), 3 * 2 * kPi - 0.5f);
        }
        if (d.title == "Two Routes") {
            EXPECT_EQ(d.tracks.size(), 2u);
        }
    }
}

TEST(ContentLevels, TheCheckCatchesBrokenTracks) {
    const std::vector<Vec3> good = SmoothTrack({{-279, 300}, {0, 300}, {150, 250}, {150, 100}});
    ASSERT_EQ(CheckTrack(good), "");
    const std::vector<std::pair<std::vector<Vec2>, const char*>> bad = {
        {{{-279, 300}, {0, 300}, {320, 250}}, "outside"},
        {{{-100, 300}, {0, 300}, {150, 250}, {150, 100}}, "from outside"},
        {{{-279, 300}, {100, 300}, {100, 200}, {0, 200}, {0, 330}, {60, 360}}, "itself"},
    };
    for (const auto& [control, why] : bad) EXPECT_NE(CheckTrack(SmoothTrack(control)).find(why), std::string::npos) << why;
    EXPECT_NE(CheckTrack(good, {good}), "");
}

TEST(ContentLevels, DifficultyRisesThroughTheChapters) {
    const auto& levels = Levels();
    for (std::size_t i = 1; i + 1 < levels.size(); ++i) {  // the last is the menu scene
        EXPECT_GE(levels[i].power, levels[i - 1].power);
        EXPECT_GE(levels[i].needs, levels[i - 1].needs);
        EXPECT_LE(levels[i].throwSpeed, levels[i - 1].throwSpeed);
        EXPECT_GE(levels[i].numColors + 1, levels[i - 1].numColors);
    }
    EXPECT_LT(levels.front().numColors, levels[levels.size() - 2].numColors);
}

TEST(ContentTextures, CausticsLoopSeamlesslyInTimeAndSpace) {
    ContentSet set;
    AddTextures(set);
    auto diff = [](const Image& a, const Image& b) {
        double sum = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        return sum / static_cast<double>(a.rgba.size());
    };
    const Image& first = set.textures.at("noise00.dds");
    const Image& second = set.textures.at("noise01.dds");
    const Image& last = set.textures.at("noise31.dds");
    EXPECT_LT(diff(last, first), diff(first, set.textures.at("noise16.dds")) * 0.5);
    EXPECT_NEAR(diff(last, first), diff(first, second), diff(first, second) * 0.6);
    // The right column continues into the left one like any two neighbouring columns.
    double wrap = 0, inner = 0;
    for (int y = 0; y < first.height; ++y) {
        wrap += std::fabs(first.Get(first.width - 1, y).g - first.Get(0, y).g);
        inner += std::fabs(first.Get(10, y).g - first.Get(11, y).g);
    }
    EXPECT_LT(wrap, inner * 2 + 1);
}

}  // namespace
}  // namespace bw::content
