// A small menu set for the GUI tests: a data folder with one font, the frame, pointer and button
// models (a few triangles each), a GUI description with every form the commands name, a
// settings file, the null device, a manual clock and a sound log. The menus play on a Game of
// the fixture's own; what the process shares (data folder, caches, settings) is reset before
// and after each test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/game.h"
#include "game/game_flow.h"
#include "audio/effects.h"
#include "features/particle_emitter.h"
#include "gui/gui_description.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/font.h"
#include "resources/model_file.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"
#include "temp_folder.h"

namespace bw {

// A mesh of the given triangles (three positions each) with `frames` identical frames.
inline std::string MeshBytes(const std::vector<Vec3>& corners, std::uint32_t frames = 1) {
    // Every corner becomes a vertex of its own, with no sharing, and every normal is −z whatever
    // way the triangle faces.
    MeshFile mesh;
    mesh.textureName = "window.tga";
    mesh.frames = frames;
    mesh.vertsPerFrame = static_cast<std::uint32_t>(corners.size());
    for (std::uint32_t f = 0; f < frames; ++f)
        for (const Vec3& c : corners) mesh.vertices.push_back({c, {0, 0, -1}, 0, 0});
    // The indices cover one frame only, while the vertices repeat for each frame: six corners with
    // two frames give 12 vertices and 6 indices.
    for (std::size_t i = 0; i < corners.size(); ++i) mesh.indices.push_back(static_cast<std::uint16_t>(i));
    const auto bytes = WriteModelFile(mesh);
    return {bytes.begin(), bytes.end()};
}

// An upright 40 × 20 quad facing −z, centred on its origin.
inline std::vector<Vec3> UprightQuad() {
    // Two triangles written out in full; the two corners on the diagonal appear twice because
    // MeshBytes doesn't share vertices.
    return {{-20, -10, 0}, {-20, 10, 0}, {20, 10, 0}, {-20, -10, 0}, {20, 10, 0}, {20, -10, 0}};
}
// A 40 × 40 quad lying flat (normal along y).
inline std::vector<Vec3> FlatQuad() {
    return {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {-20, 0, -20}, {20, 0, 20}, {20, 0, -20}};
}

inline GuiButtonEntry Btn(const char* name, int left, int top, const char* onClick = "", const char* caption = "",
                          const char* model = "UIButton") {
    // A button with a caption gets the font "Main", one without gets no font name. The test reads
    // the first character, so caption may be empty but not null.
    return {name, left, top, model, onClick, caption, *caption ? "Main" : ""};
}
inline GuiLabelEntry Lbl(const char* name, const char* caption) { return {name, 0, 60, caption, "Main"}; }

inline GuiDescription MenuDescription() {
    GuiDescription d;
    d.fonts = {{"Main", "main_font.gfd", 0.5, 0xFFFFFFFF}};
    auto form = [&d](const char* name, const char* kind) -> GuiFormEntry& {
        GuiFormEntry f;
        f.name = name;
        f.modelName = kind;
        d.forms.push_back(f);
        return d.forms.back();
    };
    GuiFormEntry& login = form("Login", "window");
    login.labels = {Lbl("Edit", "/")};
    login.buttons = {Btn("OK", 0, 0), Btn("ProfileLeft", -200, 0), Btn("ProfileRight", 200, 0), Btn("Back", 0, -200, "MainMenu")};
    GuiFormEntry& main = form("MainMenu", "window");
    main.labels = {Lbl("Player", "[default]")};
    // Start and Options overlap (the stick can pass through both); Flat lies on its back.
    main.buttons = {Btn("Start", 0, 0, "", "OK"), Btn("Options", 0, 0, "Options", "OK"), Btn("Player", 300, 0, "Login"),
                    Btn("Quit", 0, -300, "Quit"), Btn("Flat", 0, 200, "Quit", "", "UIFlat"),
                    Btn("Plain", -300, 0, "Quit")};
    GuiFormEntry& options = form("Options", "window");
    options.labels = {Lbl("SoundLabel", "s"), Lbl("MusicLabel", "m"), Lbl("ResLabel", "r"), Lbl("FSLabel", "f"),
                      Lbl("SymbolsLabel", "y"), Lbl("ProportionsLabel", "p"), Lbl("GamepadLabel", "g")};
    for (const char* b : {"SoundLeft", "SoundRight", "MusicLeft", "MusicRight", "ResLeft", "ResRight", "FSLeft",
                          "FSRight", "SymbolsLeft", "SymbolsRight", "ProportionsLeft", "ProportionsRight", "GamepadLeft",
                          "GamepadRight", "OK", "Cancel"})
        options.buttons.push_back(Btn(b, 0, 0));
    options.buttons.push_back(Btn("Back", 0, 0, "MainMenu"));
    form("IngameMenu", "window").buttons = {Btn("Continue", 0, 0), Btn("Restart", 0, 0), Btn("Map", 0, 0),
                                            Btn("Options", 0, 0, "Options")};
    form("Quit", "window").buttons = {Btn("Quit", 0, 0), Btn("Cancel", 0, 0)};
    GuiFormEntry& stats = form("Statistics", "info");
    stats.labels = {Lbl("TimeBonus", "0"), Lbl("FishesBonus", "0"), Lbl("SkillBonus", "0"), Lbl("TotalBonus", "0")};
    stats.buttons = {Btn("OK", 0, 0), Btn("Menu", 0, 0)};
    form("LostLife", "info").buttons = {Btn("OK", 0, 0)};
    return d;
}

// Two profiles that differ in resolution, full screen, volumes, score, level and lives, so a test
// can tell from any of these values which one is in force.
inline const char* const kSettingsTemplate =
    "<Settings>default"
    "<Profile>default"
    "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"60\" MusicVol=\"40\"/>"
    "<GameData Scores=\"0\" Rand=\"7\" Lock=\"3\" Level=\"2\" Difficulty=\"2\" Lifes=\"3\"/>"
    "</Profile>"
    "<Profile>ANNA"
    "<Options Width=\"1024\" Height=\"768\" Fullscreen=\"true\" SoundVol=\"20\" MusicVol=\"80\"/>"
    "<GameData Scores=\"5000\" Rand=\"7\" Lock=\"3\" Level=\"9\" Difficulty=\"2\" Lifes=\"1\"/>"
    "</Profile></Settings>";

class GuiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        folder.Write("Fonts/main_font.gfd", WriteFont({"OK", "main.dds", {{0, 0, 20, 30}, {20, 0, 10, 30}}}));
        for (const char* name : {"Window", "Rotor", "Info", "Rotors"})
            folder.Write(std::string("Models/Common/") + name + ".mdl", MeshBytes({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}));
        folder.Write("Models/Common/UIButton.mdl", MeshBytes(UprightQuad()));
        folder.Write("Models/Common/UIFlat.mdl", MeshBytes(FlatQuad()));
        // The stick: a thin blade along +x, 100 long (300 once the pointer stretches it).
        folder.Write("Models/Common/Picker.mdl", MeshBytes({{0, -1, 0}, {0, 1, 0}, {100, 0, 0}}));
        folder.Write("Models/Common/Cursor.mdl", MeshBytes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 6));
        folder.Write("Data/GUI.xml", WriteGuiDescription(MenuDescription()));
        folder.Write("Data/Settings.xml", kSettingsTemplate);
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        previousLog = SetSoundLog(&sounds);
        previousClock = SetClock(&clock);
        LoadWindowModels(ui, device);
        ASSERT_TRUE(LoadPointerModels(guiPointer));
        ASSERT_TRUE(LoadGuiDescription(gui));
        guiHooks.player = &player;
        guiHooks.score = &score;
        guiHooks.timeBonus = &timeBonus;
        guiHooks.fishBonus = &fishBonus;
        guiHooks.skillBonus = &skillBonus;
        guiHooks.requestModeChange = [this] { ++modeChanges; };
        guiHooks.openMapView = [this] { ++mapOpened; };
        guiHooks.postQuit = [this](int code) { quitCode = code; };
    }
    void TearDown() override {
        ResetAll();
        SetSoundLog(previousLog);
        SetClock(previousClock);
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    static void ResetAll() {
        ResetSettings();
        ReleaseResources();
        ResetFonts();
    }

    // Opens form at rest: shown, arrived, the form turn finished.
    void OpenAtRest(const char* form) {
        SelectForm(gui, form);
        ShowWindow(ui);
        guiWindow.switching = false;
        for (int i = 0; i < 600 && guiWindow.phase != WindowPhase::AtRest; ++i) UpdateGuiWindow(ui, 1.0f / 60);
        ASSERT_EQ(guiWindow.phase, WindowPhase::AtRest);
        PlaceButtons(gui, guiWindow);
    }
    bool Run(const char* button) { return RunButtonCommand(ui, nullptr, button, Mat4::Identity()); }
    Form& Current() { return gui.forms[static_cast<std::size_t>(gui.currentForm)]; }
    TextObject* Label(const char* form, const char* name) {
        for (TextObject& l : FindForm(gui, form)->labels)
            if (l.name == name) return &l;
        return nullptr;
    }
    // A ray from 200 units in front of the point (x, y) of the window toward it.
    PointerRay RayAt(float x, float y) const {
        const Vec3 p = guiWindow.windowPos;
        return {{p.x + x, p.y + y, p.z - 200}, {0, 0, 1}};
    }

    TempFolder folder;
    NullDevice device;  // before the game: the window's bubbles are made on it
    std::unique_ptr<Game> owned = std::make_unique<Game>();
    Game& game = *owned;
    // The game's GUI side under the names the tests use.
    Gui& gui = game.gui;
    GuiWindow& guiWindow = game.guiWindow;
    GuiHooks& guiHooks = game.guiHooks;
    MenuOptions& menuOptions = game.menuOptions;
    GuiPointer& guiPointer = game.guiPointer;
    GameFlow& gameFlow = game.gameFlow;
    const GuiContext ui = GuiOf(game);
    ManualClock clock;
    SoundLog sounds;
    SoundLog* previousLog = nullptr;
    Clock* previousClock = nullptr;
    PlayerRecord player;
    std::int32_t score = 0, timeBonus = 0, fishBonus = 0, skillBonus = 0;
    int modeChanges = 0, mapOpened = 0, quitCode = -1;
};

}  // namespace bw
