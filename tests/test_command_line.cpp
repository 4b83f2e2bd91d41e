// Both programs answer --help and --version, and refuse an option they do not know with a
// message and a non-zero exit, writing nothing (an unknown option was once taken for the
// generator's output folder).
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

// Runs program with args in folder, its stderr joined to its stdout.
Outcome RunIn(const std::filesystem::path& folder, const std::string& program, const std::string& args) {
    const std::string command = "cd '" + folder.string() + "' && '" + program + "' " + args + " 2>&1";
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
        {&kGame, "--fullscreen", 2, "unknown option '--fullscreen'"},
        {&kGame, "somefile", 2, "unknown option 'somefile'"},
        {&kGenerator, "--help", 0, "usage:"},
        {&kGenerator, "--version", 0, "brinewick-content "},
        {&kGenerator, "--halp", 2, "unknown option '--halp'"},
        {&kGenerator, "--halp out", 2, "usage:"},
        {&kGenerator, "", 2, "usage:"},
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
