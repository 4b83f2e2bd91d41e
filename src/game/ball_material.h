// Ball materials: what makes a ball red, green, a bomb or a joker. Every ball is the same sphere;
// SetBallMaterial selects its material and decal texture just before it is drawn, from a
// palette of six chapters of six colours and the materials of the special codes.
//
// Colours 6…9 (a level may use up to ten) have no palette entry of their own: they get four
// fixed materials of ours, the same in every chapter and chosen far from every chapter's 0…5 —
// magenta, orange, cyan and pearl white — each with its own decal.
//
// With symbols on (the player's option), every colour 0…9 wears its own symbol instead of the
// chapter's decal — dot, triangle, square, star, cross, lozenge, ring, crescent, bars, hourglass,
// the same in every chapter ("Symbol00.dds" …) — for players who cannot tell some of the colours
// apart; a colour too dark to show a dark symbol is lifted to a dark grey of its own hue. With
// symbols off the palette is drawn exactly as it stands.
#pragma once

#include <array>
#include <cstdint>

#include "platform/device.h"

namespace bw {

// Codes with a material besides the ordinary colours.
namespace BallMaterialCode {
constexpr std::int32_t Bomb = 13;
constexpr std::int32_t Joker = 666;
constexpr std::int32_t Neutral = 777;  // plain white, no decal: "reset the ball material"
}  // namespace BallMaterialCode

constexpr int kBallChapters = 6;
constexpr int kPaletteColours = 6;
constexpr int kExtraColours = 4;  // colours 6…9

// One palette entry: components on the scale 0…255 (a component may lie above it and is used
// as it stands), the decal laid over the sphere and the burst's particle texture.
struct BallPaletteEntry {
    std::int32_t ambient[3];
    std::int32_t diffuse[3];
    std::int32_t specular[3];
    char decal[16];
    char particles[24];
};
static_assert(sizeof(BallPaletteEntry) == 76);

extern const BallPaletteEntry ballPalette[kBallChapters][kPaletteColours];

struct GameFlow;

// The module's state: decal textures resolved once from the resource cache. They are the
// cache's textures: ReleaseResources forgets them while the state lives, and state = {} does
// (they are resolved again when next used). Not copied: each state is known to the cache.
struct BallMaterialState {
    // Decal01…06, BombTexMap, DecalJoker, Symbol00…09, and the pushers' and bubbles' textures.
    std::array<Texture*, 20> decals{};
    bool symbols = false;               // the player's option; set when the options change

    BallMaterialState() = default;
    ~BallMaterialState();
    BallMaterialState(const BallMaterialState&) = delete;
    BallMaterialState& operator=(const BallMaterialState&) = delete;
    BallMaterialState& operator=(BallMaterialState&&) noexcept;  // forgets this state's textures
};

// A texture of the balls' looks (a decal, "PusherM.dds", "Puz.dds"), looked up in the cache once
// and kept in state until the cache is released; any other name goes to the cache each time.
Texture* BallTexture(BallMaterialState& state, const char* name);

// The palette chapter of a level: level / 10, and 5 for 50 and above (the start-up scene 81
// included). The chapter in use is that of the flow's current scene (0 without one).
int BallChapterOfLevel(int level);
int CurrentBallChapter(const GameFlow& flow);

// The material values of colour in the flow's chapter at its ball brightness, before alpha:
// what SetBallMaterial puts on the device. Joker ambient follows the tick counter read here.
// With symbols, the colours 0…9 too dark to show their symbol are lifted.
Material BallMaterial(const GameFlow& flow, std::int32_t colour, float alpha, bool symbols = false);
// The decal texture name of colour: the chapter's, or with symbols the colour's own symbol for
// 0…9; "" for the neutral material.
const char* BallDecalName(const GameFlow& flow, std::int32_t colour, bool symbols);

// Makes the material of colour current on device, alpha being the alpha of its diffuse, ambient
// and specular colours, and binds its decal texture on stage (0…2; kNoStage binds none, for a
// pass that keeps its own texture, such as the bubbles). Ordinary colours are
// dimmed by ballBrightness but never below 53 %; bombs, jokers and the neutral material follow it
// fully. The neutral code leaves no texture bound on stage; a decal that cannot be loaded also
// leaves none. Unknown codes get the neutral material.
constexpr int kNoStage = -1;
void SetBallMaterial(BallMaterialState& state, const GameFlow& flow, Device& device, std::int32_t colour, float alpha,
                     int stage);

// The burst particle texture of colour 0…5 in the flow's chapter; "Particle.dds" for every
// other code.
const char* BallParticleTexture(const GameFlow& flow, std::int32_t colour);


}  // namespace bw
