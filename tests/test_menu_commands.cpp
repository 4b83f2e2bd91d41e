/*
 * Drives the menu's buttons and keys on a null audio backend and a settings file in a temporary
 * folder. A test opens a form at rest, runs a button by its name and then looks at the form shown,
 * the player record, the saved file and the requests made to the game. Options are edited as a
 * working copy, which reaches the record and the file only through OK, while a volume is heard at
 * once. What the menu asks of the game goes through hooks and the game flow state, so the tests
 * can record it without a running level.
 */
#include "gui_fixture.h"

#include "audio/null_audio.h"
#include "platform/window.h"

namespace bw {
namespace {

class MenuCommandsTest : public GuiFixture {
protected:
    // The null backend goes in before the profile is loaded, so no volume set from here on reaches
    // a real audio device.
    void SetUp() override {
        GuiFixture::SetUp();
        previousAudio = SetAudioBackend(&audio);
        ASSERT_TRUE(OpenSettings(folder.path() / "user"));
        LoadProfile(FindProfile("default"), player);
    }
    // The earlier backend goes back before the fixture is destroyed; otherwise the global one
    // would point at a dead member.
    void TearDown() override {
        SetAudioBackend(previousAudio);
        GuiFixture::TearDown();
    }
    // Reads the file from disk and not the settings in memory, so a test sees what was really
    // saved.
    std::string SettingsText() const {
        std::vector<std::uint8_t> bytes;
        ReadWholeFile(folder.path() / "user" / "Settings.xml", bytes);
        return {bytes.begin(), bytes.end()};
    }
    // Sends the characters as key codes. For capital letters the character and the Windows virtual
    // key have the same value, which is why the typed names are in capitals; a lower-case name
    // goes in through SetText.
    void Type(const std::string& name) {
        for (char c : name) GuiKey(ui, static_cast<std::uint32_t>(c));
    }
    NullAudioBackend audio;
    AudioBackend* previousAudio = nullptr;
};

TEST_F(MenuCommandsTest, LoginRefusesEmptyPlaceholderAndDefault) {
    // The last two names differ only in case: the reserved name is compared without regard to it.
    for (const char* name : {"", "/", "default", "DeFault"}) {
        OpenAtRest("Login");
        SetText(*FindLoginEditLabel(gui), name, -1, false, 0);
        // Taken before the button runs, to show that a refused login writes nothing.
        const std::string before = SettingsText();
        EXPECT_FALSE(Run("OK")) << name;
        EXPECT_EQ(Current().name, "Login");
        EXPECT_EQ(modeChanges, 0);
        EXPECT_EQ(Settings().currentProfile, "default");
        EXPECT_EQ(SettingsText(), before);
    }
    // Enter is the OK button: the placeholder "/" is refused the same way.
    SetText(*FindLoginEditLabel(gui), "/", -1, false, 0);
    GuiKey(ui, VirtualKey::Return);
    EXPECT_EQ(Current().name, "Login");
}

TEST_F(MenuCommandsTest, LoginWithANewNameCreatesItFromDefault) {
    player.options.soundVol = 0;  // whatever was in memory is replaced by the default profile
    OpenAtRest("Login");
    Type("BOB");
    GuiKey(ui, VirtualKey::Return);
    EXPECT_EQ(Current().name, "MainMenu");
    // The change of forms is still under way here, although the current form is already the new
    // one.
    EXPECT_TRUE(guiWindow.switching);
    EXPECT_EQ(Settings().currentProfile, "BOB");
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(player.options.soundVol, 60);
    EXPECT_EQ(player.level, 2);
    // The volume in per cent becomes a gain: 60 is 0.6.
    EXPECT_FLOAT_EQ(audio.ListenerGain(), 0.6f);
    EXPECT_EQ(Label("MainMenu", "Player")->text, "[BOB]");
    // The file names BOB current and holds a copy of default under that name, last.
    const std::string file = SettingsText();
    // The name of the current profile is the first text inside the root element, so it must stand
    // at the very start.
    EXPECT_EQ(file.find("<Settings>BOB"), 0u) << file;
    const auto bob = file.find("<Profile>BOB");
    ASSERT_NE(bob, std::string::npos);
    EXPECT_GT(bob, file.find("<Profile>ANNA"));
    // The search starts at BOB's entry, so the level of an earlier profile cannot satisfy it.
    EXPECT_NE(file.find("Level=\"2\"", bob), std::string::npos);
}

TEST_F(MenuCommandsTest, LoginWithAKnownNameLoadsThatProfile) {
    OpenAtRest("Login");
    // The stored name is ANNA: the lookup ignores case.
    SetText(*FindLoginEditLabel(gui), "anna", -1, false, 0);
    ASSERT_TRUE(Run("OK"));
    EXPECT_EQ(player.options.width, 1024);
    EXPECT_TRUE(player.options.fullscreen);
    EXPECT_EQ(player.score, 5000);
    EXPECT_FLOAT_EQ(audio.ListenerGain(), 0.2f);
    // A new profile would have been written under the name as typed.
    EXPECT_EQ(SettingsText().find("<Profile>anna"), std::string::npos);  // no second profile
}

TEST_F(MenuCommandsTest, LoginOnAPrettyPrintedFileFindsTheProfileInsteadOfMakingASecond) {
    // The settings opened by the fixture are dropped first, so that the next call reads the other
    // file.
    ResetSettings();
    // Line breaks and indents surround the names here; they must not count as part of a name, or
    // ANNA would not be found.
    folder.Write("pretty/Settings.xml",
                 "<Settings>\n  default\n  <Profile>\n    default\n    <Options SoundVol=\"60\"/>\n  </Profile>\n"
                 "  <Profile>\n    ANNA\n    <GameData Scores=\"5000\" Level=\"9\"/>\n  </Profile>\n</Settings>\n");
    ASSERT_TRUE(OpenSettings(folder.path() / "pretty"));
    OpenAtRest("Login");
    Type("ANNA");
    GuiKey(ui, VirtualKey::Return);
    EXPECT_EQ(Current().name, "MainMenu");
    EXPECT_EQ(player.score, 5000);
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(folder.path() / "pretty" / "Settings.xml", bytes);
    const std::string file(bytes.begin(), bytes.end());
    // Counts the opening tags in the saved file: default and ANNA make two, and a third would be a
    // duplicate.
    std::size_t profiles = 0;
    for (std::size_t at = file.find("<Profile>"); at != std::string::npos; at = file.find("<Profile>", at + 1)) ++profiles;
    EXPECT_EQ(profiles, 2u) << file;
    EXPECT_EQ(file.find("<Settings>ANNA"), 0u) << file;
}

TEST_F(MenuCommandsTest, ProfileBrowsingSkipsDefaultAndWraps) {
    CreateProfile("BOB");  // default, ANNA, BOB
    OpenAtRest("Login");
    Settings().currentProfile = "ANNA";
    struct Step {
        const char* button;
        const char* shown;
    };
    // From ANNA right to BOB, right again past the end and over default to ANNA, then left over
    // default and round to BOB, and left to ANNA.
    for (const Step s : {Step{"ProfileRight", "BOB"}, {"ProfileRight", "ANNA"}, {"ProfileLeft", "BOB"},
                         {"ProfileLeft", "ANNA"}}) {
        EXPECT_TRUE(Run(s.button));
        EXPECT_EQ(Settings().currentProfile, s.shown) << s.button;
        EXPECT_EQ(FindLoginEditLabel(gui)->text, s.shown);
    }
    EXPECT_EQ(player.options.width, 800);  // browsing loads nothing
    // A name without a profile: nothing.
    Settings().currentProfile = "NOBODY";
    // The step starts from the current profile's place in the list; without such a place there is
    // nowhere to go, and the name stays.
    EXPECT_FALSE(Run("ProfileRight"));
    EXPECT_EQ(Settings().currentProfile, "NOBODY");
}

TEST_F(MenuCommandsTest, ProfileBrowsingWithOnlyDefaultStops) {
    ResetSettings();
    folder.Write("only/Settings.xml", "<Settings>default<Profile>default<Options/></Profile></Settings>");
    ASSERT_TRUE(OpenSettings(folder.path() / "only"));
    OpenAtRest("Login");
    // Default is skipped, so no profile is left to step to and the edit field keeps its
    // placeholder.
    EXPECT_FALSE(Run("ProfileLeft"));
    EXPECT_EQ(FindLoginEditLabel(gui)->text, "/");
}

TEST_F(MenuCommandsTest, VolumeSteps) {
    OpenAtRest("MainMenu");
    ASSERT_TRUE(Run("Options"));  // copies the settings and opens the Options form
    EXPECT_EQ(Current().name, "Options");
    EXPECT_EQ(menuOptions.optSound, 60);
    EXPECT_EQ(Label("Options", "MusicLabel")->text, "40%");
    // Opens the form again at rest, because the button above leaves the window in the middle of
    // its change.
    OpenAtRest("Options");
    menuOptions.optSound = 0;
    // At the lower end the button still counts as used, but the value stays at 0.
    EXPECT_TRUE(Run("SoundLeft"));
    EXPECT_EQ(menuOptions.optSound, 0);
    EXPECT_EQ(Label("Options", "SoundLabel")->text, "0%");
    // A step is 20, so five steps go from 0 to 100 and the sixth shows that the value stops there.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(Run("SoundRight"));
    EXPECT_EQ(menuOptions.optSound, 100);
    EXPECT_FLOAT_EQ(audio.ListenerGain(), 1.0f);  // heard at once
    // A hand-edited volume is kept within 0…100.
    menuOptions.optMusic = 90;
    // 90 + 20 would be 110 and is cut to 100; further down 10 - 20 is cut to 0.
    EXPECT_TRUE(Run("MusicRight"));
    EXPECT_EQ(menuOptions.optMusic, 100);
    menuOptions.optMusic = 10;
    EXPECT_TRUE(Run("MusicLeft"));
    EXPECT_EQ(menuOptions.optMusic, 0);
    // Cancel undoes what was heard and returns to the menu; nothing is stored.
    EXPECT_TRUE(Run("Cancel"));
    // The gain goes back to the record's 60, which the steps above never changed.
    EXPECT_FLOAT_EQ(audio.ListenerGain(), 0.6f);
    EXPECT_EQ(player.options.soundVol, 60);
    EXPECT_EQ(Current().name, "MainMenu");
}

TEST_F(MenuCommandsTest, ResolutionAndFullScreenSteps) {
    OpenAtRest("Options");
    menuOptions.optWidth = 1600, menuOptions.optHeight = 1200;  // not in the list: as entry 0
    // Counted as entry 0, the unknown size steps right to entry 1, 1024x768.
    EXPECT_TRUE(Run("ResRight"));
    EXPECT_EQ(menuOptions.optWidth, 1024);
    EXPECT_EQ(Label("Options", "ResLabel")->text, "1024x768");
    menuOptions.optWidth = 1600, menuOptions.optHeight = 1200;
    // Left from entry 0 wraps to the last entry, the one 960 high; the step right after it wraps
    // back to the first.
    EXPECT_TRUE(Run("ResLeft"));
    EXPECT_EQ(menuOptions.optHeight, 960);
    EXPECT_TRUE(Run("ResRight"));
    EXPECT_EQ(menuOptions.optHeight, 600);  // wraps
    EXPECT_TRUE(Run("FSLeft"));
    EXPECT_EQ(Label("Options", "FSLabel")->text, "Full Screen");
    EXPECT_TRUE(Run("FSRight"));
    EXPECT_EQ(Label("Options", "FSLabel")->text, "Windowed");
}

TEST_F(MenuCommandsTest, OptionsOkRequestsAModeChangeOnlyWhenItDiffers) {
    Settings().currentProfile = "default";
    int remembered = 0;
    // Packs both sizes into one number, so 800x600 becomes 8000600; the initial 0 means the hook
    // was not called.
    guiHooks.rememberAppliedMode = [&](int w, int h, bool) { remembered = w * 10000 + h; };
    OpenAtRest("MainMenu");
    Run("Options");
    OpenAtRest("Options");
    Run("SoundLeft");
    EXPECT_TRUE(Run("OK"));
    // Only the volume differs, so OK saves it without asking for a new mode.
    EXPECT_EQ(modeChanges, 0);
    EXPECT_EQ(player.options.soundVol, 40);
    EXPECT_NE(SettingsText().find("SoundVol=\"40\""), std::string::npos);
    EXPECT_EQ(Current().name, "MainMenu");

    Run("Options");
    OpenAtRest("Options");
    Run("ResRight");
    EXPECT_TRUE(Run("OK"));
    EXPECT_EQ(modeChanges, 1);
    // The hook gets the mode in use until now, while the record already holds the new one.
    EXPECT_EQ(remembered, 800 * 10000 + 600);
    EXPECT_EQ(player.options.width, 1024);
    EXPECT_EQ(player.options.height, 768);
    // Saved with the present mode: the device saves again once the new one works.
    EXPECT_NE(SettingsText().find("Width=\"800\""), std::string::npos);
    // In a running game the menu to return to is the in-game one.
    guiWindow.frontEnd = false;
    // With the front end off, the same OK button leads to the other menu.
    OpenAtRest("Options");
    Run("OK");
    EXPECT_EQ(Current().name, "IngameMenu");
}

TEST_F(MenuCommandsTest, WaysToPlayToggleOnTheirRowsAndOnlyOkKeepsAndTellsThem) {
    struct Row {
        const char* key;  // the row's buttons and label
        const char* attribute;
        // A pointer to the member lets one loop check the three options alike.
        bool PlayerOptions::*field;
    };
    const Row rows[] = {{"Symbols", "Symbols", &PlayerOptions::symbols},
                        {"Proportions", "TrueProportions", &PlayerOptions::trueProportions},
                        {"Gamepad", "Gamepad", &PlayerOptions::gamepad}};
    Settings().currentProfile = "default";
    std::vector<PlayerOptions> told;
    // Keeps a copy of the options at each call, so both the number of calls and the values told
    // can be checked.
    guiHooks.optionsApplied = [&](const PlayerOptions& o) { told.push_back(o); };
    // Gives a text even when the label does not exist, so that the comparison fails with a
    // readable message and not with a null pointer.
    auto label = [&](const Row& r) -> std::string {
        const TextObject* l = Label("Options", (std::string(r.key) + "Label").c_str());
        return l ? l->text : "(no label)";
    };
    auto press = [&](const Row& r, const char* side) { return Run((std::string(r.key) + side).c_str()); };
    // Must return nothing, because ASSERT_TRUE leaves the function with a plain return.
    auto open = [&] {
        OpenAtRest("MainMenu");
        ASSERT_TRUE(Run("Options"));
        OpenAtRest("Options");
    };
    // The record's values shown; each key of a row turns its value over.
    player.options.symbols = false, player.options.trueProportions = true, player.options.gamepad = true;
    open();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The record's value stays the reference throughout, since the buttons change only the
        // menu's copy.
        const bool was = player.options.*r.field;
        EXPECT_EQ(label(r), was ? "On" : "Off");
        EXPECT_TRUE(press(r, "Left"));
        EXPECT_EQ(label(r), was ? "Off" : "On");
        EXPECT_TRUE(press(r, "Right"));
        EXPECT_EQ(label(r), was ? "On" : "Off");
        // The third press leaves the row opposite to the record, so that Cancel has something to
        // throw away.
        EXPECT_TRUE(press(r, "Right"));
        EXPECT_EQ(label(r), was ? "Off" : "On");
        EXPECT_EQ(player.options.*r.field, was) << "not applied before OK";
    }
    // Cancel forgets: the record, the file and the next opening know nothing of it.
    const std::string before = SettingsText();
    // Cancel must neither call the hook nor write the file.
    EXPECT_TRUE(Run("Cancel"));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(SettingsText(), before);
    open();
    for (const Row& r : rows) EXPECT_EQ(label(r), player.options.*r.field ? "On" : "Off") << r.key;
    // OK applies, saves and tells.
    for (const Row& r : rows) press(r, "Left");
    EXPECT_TRUE(Run("OK"));
    EXPECT_EQ(Current().name, "MainMenu");
    // One call carries all three options.
    ASSERT_EQ(told.size(), 1u);
    const std::string saved = SettingsText();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The rows began as off, on, on, and one press turned them over: only symbols is now true.
        const bool now = r.field != &PlayerOptions::symbols ? false : true;
        EXPECT_EQ(player.options.*r.field, now);
        EXPECT_EQ(told[0].*r.field, now);
        EXPECT_NE(saved.find(std::string(r.attribute) + "=\"" + (now ? "true" : "false") + "\""), std::string::npos) << saved;
    }
    // And a new start reads them back.
    ResetSettings();
    ASSERT_TRUE(OpenSettings(folder.path() / "user"));
    PlayerRecord again;
    // Loaded into a fresh record from the file opened again, so the values cannot come from
    // memory.
    LoadProfile(FindProfile("default"), again);
    for (const Row& r : rows) EXPECT_EQ(again.options.*r.field, player.options.*r.field) << r.key;
    // Logging in as someone else brings their ways to play.
    OpenAtRest("Login");
    Type("ZED");
    GuiKey(ui, VirtualKey::Return);
    // A login tells the options too. ZED is new and starts as a copy of default, so the value just
    // saved for default is expected.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].symbols, player.options.symbols);
}

