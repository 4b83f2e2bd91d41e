// An automated player for the headless field: test tooling (and the content generator's check
// that a level can be won), not part of the game. Each frame it aims the shooter where the
// current ball completes a group, or at least joins its colour, swaps when the next ball fits
// better, steers under bonus tokens that come down, and clicks no faster than a person can
// (the 0.4 s repeat of the fire button).
#pragma once

#include <cstdint>

namespace bw {

struct BallField;
class Device;

struct AutoPlayer {
    float sinceShot = 1;   // seconds since the last click of the fire button
    float sinceSwap = 1;   // seconds since the last click of the swap button
    float shotInterval = 0.4f;
    std::int32_t shots = 0;
    std::int32_t swaps = 0;
};

// One frame of the player's input: aims (through AimShooter), and may swap and fire.
void AutoPlayerStep(AutoPlayer& player, BallField& field, float dt);

// What one headless level came to.
struct AutoPlayResult {
    bool won = false;
    bool lost = false;
    float seconds = 0;
    std::int32_t shots = 0;
    std::int32_t tokensCaught = 0;
    std::int32_t bombsDetonated = 0;
    std::int32_t fishSaved = 0;
};

// Starts the current level (levelParams, with its tracks already filled) on field: clears the
// field, the quota, the bonus timers and the fish, and puts the level's fish in the scene.
void StartHeadlessLevel(BallField& field);
// Plays the level with player in frames of dt on device (the null device will do) until it is
// won (quota met and the trains gone) or lost (the trains gone after a ball entered a crusher),
// or maxSeconds have passed.
AutoPlayResult PlayHeadlessLevel(AutoPlayer& player, BallField& field, Device& device, float dt, float maxSeconds);

}  // namespace bw
