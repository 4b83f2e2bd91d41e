// Both programs answer --help and --version, and refuse an option they do not know with a
// message and a non-zero exit, writing nothing (an unknown option was once taken for the
// generator's output folder). The game's --data names the only data folder it tries.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out;
};

// Runs program with args in folder, its stderr joined to its stdout. The folder is also its home
// and XDG data folder, so whatever the program writes for the player lands there too; without a
// display a message box goes to stderr.
Outcome RunIn(const std::filesystem::path& folder, const std::string& program, const std::string& args) {
    const std::string f = "'" + folder.string() + "'";
    const std::string command =
        "cd " + f + " && env -u DISPLAY HOME=" + f + " XDG_DATA_HOME=" + f + " '" + program + "' " + args + " 2>&1";
    Outcome run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kGame = BRINEWICK_BINARY_DIR "/src/brinewick";
const std::string kGenerator = BRINEWICK_BINARY_DIR "/tools/content/brinewick-content";

}  // namespace

TEST(CommandLine, HelpVersionAndUnknownOptionsOfBothPrograms) {
    struct Case {
        const std::string* program;
        const char* args;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {&kGame, "--help", 0, "usage:"},
        {&kGame, "--version", 0, "brinewick "},
        {&kGame, "--fulscreen", 2, "unknown option '--fulscreen'"},
        {&kGame, "--windowed somefile", 2, "unknown option 'somefile'"},
        {&kGame, "--data", 2, "--data needs a folder"},
        {&kGame, "--fullscreen --data no-such-folder", 254, "the data folder no-such-folder does not exist"},
        {&kGame, "--data .", 253, "Data\\GUI.xml is missing"},
        {&kGame, "--data=. --help", 0, "usage:"},
        {&kGenerator, "--help", 0, "usage:"},
        {&kGenerator, "--version", 0, "brinewick-content "},
        {&kGenerator, "--halp", 2, "unknown option '--halp'"},
        {&kGenerator, "--halp out", 2, "usage:"},
        {&kGenerator, "", 2, "usage:"},
        {&kGenerator, "--icons out", 2, "usage:"},
    };
    for (const auto& c : cases) {
        bw::TempFolder folder;
        const Outcome run = RunIn(folder.path(), *c.program, c.args);
        SCOPED_TRACE(*c.program + " " + c.args);
        EXPECT_EQ(run.code, c.code) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the program wrote into its folder";
    }
}