TEST_F(MenuCommandsTest, WindowAndFlowCommands) {
    bool completed = false;
    // The level starts at -1, so the test can tell that the hook was called with the player's
    // level.
    int lost = 0, marked = 0, startLevel = -1;
    // Reads the flag by reference at each call, so changing it below changes the answer for the
    // next button.
    guiHooks.levelCompleted = [&] { return completed; };
    guiHooks.raiseLevelLost = [&] { ++lost; };
    guiHooks.markLevelCompleted = [&] { ++marked; };
    guiHooks.startMap = [&](int level) { startLevel = level; };

    gameFlow.state = GameState::LevelIntro;
    OpenAtRest("IngameMenu");
    EXPECT_TRUE(Run("Continue"));
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);
    // While the level is not completed, Continue goes back to the state the game was in.
    EXPECT_EQ(gameFlow.windowReturnState, GameState::LevelIntro);
    EXPECT_EQ(mapOpened, 0);

    completed = true;
    OpenAtRest("IngameMenu");
    // The same button leads to the map once the level counts as completed.
    EXPECT_TRUE(Run("Continue"));
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);
    EXPECT_EQ(gameFlow.windowReturnState, GameState::WorldMap);
    EXPECT_EQ(mapOpened, 1);

    OpenAtRest("IngameMenu");
    EXPECT_TRUE(Run("Restart"));
    // A restart is reported as a lost level, and play goes on when the window has left.
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gameFlow.windowReturnState, GameState::Playing);
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);

    OpenAtRest("IngameMenu");
    const int level = gameFlow.currentLevel;
    EXPECT_TRUE(Run("Map"));
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);
    EXPECT_EQ(mapOpened, 2);
    // Opening the map from the menu must not change which level is current.
    EXPECT_EQ(gameFlow.currentLevel, level);

    OpenAtRest("MainMenu");
    EXPECT_TRUE(Run("Start"));
    // The level of the default profile, loaded by the fixture.
    EXPECT_EQ(startLevel, 2);
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);

    OpenAtRest("Quit");
    EXPECT_TRUE(Run("Quit"));
    EXPECT_EQ(quitCode, 0);
    guiWindow.frontEnd = false;
    OpenAtRest("Quit");
    EXPECT_TRUE(Run("Cancel"));
    EXPECT_EQ(Current().name, "IngameMenu");

    OpenAtRest("Statistics");
    EXPECT_TRUE(Run("Menu"));
    EXPECT_EQ(Current().name, "MainMenu");
    // Leaving the statistics for the main menu turns the front end on again, after it was switched
    // off for the Quit form.
    EXPECT_TRUE(guiWindow.frontEnd);

    OpenAtRest("LostLife");
    EXPECT_TRUE(Run("OK"));
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);

    // Navigation by OnClick; a button with neither command nor OnClick still counts as used.
    OpenAtRest("MainMenu");
    Settings().currentProfile = "ANNA";
    EXPECT_TRUE(Run("Player"));
    EXPECT_EQ(Current().name, "Login");
    EXPECT_EQ(FindLoginEditLabel(gui)->text, "ANNA");
    OpenAtRest("IngameMenu");
    EXPECT_TRUE(Run("Options"));
    EXPECT_EQ(Current().name, "Options");
    OpenAtRest("Login");
    EXPECT_TRUE(Run("Back"));
    EXPECT_EQ(Current().name, "MainMenu");
    // A name the form does not have is the one case here that reports the button as unused.
    EXPECT_FALSE(Run("NoSuchButton"));
    // None of the ways above may count as finishing the level; the tally of the statistics does
    // that.
    EXPECT_EQ(marked, 0);
}

