/*
 * Checks the folder and message box calls of the platform layer on the real file system and
 * environment, which the whole process shares, so the current folder and DISPLAY are put back
 * after a change.
 */
#include <gtest/gtest.h>

#include "platform/system.h"

namespace bw {
namespace {

TEST(System, FoldersExist) {
    auto exe = ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(exe / "brinewick_tests"));
    EXPECT_FALSE(InstallDataFolder().empty());
    EXPECT_TRUE(InstallDataFolder().is_absolute());
}

TEST(System, UserDataFolderIsCreatedUnderXdgDataHome) {
    auto home = std::filesystem::temp_directory_path() / "brinewick-xdg-test";
    // Clears what an interrupted run may have left, so that the folder found below was made by
    // this call.
    std::filesystem::remove_all(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    auto folder = UserDataFolder("Dunmoor Games", "TKW3");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // rfind limited to position 0 tests for a prefix, so a deeper folder passes too.
    EXPECT_EQ(std::filesystem::relative(folder, home).generic_string().rfind("Dunmoor Games/TKW3", 0), 0u);
    std::filesystem::remove_all(home);
}

TEST(System, CurrentFolderChangesAndComesBack) {
    auto start = CurrentFolder();
    auto temp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(SetCurrentFolder(temp));
    // canonical resolves links, since the temporary folder may be reached through one.
    EXPECT_EQ(std::filesystem::canonical(CurrentFolder()), std::filesystem::canonical(temp));
    EXPECT_FALSE(SetCurrentFolder(temp / "does-not-exist-here"));
    ASSERT_TRUE(SetCurrentFolder(start));
}

TEST(System, MessageBoxWithoutADisplayGoesToStderr) {
    ::testing::internal::CaptureStderr();
    const char* display = std::getenv("DISPLAY");
    // Copied, because the pointer from getenv may not outlive unsetenv.
    std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ShowMessageBox("Error", "Incorrect video settings.");
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: Incorrect video settings."), std::string::npos);
}

}  // namespace
}  // namespace bw
