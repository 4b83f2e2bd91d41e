// Drawing of text objects: one draw call per text, without depth test, alpha-blended over the
// scene.
#pragma once

#include "platform/device.h"
#include "resources/text.h"

namespace bw {

// Draws object offset by (dx, dy, dz) (after its rotation about x), or with the world transform
// as set when keepTransform. Additive adds the glyphs to the frame instead of blending them.
// An object without buffer draws nothing. Leaves culling clockwise, lighting on, the material
// as diffuse source, depth test on, blending off and stage 0's mip filter linear.
void DrawText(Device& device, const TextObject& object, float dx, float dy, float dz, bool additive, bool keepTransform);

// The shadow under texts drawn over the bright playfield: a dark copy of the glyphs, blended,
// offset down and to the right by kTextShadowPixels glyph pixels (so it grows with the size).
constexpr Color kTextShadowColour = 0xFF101820;
constexpr float kTextShadowPixels = 2.5f;
// Draws object blended (never additively) over its shadow; the arguments as DrawText's. Two
// draw calls; the states are left as DrawText leaves them.
void DrawTextShadowed(Device& device, const TextObject& object, float dx, float dy, float dz, bool keepTransform);

}  // namespace bw
