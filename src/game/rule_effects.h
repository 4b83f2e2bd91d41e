// What the rules cause outside themselves: sounds, particles, floating texts, the bonus tokens
// and fish that ride on balls, the crushers' alarms. The rules call this one interface; the
// scene features implement it above them (SceneEffects), a headless run passes NullRuleEffects
// and tests a RecordingRuleEffects. Calls come in the order the rules cause them, so an
// implementation that draws random numbers draws them where the rules would.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace bw {

struct Ball;
struct BallField;

// The particle emitters the rules ask for.
enum class RuleEmitter : std::uint8_t { ShooterJet, ShooterSand, ShooterTrail, InsertPuff, BallRipple, TrainFire };
// How a ball bursts: by a match, a bomb or a shot leaving the field (Normal), or by a whirlpool.
enum class RuleBurst : std::uint8_t { Normal, Whirlpool };

class RuleEffects {
public:
    virtual ~RuleEffects() = default;

    virtual void Sound(std::string_view file, float volume) = 0;

    // An emitter of preset at position; returns its id (any id, −1 included, may name none).
    virtual int CreateEmitter(RuleEmitter preset, const Vec3& position) = 0;
    virtual void MoveEmitter(int id, const Mat4& matrix) = 0;
    virtual void ShowEmitter(int id, bool shown) = 0;
    virtual void StopEmitter(int id) = 0;

    // A ball of colour burst at position: its bursting animation joins field, with particles.
    virtual void BallBurst(BallField& field, const Vec3& position, std::int32_t colour, RuleBurst style) = 0;
    // A bomb in a train has run its time: it goes off where it is (bomb.worldPos).
    virtual void BombGoesOff(BallField& field, Ball& bomb) = 0;
    // Once a frame: a fish may enter a bubble on a ball of field.
    virtual void MayStartBubble(BallField& field) = 0;
    // The fire button while whirlpool shots remain: the whirlpool blasts at its aim point.
    virtual void WhirlpoolFired(BallField& field) = 0;

    // A bonus token of kind (−1: a random kind) is put on ball; the tokens on ball jump out.
    virtual void TokenOnBall(std::int32_t kind, Ball& ball) = 0;
    virtual void ReleaseTokens(Ball& ball) = 0;
    // ball is about to be deleted: what rides on it (tokens, a fish in its bubble) goes with it.
    virtual void BallDeleted(Ball& ball) = 0;
    // The fish in ball's bubble is freed (the ball burst), or escapes (the bubble shrank away).
    virtual void FishFreed(Ball& ball) = 0;
    virtual void FishEscapes(Ball& ball) = 0;

    // A floating text over the playfield.
    virtual void Text(std::string_view font, std::string_view text, std::uint32_t colour, const Vec3& at, float size,
                      float lifetime) = 0;

    // A level's scene is being built: the scene's own counters of the level start again.
    virtual void LevelStarting() = 0;

    // The crusher (1 or 2) at the end of a track: its alarm level 0…1, and a spit of fire.
    virtual void CrusherAlarm(int crusher, float alarm) = 0;
    virtual void CrusherSpits(int crusher) = 0;
};

// Causes nothing: the rules alone, for headless runs and tests that look only at the rules.
class NullRuleEffects : public RuleEffects {
public:
    void Sound(std::string_view, float) override {}
    int CreateEmitter(RuleEmitter, const Vec3&) override { return -1; }
    void MoveEmitter(int, const Mat4&) override {}
    void ShowEmitter(int, bool) override {}
    void StopEmitter(int) override {}
    void BallBurst(BallField&, const Vec3&, std::int32_t, RuleBurst) override {}
    void BombGoesOff(BallField&, Ball&) override {}
    void MayStartBubble(BallField&) override {}
    void WhirlpoolFired(BallField&) override {}
    void TokenOnBall(std::int32_t, Ball&) override {}
    void ReleaseTokens(Ball&) override {}
    void BallDeleted(Ball&) override {}
    void FishFreed(Ball&) override {}
    void FishEscapes(Ball&) override {}
    void Text(std::string_view, std::string_view, std::uint32_t, const Vec3&, float, float) override {}
    void LevelStarting() override {}
    void CrusherAlarm(int, float) override {}
    void CrusherSpits(int) override {}
};

// Records every effect in order (tests). Emitter ids count up from 1. Moves of emitters and
// crusher alarms, which come every frame, are not recorded.
class RecordingRuleEffects : public RuleEffects {
public:
    enum class What : std::uint8_t {
        Sound, CreateEmitter, ShowEmitter, HideEmitter, StopEmitter, BallBurst, BombGoesOff, WhirlpoolFired, TokenOnBall,
        ReleaseTokens, BallDeleted, FishFreed, FishEscapes, Text, LevelStarting, CrusherSpits
    };
    struct Entry {
        What what;
        std::string name;       // Sound: the file; Text: the text
        std::int32_t value = 0; // emitter id or preset, colour, token kind, crusher
        Vec3 at{};              // CreateEmitter, BallBurst, Text
    };
    std::vector<Entry> entries;

    int Count(What what) const {
        int n = 0;
        for (const Entry& e : entries) n += e.what == what ? 1 : 0;
        return n;
    }
    std::vector<std::string> Names(What what) const {
        std::vector<std::string> out;
        for (const Entry& e : entries)
            if (e.what == what) out.push_back(e.name);
        return out;
    }

    void Sound(std::string_view file, float) override { Add(What::Sound, std::string(file)); }
    int CreateEmitter(RuleEmitter preset, const Vec3& at) override {
        Add(What::CreateEmitter, std::string(), static_cast<std::int32_t>(preset), at);
        return ++lastEmitter_;
    }
    void MoveEmitter(int, const Mat4&) override {}
    void ShowEmitter(int id, bool shown) override { Add(shown ? What::ShowEmitter : What::HideEmitter, std::string(), id); }
    void StopEmitter(int id) override { Add(What::StopEmitter, std::string(), id); }
    void BallBurst(BallField&, const Vec3& at, std::int32_t colour, RuleBurst) override {
        Add(What::BallBurst, std::string(), colour, at);
    }
    void BombGoesOff(BallField&, Ball&) override { Add(What::BombGoesOff); }
    void MayStartBubble(BallField&) override {}
    void WhirlpoolFired(BallField&) override { Add(What::WhirlpoolFired); }
    void TokenOnBall(std::int32_t kind, Ball&) override { Add(What::TokenOnBall, std::string(), kind); }
    void ReleaseTokens(Ball&) override { Add(What::ReleaseTokens); }
    void BallDeleted(Ball&) override { Add(What::BallDeleted); }
    void FishFreed(Ball&) override { Add(What::FishFreed); }
    void FishEscapes(Ball&) override { Add(What::FishEscapes); }
    void Text(std::string_view, std::string_view text, std::uint32_t, const Vec3& at, float, float) override {
        Add(What::Text, std::string(text), 0, at);
    }
    void LevelStarting() override { Add(What::LevelStarting); }
    void CrusherAlarm(int, float) override {}
    void CrusherSpits(int crusher) override { Add(What::CrusherSpits, std::string(), crusher); }

private:
    void Add(What what, std::string name = {}, std::int32_t value = 0, const Vec3& at = {}) {
        entries.push_back({what, std::move(name), value, at});
    }
    int lastEmitter_ = 0;
};

}  // namespace bw
