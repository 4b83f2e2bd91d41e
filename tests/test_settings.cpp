#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Starts with a UTF-8 byte-order mark. The text directly inside Settings names the current
// profile, and the text inside each Profile is that profile's name. The numbers in Stats all
// differ, so a value read from the wrong attribute shows up.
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
    static std::string UserFileIn(const std::filesystem::path& path) {
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(path, bytes);
        return {bytes.begin(), bytes.end()};
    }
    std::string UserFile() const { return UserFileIn(user_.path() / "brinewick" / "Settings.xml"); }
    std::filesystem::path UserFolder() const { return user_.path() / "brinewick"; }

    TempFolder data_, user_;
};

TEST_F(SettingsTest, FirstStartCopiesTheTemplateAndUsesDefault) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile, "default");
    EXPECT_NE(UserFile().find("<Profile>default"), std::string::npos);
    PlayerRecord record;
    // An unlikely value, so the 3 checked below must have come from the file.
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
    // Repeated saves check that writing leaves the settings in a state that can be written again.
    for (int i = 0; i < 3; ++i) {
        SaveProfile(FindProfile("Anna"), record);
        ASSERT_TRUE(WriteSettingsFile());
    }

    std::string text = UserFile();
    // rfind with position 0 only matches at the very start, so this tests the prefix and does not
    // search the whole text.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);  // byte-order mark kept
    ResetSettings();
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile, "Anna");
    PlayerRecord again;
    LoadProfile(FindProfile("anna"), again);
    EXPECT_EQ(again.score, 123456);
    EXPECT_TRUE(again.options.fullscreen);
    // These values come from the template: they were loaded from "default" into the record and
    // must pass unchanged through the new profile, three saves and a fresh start.
    EXPECT_EQ(again.kept.rand, 7);
    EXPECT_EQ(again.kept.lock, 3);
    EXPECT_EQ(again.kept.bonusesCollect, 14);
}

TEST_F(SettingsTest, PlayYourWayOptionsReadBackAndANewerFilesAttributesStay) {
    // The template predates the options: its profile takes their defaults.
    ASSERT_TRUE(OpenSettings(UserFolder()));
    PlayerRecord record;
    LoadProfile(FindProfile("default"), record);
    EXPECT_FALSE(record.options.symbols);
    EXPECT_TRUE(record.options.trueProportions);
    EXPECT_TRUE(record.options.gamepad);

    // A newer game wrote an attribute this one does not know: saving keeps it.
    FindProfile("default")->FirstChildElement("Options")->SetAttribute("Vibration", "strong");
    record.options.symbols = true;
    record.options.trueProportions = false;
    record.options.gamepad = false;
    SaveProfile(FindProfile("default"), record);
    ASSERT_TRUE(WriteSettingsFile());

    ResetSettings();
    ASSERT_TRUE(OpenSettings(UserFolder()));
    PlayerRecord again;
    LoadProfile(FindProfile("default"), again);
    EXPECT_EQ(again.options, record.options);
    EXPECT_NE(UserFile().find("Vibration=\"strong\""), std::string::npos);
}

TEST_F(SettingsTest, ProfilesCycleWithWrapAround) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    Profile d = FindProfile("default");
    Profile a = CreateProfile("A");
    Profile b = CreateProfile("B");
    // The order is default, A, B, so the step after B wraps to default, and the step before
    // default wraps to B.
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
    // "12ab" is refused as a whole rather than read as 12, and an empty height is no number
    // either, so the record keeps its own 800 and 600. The valid attributes beside them are still
    // taken.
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
    // Static so that a lambda without captures can reach it, and set to zero again because a
    // static outlives one run of the test.
    static int notices = 0;
    notices = 0;
    SetSettingsNotice([](const std::string&) { ++notices; });
    std::filesystem::create_directories(UserFolder());
    const std::string damaged = "<Settings>Anna<Profile>Anna<Options Width=\"1024\"";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the settings are opened.
    std::ofstream(UserFolder() / "Settings.xml") << damaged;
    EXPECT_FALSE(OpenSettings(UserFolder()));
    EXPECT_EQ(notices, 1) << "the player is told the run cannot save";
    EXPECT_EQ(FindProfile("Anna"), nullptr);
    EXPECT_NE(FindProfile("default"), nullptr) << "the template's profiles, to play this run";
    // Storing into a profile still works in memory; it is the write that is refused, which leaves
    // the player's damaged file as it was for a later repair.
    SaveProfile(FindProfile("default"), PlayerRecord{});
    EXPECT_FALSE(WriteSettingsFile());
    EXPECT_EQ(UserFile(), damaged);
    // The callback is global and would otherwise stay installed for later tests.
    SetSettingsNotice(nullptr);
}

TEST_F(SettingsTest, MissingTemplateMeansDefaultsAndNoFile) {
    std::filesystem::remove(data_.path() / "Data" / "Settings.xml");
    EXPECT_FALSE(OpenSettings(UserFolder()));
    EXPECT_FALSE(std::filesystem::exists(UserFolder() / "Settings.xml"));
}

