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
    SceneObjectRecord tooLong = Record(std::string(64, 'x'), "Rock", 0);
    EXPECT_TRUE(WriteLevelScene({tooLong}).empty());
}

TEST(LevelSceneFile, DamagedFilesAreRefused) {
    const auto good = WriteLevelScene({Record("A", "Rock", 2), Record("B", "Rock", 1)});
    auto patched = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto unterminated = good;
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
        std::vector<SceneObjectRecord> records(1);
        EXPECT_FALSE(ParseLevelScene(bytes.data(), bytes.size(), records)) << &bytes - cases;
        EXPECT_TRUE(records.empty());
    }
}

}  // namespace
}  // namespace bw
