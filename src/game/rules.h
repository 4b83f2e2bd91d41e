// The rules' state as one value: everything the rules of play read and change, the game's one
// random generator included. The application's Game extends it with the scene features, the GUI
// and the view; the rules see only this part, so two Rules (or Games) in one process play
// independently and a seeded one repeats exactly.
#pragma once

#include "game/ball_field.h"
#include "game/bonus_state.h"
#include "game/game_flow.h"
#include "game/level_params.h"
#include "game/score.h"
#include "game/shooter.h"
#include "game/track.h"
#include "platform/rand.h"

namespace bw {

struct Rules {
    RandomGenerator random{1};  // every random choice of the game draws from it
    GameFlow gameFlow;
    LevelParams levelParams;
    Tracks tracks;
    BallField ballField;
    Scoring scoring;
    Shooter shooter;
    BonusState bonusState;

};

}  // namespace bw
