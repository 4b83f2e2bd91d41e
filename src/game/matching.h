// The match test: a ball that has just come to rest bursts with the balls of its colour coupled
// to it when they are three or more, scoring by the group's size and the running combo.
#pragma once

namespace bw {

struct BallField;
struct Rules;
struct Train;
class RuleEffects;

// Tests every Settled ball of train: a group of three or more bursts (points, combo, sounds,
// texts, bonus tokens, freed fish), its balls are removed and the gap they leave carries a
// raised chain level. Other Settled balls become Normal.
void CheckMatches(Rules& rules, RuleEffects& fx, Train& train);

}  // namespace bw
