/*
 * Checks the platform services at two levels: the SDL backend called directly against the real
 * process environment, and the free functions that forward to whichever backend is installed, here
 * a null one that records calls. The installed backend, the environment variables and the current
 * folder belong to the whole process, so a test that changes one keeps the old value and puts it
 * back at its end; otherwise later tests would run against the leftovers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/build_config.h"
#include "platform/null_system.h"
#include "platform/sdl/sdl_system.h"
#include "platform/system.h"

namespace bw {
namespace {

// The folder must hold the running test binary itself, as a non-empty answer alone could be some
// other folder.
TEST(System, SdlFindsTheExecutableFolder) {
    SdlSystem sdl;
    auto exe = sdl.ExecutableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(std::filesystem::exists(exe / "brinewick_tests"));
}

// An installed game finds its data from its own folder, wherever the installed tree was put:
// games/ and share/games/brinewick under one prefix.
TEST(System, TheInstallDataFolderIsBesideTheExecutablesFolder) {
    if (std::string_view(build::kDataFromExecutable) != "../share/games/brinewick") GTEST_SKIP() << "a layout of its own";
    NullSystem system;
    SystemServices* before = SetSystemServices(&system);
    // usr/games/ joined with ../share/games/brinewick must come out as usr/share/games/brinewick.
    // Paths compare element by element, so a ".." left in the result would fail.
    system.executableFolder = "/opt/elsewhere/usr/games/";
    EXPECT_EQ(InstallDataFolder(), std::filesystem::path("/opt/elsewhere/usr/share/games/brinewick"));
    system.executableFolder.clear();
    EXPECT_TRUE(InstallDataFolder().empty()) << "no executable's folder, no install folder";
    SetSystemServices(before);
}

// The player's folder follows the XDG conventions: XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; the folder is named after the game alone.
TEST(System, SdlUserDataFolderFollowsXdgDataHome) {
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
    // Copies the value, because the pointer from getenv may not survive a later setenv; nullopt
    // keeps an unset variable apart from an empty one.
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // A null value removes the variable, so the unset cases differ from the case with an empty
    // string.
    const auto put = [](const char* name, const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); };
    const std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    for (const Case& c : cases) {
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(SdlSystem().UserDataFolder().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

TEST(System, CurrentFolderChangesAndComesBack) {
    auto start = CurrentFolder();
    auto temp = std::filesystem::temp_directory_path();
    ASSERT_TRUE(SetCurrentFolder(temp));
    // The temporary folder may be reached through a symbolic link, so both sides are resolved
    // before they are compared.
    EXPECT_EQ(std::filesystem::canonical(CurrentFolder()), std::filesystem::canonical(temp));
    EXPECT_FALSE(SetCurrentFolder(temp / "does-not-exist-here"));
    ASSERT_TRUE(SetCurrentFolder(start));
}

TEST(System, SdlMessageBoxWithoutADisplayGoesToStderr) {
    ::testing::internal::CaptureStderr();
    const char* display = std::getenv("DISPLAY");
    // The copy must be taken before unsetenv, which may invalidate the pointer; the pointer itself
    // then only tells whether there was a value to restore.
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
    EXPECT_EQ(UserDataFolder(), std::filesystem::path("/home/anna/game"));
    // The null backend reports that nothing was opened, yet keeps the address in openedUrls,
    // checked below.
    EXPECT_FALSE(OpenUrl("https://example.org/stats"));
    ShowMessageBox("Error", "Incorrect video settings.");
    // SetSystemServices returns the backend it replaces, so this line both restores the earlier
    // one and proves the recorder was still installed.
    EXPECT_EQ(SetSystemServices(before), &recorder);
    EXPECT_EQ(recorder.openedUrls, std::vector<std::string>{"https://example.org/stats"});
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].caption, "Error");
    EXPECT_EQ(recorder.messages[0].text, "Incorrect video settings.");

    // Null selects the built-in backend; the pointer returned here is what the last line
    // reinstalls.
    SystemServices* installed = SetSystemServices(nullptr);
    EXPECT_TRUE(ExecutableFolder().empty());
    EXPECT_TRUE(UserDataFolder().empty());
    EXPECT_FALSE(OpenUrl("https://example.org/stats"));
    ::testing::internal::CaptureStderr();
    ShowMessageBox("Error", "No display.");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error: No display."), std::string::npos);
    SetSystemServices(installed);
}

}  // namespace
}  // namespace bw
