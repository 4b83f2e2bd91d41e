// The score of the game, the combo counters and the quota of the level.
#pragma once

#include <cstdint>

namespace bw {

struct BallField;
struct Rules;
class RuleEffects;

// The quota of the current level.
struct LevelProgress {
    std::int32_t needed = 100;     // the level's NumNeeds (100 until the first level sets it)
    std::int32_t count = 0;        // balls counted so far (a freed fish counts 5)
    float shownPercent = 0;        // what the progress display shows
    bool complete = false;         // the quota has been met
    std::uint32_t finishTick = 0;  // GetTickCount() when it was met
    char label[16] = "0%";         // the text of the progress label ("%d%%")
};

// The score of the game with its combo counters and the quota of the level in play.
struct Scoring {
    std::int32_t score = 0;       // points of the current game
    std::int32_t comboCount = 0;  // bursts in the current combo; 0 when none runs
    float comboTimer = 0;         // seconds left in the current combo window
    std::int32_t skillBonus = 0;  // combo bonus of the current level (250 × count per combo ≥ 2)
    LevelProgress levelProgress;
};


// Runs the combo window down by dt; when it closes, a combo of two or more bursts adds
// 250 × comboCount to skillBonus and the count returns to 0.
void TickComboWindow(Scoring& scoring, float dt);

// Counts n burst balls toward the quota; the first time it is met plays "Sound\Game_Finish.ogg"
// and sets complete. A level that needs nothing (NumNeeds ≤ 0) is met by the first count.
void AddProgress(LevelProgress& progress, RuleEffects& fx, std::int32_t n);
// The same for a freed fish, worth 5 balls.
void AddFishProgress(LevelProgress& progress, RuleEffects& fx);
// Starts the quota of a new level from the rules' levelParams (NumNeeds) and gives the field and
// the shooter the level's colour count (NumColors).
void ResetProgress(Rules& rules);

// Empties the quota and clears complete (the level-won flag) after a lost life or a won level;
// the label keeps its text until the next AddProgress (the game flow follows a lost life with
// AddProgress (0), which shows "0%").
void ClearQuota(LevelProgress& progress);

}  // namespace bw
