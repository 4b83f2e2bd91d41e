#include "game/shot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/ball.h"
#include "game/ball_field.h"
#include "game/rule_effects.h"
#include "game/rules.h"
#include "game/train.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

// The box around the balls of one train that a shot can hit (centres widened by the largest
// radius), so that a sub-step looks only at trains the shot is near.
struct HitBounds {
    Vec3 lo{}, hi{};
    float reach = 0;
    bool any = false;

    void Add(const Vec3& p, float radius) {
        if (!any) {
            lo = hi = p;
            any = true;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        reach = std::max(reach, radius);
    }
    bool Near(const Vec3& p, float radius) const {
        const float r = reach + radius;
        return any && p.x >= lo.x - r && p.x <= hi.x + r && p.y >= lo.y - r && p.y <= hi.y + r &&
               p.z >= lo.z - r && p.z <= hi.z + r;
    }
};
using FieldBounds = std::array<HitBounds, kMaxTrains>;

// The balls do not move while the shots fly, so each one's track point is looked up once per
// update rather than once per sub-step of every shot.
void PrepareHitTargets(BallField& field, FieldBounds& bounds) {
    for (int i = 0; i < field.trainCount; ++i) {
        Train& train = *field.trains[static_cast<std::size_t>(i)];
        bounds[static_cast<std::size_t>(i)] = {};
        if (train.finished) continue;
        for (Ball* b = &train; b; b = b->next) {
            if (b->pos < 0) continue;
            b->hitPoint = PointAt(*train.track, b->pos);
            bounds[static_cast<std::size_t>(i)].Add(b->hitPoint, b->radius);
        }
    }
}

// The first ball (trains in slot order, balls from the pusher) that shot s touches.
bool FindHit(BallField& field, const FieldBounds& bounds, const Ball& s, int& trainIndex, Ball*& hit) {
    for (int i = 0; i < field.trainCount; ++i) {
        Train& train = *field.trains[static_cast<std::size_t>(i)];
        if (train.finished || !bounds[static_cast<std::size_t>(i)].Near(s.worldPos, s.radius)) continue;
        for (Ball* b = &train; b; b = b->next) {
            if (b->pos < 0) continue;  // still waiting before the start of the track
            const float reach = b->radius + s.radius;
            if (LengthSq(b->hitPoint - s.worldPos) < reach * reach) {
                trainIndex = i;
                hit = b;
                return true;
            }
        }
    }
    return false;
}

// Links s into the train between a and a's next (which may be none).
void LinkAfter(Ball& a, Ball& s) {
    s.prev = &a;
    s.next = a.next;
    if (a.next) a.next->prev = &s;
    a.next = &s;
}

// Shot s has touched ball b of train: it leaves the shots in flight and joins the train in front
// of or behind the ball it arrived at, and slides into its place from here.
void Insert(RandomGenerator& random, RuleEffects& fx, IntrusiveList<Ball>& flying, Train& train, Ball& b, Ball& s) {
    const Track& track = *train.track;
    const float length = track.totalLength;
    if (s.isBomb) {
        fx.Sound("Sound\\Bomb_Timer.ogg", 1);
    } else {
        static const char* const kHits[4] = {"Sound\\Balls_Hit_1.ogg", "Sound\\Balls_Hit_2.ogg",
                                             "Sound\\Balls_Hit_3.ogg", "Sound\\Balls_Hit_4.ogg"};
        fx.Sound(kHits[random.Next() % 4], 1);
    }

    // A shot that also touches the next ball, when that one is nearer to the shooter, joins there.
    Ball* h = &b;
    if (Ball* n = b.next; n && n->worldPos.z < b.worldPos.z) {
        const float reach = n->radius + s.radius;
        if (LengthSq(PointAt(track, n->pos) - s.worldPos) < reach * reach) h = n;
    }

    const Vec3 at = PointAt(track, h->pos);
    const Vec3 u = Normalize(at - PointAt(track, h->pos - 0.13f / length));
    // Where s would have touched h had it come straight along z.
    const float reach = h->radius + s.radius;
    const float dx = s.worldPos.x - h->worldPos.x;
    const float dy = s.worldPos.y - h->worldPos.y;
    const Vec3 contact{s.worldPos.x, s.worldPos.y,
                       h->worldPos.z - std::sqrt(std::fabs(reach * reach - dx * dx - dy * dy))};
    const float side = Dot(u, contact - at);
    const float gap = std::min(std::fabs(side), 26.0f);

    flying.Unlink(&s);
    if (side > 0 || h->kind == BallKind::Pusher) {
        // In front of h.
        if (h->next) h->next->joinedPrev = false;
        LinkAfter(*h, s);
        s.joinedPrev = true;
        h->joinedNext = true;
        s.pos = h->pos + (h->radius + s.radius + 0.1f) / length;
    } else if (h->joinedPrev) {
        // Between h and the ball it is coupled to behind it, at the normal spacing from that one.
        Ball& p = *h->prev;
        h->joinedPrev = false;
        LinkAfter(p, s);
        s.joinedPrev = true;
        p.joinedNext = true;
        s.pos = p.pos + (p.radius + s.radius + 0.1f) / length;
    } else {
        // Right behind h, where it touched, with the gap behind it left open.
        Ball& p = *h->prev;
        p.joinedNext = false;
        LinkAfter(p, s);
        s.joinedNext = true;
        h->joinedPrev = true;
        s.pos = h->pos - gap / length;
    }
    s.insertT = 0;
    s.startPos = s.worldPos;
    const Vec3 mid = (h->worldPos + s.worldPos) * 0.5f;
    fx.CreateEmitter(RuleEmitter::InsertPuff, {mid.x, mid.y, mid.z - 13});
    fx.StopEmitter(s.trailEmitter);
}

}  // namespace

