#include "game/train.h"

#include <cmath>
#include <cstdio>

#include "game/ball_field.h"
#include "game/matching.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

constexpr float kBallSpacingExtra = 0.1f;  // coupled balls are r1 + r2 + 0.1 units apart
constexpr float kRecoilOnArrival = -300;   // a segment that rolled back bounces on arrival

Model* CommonModel(const char* name) {
    char path[96];
    std::snprintf(path, sizeof path, "Models\\Common\\%s", name);
    return GetModel(path);
}

void Couple(Ball& behind, Ball& ball) {
    ball.joinedPrev = true;
    behind.joinedNext = true;
    if (ball.kind == BallKind::RollingBack) {
        ball.speed = kRecoilOnArrival;
        ball.kind = BallKind::Settled;
        ball.drive = 0;
    }
}

// The pace factor from the head of the pusher's segment: double while entering, then slower
// toward the crusher.
double PaceFactor(float hp) {
    if (hp < 0.02f) return 2.0;
    if (hp <= 0.8f) return 1.0 - 0.45 * hp / 0.8;
    return 0.4 - 0.28 * (hp - 0.8) / 0.2;
}

// Distance along the track between a and the ball c that follows it, when a is being inserted
// (the balls in front slide from its place to their normal spacing).
float SpacingAfter(const Ball& a, const Ball& c) {
    if (a.kind != BallKind::Flying) return a.radius + c.radius + kBallSpacingExtra;
    return (c.radius - a.radius) + a.insertT * (kBallSpacingExtra + 2 * a.radius);
}

}  // namespace

Ball& FrontBall(Train& train) {
    Ball* b = &train;
    while (b->next) b = b->next;
    return *b;
}

void SpawnTrain(Rules& rules, RuleEffects& fx, const Track& track) {
    BallField& field = rules.ballField;
    const LevelParams& params = rules.levelParams;
    if (field.trainCount >= kMaxTrains) return;
    // A track without a path gives no place to lay a train out (and no length to divide by).
    if (track.pointCount < 2 || !(track.totalLength > 0)) return;
    auto& slot = field.trains[static_cast<std::size_t>(field.trainCount)];
    if (!slot) {
        slot = std::make_unique<Train>();
        InitBall(*slot, rules.random);
        slot->fireEmitter = fx.CreateEmitter(RuleEmitter::TrainFire, {-1500, 0, 0});
        fx.ShowEmitter(slot->fireEmitter, false);
    }
    Train& train = *slot;
    train.finished = false;
    train.spawner = true;

    const int count = params.NumBallsInTrain > 0 ? params.NumBallsInTrain : 0;
    const int colours = field.colourCount > 0 ? field.colourCount : 1;
    train.track = &track;
    train.drive = params.Power;
    train.model = CommonModel("Pusher");
    train.model2 = CommonModel("PusherMotor");
    train.radius = 10;
    train.kind = BallKind::Pusher;
    train.pos = -(26.0f / track.totalLength) * static_cast<float>(count + 3);
    train.prev = nullptr;
    train.next = nullptr;
    train.joinedPrev = train.joinedNext = train.burst = false;
    train.speed = 0;
    train.insertT = 0;

    Model* ballModel = CommonModel("Ball");
    Ball* last = &train;
    for (int k = 0; k < count; ++k) {
        Ball* b = new Ball;
        InitBall(*b, rules.random);
        b->prev = last;
        last->next = b;
        last->joinedNext = true;
        b->joinedPrev = true;
        b->kind = BallKind::Normal;
        b->colour = rules.random.Next() % colours;
        b->model = ballModel;
        last = b;
    }
    ResolveChain(train, train);
    fx.Sound("Sound\\Balls_Create.ogg", 1);
    ++field.trainCount;
}

bool Touching(const Train& train, const Ball& a, const Ball& b) {
    if (!train.track || a.pos >= 1 || b.pos >= 1) return false;
    const Vec3 pa = a.kind == BallKind::Flying ? a.worldPos : PointAt(*train.track, a.pos);
    const Vec3 pb = b.kind == BallKind::Flying ? b.worldPos : PointAt(*train.track, b.pos);
    const float reach = a.radius + b.radius;
    return LengthSq(pa - pb) <= reach * reach;
}

