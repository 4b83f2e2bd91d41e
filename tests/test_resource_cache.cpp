/*
 * Checks that textures and models come from a cache that hands out the same pointer for matching
 * names. Tests write small files into a temporary folder, request them by name, then compare
 * pointers and the counts of reads and cached entries. The data folder and device are global
 * settings, so SetUp installs them and TearDown empties the cache before taking them away.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/dds.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Builds a file with a single level of the size the format needs. The 0x5a fill is arbitrary,
// since the tests look at dimensions and format, not pixels.
std::string Dds(std::uint32_t w, std::uint32_t h, Format f) {
    DdsImage image{w, h, f, {std::vector<std::uint8_t>(LevelSize(f, w, h), 0x5a)}};
    const auto bytes = WriteDds(image);
    return {bytes.begin(), bytes.end()};
}

std::string Mesh() {
    MeshFile mesh;
    mesh.vertsPerFrame = 3;
    mesh.indices = {0, 1, 2};
    mesh.vertices.resize(3);
    const auto bytes = WriteModelFile(mesh);
    return {bytes.begin(), bytes.end()};
}

class ResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
    }
    // Resources go first, while the device is still set, so a leak in any fixture test fails here.
    // The global pointer must then be cleared because the device dies with the fixture.
    void TearDown() override {
        ReleaseResources();
        EXPECT_EQ(device.liveResources(), 0);
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    TempFolder folder;
    NullDevice device;
};

TEST(TextureName, FoldersStrippedAndExtensionReplaced) {
    // Only a backslash separates folders, so dir/skin.png keeps its dir/. The text after the last
    // dot becomes dds, but a name with no dot, or just a leading one, gets dds appended without a
    // dot: noext gives noextdds.
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {{"Levels\\E1\\Rock.TGA", "Textures\\Rock.dds"}, {"rock.dds", "Textures\\rock.dds"},
                 {"a.b.bmp", "Textures\\a.b.dds"},                {"Models\\old.set\\skin.png", "Textures\\skin.dds"},
                 {"dir/skin.png", "Textures\\dir/skin.dds"},      {".hidden", "Textures\\.hiddendds"},
                 {"noext", "Textures\\noextdds"},                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(TexturePath(c.name), c.path) << c.name;
}

TEST_F(ResourceCacheTest, TextureLoadsOnceWhateverTheCaseAndFolder) {
    folder.Write("Textures/rock.dds", Dds(32, 16, Format::Dxt1));
    // This asks for Rock.dds while the file is rock.dds, so the file lookup has to ignore case
    // too.
    Texture* a = GetTexture("Levels\\E1\\Rock.TGA");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 32u);
    EXPECT_EQ(a->height(), 16u);
    EXPECT_EQ(a->format(), Format::Dxt1);
    EXPECT_EQ(GetTexture("rock.dds"), a);
    EXPECT_EQ(GetTexture("ROCK.png"), a);
    EXPECT_EQ(TextureFileReads(), 1);
    EXPECT_EQ(CachedTextureCount(), 1);
}

TEST_F(ResourceCacheTest, FailedTextureLoadsAreNotCached) {
    EXPECT_FALSE(GetTexture(""));
    EXPECT_EQ(TextureFileReads(), 0);
    EXPECT_FALSE(GetTexture("missing.dds"));
    EXPECT_FALSE(GetTexture("missing.dds"));
    // Failed attempts count as reads, so 2 shows that the first failure was not remembered.
    EXPECT_EQ(TextureFileReads(), 2);
    folder.Write("Textures/broken.dds", "DDS garbage");
    EXPECT_FALSE(GetTexture("broken.dds"));
    EXPECT_EQ(CachedTextureCount(), 0);
    // Once the file is there, the next request loads it.
    folder.Write("Textures/missing.dds", Dds(4, 4, Format::A8R8G8B8));
    EXPECT_TRUE(GetTexture("missing.dds"));
    EXPECT_EQ(CachedTextureCount(), 1);
}

TEST_F(ResourceCacheTest, ModelsAreSharedByPathIgnoringCase) {
    folder.Write("Models/Common/Ship.mdl", Mesh());
    Model* a = GetModel("Models\\Common\\Ship");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetModel("Models\\Common\\ship"), a);
    EXPECT_EQ(ModelFileReads(), 1);
    EXPECT_FALSE(GetModel("Models\\Common\\Nothing"));
    EXPECT_FALSE(GetModel("Models\\Common\\Nothing"));
    // One read for Ship and one for each failed request make 3.
    EXPECT_EQ(ModelFileReads(), 3);
    EXPECT_EQ(CachedModelCount(), 1);
}

// A path is cached like any model: its points stay with it for every level that asks again.
TEST_F(ResourceCacheTest, PathFilesAreCachedWithTheirPoints) {
    const auto path = WritePathFile({"", {}, {{0, 40, 0}, {0, 40, 100}}});
    folder.Write("Levels/L01/Path1.mdl", std::string(path.begin(), path.end()));
    Model* a = GetModel("Levels\\L01\\Path1");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetModel("Levels\\L01\\path1"), a);
    EXPECT_EQ(ModelFileReads(), 1);
    EXPECT_EQ(a->pathPoints.size(), 2u);
}

TEST_F(ResourceCacheTest, NothingLoadsWithoutDevice) {
    folder.Write("Textures/rock.dds", Dds(4, 4, Format::A8R8G8B8));
    folder.Write("Models/Common/Ship.mdl", Mesh());
    // Both files exist, so only the absent device can make the requests fail.
    SetResourceDevice(nullptr);
    EXPECT_FALSE(GetTexture("rock.dds"));
    EXPECT_FALSE(GetModel("Models\\Common\\Ship"));
}

// Two owners of cache pointers (two games' drawings, say) each forget on release; one that has
// gone no longer is called, and registering again replaces an owner's function.
TEST_F(ResourceCacheTest, ReleaseCallsEveryOwnerStillRegistered) {
    int first = 0, second = 0, replaced = 0;
    // Owners are told apart by address: both ints hold 0, yet they are two keys.
    const int ownerA = 0, ownerB = 0;
    ForgetOnRelease(&ownerA, [&first] { ++first; });
    ForgetOnRelease(&ownerB, [&second] { ++second; });
    ReleaseResources();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    ForgetOnRelease(&ownerA, [&replaced] { ++replaced; });
    StopForgetting(&ownerB);
    ReleaseResources();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(second, 1);
    // TearDown releases once more after these locals are gone, so an owner left registered could
    // run a lambda with a dangling reference.
    StopForgetting(&ownerA);
    ReleaseResources();
    EXPECT_EQ(replaced, 1);
}

}  // namespace
}  // namespace bw
