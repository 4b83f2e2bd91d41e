// The rules' effects in the scene: sounds through the effects player, emitters in the game's
// list, bursts, bombs, bubbles, tokens, fish, floating texts and the crushers, each the feature
// call the rules made before they had an interface of their own.
#pragma once

#include "features/scene_state.h"
#include "game/rule_effects.h"

namespace bw {

// Bound for its life to the scene of one game (the game that holds it): not copied, not assigned.
class SceneEffects final : public RuleEffects {
public:
    explicit SceneEffects(const SceneState& scene) : scene_(scene) {}
    SceneEffects(const SceneEffects&) = delete;
    SceneEffects& operator=(const SceneEffects&) = delete;

    // The scene these effects change: the bonuses and the emitters are called on it directly.
    SceneState& scene() { return scene_; }

    void Sound(std::string_view file, float volume) override;
    int CreateEmitter(RuleEmitter preset, const Vec3& position) override;
    void MoveEmitter(int id, const Mat4& matrix) override;
    void ShowEmitter(int id, bool shown) override;
    void StopEmitter(int id) override;
    void BallBurst(BallField& field, const Vec3& position, std::int32_t colour, RuleBurst style) override;
    void BombGoesOff(BallField& field, Ball& bomb) override;
    void MayStartBubble(BallField& field) override;
    void WhirlpoolFired(BallField& field) override;
    void TokenOnBall(std::int32_t kind, Ball& ball) override;
    void ReleaseTokens(Ball& ball) override;
    void BallDeleted(Ball& ball) override;
    void FishFreed(Ball& ball) override;
    void FishEscapes(Ball& ball) override;
    void Text(std::string_view font, std::string_view text, std::uint32_t colour, const Vec3& at, float size,
              float lifetime) override;
    void LevelStarting() override;
    void CrusherAlarm(int crusher, float alarm) override;
    void CrusherSpits(int crusher) override;

private:
    SceneState scene_;
};

}  // namespace bw