bool JoinIfTouching(Train& train, Ball& behind, Ball& ball) {
    if (ball.joinedPrev) return true;
    if (!Touching(train, ball, behind)) return false;
    Couple(behind, ball);
    return true;
}

void ResolveChain(Train& train, Ball& b) {
    const Track& track = *train.track;
    const float length = track.totalLength;
    if (b.kind == BallKind::Flying) {
        if (b.prev) JoinIfTouching(train, *b.prev, b);
        if (b.next) JoinIfTouching(train, b, *b.next);
        if (b.insertT < 1)
            b.worldPos = b.startPos + (PointAt(track, b.pos) - b.startPos) * b.insertT;
        else
            b.kind = BallKind::Settled;
    }
    // Forward: the balls in front, each at its exact spacing from the one behind it.
    for (Ball *a = &b, *c = b.next; c; a = c, c = c->next) {
        if (!c->joinedPrev) {
            if (!Touching(train, *c, *a)) break;
            Couple(*a, *c);
        }
        const float old = c->pos;
        c->pos = a->pos + SpacingAfter(*a, *c) / length;
        RollBall(track, *c, c->pos, old);
    }
    // Backward: the mirror image, down to the pusher.
    for (Ball *c = &b, *a = b.prev; a; c = a, a = a->prev) {
        if (!c->joinedPrev) {
            if (!Touching(train, *c, *a)) break;
            Couple(*a, *c);
        }
        const float old = a->pos;
        a->pos = c->pos - SpacingAfter(*a, *c) / length;
        RollBall(track, *a, a->pos, old);
    }
}