Ball* FireBall(Rules& rules, RuleEffects& fx, const Vec3& position, const Vec3& velocity, std::int32_t colour) {
    BallField& field = rules.ballField;
    Ball* s = new Ball;
    InitBall(*s, rules.random);
    field.flying.PushBack(s);
    s->worldPos = position;
    s->velocity = velocity;
    s->colour = colour;
    s->model = GetModel("Models\\Common\\Ball");
    s->kind = BallKind::Flying;
    s->trailEmitter = fx.CreateEmitter(RuleEmitter::BallRipple, position);
    return s;
}

void UpdateFlyingBalls(Rules& rules, RuleEffects& fx, float dt) {
    BallField& field = rules.ballField;
    if (field.flying.Empty()) return;
    // Shots pass through everything while the level is being lost.
    const bool hitsPossible = !field.levelLost;
    FieldBounds bounds;
    if (hitsPossible) PrepareHitTargets(field, bounds);

    for (Ball* s : field.flying) {
        for (float remaining = s->velocity.z * dt; remaining > 0; remaining -= kShotSubStep) {
            s->worldPos.z += std::min(remaining, kShotSubStep);
            s->orientation = QuaternionRotationAxis({1, 0, 0}, 0.02f * s->worldPos.z);  // rolls as it flies
            Mat4 trail = MatrixRotationQuaternion(s->orientation);
            trail.m[3][0] = s->worldPos.x;
            trail.m[3][1] = s->worldPos.y;
            trail.m[3][2] = s->worldPos.z;
            fx.MoveEmitter(s->trailEmitter, trail);

            if (s->worldPos.z > kFieldEndZ) {
                fx.Sound("Sound\\Balls_Out.ogg", 1);
                fx.StopEmitter(s->trailEmitter);
                fx.BallBurst(field, s->worldPos, s->colour, RuleBurst::Normal);
                field.flying.Unlink(s);
                DeleteBall(fx, s);
                break;
            }
            int trainIndex = 0;
            Ball* hit = nullptr;
            if (hitsPossible && FindHit(field, bounds, *s, trainIndex, hit)) {
                Train& train = *field.trains[static_cast<std::size_t>(trainIndex)];
                Insert(rules.random, fx, field.flying, train, *hit, *s);
                if (s->pos >= 0) {  // later shots of this update can hit it where it joined
                    s->hitPoint = PointAt(*train.track, s->pos);
                    bounds[static_cast<std::size_t>(trainIndex)].Add(s->hitPoint, s->radius);
                }
                break;
            }
        }
    }
}

}  // namespace bw
