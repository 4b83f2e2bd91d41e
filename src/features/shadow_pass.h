// The shadow pass: renders what stands above the ground, seen from the scene's light, as dark
// shapes on white into the shadow texture, which the scene drawing then multiplies onto the
// ground ("dno"). Scenery, flying bonus tokens, fish and the shooter cast their silhouettes;
// each ball casts a soft round spot (one dynamic buffer of at most 200 squares, one draw).
//
// Scenery that stands still (SceneObjectStill) casts the same shadow pass after pass: with a
// second target, its silhouettes are drawn there only when what they show changes (another
// scene or its lists built again, the slide's colour, the celebration, the scene offset, the
// light, targets made anew after a reset), and each pass starts from a copy of that layer and
// draws only what moves on top. Silhouettes are one flat colour without blending, so the
// order of drawing changes no pixel and the picture is the one drawing everything gives.
//
// Frame order: once at most every 10 ms, before the frame's scene begins (the pass draws into
// the render target and puts the view, projection and world back as they were). Afterwards
// the props state's shadowTexture names the texture for DrawLevelScene and shadowCoverage tells
// where it is not white.
#pragma once

#include <cstdint>

#include "platform/device.h"
#include "platform/math.h"
#include "features/shadow_coverage.h"

namespace bw {

struct BallField;
struct LevelScene;
struct LevelPropsState;
struct FishView;
struct FishList;
struct BonusTokenList;
struct BonusDrawing;
struct BonusState;
struct Shooter;
struct ShooterDrawing;

constexpr int kMaxShadowSquares = 200;
constexpr float kShadowSquareHalf = 13;

// The flat colour of the silhouettes: 0xFFCCCCCC while the level is in place, fading to white as
// the slide reaches the point (−650) where one scene hands over to the next.
Color ShadowColour(float slideOffset);

// Writes one light-facing square of half size 13 around the place of every train ball
// (pushers included) with 0 < pos < 1, refreshing the places of balls not in flight, into
// vertices (room for max squares, 6 vertices of 32 bytes each), and marks each square in
// coverage when given. Returns the squares written: balls beyond max get none.
int WriteBallShadows(BallField& field, const Mat4& lightView, float* vertices, int max,
                     ShadowCoverage* coverage = nullptr);

// What the pass needs besides the scene. A part left null casts no shadow.
struct ShadowCasters {
    BallField* field = nullptr;  // its shadowBuffer and trains; null: no ball shadows
    bool shooter = false;        // GameState::Playing and GameState::LevelSlide
    bool playing = false;        // GameState::Playing: the shooter's ball shows
    float slideOffset = 0;
    const FishView* fishView = nullptr;  // null: no fish
    const FishList* fish = nullptr;      // the level's fish, seen through fishView
    const BonusTokenList* tokens = nullptr;
    BonusDrawing* tokenDrawing = nullptr;    // looked up on first use: the tokens' coin model
    Shooter* shooterState = nullptr;         // with its drawing and bonuses, when shooter is set
    ShooterDrawing* shooterDrawing = nullptr;  // looked up on first use
    const BonusState* bonuses = nullptr;
    bool celebrating = false;    // the final level's celebration: its boss and crushers are gone
    Mat4 sceneOffset = Mat4::Identity();  // where the scenery stands (the scene offset matrix)
};

// The targets of the pass.
struct ShadowTarget {
    Texture* texture = nullptr;  // the shadow texture the ground samples
    Texture* still = nullptr;    // the still scenery's layer, texture's size and format; null: none
    std::uint32_t made = 0;      // which making of the targets: new ones hold nothing yet
};

// What the still layer shows (kept in the props state; the pass alone writes it).
struct StillShadowRecord {
    bool holds = false;  // false: the layer must be drawn before it is used
    std::uint64_t sceneSerial = 0;
    const Texture* layer = nullptr;
    std::uint32_t made = 0;
    Color colour = 0;
    bool celebrating = false;
    Mat4 sceneOffset;
    Vec3 lightPosition, lightTarget;
    float lightWidth = 0, lightHeight = 0;
    bool operator==(const StillShadowRecord&) const = default;
};

// Renders the shadow texture of scene into target.texture (the render device's 1024 × 512
// target) and sets props.shadowTexture to it; the still layer is brought up to date first and
// props.stillShadow notes what it shows. A still layer the device cannot draw into or copy
// from is left out (everything is drawn into the texture). Without a texture, or when the
// device cannot draw into it, the ground gets no shadows (shadowTexture null) and false is
// returned.
bool ShadowPass(Device& device, LevelScene& scene, LevelPropsState& props, const ShadowTarget& target,
                const ShadowCasters& casters);
// The same with no still layer: everything drawn every pass.
bool ShadowPass(Device& device, LevelScene& scene, LevelPropsState& props, Texture* target,
                const ShadowCasters& casters);


}  // namespace bw
