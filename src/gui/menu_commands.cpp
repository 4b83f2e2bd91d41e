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

// The record the commands work on when the game has wired none (the menus alone, in tests).
PlayerRecord unwiredPlayer;
// The player who opened the Login form from the main menu: backing out of it returns to them.
// Empty on the first start, when there is no player to return to.
std::string playerBeforeLogin;

PlayerRecord& Player() { return guiHooks.player ? *guiHooks.player : unwiredPlayer; }

TextObject* FindLabel(Form* form, std::string_view name) {
    if (!form) return nullptr;
    for (TextObject& label : form->labels)
        if (label.name == name) return &label;
    return nullptr;
}

void ReturnToMenu(Gui& g) {
    SelectForm(g, guiWindow.frontEnd ? "MainMenu" : "IngameMenu");
    guiWindow.switching = true;
}

void OpenMapView() {
    gameFlow.state = GameState::WorldMap;
    if (guiHooks.openMapView) guiHooks.openMapView();
}

// A hand-edited volume that is no multiple of 20 would otherwise step past 0 or 100.
std::int32_t ClampVolume(std::int32_t v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

void ApplyVolumes(int soundVol, int musicVol) {
    SetSoundVolume(soundVol);
    SetMusicVolume(musicVol);
}

// Stores the record in the current profile and writes the file (silently nothing without one).
void SaveCurrentProfile() {
    SaveProfile(FindProfile(Settings().currentProfile), Player());
    WriteSettingsFile();
}

bool Login(Gui& g) {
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
    PlayerRecord& player = Player();
    if (Profile existing = FindProfile(name)) {
        LoadProfile(existing, player);
    } else {
        LoadProfile(FindProfile("default"), player);
        CreateProfile(name);
    }
    ApplyVolumes(player.options.soundVol, player.options.musicVol);
    if (guiHooks.requestModeChange) guiHooks.requestModeChange();
    Settings().currentProfile = name;
    SaveCurrentProfile();
    const std::string shown = "[" + name + "]";
    SetLabelText(g, "MainMenu", "Player", shown.c_str(), true);
    SelectForm(g, "MainMenu");
    guiWindow.switching = true;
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

void StepResolution(Gui& g, int step) {
    MenuOptions& o = menuOptions;
    OfferedResolutions offered{};
    const int count = static_cast<int>(OfferResolutions(o.optFullScreen == 1, offered));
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
        if (i != 0 && guiHooks.resolutionFits && !guiHooks.resolutionFits(r.width, r.height)) continue;
        o.optWidth = r.width;
        o.optHeight = r.height;
        break;
    }
    RefreshOptionTexts(g);
}

void ApplyOptions() {
    MenuOptions& o = menuOptions;
    PlayerOptions& p = Player().options;
    p.soundVol = o.optSound;
    p.musicVol = o.optMusic;
    if (guiHooks.rememberAppliedMode) guiHooks.rememberAppliedMode(p.width, p.height, p.fullscreen);
    const bool newFullScreen = o.optFullScreen == 1;
    if (o.optHeight == p.height && newFullScreen == p.fullscreen) {
        p.width = o.optWidth;
        p.height = o.optHeight;
        p.fullscreen = newFullScreen;
        SaveCurrentProfile();
        return;
    }
    if (guiHooks.requestModeChange) guiHooks.requestModeChange();
    // Saved with the present mode: the render device saves again once the new one works.
    SaveCurrentProfile();
    p.width = o.optWidth;
    p.height = o.optHeight;
    p.fullscreen = newFullScreen;
}

void CopySettingsIntoOptions(Gui& g) {
    const PlayerOptions& p = Player().options;
    menuOptions = {p.fullscreen ? 1 : 0, p.width, p.height, p.soundVol, p.musicVol};
    RefreshOptionTexts(g);
}

// Moves up to step points of one bonus into the score and shows what is left.
void CountInto(Gui& g, std::int32_t& bonus, int step, const char* label) {
    const std::int32_t amount = bonus < step ? bonus : step;
    bonus -= amount;
    if (guiHooks.score) *guiHooks.score += amount;
    char text[16];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(bonus));
    SetLabelText(g, "Statistics", label, text, false);
}

// The won level's points are all in the score now: the profile keeps them from here on, whatever
// the player does next (quitting included).
void SaveProgress() {
    if (guiHooks.saveProgress) guiHooks.saveProgress();
}

}  // namespace

