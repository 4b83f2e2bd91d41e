#include "gui/menu_commands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/game_flow.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "platform/files.h"
#include "resources/collision_tree.h"
#include "settings/settings.h"

namespace bw {

namespace {

// The profile values the commands read and change: the game's player, else the menus' own.
PlayerRecord& Player(const GuiContext& ui) { return ui.hooks.player ? *ui.hooks.player : ui.options.unwiredPlayer; }

TextObject* FindLabel(Form* form, std::string_view name) {
    if (!form) return nullptr;
    for (TextObject& label : form->labels)
        if (label.name == name) return &label;
    return nullptr;
}

void ReturnToMenu(const GuiContext& ui) {
    SelectForm(ui.gui, ui.window.frontEnd ? "MainMenu" : "IngameMenu");
    ui.window.switching = true;
}

void OpenMapView(const GuiContext& ui) {
    ui.flow.state = GameState::WorldMap;
    if (ui.hooks.openMapView) ui.hooks.openMapView();
}

// A hand-edited volume that is no multiple of 20 would otherwise step past 0 or 100.
std::int32_t ClampVolume(std::int32_t v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

void ApplyVolumes(int soundVol, int musicVol) {
    SetSoundVolume(soundVol);
    SetMusicVolume(musicVol);
}

// Stores the record in the current profile and writes the file (silently nothing without one).
void SaveCurrentProfile(const GuiContext& ui) {
    SaveProfile(FindProfile(Settings().currentProfile), Player(ui));
    WriteSettingsFile();
}

bool Login(const GuiContext& ui) {
    Gui& g = ui.gui;
    const TextObject* edit = nullptr;
    if (Form* form = CurrentForm(g))
        for (const TextObject& label : form->labels)
            if (EqualsIgnoreCase(label.name, "Edit")) {
                edit = &label;
                break;
            }
    if (!edit) return false;
    const std::string name = edit->text;
    if (!IsAcceptableProfileName(name)) return false;
    PlayerRecord& player = Player(ui);
    if (Profile existing = FindProfile(name)) {
        LoadProfile(existing, player);
    } else {
        LoadProfile(FindProfile("default"), player);
        CreateProfile(name);
    }
    ApplyVolumes(player.options.soundVol, player.options.musicVol);
    if (ui.hooks.optionsApplied) ui.hooks.optionsApplied(player.options);  // another player's ways to play
    if (ui.hooks.requestModeChange) ui.hooks.requestModeChange();
    Settings().currentProfile = name;
    SaveCurrentProfile(ui);
    const std::string shown = "[" + name + "]";
    SetLabelText(g, "MainMenu", "Player", shown.c_str(), true);
    SelectForm(g, "MainMenu");
    ui.window.switching = true;
    return true;
}

// Shows the profile before (step −1) or after (+1) the current one, passing over "default".
// False when the current name has no profile or no other profile than "default" is found.
bool BrowseProfiles(Gui& g, int step) {
    Profile current = FindProfile(Settings().currentProfile);
    if (!current) return false;
    auto move = [step](Profile p) { return step < 0 ? PreviousProfile(p) : NextProfile(p); };
    Profile shown = move(current);
    if (EqualsIgnoreCase(ProfileName(shown), "default")) {
        shown = move(shown);
        if (EqualsIgnoreCase(ProfileName(shown), "default")) return false;
    }
    const std::string name = ProfileName(shown);
    if (TextObject* edit = FindLoginEditLabel(g)) SetText(*edit, name, -1, false, edit->colour);
    Settings().currentProfile = name;
    return true;
}

void StepResolution(const GuiContext& ui, int step) {
    MenuOptions& o = ui.options;
    OfferedResolutions offered{};
    const int count = static_cast<int>(OfferResolutions(ui.hooks, o.optFullScreen == 1, offered));
    int index = 0;
    for (int i = 0; i < count; ++i)
        if (offered[static_cast<std::size_t>(i)].width == o.optWidth && offered[static_cast<std::size_t>(i)].height == o.optHeight) {
            index = i;
            break;
        }
    // Resolutions the screen cannot show are skipped (their OK and Cancel would be off the
    // screen); the first, the smallest, is always there to fall back to.
    for (int k = 1; k <= count; ++k) {
        const int i = ((index + step * k) % count + count) % count;
        const Resolution& r = offered[static_cast<std::size_t>(i)];
        if (i != 0 && ui.hooks.resolutionFits && !ui.hooks.resolutionFits(r.width, r.height)) continue;
        o.optWidth = r.width;
        o.optHeight = r.height;
        break;
    }
    RefreshOptionTexts(ui.gui, o);
}

void ApplyOptions(const GuiContext& ui) {
    const MenuOptions& o = ui.options;
    PlayerOptions& p = Player(ui).options;
    p.soundVol = o.optSound;
    p.musicVol = o.optMusic;
    p.symbols = o.optSymbols;
    p.trueProportions = o.optTrueProportions;
    p.gamepad = o.optGamepad;
    // Told once the record holds its new values, mode included.
    auto tell = [&ui, &p] {
        if (ui.hooks.optionsApplied) ui.hooks.optionsApplied(p);
    };
    if (ui.hooks.rememberAppliedMode) ui.hooks.rememberAppliedMode(p.width, p.height, p.fullscreen);
    const bool newFullScreen = o.optFullScreen == 1;
    if (o.optHeight == p.height && newFullScreen == p.fullscreen) {
        p.width = o.optWidth;
        p.height = o.optHeight;
        p.fullscreen = newFullScreen;
        SaveCurrentProfile(ui);
        tell();
        return;
    }
    if (ui.hooks.requestModeChange) ui.hooks.requestModeChange();
    // Saved with the present mode: the render device saves again once the new one works.
    SaveCurrentProfile(ui);
    p.width = o.optWidth;
    p.height = o.optHeight;
    p.fullscreen = newFullScreen;
    tell();
}

void CopySettingsIntoOptions(const GuiContext& ui) {
    const PlayerOptions& p = Player(ui).options;
    MenuOptions& o = ui.options;
    o.optFullScreen = p.fullscreen ? 1 : 0;
    o.optWidth = p.width;
    o.optHeight = p.height;
    o.optSound = p.soundVol;
    o.optMusic = p.musicVol;
    o.optSymbols = p.symbols;
    o.optTrueProportions = p.trueProportions;
    o.optGamepad = p.gamepad;
    RefreshOptionTexts(ui.gui, o);
}

// Moves up to step points of one bonus into the score and shows what is left.
void CountInto(const GuiContext& ui, std::int32_t& bonus, int step, const char* label) {
    const std::int32_t amount = bonus < step ? bonus : step;
    bonus -= amount;
    if (ui.hooks.score) *ui.hooks.score += amount;
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(bonus));
    SetLabelText(ui.gui, "Statistics", label, text, false);
}

// The won level's points are all in the score now: the profile keeps them from here on, whatever
// the player does next (quitting included).
void SaveProgress(const GuiContext& ui) {
    if (ui.hooks.saveProgress) ui.hooks.saveProgress();
}

}  // namespace

std::size_t OfferResolutions(const GuiHooks& hooks, bool fullscreen, OfferedResolutions& out) {
    std::size_t n = 0;
    for (const Resolution& r : kOptionResolutions) out[n++] = r;
    int w = 0, h = 0;
    if (!fullscreen || !hooks.desktopSize || !hooks.desktopSize(w, h)) return n;
    for (std::size_t i = 0; i < n; ++i)
        if (out[i].width == w && out[i].height == h) return n;
    out[n++] = {w, h};
    return n;
}

void RefreshOptionTexts(Gui& g, const MenuOptions& o) {
    Form* form = FindForm(g, "Options");
    char text[32];
    auto set = [form](const char* name, const char* value) {
        if (TextObject* label = FindLabel(form, name)) SetText(*label, value, -1, true, label->colour);
    };
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(o.optSound));
    set("SoundLabel", text);
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(o.optMusic));
    set("MusicLabel", text);
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(o.optWidth), static_cast<int>(o.optHeight));
    set("ResLabel", text);
    set("FSLabel", o.optFullScreen == 1 ? "Full Screen" : "Windowed");
    set("SymbolsLabel", o.optSymbols ? "On" : "Off");
    set("ProportionsLabel", o.optTrueProportions ? "On" : "Off");
    set("GamepadLabel", o.optGamepad ? "On" : "Off");
}