void UpdateTrain(Rules& rules, RuleEffects& fx, Train& train, float dt) {
    BallField& field = rules.ballField;
    BonusState& bonus = rules.bonusState;
    const LevelParams& params = rules.levelParams;
    const Track& track = *train.track;
    const float power = static_cast<float>(params.Power);
    const bool running = !train.finished && !field.levelLost;

    // 1. Head of the pusher's coupled segment.
    Ball* head = &train;
    while (head->next && head->joinedNext) head = head->next;
    const float hp = head->pos;

    // 2, 3. Base speed and the bonus timers.
    float v = power;
    if (running) {
        if (bonus.slowTime > 0.01f) v = power * 0.5f;
        if (bonus.stopTime > 0.01f && hp > 0.02f) v = 0;
        if (bonus.moveBackTime > 0.01f) {
            v = 0;
            Ball& front = FrontBall(train);
            const float furthest = std::fmax(field.trackProgress[0], field.trackProgress[1]);
            if (furthest < -0.02f) bonus.moveBackTime = 0;  // every train is off its track
            // The front ball rolling backward pushes its whole coupled segment back.
            front.speed = -power;
        }
    }

    // 4, 5. Pace factor; a finished train (or every train of a lost level) runs out at half pace.
    double f = PaceFactor(hp);
    if (!running) {
        f = 0.5;
        v = power;
        fx.MoveEmitter(train.fireEmitter, MatrixTranslation(train.worldPos));
        fx.ShowEmitter(train.fireEmitter, true);
        if (rules.scoring.levelProgress.complete && !field.levelLost && (hp - train.bonusMark) * track.totalLength > 26) {
            // 100 points for every ball width a pusher runs out after the quota was met.
            train.bonusMark = hp;
            train.endBonus += 100;
            rules.scoring.score += 100;
            char text[16];
            std::snprintf(text, sizeof text, "%d", train.endBonus);
            fx.Text("main_font.gfd", text, 0x99999999u, train.worldPos, 0.4f, 1.33f);
        }
    }

    // 6. Pusher drive, 5 % slower for each life lost since the last won level. The products are
    // taken in double and truncated toward zero.
    const int paced = static_cast<int>(static_cast<int>(v * (1.0 - 0.05 * rules.gameFlow.failedAttempts)) * f);
    train.drive = paced > 4 ? paced : 4;

    // 7. Every ball from the pusher to the front.
    const bool stopped = bonus.stopTime > 0.01f;
    for (Ball* b = &train; b; b = b->next) {
        if (b->isBomb) {
            b->bombElapsed += dt;
            if (b->bombElapsed >= b->bombNextTick) {
                b->bombNextTick += 0.6f;
                const int left = 5 - static_cast<int>(b->bombNextTick / 0.6f);
                if (left > 0) {
                    char text[16];
                    std::snprintf(text, sizeof text, "%d", left);
                    fx.Text("text_font.gfd", text, 0xccff8888u, b->worldPos, 0.75f, 1.33f);
                }
            }
        }
        if (b->drive != 0) {
            const float inc = static_cast<float>(b->drive) * 10 * dt;
            const float s = b->speed + inc;
            if (std::fabs(s) < std::fabs(static_cast<float>(b->drive)) ||
                b->speed + inc * static_cast<float>(b->drive) <= 0 || !running)
                b->speed = s;
            if (b->speed > 2500) b->speed = 2500;
        }
        if (b->kind == BallKind::Flying) b->insertT += 10 * dt;
        if (b->kind == BallKind::RollingBack && b->joinedPrev) {
            b->kind = BallKind::Normal;
            b->drive = 0;
        }
        // Friction. A ball that moves forward keeps at least 8 (except while STOP runs); a ball
        // rolling backward comes to rest.
        if (std::fabs(b->speed) > 0.001f) {
            if (b->speed > 0) {
                b->speed = std::fmax(0.0f, b->speed - power * dt);
                if (!stopped && b->speed < 8) b->speed = 8;
            } else {
                b->speed = std::fmin(0.0f, b->speed + power * dt);
            }
        }
        if (std::fabs(b->speed) > 0.001f || b->kind == BallKind::Flying) {
            const float old = b->pos;
            b->pos += b->speed / 5000 * dt;
            RollBall(track, *b, b->pos, old);
            ResolveChain(train, *b);
        }
    }

    // 8. Match test.
    CheckMatches(rules, fx, train);

    // 9. A front segment is drawn back across its gap when the colours facing each other match,
    // or when the gap is right in front of the pusher.
    for (Ball* b = train.next; b; b = b->next) {
        if (!b->joinedPrev && b->kind == BallKind::Normal &&
            (b->prev->kind == BallKind::Pusher ||
             (b->prev->kind == BallKind::Normal && b->prev->colour == b->colour))) {
            b->kind = BallKind::RollingBack;
            b->drive = static_cast<int>(-1.5 * params.Power - 0.75 * (b->chainLevel * params.Power));
        }
        if (b->kind != BallKind::RollingBack) b->chainLevel = 0;
    }

    // 10. Bubbles: growing, holding and shrinking, in that order within one pass.
    for (Ball* b = train.next; b; b = b->next) {
        if (b->bubbleState == BubbleState::Growing) {
            b->bubbleT += dt;
            b->scale = 1 + 0.25f * b->bubbleT;
            b->radius = 13 * b->scale;
            if (b->bubbleT > 1) {
                b->bubbleState = BubbleState::Holding;
                b->scale = 1.25f;
                b->radius = 16.25f;
            }
        }
        if (b->bubbleState == BubbleState::Holding) {
            b->bubbleHold += dt;
            if (b->bubbleHold > 20) {
                fx.Sound("Sound\\Fish_Out.ogg", 1);
                b->bubbleT = 1;
                b->bubbleState = BubbleState::Shrinking;
            }
        }
        if (b->bubbleState == BubbleState::Shrinking) {
            b->bubbleT -= dt;
            b->scale = 1 + 0.25f * b->bubbleT;
            b->radius = 13 * b->scale;
            if (b->bubbleT < 0) {
                b->scale = 1;
                b->bubbleState = BubbleState::None;
                b->radius = 13;
                fx.FishEscapes(*b);
            }
        }
    }
}

}  // namespace bw
