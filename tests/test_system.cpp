#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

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

// The player's folder follows the XDG conventions: XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; the folder is named after the game alone.
TEST(System, UserDataFolderFollowsXdgDataHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;  // "" when there is no folder
    } cases[] = {
        {"/tmp/xdg-data", "/home/mira", "/tmp/xdg-data/brinewick"},
        {nullptr, "/home/mira", "/home/mira/.local/share/brinewick"},
        {"", "/home/mira", "/home/mira/.local/share/brinewick"},
        {"relative/data", "/home/mira", "/home/mira/.local/share/brinewick"},
        {nullptr, nullptr, ""},
    };
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto put = [](const char* name, const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(UserDataFolder().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

TEST(System, CurrentFolderChangesAndComesBack) {
    auto start = CurrentFolder();
    auto temp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(SetCurrentFolder(temp));
    EXPECT_EQ(std::filesystem::canonical(CurrentFolder()), std::filesystem::canonical(temp));
    EXPECT_FALSE(SetCurrentFolder(temp / "does-not-exist-here"));
    ASSERT_TRUE(SetCurrentFolder(start));
}

TEST(System, MessageBoxWithoutADisplayGoesToStderr) {
    ::testing::internal::CaptureStderr();
    const char* display = std::getenv("DISPLAY");
    std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ShowMessageBox("Error", "Incorrect video settings.");
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: Incorrect video settings."), std::string::npos);
}

}  // namespace
}  // namespace bw