bool RunCommand(const GuiContext& ui, std::string_view command, std::string_view onClick) {
    auto is = [command](std::string_view name) { return EqualsIgnoreCase(command, name); };
    Gui& g = ui.gui;
    GuiWindow& w = ui.window;
    MenuOptions& o = ui.options;
    // Commands that act and then go on down the table: their buttons' OnClick opens the next form.
    if (is("Login.OK")) return Login(ui);
    if (is("Login.ProfileLeft") || is("Login.ProfileRight")) {
        if (!BrowseProfiles(g, is("Login.ProfileLeft") ? -1 : 1)) return false;
    } else if (is("Login.Back")) {
        // A name browsed to is taken only by OK: the player who was playing stays current, or
        // the profile written next would be another player's.
        if (!IsAcceptableProfileName(o.playerBeforeLogin)) return false;
        Settings().currentProfile = o.playerBeforeLogin;
    } else if (is("Options.SoundLeft") || is("Options.SoundRight")) {
        if (is("Options.SoundLeft") && o.optSound > 0) o.optSound -= 20;
        if (is("Options.SoundRight") && o.optSound < 100) o.optSound += 20;
        o.optSound = ClampVolume(o.optSound);
        RefreshOptionTexts(g, o);
        SetSoundVolume(o.optSound);
        return true;
    } else if (is("Options.MusicLeft") || is("Options.MusicRight")) {
        if (is("Options.MusicLeft") && o.optMusic > 0) o.optMusic -= 20;
        if (is("Options.MusicRight") && o.optMusic < 100) o.optMusic += 20;
        o.optMusic = ClampVolume(o.optMusic);
        RefreshOptionTexts(g, o);
        SetMusicVolume(o.optMusic);
        return true;
    } else if (is("Options.ResLeft")) {
        StepResolution(ui, -1);
        return true;
    } else if (is("Options.ResRight")) {
        StepResolution(ui, 1);
        return true;
    } else if (is("Options.FSLeft") || is("Options.FSRight")) {
        o.optFullScreen = (o.optFullScreen + 1) % 2;
        // The desktop's own size is a full-screen choice: a window goes back to the list.
        OfferedResolutions offered{};
        const std::size_t count = OfferResolutions(ui.hooks, o.optFullScreen == 1, offered);
        bool offeredNow = false;
        for (std::size_t i = 0; i < count; ++i)
            offeredNow = offeredNow || (offered[i].width == o.optWidth && offered[i].height == o.optHeight);
        if (!offeredNow) {
            o.optWidth = kOptionResolutions[0].width;
            o.optHeight = kOptionResolutions[0].height;
            for (const Resolution& r : kOptionResolutions)
                if (!ui.hooks.resolutionFits || ui.hooks.resolutionFits(r.width, r.height)) o.optWidth = r.width, o.optHeight = r.height;
        }
        RefreshOptionTexts(g, o);
        return true;
    } else if (is("Options.SymbolsLeft") || is("Options.SymbolsRight")) {
        o.optSymbols = !o.optSymbols;
        RefreshOptionTexts(g, o);
        return true;
    } else if (is("Options.ProportionsLeft") || is("Options.ProportionsRight")) {
        o.optTrueProportions = !o.optTrueProportions;
        RefreshOptionTexts(g, o);
        return true;
    } else if (is("Options.GamepadLeft") || is("Options.GamepadRight")) {
        o.optGamepad = !o.optGamepad;
        RefreshOptionTexts(g, o);
        return true;
    } else if (is("Options.OK")) {
        ApplyOptions(ui);
        ReturnToMenu(ui);
        return true;
    } else if (is("Options.Cancel")) {
        ApplyVolumes(Player(ui).options.soundVol, Player(ui).options.musicVol);
        ReturnToMenu(ui);
        return true;
    } else if (is("MainMenu.Start")) {
        // The current level number stays as it is: the map's Start button sets the level played.
        if (ui.hooks.startMap) ui.hooks.startMap(Player(ui).level);
        OpenMapView(ui);
        return true;
    } else if (is("MainMenu.Options") || is("IngameMenu.Options")) {
        CopySettingsIntoOptions(ui);
    } else if (is("MainMenu.Player")) {
        o.playerBeforeLogin = Settings().currentProfile;
        if (TextObject* edit = FindLoginEditLabel(g)) SetText(*edit, Settings().currentProfile, -1, false, edit->colour);
    } else if (is("IngameMenu.Continue")) {
        if (ui.hooks.levelCompleted && ui.hooks.levelCompleted()) {
            ui.flow.windowReturnState = GameState::WorldMap;
            HideWindow(ui);
            OpenMapView(ui);
        } else {
            HideWindow(ui);
        }
        return true;
    } else if (is("IngameMenu.Restart")) {
        ui.flow.windowReturnState = GameState::Playing;
        if (ui.hooks.raiseLevelLost) ui.hooks.raiseLevelLost();
        HideWindow(ui);
        return true;
    } else if (is("IngameMenu.Map")) {
        // As for MainMenu.Start, the current level number is left as it is.
        ui.flow.windowReturnState = GameState::WorldMap;
        HideWindow(ui);
        OpenMapView(ui);
        return true;
    } else if (is("Quit.Quit")) {
        if (ui.hooks.postQuit) ui.hooks.postQuit(0);
        return true;
    } else if (is("Quit.Cancel")) {
        ReturnToMenu(ui);
        return true;
    } else if (is("Statistics.Menu")) {
        // The count-up is skipped, not the points: what is left goes into the score at once.
        for (std::int32_t* bonus : {ui.hooks.timeBonus, ui.hooks.fishBonus, ui.hooks.skillBonus}) {
            if (!bonus || *bonus <= 0) continue;
            if (ui.hooks.score) *ui.hooks.score += *bonus;
            *bonus = 0;
        }
        SaveProgress(ui);
        SelectForm(g, "MainMenu");
        w.frontEnd = true;
        w.switching = true;
        return true;
    } else if (is("Statistics.OK")) {
        w.phase = WindowPhase::Tally;
        return true;
    } else if (is("LostLife.OK")) {
        HideWindow(ui);
        return true;
    }
    if (!onClick.empty()) {
        const std::string target(onClick);
        SelectForm(g, target);
        w.switching = true;
    }
    return true;
}

