#include "game/matching.h"

#include <cstdio>

#include "game/ball_field.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/train.h"

namespace bw {

namespace {

constexpr std::uint32_t kScoreTextColour = 0xdd8888eeu;
constexpr std::int32_t kWhirlpoolToken = 6;  // a freed fish leaves a WHIRLPOOL token

// Whether x continues a group on a walk away from the start ball s, where before is the ball
// just before x on the walk. A joker matches anything; a joker that starts the test takes the
// colour of its first neighbour on each side.
bool Continues(const Ball& x, const Ball& before, const Ball& s) {
    if (x.colour == before.colour || x.colour == BallColour::Joker) return true;
    return &before == &s && s.colour == BallColour::Joker;
}

// Visits the balls of s's group on both sides (s itself excluded), front side first.
template <typename Visit>
void WalkGroup(Ball& s, Visit visit) {
    for (Ball *before = &s, *x = s.next; x && x->joinedPrev && Continues(*x, *before, s); before = x, x = x->next)
        visit(*x);
    for (Ball *before = &s, *x = s.prev; x && x->joinedNext && x->kind != BallKind::Pusher && Continues(*x, *before, s);
         before = x, x = x->prev)
        visit(*x);
}

const char* ExplodeSound(int combo) {
    switch (combo) {
        case 1: return "Sound\\Balls_Explode_3.ogg";
        case 2: return "Sound\\Balls_Explode_1.ogg";
        case 3: return "Sound\\Balls_Explode_4.ogg";
        default: return "Sound\\Balls_Explode_2.ogg";
    }
}

void Burst(Scoring& scoring, RuleEffects& fx, Ball& s) {
    std::int32_t& combo = scoring.comboCount;
    float& window = scoring.comboTimer;
    int n = 1;
    WalkGroup(s, [&n](Ball&) { ++n; });
    if (n < 3) {
        s.kind = BallKind::Normal;
        return;
    }
    AddProgress(scoring.levelProgress, fx, n);
    if (window >= 0 || combo == 0) {
        ++combo;
        // The window for the next burst shrinks by a tenth of a second per burst.
        window = static_cast<float>(3.0 - 0.1 * combo);
    }
    if (combo == 3 || combo == 6 || combo == 9) {
        fx.TokenOnBall(-1, s);
        fx.ReleaseTokens(s);
    }
    fx.Sound(ExplodeSound(combo), 1);
    char text[24];
    if (combo > 2) {
        std::snprintf(text, sizeof text, "COMBO x%d", combo);
        fx.Text("text_font.gfd", text, kScoreTextColour, s.worldPos, 0.7f, 1.33f);
    }
    const int points = 20 * combo * n * n;
    std::snprintf(text, sizeof text, "%d", points);
    fx.Text("text_font.gfd", text, kScoreTextColour, s.worldPos + Vec3{0, 15, 0}, 0.7f, 1.33f);
    scoring.score += points;
    const int level = s.chainLevel;
    WalkGroup(s, [level](Ball& x) {
        x.burst = true;
        x.chainLevel = level;
    });
    s.burst = true;
}

}  // namespace

void CheckMatches(Rules& rules, RuleEffects& fx, Train& train) {
    // A ball already marked by an earlier group of this pass is not counted a second time.
    for (Ball* s = train.next; s; s = s->next)
        if (s->kind == BallKind::Settled && !s->burst) Burst(rules.scoring, fx, *s);

    for (Ball* b = train.next; b;) {
        if (!b->burst) {
            b = b->next;
            continue;
        }
        Ball* p = b->prev;
        Ball* n = b->next;
        // The rear segment recoils by the chain level (not at all at level 0).
        if (!p->burst && b->joinedPrev) p->speed = -250.0f * static_cast<float>(b->chainLevel);
        p->next = n;
        p->joinedNext = false;
        if (n) {
            if (!n->burst) {
                n->chainLevel = b->chainLevel + 1;
                if (b->chainLevel > 0 && b->joinedNext) n->speed = -150.0f * static_cast<float>(b->chainLevel);
            }
            n->prev = p;
            n->joinedPrev = false;
        }
        if (b->bubbleState != BubbleState::None) {
            AddFishProgress(rules.scoring.levelProgress, fx);
            fx.FishFreed(*b);
            fx.TokenOnBall(kWhirlpoolToken, *b);
            fx.ReleaseTokens(*b);
        }
        fx.BallBurst(rules.ballField, b->worldPos, b->colour, RuleBurst::Normal);
        DeleteBall(fx, b);
        b = n;
    }
}

}  // namespace bw