TEST_F(MenuCommandsTest, StatisticsTallyCountsTheBonusesIntoTheScore) {
    int marked = 0;
    guiHooks.markLevelCompleted = [&] { ++marked; };
    score = 2000;
    timeBonus = 1000;
    skillBonus = 500;
    gameFlow.state = GameState::WindowPending;
    OpenAtRest("Statistics");
    ASSERT_TRUE(Run("OK"));
    EXPECT_EQ(guiWindow.phase, WindowPhase::Tally);
    EXPECT_FALSE(Run("OK"));  // the count-up is running: no second start
    // The columns are time bonus, skill bonus and score. A frame takes from one bonus only: the
    // third takes the 132 left of the time bonus and does not go on to the skill bonus. The sum of
    // the three stays 3500.
    const std::int32_t expected[][3] = {{566, 500, 2434}, {132, 500, 2868}, {0, 500, 3000}, {0, 66, 3434}, {0, 0, 3500}};
    for (const auto& e : expected) {
        UpdateGuiWindow(ui, 1.0f / 60);  // a step of 434
        EXPECT_EQ(timeBonus, e[0]);
        EXPECT_EQ(skillBonus, e[1]);
        EXPECT_EQ(score, e[2]);
        EXPECT_EQ(Label("Statistics", "TotalBonus")->text, std::to_string(e[2]));
    }
    EXPECT_EQ(Label("Statistics", "TimeBonus")->text, "0000");
    EXPECT_EQ(Label("Statistics", "SkillBonus")->text, "0000");
    // The frame that spends the last points does not end the tally; it takes one more frame that
    // finds nothing left.
    EXPECT_EQ(guiWindow.phase, WindowPhase::Tally);
    UpdateGuiWindow(ui, 1.0f / 60);  // all spent: the window leaves and the map opens
    EXPECT_EQ(score, 3500);
    EXPECT_EQ(guiWindow.phase, WindowPhase::Hiding);
    EXPECT_EQ(gameFlow.state, GameState::WorldMap);
    EXPECT_EQ(gameFlow.windowReturnState, GameState::WorldMap);
    // The level is marked once, by the frame that closes the window.
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(mapOpened, 1);
    // The fish bonus is counted between the two, at the rate of the frame step.
    guiWindow.phase = WindowPhase::Tally;
    // Time and skill bonus are already 0, so the next step can only take from the fish.
    fishBonus = 5000;
    UpdateGuiWindow(ui, 0.05f);
    // Both steps fit 26000 points a second, cut to a whole number, plus 1: 433 + 1 for a sixtieth
    // of a second, 1300 + 1 for a twentieth.
    EXPECT_EQ(fishBonus, 5000 - 1301);
    EXPECT_EQ(Label("Statistics", "FishesBonus")->text, "3699");
}

}  // namespace
}  // namespace bw
