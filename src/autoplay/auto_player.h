// An automated player for the headless field: test tooling (and the content generator's check
// that a level can be won), not part of the game. Each frame it aims the shooter where the
// current ball completes a group, or at least joins its colour, swaps when the next ball fits
// better, steers under bonus tokens that come down, and clicks no faster than a person can
// (the 0.4 s repeat of the fire button).
#pragma once

#include <cstdint>
#include <functional>

namespace bw {

struct BallField;
struct Game;
class Device;

struct AutoPlayer {
    float sinceShot = 1;   // seconds since the last click of the fire button
    float sinceSwap = 1;   // seconds since the last click of the swap button
    float shotInterval = 0.4f;
    std::int32_t shots = 0;
    std::int32_t swaps = 0;
};

// One frame of the player's input on game: aims (through AimShooter), and may swap and fire.
void AutoPlayerStep(AutoPlayer& player, Game& game, float dt);

struct Ball;
// The ball a shot fired along x would meet first, or null: the nearest to the shooter of the
// balls on a track whose centre lies within a ball's width of the line.
Ball* FirstInLine(BallField& field, float x);
// How good a shot of colour at ball h is: 3 + danger when it completes a group, 1 + danger
// when it only joins its colour, 0 otherwise (danger: how far along its track h is, 0…1).
float ShotValue(const Ball& h, std::int32_t colour);
// Aims game's shooter at (x, 40, z) along a ray from about where the play camera looks from.
void AimAt(Game& game, float x, float z);

// What one headless level came to.
struct AutoPlayResult {
    bool won = false;
    bool lost = false;
    float seconds = 0;
    std::int32_t shots = 0;
    std::int32_t tokensCaught = 0;
    std::int32_t bombsDetonated = 0;
    std::int32_t fishSaved = 0;
    float secondsAtQuota = 0;  // of seconds, how long the quota had been met (the trains running out)
};

// Starts game's current level (its levelParams, with its tracks already filled): clears the
// field, the quota, the bonus timers and the fish, and puts the level's fish in the scene.
void StartHeadlessLevel(Game& game);
// Plays game's level with player in frames of dt until it is won (quota met and the trains gone)
// or lost (the trains gone after a ball entered a crusher), or maxSeconds have passed. Each frame
// draws the field on device (a null device of the caller's will do) unless device is null:
// drawing changes nothing of the play, so a run that wants only the outcome skips it.
AutoPlayResult PlayHeadlessLevel(Game& game, AutoPlayer& player, Device* device, float dt, float maxSeconds);
// The same with any player: step gives one frame of its input and returns the shots it fired.
using PlayerStep = std::function<std::int32_t(Game& game, float dt)>;
AutoPlayResult PlayHeadlessLevel(Game& game, const PlayerStep& step, Device* device, float dt, float maxSeconds);

}  // namespace bw