std::size_t OfferResolutions(bool fullscreen, OfferedResolutions& out) {
    std::size_t n = 0;
    for (const Resolution& r : kOptionResolutions) out[n++] = r;
    int w = 0, h = 0;
    if (!fullscreen || !guiHooks.desktopSize || !guiHooks.desktopSize(w, h)) return n;
    for (std::size_t i = 0; i < n; ++i)
        if (out[i].width == w && out[i].height == h) return n;
    out[n++] = {w, h};
    return n;
}

void ResetMenuOptions() {
    menuOptions = MenuOptions{};
    unwiredPlayer = PlayerRecord{};
    playerBeforeLogin.clear();
}

void RefreshOptionTexts(Gui& g) {
    Form* form = FindForm(g, "Options");
    const MenuOptions& o = menuOptions;
    char text[32];
    auto set = [form](const char* name, const char* value) {
        if (TextObject* label = FindLabel(form, name)) SetText(*label, value, -1, true, label->colour);
    };
    std::snprintf(text, sizeof text, "Sound %d%%", static_cast<int>(o.optSound));
    set("SoundLabel", text);
    std::snprintf(text, sizeof text, "Music %d%%", static_cast<int>(o.optMusic));
    set("MusicLabel", text);
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(o.optWidth), static_cast<int>(o.optHeight));
    set("ResLabel", text);
    set("FSLabel", o.optFullScreen == 1 ? "Full Screen" : "Windowed");
}

