#include "features/scene_effects.h"

#include "audio/effects.h"
#include "features/bonus.h"
#include "features/crusher.h"
#include "features/emitter.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "game/ball.h"

namespace bw {

namespace {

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

Crusher& CrusherNumbered(int crusher) { return crusher == 2 ? crusher2 : crusher1; }

}  // namespace

void SceneEffects::Sound(std::string_view file, float volume) { PlaySound(file, volume); }

int SceneEffects::CreateEmitter(RuleEmitter preset, const Vec3& position) {
    return CreatePresetEmitter(PresetOf(preset), position);
}
void SceneEffects::MoveEmitter(int id, const Mat4& matrix) { SetEmitterMatrix(id, matrix); }
void SceneEffects::ShowEmitter(int id, bool shown) { SetEmitterActive(id, shown); }
void SceneEffects::StopEmitter(int id) { bw::StopEmitter(id); }

void SceneEffects::BallBurst(BallField& field, const Vec3& position, std::int32_t colour, RuleBurst style) {
    ExplodeBall(field, position, colour, style == RuleBurst::Whirlpool ? BurstStyle::Whirlpool : BurstStyle::Normal);
}
void SceneEffects::BombGoesOff(BallField& field, Ball& bomb) { DetonateBomb(field, bomb); }
void SceneEffects::MayStartBubble(BallField& field) { TrySpawnBubble(field); }
void SceneEffects::WhirlpoolFired(BallField& field) { WhirlpoolShot(field); }

void SceneEffects::TokenOnBall(std::int32_t kind, Ball& ball) { CreateBonus(kind, ball); }
void SceneEffects::ReleaseTokens(Ball& ball) { ReleaseBonuses(ball); }
void SceneEffects::BallDeleted(Ball& ball) {
    RemoveBonusesOf(ball);
    if (ball.bubbleState != BubbleState::None) DeleteFishOf(ball);
}
void SceneEffects::FishFreed(Ball& ball) { FreeFish(ball); }
void SceneEffects::FishEscapes(Ball& ball) { DeleteFishOf(ball); }

void SceneEffects::Text(std::string_view font, std::string_view text, std::uint32_t colour, const Vec3& at, float size,
                        float lifetime) {
    SpawnFloatingText(playfieldTexts, font, text, colour, at.x, at.y, at.z, 0, size, lifetime);
}

void SceneEffects::LevelStarting() { fishSaved = fishBonus = 0; }

void SceneEffects::CrusherAlarm(int crusher, float alarm) { CrusherNumbered(crusher).alarm = alarm; }
void SceneEffects::CrusherSpits(int crusher) { CrusherSpit(CrusherNumbered(crusher)); }

}  // namespace bw
