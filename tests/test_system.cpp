#include <gtest/gtest.h>

#include "platform/null_system.h"
#include "platform/sdl/sdl_system.h"
#include "platform/system.h"

namespace bw {
namespace {

TEST(System, SdlFindsTheExecutableFolder) {
    SdlSystem sdl;
    auto exe = sdl.ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(exe / "brinewick_tests"));
    EXPECT_FALSE(InstallDataFolder().empty());
    EXPECT_TRUE(InstallDataFolder().is_absolute());
}

TEST(System, SdlCreatesTheUserDataFolderUnderXdgDataHome) {
    auto home = std::filesystem::temp_directory_path() / "brinewick-xdg-test";
    std::filesystem::remove_all(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    auto folder = SdlSystem().UserDataFolder("Dunmoor Games", "TKW3");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::relative(folder, home).generic_string().rfind("Dunmoor Games/TKW3", 0), 0u);
    std::filesystem::remove_all(home);
}

TEST(System, CurrentFolderChangesAndComesBack) {
    auto start = CurrentFolder();
    auto temp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(SetCurrentFolder(temp));
    EXPECT_EQ(std::filesystem::canonical(CurrentFolder()), std::filesystem::canonical(temp));
    EXPECT_FALSE(SetCurrentFolder(temp / "does-not-exist-here"));
    ASSERT_TRUE(SetCurrentFolder(start));
}

TEST(System, SdlMessageBoxWithoutADisplayGoesToStderr) {
    ::testing::internal::CaptureStderr();
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    SdlSystem().ShowMessageBox("Error", "Incorrect video settings.");
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: Incorrect video settings."), std::string::npos);
}

// The game's calls reach the installed backend, and the built-in null one answers when none is:
// no folders, nothing opened, the message on stderr.
TEST(System, CallsGoToTheInstalledBackendAndTheNullOneByDefault) {
    NullSystem recorder;
    recorder.writeMessages = false;
    recorder.executableFolder = "/opt/game";
    recorder.userDataFolder = "/home/anna/game";
    SystemServices* before = SetSystemServices(&recorder);
    EXPECT_EQ(ExecutableFolder(), std::filesystem::path("/opt/game"));
    EXPECT_EQ(UserDataFolder("Dunmoor Games", "TKW3"), std::filesystem::path("/home/anna/game"));
    EXPECT_FALSE(OpenUrl("https://example.org/stats"));
    ShowMessageBox("Error", "Incorrect video settings.");
    EXPECT_EQ(SetSystemServices(before), &recorder);
    EXPECT_EQ(recorder.openedUrls, std::vector<std::string>{"https://example.org/stats"});
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].caption, "Error");
    EXPECT_EQ(recorder.messages[0].text, "Incorrect video settings.");

    SystemServices* installed = SetSystemServices(nullptr);
    EXPECT_TRUE(ExecutableFolder().empty());
    EXPECT_TRUE(UserDataFolder("Dunmoor Games", "TKW3").empty());
    EXPECT_FALSE(OpenUrl("https://example.org/stats"));
    ::testing::internal::CaptureStderr();
    ShowMessageBox("Error", "No display.");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: No display."), std::string::npos);
    SetSystemServices(installed);
}

}  // namespace
}  // namespace bw
