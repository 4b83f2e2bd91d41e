// Where the silhouettes of a shadow pass can have fallen: a grid of cells over the light's
// view, a cell set when some silhouette may cover part of it. The shadow texture is white
// outside every set cell, and the ground multiplies by it, so the ground's triangles that touch
// no set cell look the same drawn without the shadow stage, at a fraction of the cost.
//
// Places are in the light's view space (x right, y up as the light sees), where the pass draws
// and where the ground's shadow coordinates come from: a silhouette at light-view (x, y) darkens
// the texel the ground at the same (x, y) samples.
#pragma once

#include <bitset>

#include "platform/math.h"

namespace bw {

// A rectangle in the light's view.
struct LightRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The rectangle an orthographic light sees the box min…max in, the box placed by toLight
// (its world matrix times the light's view): that of its eight corners.
LightRect LightRectOf(const Vec3& min, const Vec3& max, const Mat4& toLight);

struct ShadowCoverage {
    static constexpr int kColumns = 64, kRows = 64;

    Mat4 lightView;              // the view the pass drew in
    float halfWidth = 0, halfHeight = 0;  // its box: x in ±halfWidth, y in ±halfHeight
    float margin = 0;            // added to every mark: how far filtering reaches beyond a silhouette
    bool everywhere = true;      // nothing known (no pass yet, or a caster without bounds)
    std::bitset<kColumns * kRows> cells;

    // Starts empty for a pass over the box, with the filter's reach.
    void Reset(const Mat4& view, float halfW, float halfH, float reach);
    // A silhouette within radius of light-view (x, y), or within r.
    void Mark(float x, float y, float radius);
    void Mark(const LightRect& r);
    // A silhouette whose place is not known: everything counts as covered from now.
    void MarkEverywhere() { everywhere = true; }
    // Whether any set cell meets r.
    bool Touches(const LightRect& r) const;
};

}  // namespace bw
