/*
 * Carries a bonus token from its ball to the shooter and applies what it brings. A token follows
 * its ball until ReleaseBonuses throws it; UpdateBonuses then moves it each frame until it is
 * caught, or is lost, sinks and is erased. A catch either sets a timer in BonusState or changes
 * the Shooter. Bombs and whirlpool shots both end in BlastBalls, which unlinks and deletes balls.
 * An attached token holds a bare pointer to its ball, so it has to be released or removed before
 * that ball is deleted.
 */
#include "features/bonus.h"

#include <cmath>
#include <cstdio>

#include "audio/effects.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/rank.h"
#include "features/particle_emitter.h"
#include "game/ball_field.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/shooter.h"
#include "platform/rand.h"
#include "render/camera.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

struct KindInfo {
    const char* texture;
    const char* caption;
    const char* catchSound;
};
// Rows stand in the order of BonusKind, whose number is used directly as the index; a new or moved
// kind needs its row in the same place.
constexpr KindInfo kKinds[7] = {
    {"BonusAim.dds", "AIM", "Sound\\Bonus_Aim.ogg"},
    {"BonusStop.dds", "STOP", "Sound\\Bonus_Stop.ogg"},
    {"BonusBomb.dds", "BOMB", "Sound\\Bonus_Blow.ogg"},
    {"BonusJoker.dds", "JOKER BALL", "Sound\\Bonus_Joker.ogg"},
    {"BonusBack.dds", "MOVE BACK", "Sound\\Bonus_Back.ogg"},
    {"BonusSlow.dds", "SLOW", "Sound\\Bonus_Slow.ogg"},
    {"BonusMega.dds", "WHIRLPOOL", "Sound\\whirp_up.ogg"},
};

// Used both to plan the arc in ReleaseBonuses and to fly it in MoveToken; with two different
// values the tokens would miss the landing line.
constexpr float kGravity = 100;
constexpr float kCatchDistance = 50;
constexpr float kShooterHeight = 18;
constexpr float kLandingZ = -190;

// Takes off one turn at most, so an angle must grow by less than a full turn per step.
float Wrap(float angle) { return angle >= 2 * kPi ? angle - 2 * kPi : angle; }

// The further the leading train has come, the more help is offered: above 0.3 MOVE BACK and SLOW
// join the draw, and above 0.95 half the draws are turned into MOVE BACK, about 58% in all (1/2 +
// 1/2 × 1/6). The number of draws taken from the generator depends on the progress, which matters
// to a seeded play.
std::int32_t RandomKind(const BallField& field, RandomGenerator& random) {
    std::int32_t kind = random.Next() % 4;  // AIM, STOP, BOMB or JOKER
    const float m = std::fmax(field.trackProgress[0], field.trackProgress[1]);
    if (m > 0.3f) kind = random.Next() % 6;  // any but WHIRLPOOL
    if (m > 0.95f && static_cast<float>(random.Next()) / 32768.0f < 0.5f)
        kind = static_cast<std::int32_t>(BonusKind::MoveBack);
    return kind;
}

