// A player for the headless field that plays about as a person does, so that the balance check
// says something about people: it takes a reaction time to size up each new ball, aims with an
// error that grows with the distance, leads a moving target only as far as a person judges, and
// knows only the balls it can see (the first ball on each line a shot can take). Test tooling
// and the content generator's balance check, like the automated player; not part of the game.
#pragma once

#include <cstdint>

namespace bw {

struct Game;

struct HumanPlayer {
    float reaction = 0.35f;      // seconds from a new ball to the shot
    float aimError = 0.035f;     // spread of the aim per unit of distance (plus a fixed 1.5 units)
    float leadJudged = 0.5f;     // share of a target's true movement during the flight it leads by
    float sinceNewBall = 0;      // seconds since the ball to fire came up
    float sinceShot = 1;         // seconds since the last click of the fire button
    float shotInterval = 0.4f;
    std::int32_t lookedAt = -1;  // the colour it has sized up, −1 for none
    std::int32_t shots = 0;
    std::int32_t swaps = 0;
};

// One frame of the player's input on game: aims (through AimShooter), and may swap and fire.
// Draws its errors from game's generator, so a seeded play repeats exactly.
void HumanPlayerStep(HumanPlayer& player, Game& game, float dt);

}  // namespace bw
