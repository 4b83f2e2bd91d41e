#include "game/matching.h"

#include <cstdio>

#include "audio/effects.h"
#include "features/bonus.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "game/ball_field.h"
#include "game/score.h"
#include "game/train.h"

namespace bw {

namespace {

constexpr std::uint32_t kScoreTextColour = 0xdd8888eeu;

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

void Burst(Ball& s) {
    int n = 1;
    WalkGroup(s, [&n](Ball&) { ++n; });
    if (n < 3) {
        s.kind = BallKind::Normal;
        return;
    }
    AddProgress(n);
    if (comboTimer >= 0 || comboCount == 0) {
        ++comboCount;
        // The window for the next burst shrinks by a tenth of a second per burst.
        comboTimer = static_cast<float>(3.0 - 0.1 * comboCount);
    }
    if (comboCount == 3 || comboCount == 6 || comboCount == 9) {
        CreateBonus(-1, s);
        ReleaseBonuses(s);
    }
    PlaySound(ExplodeSound(comboCount));
    char text[24];
    if (comboCount > 2) {
        std::snprintf(text, sizeof text, "COMBO x%d", comboCount);
        SpawnFloatingText(playfieldTexts, "text_font.gfd", text, kScoreTextColour, s.worldPos.x, s.worldPos.y,
                          s.worldPos.z, 0, 0.7f, 1.33f);
    }
    const int points = 20 * comboCount * n * n;
    std::snprintf(text, sizeof text, "%d", points);
    SpawnFloatingText(playfieldTexts, "text_font.gfd", text, kScoreTextColour, s.worldPos.x, s.worldPos.y + 15,
                      s.worldPos.z, 0, 0.7f, 1.33f);
    score += points;
    const int level = s.chainLevel;
    WalkGroup(s, [level](Ball& x) {
        x.burst = true;
        x.chainLevel = level;
    });
    s.burst = true;
}

}  // namespace

void CheckMatches(BallField& field, Train& train) {
    // A ball already marked by an earlier group of this pass is not counted a second time.
    for (Ball* s = train.next; s; s = s->next)
        if (s->kind == BallKind::Settled && !s->burst) Burst(*s);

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
            AddFishProgress();
            FreeFish(*b);
            CreateBonus(static_cast<std::int32_t>(BonusKind::Whirlpool), *b);
            ReleaseBonuses(*b);
        }
        ExplodeBall(field, b->worldPos, b->colour, BurstStyle::Normal);
        DeleteBall(b);
        b = n;
    }
}

}  // namespace bw
