/*
 * Carries out the effects the rules ask for by forwarding each request to the feature that
 * performs it, with the scene parts it needs. The scene is held as references, so the calls act on
 * the game's own state. Bombs and whirlpool shots are handed this object as well, so they can ask
 * for further effects through the same interface.
 */
#include "features/scene_effects.h"

#include "audio/effects.h"
#include "features/bonus.h"
#include "features/crusher.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "game/ball.h"
#include "game/rules.h"

namespace bw {

namespace {

// Matches by name, so the two enums may be ordered differently; a value outside the cases ends up
// as InsertPuff.
EmitterPreset PresetOf(RuleEmitter preset) {
    switch (preset) {
        case RuleEmitter::ShooterJet: return EmitterPreset::ShooterJet;
        case RuleEmitter::ShooterSand: return EmitterPreset::ShooterSand;
        case RuleEmitter::ShooterTrail: return EmitterPreset::ShooterTrail;
        case RuleEmitter::InsertPuff: return EmitterPreset::InsertPuff;
        case RuleEmitter::BallRipple: return EmitterPreset::BallRipple;
        case RuleEmitter::TrainFire: return EmitterPreset::TrainFire;
    }
    return EmitterPreset::InsertPuff;
}

// Any number but 2 means the first crusher, so no value is out of range.
Crusher& CrusherNumbered(Crushers& crushers, int crusher) { return crusher == 2 ? crushers.two : crushers.one; }

}  // namespace

void SceneEffects::Sound(std::string_view file, float volume) { PlaySound(file, volume); }

int SceneEffects::CreateEmitter(RuleEmitter preset, const Vec3& position) {
    return CreatePresetEmitter(scene_.emitters, scene_.rules.random, PresetOf(preset), position);
}
void SceneEffects::MoveEmitter(int id, const Mat4& matrix) { SetEmitterMatrix(scene_.emitters, id, matrix); }
void SceneEffects::ShowEmitter(int id, bool shown) { SetEmitterActive(scene_.emitters, id, shown); }
// The bw:: is needed: inside the class the member of the same name hides the free function, and it
// takes only an id.
void SceneEffects::StopEmitter(int id) { bw::StopEmitter(scene_.emitters, id); }

void SceneEffects::BallBurst(BallField& field, const Vec3& position, std::int32_t colour, RuleBurst style) {
    // Every style other than Whirlpool plays as the normal burst.
    ExplodeBall(scene_.emitters, scene_.rules.random, scene_.rules.gameFlow, field, position, colour,
                style == RuleBurst::Whirlpool ? BurstStyle::Whirlpool : BurstStyle::Normal);
}
void SceneEffects::BombGoesOff(BallField& field, Ball& bomb) { DetonateBomb(scene_, *this, field, bomb); }
void SceneEffects::MayStartBubble(BallField& field) {
    TrySpawnBubble(scene_.fish, scene_.rules.levelParams, field, scene_.rules.random);
}
void SceneEffects::WhirlpoolFired(BallField& field) { WhirlpoolShot(scene_, *this, field); }

void SceneEffects::TokenOnBall(std::int32_t kind, Ball& ball) { CreateBonus(scene_, kind, ball); }
void SceneEffects::ReleaseTokens(Ball& ball) { ReleaseBonuses(scene_.tokens, ball); }
void SceneEffects::BallDeleted(Ball& ball) {
    RemoveBonusesOf(scene_.tokens, ball);
    // Tokens are removed for every deleted ball, but fish are looked for only when the ball has a
    // bubble state.
    if (ball.bubbleState != BubbleState::None) DeleteFishOf(scene_.fish, ball);
}
void SceneEffects::FishFreed(Ball& ball) { FreeFish(scene_.fish, scene_.texts, ball); }
void SceneEffects::FishEscapes(Ball& ball) { DeleteFishOf(scene_.fish, ball); }

void SceneEffects::Text(std::string_view font, std::string_view text, std::uint32_t colour, const Vec3& at, float size,
                        float lifetime) {
    SpawnFloatingText(scene_.texts, font, text, colour, at.x, at.y, at.z, 0, size, lifetime);
}

// Clears only these two values; the rest of the fish state stays as it is.
void SceneEffects::LevelStarting() { scene_.fish.saved = scene_.fish.bonus = 0; }

void SceneEffects::CrusherAlarm(int crusher, float alarm) { CrusherNumbered(scene_.crushers, crusher).alarm = alarm; }
void SceneEffects::CrusherSpits(int crusher) {
    // Takes the bare game list, where the preset call in CreateEmitter takes the whole emitter
    // state.
    CrusherSpit(CrusherNumbered(scene_.crushers, crusher), scene_.emitters.gameList, scene_.rules.random);
}

}  // namespace bw
