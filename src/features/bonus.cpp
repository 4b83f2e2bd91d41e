// The timers are real; tokens and blasts are only recorded for now.
#include "features/bonus.h"

#include "audio/effects.h"

namespace bw {

BonusState bonusState;

namespace {
BonusLog* bonusLog = nullptr;
void Log(BonusLog::What what, std::int32_t kind, const Ball* ball) {
    if (bonusLog) bonusLog->entries.push_back({what, kind, ball});
}
}  // namespace

int BonusLog::Count(What what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what ? 1 : 0;
    return n;
}

BonusLog* SetBonusLog(BonusLog* log) {
    BonusLog* previous = bonusLog;
    bonusLog = log;
    return previous;
}

void TickBonusTimers(float dt) {
    BonusState& b = bonusState;
    if (b.slowTime > 0.01f) b.slowTime -= dt;
    if (b.stopTime > 0.01f) {
        // Started together at 5, the ticks come as STOP falls below 5, 4, 3, 2 and 1 seconds;
        // the first two have no volume.
        if (b.stopTick > b.stopTime) {
            b.stopTick -= 1;
            PlaySound("Sound\\Second.ogg", (3 - b.stopTick) / 3);
        }
        b.stopTime -= dt;
    }
    if (b.moveBackTime > 0.01f) b.moveBackTime -= dt;
}

bool CreateBonus(std::int32_t kind, Ball& ball) {
    Log(BonusLog::What::Create, kind, &ball);
    return true;
}

void ReleaseBonuses(Ball& ball) { Log(BonusLog::What::Release, 0, &ball); }

void RemoveBonusesOf(Ball& ball) { Log(BonusLog::What::Remove, 0, &ball); }

void DetonateBomb(BallField&, Ball& bomb) { Log(BonusLog::What::Detonate, 0, &bomb); }

}  // namespace bw
