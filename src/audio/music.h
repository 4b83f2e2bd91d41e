// Music: the menu and level tracks, the crusher's machine loop, the rule that chooses between
// the tracks, and the level track's reaction to the SLOW and STOP bonuses. The game-flow values
// these rules read come in as plain inputs, once a frame.
#pragma once

#include "audio/sound.h"

namespace bw {

inline constexpr const char* kMenuTrack = "Sound\\trackmenu.ogg";
inline constexpr const char* kLevelTrack = "Sound\\track01_48kbps.ogg";
inline constexpr const char* kCrusherLoop = "Sound\\Crusher_Work.ogg";

// What the music reads from the rest of the game, once a frame.
struct MusicInputs {
    bool windowOpen = false;  // a GUI window is open
    bool frontEnd = false;    // the GUI is in front-end mode (the menus before play)
    float slowTime = 0;       // seconds of SLOW left
    float stopTime = 0;       // seconds of STOP left
    int musicVol = 100;       // options, 0…100
};

// The three looping streamed sounds. They live until CloseMusic.
struct MusicState {
    mrSound menuTrack;
    mrSound levelTrack;
    mrSound crusherLoop;
    bool created = false;
};
MusicState& Music();

// Creates the three sounds, stopped: the menu track at gain musicVol × 0.3 / 100, the level
// track at musicVol × 0.2 / 100, the machine loop at 0.9. False when a file could not be
// opened; the others are still made and that one stays silent.
bool CreateMusic(int musicVol);
// Destroys the three sounds (before the audio device closes; tests).
void CloseMusic();

// The options changed the music volume: both tracks take their new gains at once.
void SetMusicVolume(int musicVol);
// The level track's pitch from SLOW (1 − S / 9 below 4.5 s, S − 4.5 in the first half-second
// after pick-up) and its gain: 0 while STOP runs, else the music volume unless a window is open.
void UpdateLevelMusic(const MusicInputs& in);
// Keeps the active track (the menu track while a front-end window is open, otherwise the level
// track) playing and refills its stream. The other track plays out its queue and stops by
// itself; it resumes from its queue when it becomes active again.
void UpdateMusicStreams(const MusicInputs& in);
// The crusher's machine loop: at activity ≥ 0.05 it sounds at gain 0.5 × activity (started, or
// refilled while playing); below that it is stopped. Nothing happens for a null sound.
void UpdateCrusherMachine(mrSound* machineSound, float activity);
// The machine loop of the process's music while it is made (CreateMusic), else null. Asked for
// when used: a game that kept it would hold it past the music's closing or remaking.
mrSound* MachineLoop();

}  // namespace bw
