// Drawing the bonus tokens: spinning coins with their kind's icon and a sphere-mapped shine.
// The rules of the tokens (features/bonus.h) never need a device.
//
// Frame order: UpdateBonuses, then DrawBonuses after the level scene and the fish, before the
// ball field. The shadow pass draws the tokens' silhouettes with BonusTokenCastsShadow.
#pragma once

#include "platform/device.h"

namespace bw {

struct BallMaterialState;
struct BonusToken;
struct BonusTokenList;
struct GameFlow;
struct Model;

// The coin model ("Models\Common\bonus") and its shine ("BonusEnv.dds"): the resource cache's,
// looked up by LoadBonusDrawing; null when they cannot be loaded (tokens are then not drawn or
// not shiny). ReleaseResources forgets them. Not copied: each state is known to the cache;
// assigning {} forgets the parts (they are looked up again).
struct BonusDrawing {
    bool loaded = false;
    Model* model = nullptr;
    Texture* shine = nullptr;

    BonusDrawing() = default;
    ~BonusDrawing();
    BonusDrawing(const BonusDrawing&) = delete;
    BonusDrawing& operator=(const BonusDrawing&) = delete;
    BonusDrawing& operator=(BonusDrawing&&) noexcept;
};

// Looks the model and the shine up into g unless it has done so already.
void LoadBonusDrawing(BonusDrawing& g);

// Draws every token of tokens with device and the parts of g: the other kinds first, then the
// whirlpool tokens. Leaves the neutral ball material (of materials in the flow's chapter), stage 1
// off and the blend factors SrcAlpha / InvSrcAlpha. Nothing without tokens.
void DrawBonuses(Device& device, const BonusDrawing& g, const BonusTokenList& tokens, BallMaterialState& materials,
                 const GameFlow& flow);

// Draws one token at its world matrix with its texture on stage 0 and the states the caller set.
// Nothing for a token sitting on a hidden ball (off the visible part of its track).
void DrawBonusToken(Device& device, const BonusDrawing& g, const BonusToken& token);

// Whether a token shows in the shadow pass: drawn at all, and higher than 4 units.
bool BonusTokenCastsShadow(const BonusToken& token);


}  // namespace bw
