#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/files.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace bw {
namespace {

const char* const kTemplate =
    "\xEF\xBB\xBF<Settings>default"
    "<Profile>default"
    "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"100\"/>"
    "<GameData Scores=\"0\" Rand=\"7\" Lock=\"3\" Level=\"0\" Difficulty=\"2\" Lifes=\"3\"/>"
    "<Stats TotalTimePlaying=\"11\" BallsShoot=\"12\" BallsKilled=\"13\" BonusesCollect=\"14\"/>"
    "</Profile></Settings>";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_.Write("Data/Settings.xml", kTemplate);
        SetDataFolder(data_.path());
        ResetSettings();
    }
    void TearDown() override {
        ResetSettings();
        SetDataFolder(".");
    }
    std::string UserFile() const {
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(user_.path() / "TKW3" / "Settings.xml", bytes);
        return {bytes.begin(), bytes.end()};
    }
    std::filesystem::path UserFolder() const { return user_.path() / "TKW3"; }

    TempFolder data_, user_;
};

TEST_F(SettingsTest, FirstStartCopiesTheTemplateAndUsesDefault) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile, "default");
    EXPECT_NE(UserFile().find("<Profile>default"), std::string::npos);
    PlayerRecord record;
    record.lives = 99;
    LoadProfile(FindProfile("DEFAULT"), record);
    EXPECT_EQ(record.lives, 3);
    EXPECT_EQ(record.kept.difficulty, 2);
}

TEST_F(SettingsTest, LoginCreatesACopyAtTheEndAndTheFileKeepsItsMarkAndKeptValues) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    PlayerRecord record;
    LoadProfile(FindProfile("default"), record);
    Profile anna = CreateProfile("Anna");
    ASSERT_NE(anna, nullptr);
    EXPECT_EQ(NextProfile(FindProfile("default")), anna);
    record.score = 123456;
    record.options.fullscreen = true;
    Settings().currentProfile = "Anna";
    for (int i = 0; i < 3; ++i) {
        SaveProfile(FindProfile("Anna"), record);
        ASSERT_TRUE(WriteSettingsFile());
    }

    std::string text = UserFile();
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);  // byte-order mark kept
    ResetSettings();
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile, "Anna");
    PlayerRecord again;
    LoadProfile(FindProfile("anna"), again);
    EXPECT_EQ(again.score, 123456);
    EXPECT_TRUE(again.options.fullscreen);
    EXPECT_EQ(again.kept.rand, 7);
    EXPECT_EQ(again.kept.lock, 3);
    EXPECT_EQ(again.kept.bonusesCollect, 14);
}

TEST_F(SettingsTest, ProfilesCycleWithWrapAround) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    Profile d = FindProfile("default");
    Profile a = CreateProfile("A");
    Profile b = CreateProfile("B");
    EXPECT_EQ(NextProfile(b), d);
    EXPECT_EQ(PreviousProfile(d), b);
    EXPECT_EQ(PreviousProfile(a), d);
    EXPECT_EQ(ProfileName(NextProfile(a)), "B");
}

TEST_F(SettingsTest, BadValuesKeepWhatWasThere) {
    data_.Write("Data/Settings.xml",
                "<Settings>x<Profile>x<Options Width=\"12ab\" Height=\"\" SoundVol=\"40\" Fullscreen=\"TRUE\"/>"
                "</Profile></Settings>");
    ASSERT_TRUE(OpenSettings(UserFolder()));
    PlayerRecord record;
    LoadProfile(FindProfile("x"), record);
    EXPECT_EQ(record.options.width, 800);
    EXPECT_EQ(record.options.height, 600);
    EXPECT_EQ(record.options.soundVol, 40);
    EXPECT_TRUE(record.options.fullscreen);
    SaveProfile(FindProfile("x"), record);  // no GameData element: none is created
    ASSERT_TRUE(WriteSettingsFile());
    EXPECT_EQ(UserFile().find("GameData"), std::string::npos);
    EXPECT_EQ(CreateProfile("y"), nullptr);  // no "default" to copy
}

TEST_F(SettingsTest, AnUnparsableFileIsNeverOverwritten) {
    std::filesystem::create_directories(UserFolder());
    const std::string damaged = "<Settings>Anna<Profile>Anna<Options Width=\"1024\"";
    std::ofstream(UserFolder() / "Settings.xml") << damaged;
    EXPECT_FALSE(OpenSettings(UserFolder()));
    EXPECT_EQ(FindProfile("Anna"), nullptr);
    EXPECT_FALSE(WriteSettingsFile());
    EXPECT_EQ(UserFile(), damaged);
}

TEST_F(SettingsTest, MissingTemplateMeansDefaultsAndNoFile) {
    std::filesystem::remove(data_.path() / "Data" / "Settings.xml");
    EXPECT_FALSE(OpenSettings(UserFolder()));
    EXPECT_FALSE(std::filesystem::exists(UserFolder() / "Settings.xml"));
}

TEST_F(SettingsTest, WithoutAUserFolderTheDataCopyIsUsed) {
    data_.Write("Data/settings.xml", kTemplate);
    ASSERT_TRUE(OpenSettings({}));
    EXPECT_NE(FindProfile("default"), nullptr);
}

TEST(ProfileNames, RefusedNames) {
    for (const char* name : {"", "/", "default", "Default", "DEFAULT"}) EXPECT_FALSE(IsAcceptableProfileName(name)) << name;
    for (const char* name : {"Anna", "defaults", "a/b"}) EXPECT_TRUE(IsAcceptableProfileName(name)) << name;
}

}  // namespace
}  // namespace bw
