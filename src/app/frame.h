// The game's frame: once per pass of the message loop it keeps the device usable, measures the
// step, runs the block of the current GameState (level start, slide, intro, play, life lost,
// level won), reads the mouse into aiming and the GUI, then updates and draws every module in
// one fixed order inside one scene and presents.
//
// Contents: the frame's own state (scenes it owns, labels, the stand-in shooter, the results of
//           a won level) · the state blocks (flow_blocks.cpp) · the frame (frame.cpp) · the
//           wiring that connects the modules and releases them (wiring.cpp).
//
// Every function here works on the game it is handed (CDemoApp holds one). Ownership: the game's
// frameState owns the level scenes; its gameFlow.currentScene and incomingScene point into it.
// Labels own their buffers. Models and textures belong to the resource cache.
#pragma once

#include <cstdint>
#include <memory>

#include "game/game_flow.h"
#include "features/floating_text_drawing.h"
#include "game/level_scene.h"
#include "platform/device.h"
#include "render/loading_screen.h"
#include "resources/model.h"
#include "resources/text.h"

namespace bw {

class CDemoApp;
struct Game;
struct PlayerRecord;

struct FrameState {
    std::unique_ptr<LevelScene> current, incoming;  // gameFlow's two scene pointers
    std::uint32_t shadowTick = 0;
    std::int32_t lastShownScore = -1;
    std::int32_t shownClockSeconds = -1;  // the seconds the clock label was last given
    char shownQuota[16] = "";        // the quota text the HUD's label was last given
    bool clickTaken = false;         // this frame's left click was used by the GUI
    bool developerWin = false;       // the developer "win" key was used
    bool levelCompleted = false;     // the won level's statistics have been counted
    std::int32_t timeBonus = 0;      // the won level's bonuses, counted into the score by the tally
    std::int32_t tallySkillBonus = 0;
    ProgressBar levelLoadingBar;     // a level's loading screen; its label's buffer is on the device
    bool levelLoadingBarMade = false;
    const Model* menuLogo = nullptr; // the in-game menu's backdrop
    FloatingTextObjects floatingTextObjects;  // the text objects the floating texts are drawn with
};

// Drops the scenes and labels and puts the frame's state of game back to program start.
void ResetFrameState(Game& game);

// Makes a new empty scene game's current one (the old one is destroyed) and returns it.
LevelScene& ReplaceCurrentScene(Game& game);

// The state blocks of one frame of app's game, in their order (NextLevel, LoadLevel,
// LevelIntro, WindowPending, Playing), with gameFlow.frameDt as the step. The blocks that build
// a scene draw the level's loading screen.
void RunStateBlocks(CDemoApp& app);

// Where game's camera springs to once the game enters state: the menu view for the front-end
// menu (back from the map), the level view for everything else.
void SetHomeForState(Game& game, GameState state, bool frontEnd);

// Puts game's camera, eye and target at home, in the view a window rests in: the menu view for
// the front end, the level view over a level. The map's own view is off to one side, so a window
// opened from the map takes this first.
void SetWindowView(Game& game, bool frontEnd);

// Lets the shooter's two engine emitters respawn while state is Playing only; elsewhere their
// bubbles die out. Emitters that do not exist (no device) are passed over.
void FollowShooterEmitters(Game& game, GameState state);

// The whole frame of the game for app. Returns 0 after a presented frame or a lost device, and
// the failure value when the device reports an error or a reset fails.
int GameFrame(CDemoApp& app);

// The score of play lives in the game (scoring.score); a player record holds it only on its way
// to and from the settings file. A profile just loaded into player (start-up, login) gives its
// score to game, and the rank follows silently.
void TakeProfileScore(Game& game, const PlayerRecord& player);

// Stores player with play's score in the current profile and writes the settings file (silently
// nothing without a profile or a settings file). Every save of the running game comes here.
void SaveProgress(Game& game, PlayerRecord& player);

// Connects the GUI, the map, the level loading display and the emitters of app's game to each
// other and to app (its player record, camera, window and device). Called once by Initialise.
void ConnectModules(CDemoApp& app);

// Frees what game made during the run (scenes, labels, map, rays, emitters, GUI, ball field)
// and puts those modules back to program start, with the process's music and effects; the game
// flow, the device, the resource cache and the settings stay. Before the audio device closes
// and the device goes (program end, tests).
void ReleaseGame(Game& game);


}  // namespace bw
