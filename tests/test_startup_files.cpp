// Start-up with a data file missing or damaged, through GameMain on a copy of the generated data
// (links to its files, the one under test left out or replaced): a file the game cannot be played
// without ends the start-up with a message naming it and exit code 1; one it can do without is
// named once on stderr and the game runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/entry.h"
#include "app/frame.h"
#include "game/game_flow.h"
#include "audio/openal/openal_audio.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"
#include "render/render_device.h"
#include "resources/font.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "no_display.h"
#include "game_run.h"
#include "temp_folder.h"

namespace bw {
namespace {

namespace fs = std::filesystem;


// Mirrors from into to with a link per file, except `changed` (a path relative to from), which is
// left out when contents is null and written with contents otherwise.
void MirrorExcept(const fs::path& from, const fs::path& to, const fs::path& changed, const char* contents) {
    fs::create_directories(to);
    for (const fs::directory_entry& e : fs::directory_iterator(from)) {
        const fs::path name = e.path().filename();
        const fs::path first = *changed.begin();
        if (name != first) {
            fs::create_symlink(e.path(), to / name);
        } else if (e.is_directory()) {
            MirrorExcept(e.path(), to / name, changed.lexically_relative(first), contents);
        } else if (contents) {
            std::ofstream(to / name, std::ios::binary) << contents;
        }
    }
}

struct StartResult {
    int code = 0;
    std::string errors;  // what went to stderr
    int frames = 0;
};

// Runs the game from data until a few frames have run, then presses the close button.
StartResult StartGame(const fs::path& data) {
    TempFolder user;
    ManualClock clock{1000};
    ScopedClock scoped{clock};
    GameRunScope scope;
    SetCurrentFolder(user.path());  // no data here: GameMain takes data as the install folder
    ResetFonts();  // the font table outlives a run: make this one read the fonts of data
    StartResult r;
    ScriptedGame game{clock};
    game.script = [](ScriptedGame& g) {
        if (g.frames == 5) g.scripted->events.push_back({WindowEventType::Close, 0, false, 0});
    };
    game.openAudio = OpenAudio;  // silent here, but with the game's decoders
    game.closeAudio = CloseAudio;
    NoDisplay noDisplay;  // the message boxes go to stderr, where the test reads them
    ::testing::internal::CaptureStderr();
    r.code = GameMain(game, ScriptedWindows(game), {}, data, user.path());
    r.errors = ::testing::internal::GetCapturedStderr();
    r.frames = game.frames;
    if (game.scripted && game.scripted->lastDeviceLife) {
        EXPECT_EQ(game.scripted->lastDeviceLife->live, 0) << "released before the device";
    }
    ResetFonts();
    return r;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(StartupFiles, AFileTheGameCannotBePlayedWithoutEndsTheStartUpNamingIt) {
    ASSERT_TRUE(fs::exists(GeneratedData() / "Data" / "GUI.xml")) << "the build generates the data";
    const struct Case {
        const char* file;       // relative to the data folder
        const char* contents;   // nullptr: missing
        const char* named;      // what the message names
    } cases[] = {
        {"Fonts/text_font.gfd", nullptr, "Fonts\\text_font.gfd"},
        {"Fonts/main_font.gfd", "not a font", "Fonts\\main_font.gfd"},
        {"Data/GUI.xml", "<GUI><FORM Name=\"Login\"", "Data\\GUI.xml"},
        {"Data/GUI.xml", "<GUI><FONT Name=\"Main\" Family=\"main_font.gfd\"/></GUI>", "Data\\GUI.xml"},  // no forms
        {"Models/Common/Window.mdl", nullptr, "Models\\Common\\Window.mdl"},
        {"Models/Common/Window.mdl", "damaged", "Models\\Common\\Window.mdl"},
        {"Data/levels.xml", nullptr, "Data\\levels.xml"},
        {"Data/levels.xml", "<LEVELS><LEVEL", "Data\\levels.xml"},
        {"Levels/L81.a", nullptr, "Levels\\L81.a"},
        {"Levels/L81.a", "damaged", "Levels\\L81.a"},
    };
    for (const Case& c : cases) {
        TempFolder data;
        MirrorExcept(GeneratedData(), data.path(), c.file, c.contents);
        const StartResult r = StartGame(data.path());
        const std::string what = std::string(c.file) + (c.contents ? " damaged" : " missing");
        EXPECT_EQ(r.code, 1) << what;
        EXPECT_EQ(r.frames, 0) << what << ": no frame runs";
        EXPECT_NE(r.errors.find("cannot start: " + std::string(c.named) + " is missing or damaged"), std::string::npos)
            << what << ":\n" << r.errors;
    }
}

TEST(StartupFiles, WithoutItsDataFolderTheGameSaysWhatIsMissing) {
    TempFolder empty;
    const fs::path before = CurrentFolder();
    SetCurrentFolder(empty.path());
    CDemoApp app;
    NoDisplay noDisplay;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GameMain(app, nullptr, empty.path(), empty.path(), {}), -3);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Data\\GUI.xml is missing"), std::string::npos) << errors;
    SetCurrentFolder(before);
}

TEST(StartupFiles, AFileTheGameCanDoWithoutIsNamedOnceAndTheGameRuns) {
    ASSERT_TRUE(fs::exists(GeneratedData() / "Data" / "GUI.xml")) << "the build generates the data";
    const struct Case {
        const char* file;
        const char* contents;
        const char* named;
    } cases[] = {
        {"Textures/gui_1024.dds", nullptr, "Textures\\gui_1024.dds is missing"},
        {"Textures/Ripple.dds", "not a texture", "Textures\\Ripple.dds is damaged"},
        {"Fonts/term2.gfd", nullptr, "Fonts\\term2.gfd is missing"},
        {"Models/Common/BonusAim.mdl", "damaged", "Models\\Common\\BonusAim.mdl is damaged"},
        {"Sound/Logo.ogg", nullptr, "Sound\\Logo.ogg refused: the file is missing"},
    };
    for (const Case& c : cases) {
        TempFolder data;
        MirrorExcept(GeneratedData(), data.path(), c.file, c.contents);
        const StartResult r = StartGame(data.path());
        EXPECT_EQ(r.code, 0) << c.file;
        EXPECT_EQ(r.frames, 5) << c.file << ": the game runs";
        EXPECT_EQ(Occurrences(r.errors, c.named), 1) << c.file << ":\n" << r.errors;
        EXPECT_EQ(Occurrences(r.errors, "Brinewick: ") + Occurrences(r.errors, "sound file "), 1)
            << c.file << ": nothing else is named\n" << r.errors;
    }
}

}  // namespace
}  // namespace bw