// One step of a token's flight (steps 1–6 of its motion).
void MoveToken(EmitterState& emitters, BonusToken& t, float dt) {
    t.yaw = Wrap(t.yaw + t.spin * kPi * dt);
    Mat4 r = MatrixRotationY(t.yaw);
    if (t.sinking) {
        t.position.y -= 14 * dt;
        r = r * MatrixRotationX(t.tilt);
    } else {
        if (t.attached && t.ball) {
            t.position = t.ball->worldPos;
        } else {
            // From 15 the spin reaches its floor in about 1.24 s ((15 − 0.09) / 12), well within
            // the two-second flight. The floor lies under the 0.1 tested below, so the upright
            // turn does start; an attached token keeps its full spin and never gets there.
            t.spin = std::fmax(0.09f, t.spin - 12 * dt);
            t.tilt = Wrap(t.tilt + t.spin * kPi * dt);
            r = r * MatrixRotationX(t.tilt);
            t.velocity.y -= kGravity * dt;
            t.position += t.velocity * dt;
            SetEmitterMatrix(emitters, t.trailEmitter, MatrixTranslation(t.position));
        }
        // Slowed down, the token turns its face upright and keeps turning slowly.
        if (t.spin < 0.1f) {
            if (t.tilt < kPi / 2 || t.tilt > kPi / 2 + 0.2f) t.tilt += 2 * kPi * dt;
            if (t.yaw < 2 * kPi - 0.3f) t.yaw += kPi * dt;
        }
    }
    // The rotation is complete here, so the position is written straight into the translation row.
    // Changes made to yaw and tilt just above show from the next step on.
    t.world = r;
    t.world.m[3][0] = t.position.x;
    t.world.m[3][1] = t.position.y;
    t.world.m[3][2] = t.position.z;
}

void Catch(SceneState& scene, BonusToken& t) {
    Rules& rules = scene.rules;
    const std::int32_t rank = scene.rank;
    const auto k = static_cast<std::size_t>(t.kind);
    PlaySound(kKinds[k].catchSound);
    switch (t.kind) {
        case BonusKind::Bomb: ArmBomb(rules.shooter); break;
        case BonusKind::Joker: GiveJoker(rules.shooter); break;
        case BonusKind::Whirlpool:
            // One shot below rank 4, two for ranks 4 to 8, three from rank 9.
            AddWhirlpoolShots(rules.shooter, rules.bonusState, rank < 4 ? 1 : rank < 9 ? 2 : 3);
            break;
        default: break;
    }
    CreatePresetEmitter(scene.emitters, rules.random, EmitterPreset::CatchFlare, t.position);
    rules.scoring.score += 2500;
    SpawnFloatingText(scene.texts, "text_font.gfd", t.caption, 0xcc8888eeu, t.position.x, t.position.y,
                      t.position.z, 0, 0.65f, 1.33f);
    // BOMB and JOKER also pass through here, but ApplyBonus has no case for them and leaves the
    // timers alone.
    if (t.kind != BonusKind::Whirlpool) ApplyBonus(rules.bonusState, rank, t.kind);
}

}  // namespace

const char* BonusCaption(std::int32_t kind) { return kind >= 0 && kind < 7 ? kKinds[kind].caption : "Unknown"; }

bool CreateBonus(SceneState& scene, std::int32_t kind, Ball& ball) {
    RandomGenerator& random = scene.rules.random;
    if (kind < 0) kind = RandomKind(scene.rules.ballField, random);
    if (kind > 6) kind = static_cast<std::int32_t>(BonusKind::Slow);  // never asked for; keep it a known kind
    auto* t = new BonusToken;
    t->kind = static_cast<BonusKind>(kind);
    t->yaw = static_cast<float>(random.Next() % 100) / 100.0f;
    t->caption = kKinds[kind].caption;
    t->texture = GetTexture(kKinds[kind].texture);
    t->ball = &ball;
    t->position = ball.worldPos;
    t->trailEmitter = CreatePresetEmitter(scene.emitters, random, EmitterPreset::TokenTrail, ball.worldPos);
    scene.tokens.PushBack(t);
    PlaySound("Sound\\Bonus_Create.ogg");
    // A step of no time moves nothing but builds the world matrix, so the token can be drawn
    // before its first update.
    MoveToken(scene.emitters, *t, 0);  // onto its ball
    return true;
}

