// What the menus reach outside themselves: the player's profile values, the world map, the ball
// field, the render device's mode change, the window and the bonus counters of a won level. The
// game wires these up once at start-up; every member may stay empty (null), and the GUI then
// skips that effect, so the menus run on their own in tests.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/math.h"

namespace bw {

struct Model;
struct PlayerOptions;
struct PlayerRecord;

struct GuiHooks {
    // The current profile's values (options, score, level); owned by the application.
    PlayerRecord* player = nullptr;
    // The counters the statistics tally counts into the score (owned by the rules modules).
    std::int32_t* score = nullptr;
    std::int32_t* timeBonus = nullptr;
    std::int32_t* fishBonus = nullptr;
    std::int32_t* skillBonus = nullptr;

    // Moves the system cursor to (x, y) of the screen.
    std::function<void(int x, int y)> setCursorPosition;
    // Opens the map view: zoom speed +0.5 (the zoom itself unchanged) and the map marked active.
    std::function<void()> openMapView;
    // "MainMenu.Start": the map's highest selectable level becomes profileLevel, its checkpoints
    // become selectable and it centres on that level.
    std::function<void(int profileLevel)> startMap;
    // The map's hover and click tests with the pointer stick; the click returns true if taken.
    std::function<void(const Model& picker, const Mat4& pointerWorld)> mapHover;
    std::function<bool(const Model& picker, const Mat4& pointerWorld)> mapClick;
    // The level-completed flag of the level results, and marking the level completed.
    std::function<bool()> levelCompleted;
    std::function<void()> markLevelCompleted;
    // Stores play's score and progress in the current profile and writes the settings file
    // (every save of the menus, and after the statistics have counted a won level's bonuses into
    // the score). Unset, the menus save the record as it stands.
    std::function<void()> saveProgress;
    // A profile was loaded into player (a login): play takes its score.
    std::function<void()> profileLoaded;
    // Raises the ball field's levelLost (the trains run out and the life is lost).
    std::function<void()> raiseLevelLost;
    // The render device: remember the mode to fall back to, and request a mode change next frame.
    std::function<void(int width, int height, bool fullscreen)> rememberAppliedMode;
    std::function<void()> requestModeChange;
    // Whether the screen can show a resolution (the Options offer only those); empty: all.
    std::function<bool(int width, int height)> resolutionFits;
    // The player's options have changed: the Options' OK has stored and saved them, or a login
    // has made another profile current. Called with the current record's options, after the
    // record holds them (a mode change itself comes later, through requestModeChange). Modules
    // that keep something made from an option (the ball symbols, the view's proportions, the
    // game controller) remake it here rather than read the option every frame.
    std::function<void(const PlayerOptions& options)> optionsApplied;
    // The desktop's own size, which full screen also offers; false (or empty) when unknown.
    std::function<bool(int& width, int& height)> desktopSize;
    // Posts the quit message with the exit code.
    std::function<void(int exitCode)> postQuit;
    // Makes the application inactive the way deactivation does, then minimises the window.
    std::function<void()> minimise;
};


}  // namespace bw
