// The shadow pass: renders what stands above the ground, seen from the scene's light, as dark
// shapes on white into the shadow texture, which the scene drawing then multiplies onto the
// ground ("dno"). Scenery, flying bonus tokens, fish and the shooter cast their silhouettes;
// each ball casts a soft round spot (one dynamic buffer of at most 200 squares, one draw).
//
// Frame order: once at most every 10 ms, before the frame's scene begins (the pass draws into
// the render target and puts the view, projection and world back as they were). Afterwards
// the props state's shadowTexture names the texture for DrawLevelScene.
#pragma once

#include "platform/device.h"
#include "platform/math.h"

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
// vertices (room for max squares, 6 vertices of 32 bytes each). Returns the squares written:
// balls beyond max get none.
int WriteBallShadows(BallField& field, const Mat4& lightView, float* vertices, int max);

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

// Renders the shadow texture of scene into target (the render device's 1024 × 512 target) and
// sets props.shadowTexture to it. Without a target, or when the device cannot draw into it, the
// ground gets no shadows (shadowTexture null) and false is returned.
bool ShadowPass(Device& device, LevelScene& scene, LevelPropsState& props, Texture* target,
                const ShadowCasters& casters);

// TRANSITIONAL: on the game's props state; the casters' parts left null are the game's.
bool ShadowPass(Device& device, LevelScene& scene, Texture* target, const ShadowCasters& casters);

}  // namespace bw
