/*
 * Checks how data names are turned into paths on disk and how whole files are read and written.
 * Names may use backslashes and any letter case, as on Windows, and are matched to the real
 * entries below a global data folder that the fixture points at a temporary one. The tests of
 * atomic writing take full paths and so need no data folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "temp_folder.h"

namespace bw {
namespace {

class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_.Write("Data/GUI.xml", "<GUI/>");
        folder_.Write("Textures/particle.dds", "DDS ");
        folder_.Write("Models/Common/Ball.mdl", "ball");
        SetDataFolder(folder_.path());
    }
    // The data folder is global, so it is set back rather than left pointing at this test's
    // temporary folder.
    void TearDown() override { SetDataFolder("."); }
    TempFolder folder_;
};

TEST_F(DataFiles, ResolvesBackslashesAndLetterCasePerComponent) {
    struct Case { const char* name; const char* onDisk; };
    const Case cases[] = {
        {"Data\\gui.xml", "Data/GUI.xml"},
        {"textures\\PARTICLE.dds", "Textures/particle.dds"},
        {"MODELS\\common\\ball.MDL", "Models/Common/Ball.mdl"},
        {"Data/GUI.xml", "Data/GUI.xml"},
        {"Data\\\\gui.xml", "Data/GUI.xml"},  // doubled separators are one
    };
    for (const Case& c : cases) {
        auto path = ResolveDataPath(c.name);
        ASSERT_TRUE(path) << c.name;
        // The path relative to the data folder is compared, so the result must carry the spelling
        // on disk and not that of the request.
        EXPECT_EQ(std::filesystem::relative(*path, folder_.path()).generic_string(), c.onDisk) << c.name;
    }
}

TEST_F(DataFiles, ReadsAWholeFile) {
    // The old contents must be replaced; if the read appended, the three bytes would come before
    // the text.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(ReadDataFile("data\\Gui.Xml", bytes), FileResult::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<GUI/>");
}

TEST_F(DataFiles, MissingFileIsNotFoundAndLeavesNothing) {
    std::vector<std::uint8_t> bytes{1, 2, 3};
    // A missing file, a missing folder, an empty name and a name that is a folder all give the
    // same result. The vector starts filled, so the first pass also shows that a failure clears
    // it.
    for (const char* name : {"Data\\nope.xml", "Nope\\gui.xml", "", "Data"}) {
        EXPECT_EQ(ReadDataFile(name, bytes), FileResult::NotFound) << name;
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_FALSE(DataFileExists("Data\\nope.xml"));
    EXPECT_TRUE(DataFileExists("DATA\\gui.xml"));
}

TEST_F(DataFiles, WritePathKeepsExistingFoldersAndNewNames) {
    // The existing folder takes its spelling from the disk, data becoming Data, while the parts
    // that do not exist yet are kept as given.
    auto path = ResolveDataPathForWrite("data\\New\\Thing.txt");
    EXPECT_EQ(std::filesystem::relative(path, folder_.path()).generic_string(), "Data/New/Thing.txt");
}

TEST(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporary) {
    TempFolder folder;
    auto path = folder.path() / "settings.xml";
    folder.Write("settings.xml", "old");
    const std::string text = "new contents";
    ASSERT_EQ(WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
              FileResult::Ok);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(path, bytes), FileResult::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    // A leftover temporary would have this name, next to the target.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.xml.tmp"));
}

TEST(AtomicWrite, FailureKeepsTheOldFile) {
    TempFolder folder;
    folder.Write("keep.xml", "old");
    // The missing parent folder makes the write fail; it is reported as an error and the folder is
    // not created.
    auto bad = folder.path() / "no-such-folder" / "keep.xml";
    EXPECT_EQ(WriteFileAtomically(bad, reinterpret_cast<const std::uint8_t*>("x"), 1), FileResult::WriteError);
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(ReadWholeFile(folder.path() / "keep.xml", bytes), FileResult::Ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old");
}

TEST(Names, CompareIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoreCase("ParticleFire.dds", "particlefire.DDS"));
    // The names agree up to the 1, so a match on the beginning alone is not enough.
    EXPECT_FALSE(EqualsIgnoreCase("particle.dds", "particle1.dds"));
    EXPECT_FALSE(EqualsIgnoreCase("a", "b"));
}

}  // namespace
}  // namespace bw
