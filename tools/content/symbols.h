// The ball symbols: one bold shape for every ball colour 0…9, the same in every chapter, so that
// a player who cannot tell two colours apart still tells the balls apart. They are painted into
// the symbol decals ("Symbol00.dds" …) that the game lays over the balls when the player asks
// for symbols, and into the tutorial pictures' balls for that player.
#pragma once

#include <string>

#include "image.h"

namespace bw::content {

constexpr int kSymbolCount = 10;

// Whether (x, y) lies inside symbol kind (0…9: disc, triangle, square, star, cross, lozenge,
// ring, crescent, bars, hourglass), the shape filling about the unit disc, y up. The shapes
// differ also when turned, since a rolling ball shows them at every angle.
bool InsideSymbol(int kind, float x, float y);
// The share of the pixel of size `pixel` centred on (x, y) that the symbol covers (4 × 4 samples).
float SymbolCover(int kind, float x, float y, float pixel);
// The symbol decal of kind: near-black symbols on white that the material colour tints, the
// sphere's u around and v pole to pole, repeated at the twelve corners of an icosahedron (one at
// (0, 1, −φ), seen from the front and above), so that one faces the viewer however the ball has
// rolled.
Image SymbolDecal(int kind);
// "Symbol00.dds" … "Symbol09.dds".
std::string SymbolDecalName(int kind);

}  // namespace bw::content
