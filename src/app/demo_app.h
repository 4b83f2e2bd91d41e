// The game's application object: the game it owns, the window events it reacts to, the start-up
// loading sequence, the pause and developer keys read before each frame, the frame and the
// shutdown. The frame itself (menus, levels, the world map) is GameFrame (app/frame.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "render/loading_screen.h"
#include "resources/text.h"
#include "settings/settings.h"

namespace bw {

struct Game;

// What the developer keys do (Right Shift + F1…F9); each may be empty.
struct DeveloperKeyActions {
    std::function<void()> aim, bomb, slow, stop, joker, whirlpool, unlockAll, winLevel;
};

// The text labels made at start-up; drawn by the game flow and the results display.
struct GameLabels {
    TextObject pause1, pause2, levelName, whirlpoolHint, score, clock, quota;
};

class CDemoApp : public CApplication {
public:
    // A fresh game, as at program start; every application plays its own.
    CDemoApp();
    ~CDemoApp() override;
    CDemoApp(const CDemoApp&) = delete;
    CDemoApp& operator=(const CDemoApp&) = delete;

    // The game this application runs; lives as long as the application.
    Game& game() { return *game_; }
    const Game& game() const { return *game_; }

    void WindowProc(const WindowEvent& event) override;
    int Initialise() override;
    void PreFrame() override;
    void ApplyView() override;
    int Frame() override;
    void Shutdown() override;
    int ResetFailures() const override;

    // Measures the frame step from the tick counter: (now − previous) / 1000, clamped to 0…0.05 s.
    float MeasureFrameStep();

    // The current profile's values as loaded and saved; the score of play is the game's, and is
    // put into the record when it is saved (SaveProgress).
    PlayerRecord player;
    std::uint32_t previousTick = 0;
    bool firstFrame = true;
    int loadingProgress = 0;
    StartupScreen startup;
    GameLabels labels;
    DeveloperKeyActions developerKeys;
    std::function<void(std::uint32_t)> guiKey;  // the GUI's key handler (Escape, text entry)
    // Replaces GameFrame when set (tests of the shell alone).
    std::function<int(CDemoApp&)> gameFrame;
    // The audio device, opened and closed by the platform's sound backend; empty: no audio.
    std::function<bool()> openAudio;
    std::function<void()> closeAudio;
    // The steps Initialise ran, in order, and the loading screen's draws (tests read them).
    std::vector<std::string> startupSteps;
    bool sleepInFullscreen = true;  // the pauses of the start-up sequence

private:
    void Step(const char* name, int progressAdded);
    void DrawLoading() const;
    std::unique_ptr<Game> game_;
};

}  // namespace bw