// What a start-up reads, as the entry point does it: the current profile, or "default".
PlayerRecord StartUp(const std::filesystem::path& userFolder) {
    OpenSettings(userFolder);
    if (!FindProfile(Settings().currentProfile)) Settings().currentProfile = "default";
    PlayerRecord record;
    LoadProfile(FindProfile(Settings().currentProfile), record);
    return record;
}

// A save of the current profile, as after a login or a won level.
bool SaveCurrent(const PlayerRecord& record) {
    SaveProfile(FindProfile(Settings().currentProfile), record);
    return WriteSettingsFile();
}

TEST_F(SettingsTest, TextAfterTheRootDoesNotCostTheProfilesOnTheNextStart) {
    // The library reads this (text and a stray end tag after the root) and would print the text
    // at top level, where it refuses it on the next read.
    std::filesystem::create_directories(UserFolder());
    std::ofstream(UserFolder() / "Settings.xml")
        << "<Settings>Anna<Profile>default<GameData Level=\"0\"/></Profile>"
           "<Profile>Anna<GameData Scores=\"500\" Level=\"4\"/></Profile></Settings>junk</x>";
    PlayerRecord anna = StartUp(UserFolder());
    ASSERT_EQ(Settings().currentProfile, "Anna");
    // Only the score is changed. The level of 4 checked after the restart must survive the save by
    // itself.
    anna.score = 900;
    ASSERT_TRUE(SaveCurrent(anna));

    ResetSettings();
    const PlayerRecord again = StartUp(UserFolder());
    EXPECT_EQ(Settings().currentProfile, "Anna") << UserFile();
    EXPECT_EQ(again.score, 900);
    EXPECT_EQ(again.level, 4);
    EXPECT_NE(FindProfile("default"), nullptr);
    EXPECT_EQ(UserFile().find("junk"), std::string::npos);
}

TEST_F(SettingsTest, BytesThatWouldNotReadBackAreNotWritten) {
    PlayerRecord record = StartUp(UserFolder());
    const std::string before = UserFile();
    // The library writes a carriage return as it is and reads it back as a line feed: this name
    // would come back as another, whose profile does not exist.
    Settings().currentProfile = "Anna\rLee";
    SaveProfile(FindProfile("default"), record);
    EXPECT_FALSE(WriteSettingsFile());
    EXPECT_EQ(UserFile(), before);
    Settings().currentProfile = "default";
    record.score = 77;
    // The refusal does not last: once the name is harmless again, the same session can save.
    ASSERT_TRUE(SaveCurrent(record));
    ResetSettings();
    EXPECT_EQ(StartUp(UserFolder()).score, 77);
}

TEST_F(SettingsTest, TextTheLibraryDoesNotPrintBackIsHeldAsItWillReadAndSaves) {
    // Found by fuzzing: the library reads a carriage return into this root text (beside a stray
    // ampersand) that its own printing turns into a line feed, so no save would read back.
    const std::string file = "<Settings> \n\r\t\r\t\x05" + std::string(6, '\t') + "\r&" + std::string(4, '\r') +
                             std::string(17, '\t') + "l" + std::string(45, '\t') + std::string(7, '\r') +
                             "</Settings>\n";
    std::filesystem::create_directories(UserFolder());
    // Binary mode keeps the carriage returns and line feeds exactly as listed, on systems that
    // would translate them too.
    std::ofstream(UserFolder() / "Settings.xml", std::ios::binary) << file;
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile.find('\r'), std::string::npos);
    // Copied, since the reset below discards the settings that hold it. The name must be the same
    // before and after the save, whatever it was read as.
    const std::string current = Settings().currentProfile;
    ASSERT_TRUE(WriteSettingsFile());
    ResetSettings();
    ASSERT_TRUE(OpenSettings(UserFolder()));
    EXPECT_EQ(Settings().currentProfile, current);
}

TEST_F(SettingsTest, NamesAreReadWithoutTheWhiteSpaceAroundThem) {
    // Pretty-printed, as an editor would leave it.
    std::filesystem::create_directories(UserFolder());
    std::ofstream(UserFolder() / "Settings.xml")
        << "<Settings>\n  ANNA\n  <Profile>\n    default\n    <GameData Level=\"0\"/>\n  </Profile>\n"
           "  <Profile>\n    ANNA\n    <GameData Scores=\"5000\" Level=\"9\"/>\n  </Profile>\n</Settings>\n";
    const PlayerRecord anna = StartUp(UserFolder());
    EXPECT_EQ(Settings().currentProfile, "ANNA");  // the main menu, not the login window
    EXPECT_EQ(anna.score, 5000);
    EXPECT_EQ(ProfileName(FindProfile("anna")), "ANNA");
    // ANNA is the second and last profile in the file, so the next one wraps around to the first.
    EXPECT_EQ(ProfileName(NextProfile(FindProfile("ANNA"))), "default");
    // A name typed with spaces around it is the same player, and is stored without them.
    EXPECT_EQ(FindProfile(" anna\t"), FindProfile("ANNA"));
    EXPECT_EQ(ProfileName(CreateProfile("  Bob ")), "Bob");
    // The surrounding space goes before the check: this one becomes the reserved "default", and
    // the next becomes empty.
    EXPECT_FALSE(IsAcceptableProfileName(" default "));
    EXPECT_FALSE(IsAcceptableProfileName("\n\t "));
    Settings().currentProfile = " Bob ";
    ASSERT_TRUE(SaveCurrent(anna));
    // Besides the trimmed name, this demands that no indentation is left between the name and the
    // first profile.
    EXPECT_NE(UserFile().find("<Settings>Bob<Profile>"), std::string::npos) << UserFile();
}