bool RunButtonCommand(const GuiContext& ui, const Model* picker, const char* buttonName, const Mat4& pointerWorld) {
    if (ui.window.switching || ui.window.phase != WindowPhase::AtRest) return false;
    Form* form = CurrentForm(ui.gui);
    if (!form) return false;
    for (const Button& b : form->buttons) {
        bool chosen = false;
        if (buttonName) {
            chosen = b.name == buttonName;
        } else if (picker && picker->collision && b.model && b.model->collision) {
            Mat4 inverse;
            chosen = MatrixInverse(b.world, &inverse) &&
                     TreeOverlap(*picker->collision, *b.model->collision, pointerWorld * inverse, b.world);
        }
        if (!chosen) continue;
        // Copies: the command may switch forms, and the strings must outlive that.
        const std::string command = form->name + "." + b.name;
        const std::string onClick = b.onClick;
        return RunCommand(ui, command, onClick);
    }
    return false;
}

void UpdateStatisticsTally(const GuiContext& ui, float dt) {
    const int step = 1 + static_cast<int>(std::floor(26000 * dt));
    std::int32_t none = 0;
    std::int32_t& timeBonus = ui.hooks.timeBonus ? *ui.hooks.timeBonus : none;
    std::int32_t& fishBonus = ui.hooks.fishBonus ? *ui.hooks.fishBonus : none;
    std::int32_t& skillBonus = ui.hooks.skillBonus ? *ui.hooks.skillBonus : none;
    if (timeBonus > 0) {
        CountInto(ui, timeBonus, step, "TimeBonus");
    } else if (fishBonus > 0) {
        CountInto(ui, fishBonus, step, "FishesBonus");
    } else if (skillBonus > 0) {
        CountInto(ui, skillBonus, step, "SkillBonus");
    } else {
        ui.flow.windowReturnState = GameState::WorldMap;
        HideWindow(ui);
        if (ui.hooks.markLevelCompleted) ui.hooks.markLevelCompleted();
        SaveProgress(ui);
        OpenMapView(ui);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", ui.hooks.score ? static_cast<int>(*ui.hooks.score) : 0);
    SetLabelText(ui.gui, "Statistics", "TotalBonus", text, false);
}

}  // namespace bw