// Velocity in z is half the distance, so the flight takes 2 s, and the upward speed comes to dy /
// 2 + 100. From a ball at height 18, dy is 0 and the token leaves at 100, peaks 50 higher after 1
// s and is back at 18 after 2 s. A token already at the landing z would divide by zero, hence the
// fixed 2 s for that case.
void ReleaseBonuses(BonusTokenList& tokens, Ball& ball) {
    for (BonusToken* t : tokens) {
        if (!t->attached || t->ball != &ball) continue;
        t->attached = false;
        t->ball = nullptr;
        // An arc that reaches the shooter's line at height 18 in two seconds, x unchanged.
        const float dy = kShooterHeight - t->position.y;
        const float dz = kLandingZ - t->position.z;
        t->velocity.x = 0;
        t->velocity.z = 0.5f * dz;
        const float time = t->velocity.z != 0 ? std::fabs(dz / t->velocity.z) : 2.0f;
        t->velocity.y = (2 * dy + kGravity * time * time) / (2 * time);
    }
}

void ClearBonusTokens(BonusTokenList& tokens) { tokens.Clear(); }

// Tokens already thrown have a null ball and are left to fly on.
void RemoveBonusesOf(BonusTokenList& tokens, Ball& ball) {
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        if ((*it)->attached && (*it)->ball == &ball) tokens.Erase(it);
}

void UpdateBonuses(SceneState& scene, float dt) {
    BonusTokenList& tokens = scene.tokens;
    const Vec3 ship{scene.rules.shooter.x, kShooterHeight, kShooterZ};
    for (auto it = tokens.begin(); it != tokens.end(); ++it) {
        BonusToken* t = *it;
        MoveToken(scene.emitters, *t, dt);
        bool gone = false;
        // The distance includes height, and a sinking token is ruled out first, so a lost token
        // cannot be caught by steering over it late.
        if (!t->sinking && LengthSq(t->position - ship) < kCatchDistance * kCatchDistance) {
            Catch(scene, *t);
            gone = true;  // its trail is left to run out on its own
        } else {
            // Setting sinking makes the sound and the puff happen once. The token then goes down
            // at 14 units a second and is erased below −5, roughly 0.7 s later.
            if (t->position.y < 5 && !t->sinking) {
                PlaySound("Sound\\Bonus_Lost.ogg");
                t->sinking = true;
                CreatePresetEmitter(scene.emitters, scene.rules.random, EmitterPreset::SandPuff,
                                    {t->position.x, 0, t->position.z - 10});
            }
            gone = t->position.y < -5;
        }
        if (gone) tokens.Erase(it);
    }
}

void ApplyBonus(BonusState& bonuses, std::int32_t rank, BonusKind kind) {
    switch (kind) {
        // Tested from the highest rank down: 10 s for ranks below 2, 20 s up to rank 5, 30 s for 6
        // and 7, 40 s from 8.
        case BonusKind::Aim: bonuses.aimTime = rank >= 8 ? 40 : rank >= 6 ? 30 : rank >= 2 ? 20 : 10; break;
        case BonusKind::Stop:
            bonuses.stopTime = 5;
            bonuses.stopTick = 5;
            break;
        case BonusKind::MoveBack: bonuses.moveBackTime = 5; break;
        case BonusKind::Slow: bonuses.slowTime = 5; break;
        default: break;
    }
}

void ArmBomb(Shooter& s) {
    s.currentColour = BallColour::Bomb;
    s.bombArmed = true;
    s.bombArmedTime = 0;
}

void GiveJoker(Shooter& s) {
    s.currentColour = BallColour::Joker;
    s.bombArmed = false;
    s.bombArmedTime = 0;
}

// Shots add up over several catches, unlike the timers in ApplyBonus, which restart.
void AddWhirlpoolShots(Shooter& s, BonusState& bonuses, std::int32_t shots) {
    s.whirlTarget = 1;
    bonuses.whirlpoolShots += shots;
}

void ClearWhirlpool(Shooter& s, BonusState& bonuses, EmitterState& emitters) {
    bonuses.whirlpoolShots = 0;
    s.whirlTarget = 0;
    s.whirlLevel = 0;
    // The shooter's drawing shows and hides the marker, but the shooter is not drawn while a
    // window is open, and the emitters are.
    SetEmitterActive(emitters, s.aimMarker, false);
}