bool RunCommand(Gui& g, std::string_view command, std::string_view onClick) {
    auto is = [command](std::string_view name) { return EqualsIgnoreCase(command, name); };
    MenuOptions& o = menuOptions;
    // Commands that act and then go on down the table: their buttons' OnClick opens the next form.
    if (is("Login.OK")) return Login(g);
    if (is("Login.ProfileLeft") || is("Login.ProfileRight")) {
        if (!BrowseProfiles(g, is("Login.ProfileLeft") ? -1 : 1)) return false;
    } else if (is("Login.Back")) {
        // A name browsed to is taken only by OK: the player who was playing stays current, or
        // the profile written next would be another player's.
        if (!IsAcceptableProfileName(playerBeforeLogin)) return false;
        Settings().currentProfile = playerBeforeLogin;
    } else if (is("Options.SoundLeft") || is("Options.SoundRight")) {
        if (is("Options.SoundLeft") && o.optSound > 0) o.optSound -= 20;
        if (is("Options.SoundRight") && o.optSound < 100) o.optSound += 20;
        o.optSound = ClampVolume(o.optSound);
        RefreshOptionTexts(g);
        SetSoundVolume(o.optSound);
        return true;
    } else if (is("Options.MusicLeft") || is("Options.MusicRight")) {
        if (is("Options.MusicLeft") && o.optMusic > 0) o.optMusic -= 20;
        if (is("Options.MusicRight") && o.optMusic < 100) o.optMusic += 20;
        o.optMusic = ClampVolume(o.optMusic);
        RefreshOptionTexts(g);
        SetMusicVolume(o.optMusic);
        return true;
    } else if (is("Options.ResLeft")) {
        StepResolution(g, -1);
        return true;
    } else if (is("Options.ResRight")) {
        StepResolution(g, 1);
        return true;
    } else if (is("Options.FSLeft") || is("Options.FSRight")) {
        o.optFullScreen = (o.optFullScreen + 1) % 2;
        // The desktop's own size is a full-screen choice: a window goes back to the list.
        OfferedResolutions offered{};
        const std::size_t count = OfferResolutions(o.optFullScreen == 1, offered);
        bool offeredNow = false;
        for (std::size_t i = 0; i < count; ++i)
            offeredNow = offeredNow || (offered[i].width == o.optWidth && offered[i].height == o.optHeight);
        if (!offeredNow) {
            o.optWidth = kOptionResolutions[0].width;
            o.optHeight = kOptionResolutions[0].height;
            for (const Resolution& r : kOptionResolutions)
                if (!guiHooks.resolutionFits || guiHooks.resolutionFits(r.width, r.height)) o.optWidth = r.width, o.optHeight = r.height;
        }
        RefreshOptionTexts(g);
        return true;
    } else if (is("Options.OK")) {
        ApplyOptions();
        ReturnToMenu(g);
        return true;
    } else if (is("Options.Cancel")) {
        ApplyVolumes(Player().options.soundVol, Player().options.musicVol);
        ReturnToMenu(g);
        return true;
    } else if (is("MainMenu.Start")) {
        // The current level number stays as it is: the map's Start button sets the level played.
        if (guiHooks.startMap) guiHooks.startMap(Player().level);
        OpenMapView();
        return true;
    } else if (is("MainMenu.Options") || is("IngameMenu.Options")) {
        CopySettingsIntoOptions(g);
    } else if (is("MainMenu.Player")) {
        playerBeforeLogin = Settings().currentProfile;
        if (TextObject* edit = FindLoginEditLabel(g)) SetText(*edit, Settings().currentProfile, -1, false, edit->colour);
    } else if (is("IngameMenu.Continue")) {
        if (guiHooks.levelCompleted && guiHooks.levelCompleted()) {
            gameFlow.windowReturnState = GameState::WorldMap;
            HideWindow(g);
            OpenMapView();
        } else {
            HideWindow(g);
        }
        return true;
    } else if (is("IngameMenu.Restart")) {
        gameFlow.windowReturnState = GameState::Playing;
        if (guiHooks.raiseLevelLost) guiHooks.raiseLevelLost();
        HideWindow(g);
        return true;
    } else if (is("IngameMenu.Map")) {
        // As for MainMenu.Start, the current level number is left as it is.
        gameFlow.windowReturnState = GameState::WorldMap;
        HideWindow(g);
        OpenMapView();
        return true;
    } else if (is("Quit.Quit")) {
        if (guiHooks.postQuit) guiHooks.postQuit(0);
        return true;
    } else if (is("Quit.Cancel")) {
        ReturnToMenu(g);
        return true;
    } else if (is("Statistics.Menu")) {
        // The count-up is skipped, not the points: what is left goes into the score at once.
        for (std::int32_t* bonus : {guiHooks.timeBonus, guiHooks.fishBonus, guiHooks.skillBonus}) {
            if (!bonus || *bonus <= 0) continue;
            if (guiHooks.score) *guiHooks.score += *bonus;
            *bonus = 0;
        }
        SaveProgress();
        SelectForm(g, "MainMenu");
        guiWindow.frontEnd = true;
        guiWindow.switching = true;
        return true;
    } else if (is("Statistics.OK")) {
        guiWindow.phase = WindowPhase::Tally;
        return true;
    } else if (is("LostLife.OK")) {
        HideWindow(g);
        return true;
    }
    if (!onClick.empty()) {
        const std::string target(onClick);
        SelectForm(g, target);
        guiWindow.switching = true;
    }
    return true;
}

bool RunButtonCommand(Gui& g, const Model* picker, const char* buttonName, const Mat4& pointerWorld) {
    if (guiWindow.switching || guiWindow.phase != WindowPhase::AtRest) return false;
    Form* form = CurrentForm(g);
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
        return RunCommand(g, command, onClick);
    }
    return false;
}

void UpdateStatisticsTally(Gui& g, float dt) {
    const int step = 1 + static_cast<int>(std::floor(26000 * dt));
    std::int32_t none = 0;
    std::int32_t& timeBonus = guiHooks.timeBonus ? *guiHooks.timeBonus : none;
    std::int32_t& fishBonus = guiHooks.fishBonus ? *guiHooks.fishBonus : none;
    std::int32_t& skillBonus = guiHooks.skillBonus ? *guiHooks.skillBonus : none;
    if (timeBonus > 0) {
        CountInto(g, timeBonus, step, "TimeBonus");
    } else if (fishBonus > 0) {
        CountInto(g, fishBonus, step, "FishesBonus");
    } else if (skillBonus > 0) {
        CountInto(g, skillBonus, step, "SkillBonus");
    } else {
        gameFlow.windowReturnState = GameState::WorldMap;
        HideWindow(g);
        if (guiHooks.markLevelCompleted) guiHooks.markLevelCompleted();
        SaveProgress();
        OpenMapView();
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", guiHooks.score ? static_cast<int>(*guiHooks.score) : 0);
    SetLabelText(g, "Statistics", "TotalBonus", text, false);
}

}  // namespace bw
