// The game-flow state: which phase the game is in and the flow variables every module reads.
// The frame that runs the state machine is CDemoApp's Frame; this header is the state alone, so
// that the GUI, the map and the rules can read and change it without the application.
#pragma once

#include <cstdint>

#include "platform/math.h"

namespace bw {

struct LevelScene;
struct Model;

enum class GameState : std::int32_t {
    Window = 0,         // a GUI window is open; the level behind it is frozen
    NextLevel = 1,      // a level of the same chapter was chosen; its scene is built this frame
    LevelSlide = 2,     // the new scene slides in from the right
    LevelIntro = 3,     // short delay before play; the level name is shown
    Playing = 4,
    WindowPending = 5,  // short delay before the selected window opens
    WorldMap = 6,
    LoadLevel = 7,      // a level of another chapter (or the same level again) is rebuilt in place
};

struct GameFlow {
    GameState state = GameState::Window;
    GameState windowReturnState = GameState::Window;  // where closing the open window returns
    GameState previousState = GameState::Window;       // of the previous frame (camera resets)
    bool gamePaused = false;
    bool autoResumeArmed = false;
    float autoResumeTimer = 0;    // seconds
    float transitionTimer = 30;   // units of 1/50 s: 30 is 0.6 s
    float frameDt = 0;            // this frame's step, 0…0.05 s
    std::int32_t currentLevel = 11;
    LevelScene* currentScene = nullptr;   // the scene played or shown behind the menus
    LevelScene* incomingScene = nullptr;  // sliding in during LevelSlide
    float slideOffset = 0;        // 0 … −1626 during a slide
    // Where the scene being drawn stands: a translation by the slide offset (the incoming scene
    // another 1626 to the right while the frame draws it). The scenery is drawn through it.
    Mat4 sceneOffsetMatrix;
    float levelTime = 0;          // seconds played in the current level
    std::int32_t levelSeconds = 0;
    float endSequenceTimer = 0;   // countdown of the final-level celebration
    float sceneFade = 1;          // 0…1, applied to scene materials
    float ballBrightness = 1;
    float ballBrightnessTarget = 1;
    std::int32_t failedAttempts = 0;  // lives lost since the last won level
    float menuOverlayAlpha = 0.4f;
    bool levelStarting = false;   // set when a level starts; the fade easing reads it
    // The defeated-boss model of the final level (resource cache's) and its animation frame:
    // above 0 from the start of the final-level celebration until a level is built again. The
    // frame draws the model while the frame is below 62; the standing boss and the crushers
    // stay hidden while it is above 0.
    Model* finalLevelModel = nullptr;
    float finalLevelFrame = 0;
};



}  // namespace bw
