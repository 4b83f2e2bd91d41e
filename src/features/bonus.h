// Bonuses: tokens that jump out of the trains at combos and freed fish, fly toward the
// shooter's line and are caught by steering under them; the timed effects they start (SLOW,
// STOP, MOVE BACK, AIM), the shots they change (BOMB, JOKER BALL, WHIRLPOOL) and the two area
// attacks. Several effects grow with the player's rank.
#pragma once

#include <cstdint>

#include "features/scene_state.h"
#include "game/bonus_state.h"
#include "platform/intrusive_list.h"
#include "platform/math.h"

namespace bw {

struct Ball;
struct BallField;
struct Shooter;
struct EmitterState;
class RuleEffects;
class Texture;

enum class BonusKind : std::int32_t { Aim = 0, Stop = 1, Bomb = 2, Joker = 3, MoveBack = 4, Slow = 5, Whirlpool = 6 };

extern BonusState &bonusState;

// A token in flight (or still sitting on the ball it came out of). Owned by the token list.
struct BonusToken {
    BonusKind kind = BonusKind::Aim;
    const char* caption = "";   // "AIM", "STOP", …; static text
    Texture* texture = nullptr; // owned by the resource cache; null until textures load
    float yaw = 0, tilt = 0;
    float spin = 15;            // half-turns per second
    Vec3 position{};            // y is the height
    Vec3 velocity{0, 40, -70};
    Mat4 world{};
    std::int32_t trailEmitter = -1;
    bool attached = true;
    Ball* ball = nullptr;       // the ball it sits on while attached
    bool sinking = false;       // lost: it sinks into the sand and can no longer be caught
    BonusToken* next = nullptr;  // link in the token list
};

// The tokens in flight; new ones are appended.
struct BonusTokenList : IntrusiveList<BonusToken> {};
extern BonusTokenList &bonusTokens;
// Deletes every token (program end, tests).
void ClearBonusTokens(BonusTokenList& tokens);

// The caption of a kind ("Unknown" outside 0…6).
const char* BonusCaption(std::int32_t kind);

// Puts a token of kind (< 0: a random kind, by how far the trains have come) on ball.
// Always true.
bool CreateBonus(SceneState& scene, std::int32_t kind, Ball& ball);
// Throws every token sitting on ball on its arc toward the shooter's line (z = −190, height 18,
// two seconds).
void ReleaseBonuses(BonusTokenList& tokens, Ball& ball);
// Deletes every token sitting on ball, without effect (the ball is about to be deleted).
void RemoveBonusesOf(BonusTokenList& tokens, Ball& ball);
// Moves every token; catches those within 50 of the shooter, loses those that fall below
// height 5 and deletes them once sunk.
void UpdateBonuses(SceneState& scene, float dt);
// Starts the timer of a caught AIM, STOP, MOVE BACK or SLOW token (restarting, never adding);
// AIM lasts longer at higher ranks.
void ApplyBonus(BonusState& bonuses, std::int32_t rank, BonusKind kind);
// The shooter-side effects of the BOMB, JOKER BALL and WHIRLPOOL bonuses (a caught token or a
// developer key): the current ball becomes an armed bomb; the current ball becomes a joker and
// no bomb is armed; shots are added to the whirlpool and its charge is shown.
void ArmBomb(Shooter& shooter);
void GiveJoker(Shooter& shooter);
void AddWhirlpoolShots(Shooter& shooter, BonusState& bonuses, std::int32_t shots);
// Ends the whirlpool at once: no shots left, the rays and the aim marker (in emitters) gone (a
// level that is lost, won or left takes its whirlpool with it).
void ClearWhirlpool(Shooter& shooter, BonusState& bonuses, EmitterState& emitters);
// A whirlpool shot at the aim point: blasts the balls within 50 units and spends the shot.
// fx is told of every ball the blast deletes.
void WhirlpoolShot(SceneState& scene, RuleEffects& fx, BallField& field);
// Sets off bomb, a ball of one of the field's trains, where it is (its worldPos, which the caller
// has brought up to date): blasts the balls within 60, 100 or 130 units by rank. The bomb itself
// always goes with the blast, even off the visible track, where a blast takes nothing else.
void DetonateBomb(SceneState& scene, RuleEffects& fx, BallField& field, Ball& bomb);
// Removes every ball of the trains (not the pushers, only on the track) strictly inside the
// area: a sphere of radius around centre, or for a whirlpool a vertical cylinder of radius
// 50; source, when given, is removed wherever it lies. The n-th ball removed scores 150 × n;
// freed fish count as saved. centre is taken by value: it may be the place of a ball that the
// blast removes.
void BlastBalls(SceneState& scene, RuleEffects& fx, BallField& field, Vec3 centre, float radius, bool whirlpool,
                const Ball* source = nullptr);


}  // namespace bw