TEST_F(SettingsTest, WithoutAFolderOfItsOwnTheRunUsesTheTemplateWritesNothingAndSaysSoOnce) {
    static std::vector<std::string> notices;
    notices.clear();
    SetSettingsNotice([](const std::string& text) { notices.push_back(text); });
    data_.Write("Data/settings.xml", kTemplate);  // the name the data folder's own copy once had
    const std::string before = UserFileIn(data_.path() / "Data" / "Settings.xml");
    // No per-user folder at all, and one that cannot be made (a file stands where it should be).
    const std::filesystem::path blocked = user_.Write("blocked", "a file") / "brinewick";
    for (const std::filesystem::path& folder : {std::filesystem::path{}, blocked}) {
        notices.clear();
        const PlayerRecord record = StartUp(folder);
        EXPECT_FALSE(Settings().writable);
        EXPECT_EQ(record.kept.difficulty, 2) << "the template's values";
        // A login and a won level later: nothing is written anywhere.
        ASSERT_NE(CreateProfile("Anna"), nullptr);
        Settings().currentProfile = "Anna";
        EXPECT_FALSE(SaveCurrent(record));
        EXPECT_FALSE(SaveCurrent(record));
        ASSERT_EQ(notices.size(), 1u) << folder;
        EXPECT_NE(notices[0].find("cannot be saved"), std::string::npos) << notices[0];
        EXPECT_EQ(UserFileIn(data_.path() / "Data" / "Settings.xml"), before);
        EXPECT_EQ(UserFileIn(data_.path() / "Data" / "settings.xml"), before);
    }
    std::vector<std::string> dataFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data_.path()))
        dataFiles.push_back(entry.path().filename().string());
    EXPECT_EQ(dataFiles.size(), 3u) << "Data, Settings.xml, settings.xml";
    SetSettingsNotice(nullptr);
}

TEST_F(SettingsTest, GamesSavingAtOnceAllSucceedAndLeaveTheLastWholeSave) {
    ASSERT_TRUE(OpenSettings(UserFolder()));  // the first start has made the file
    // Each child inherits the parent's memory at the fork, so the settings are emptied first and
    // every game does its own start-up.
    ResetSettings();
    constexpr int kGames = 4, kSaves = 100;
    std::vector<pid_t> games;
    for (int g = 0; g < kGames; ++g) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {  // one running game: its start-up, then a save after every won level
            PlayerRecord record = StartUp(UserFolder());
            // A game that could not open the file for writing starts with every save counted as
            // failed, so it cannot report success.
            int failed = Settings().writable ? 0 : kSaves;
            for (int i = 0; i < kSaves; ++i) {
                // Encodes game and save: save 99 of game 2 stores 2099, and the remainder by 1000
                // gives the save number back.
                record.score = g * 1000 + i;
                if (!SaveCurrent(record)) ++failed;
            }
            // An exit status keeps only 8 bits, so the count is capped to keep 256 from reading as
            // 0. _exit also ends the child without returning into the test runner or flushing
            // output buffers copied from the parent.
            _exit(std::min(failed, 100));
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one game";
    }
    // The file is the last save of the game that renamed last, and nothing is left beside it.
    EXPECT_EQ(StartUp(UserFolder()).score % 1000, kSaves - 1) << UserFile();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(UserFolder())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Settings.xml"});
}

TEST_F(SettingsTest, AStartClearsTheTemporaryFilesOfKilledSavesOnly) {
    ASSERT_TRUE(OpenSettings(UserFolder()));
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    for (const char* name : {"Settings.xml.4242-7.tmp", "Settings.xml.old.tmp", "Other.xml.4242-8.tmp"})
        std::filesystem::last_write_time(user_.Write(std::string("brinewick/") + name, "<Settings>"), old);
    user_.Write("brinewick/Settings.xml.4243-0.tmp", "<Settings>");  // a game writing now
    ResetSettings();
    ASSERT_TRUE(OpenSettings(UserFolder()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(UserFolder())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Other.xml.4242-8.tmp", "Settings.xml", "Settings.xml.4243-0.tmp",
                                               "Settings.xml.old.tmp"}));
}

TEST(ProfileNames, RefusedNames) {
    // "default" is refused in any case, but only as the whole name: "defaults" passes below.
    // Likewise a lone slash is refused while "a/b" is accepted.
    for (const char* name : {"", "/", "default", "Default", "DEFAULT"}) EXPECT_FALSE(IsAcceptableProfileName(name)) << name;
    for (const char* name : {"Anna", "defaults", "a/b"}) EXPECT_TRUE(IsAcceptableProfileName(name)) << name;
}

}  // namespace
}  // namespace bw