void BlastBalls(SceneState& scene, RuleEffects& fx, BallField& field, Vec3 centre, float radius, bool whirlpool,
                const Ball* source) {
    Rules& rules = scene.rules;
    StartShake(scene.camera, 500, 0.1f);
    int k = 0;
    for (int i = 0; i < field.trainCount; ++i) {
        Train& train = *field.trains[static_cast<std::size_t>(i)];
        // Starting behind the train's head spares the pusher and guarantees that every ball
        // visited has a prev to relink.
        for (Ball* b = train.next; b;) {
            Ball* next = b->next;
            const Vec3 d = b->worldPos - centre;
            // The whirlpool ignores both height and the radius argument; 2500 is 50 squared. A
            // ball 30 off in x and 40 in z gives exactly 2500 and stays.
            const bool inside = whirlpool ? d.x * d.x + d.z * d.z < 2500 : LengthSq(d) < radius * radius;
            if ((b->pos > 0 && inside) || b == source) {
                if (b == source) source = nullptr;  // deleted below
                Ball* p = b->prev;
                // The ball is unlinked and both neighbours lose their joined flags, since a gap
                // now lies between them. The fish, text and explosion below still read the ball,
                // so DeleteBall has to come last.
                p->next = next;
                p->joinedNext = false;
                if (next) {
                    next->prev = p;
                    next->joinedPrev = false;
                }
                // The count runs on across all trains of one blast: three balls score 150 + 300 +
                // 450 = 900.
                k += 150;
                rules.scoring.score += k;
                char text[16];
                std::snprintf(text, sizeof text, "%d", k);
                SpawnFloatingText(scene.texts, "text_font.gfd", text, 0xdd8888eeu, b->worldPos.x,
                                  b->worldPos.y + 15, b->worldPos.z, 0, 0.7f, 1.33f);
                FreeFish(scene.fish, scene.texts, *b);
                AddProgress(rules.scoring.levelProgress, fx, 1);
                ExplodeBall(scene.emitters, rules.random, rules.gameFlow, field, b->worldPos, b->colour,
                            whirlpool ? BurstStyle::Whirlpool : BurstStyle::Normal);
                DeleteBall(fx, b);
            }
            b = next;
        }
    }
}

// Needs at least one shot in hand: the count is lowered without a check, and the whirlpool winds
// down only when it lands on exactly 0.
void WhirlpoolShot(SceneState& scene, RuleEffects& fx, BallField& field) {
    Shooter& s = scene.rules.shooter;
    BonusState& bonuses = scene.rules.bonusState;
    BlastBalls(scene, fx, field, {s.whirlAimX, 40, s.whirlAimZ}, 50, true);
    bonuses.whirlpoolShots -= 1;
    PlaySound("Sound\\whirp_shot.ogg");
    s.raysSpin = 10;
    s.whirlLevel = 0.8f;
    if (bonuses.whirlpoolShots == 0) {
        PlaySound("Sound\\whirp_down.ogg");
        s.whirlTarget = 0;
    }
}

// The bomb is deleted by the time this returns, so the caller must not touch it afterwards. The
// radius is 60 below rank 3, 100 for ranks 3 to 6 and 130 from 7.
void DetonateBomb(SceneState& scene, RuleEffects& fx, BallField& field, Ball& bomb) {
    const std::int32_t rank = scene.rank;
    const float radius = rank >= 7 ? 130.0f : rank >= 3 ? 100.0f : 60.0f;
    const Vec3 centre = bomb.worldPos;
    // The bomb lies inside its own blast, but a blast takes only balls on the track: a bomb
    // still before its start, or past the end, must go all the same, or it would be left in its
    // train as a ball that nothing can burst.
    bomb.isBomb = false;
    BlastBalls(scene, fx, field, centre, radius, false, &bomb);
}

}  // namespace bw
