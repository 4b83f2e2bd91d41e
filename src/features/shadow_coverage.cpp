/*
 * Keeps a coarse record of where shadows may lie: Reset clears the grid for a pass, Mark sets the
 * cells a widened rectangle spans, and Touches looks for a set cell under another. Both use
 * SpanOf, so they agree on cell edges. Unknown places count as covered, since a false yes costs
 * only drawing time while a false no would lose a shadow.
 */
#include "features/shadow_coverage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bw {

namespace {

// The cells a light-view rectangle spans, clamped to the grid; false when it lies wholly outside
// the box (nothing is drawn there, and nothing is sampled there but the white border).
struct CellSpan {
    int c0, c1, r0, r1;
};
bool SpanOf(const ShadowCoverage& g, float x0, float y0, float x1, float y1, CellSpan& out) {
    // The negated test also refuses a NaN half size, before anything is divided by a cell size
    // made from it.
    if (!(g.halfWidth > 0 && g.halfHeight > 0)) return false;
    if (x1 < -g.halfWidth || x0 > g.halfWidth || y1 < -g.halfHeight || y0 > g.halfHeight) return false;
    const float cw = 2 * g.halfWidth / ShadowCoverage::kColumns, ch = 2 * g.halfHeight / ShadowCoverage::kRows;
    auto cell = [](float v, float size, int count) {
        // A value on the far edge would give index 64, which the clamp turns into 63. With
        // halfWidth 320 a column is 10 wide, and x = 5 falls in column 32.
        return std::clamp(static_cast<int>(std::floor(v / size)), 0, count - 1);
    };
    out.c0 = cell(x0 + g.halfWidth, cw, ShadowCoverage::kColumns);
    out.c1 = cell(x1 + g.halfWidth, cw, ShadowCoverage::kColumns);
    out.r0 = cell(y0 + g.halfHeight, ch, ShadowCoverage::kRows);
    out.r1 = cell(y1 + g.halfHeight, ch, ShadowCoverage::kRows);
    return true;
}

}  // namespace

LightRect LightRectOf(const Vec3& min, const Vec3& max, const Mat4& toLight) {
    LightRect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                -std::numeric_limits<float>::max()};
    // Once rotated, any corner may be outermost, so all eight are tried; the bits of k choose one,
    // 5 giving max x, min y, max z.
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner{(k & 1) ? max.x : min.x, (k & 2) ? max.y : min.y, (k & 4) ? max.z : min.z};
        const Vec3 l = TransformCoord(corner, toLight);
        r.x0 = std::min(r.x0, l.x), r.x1 = std::max(r.x1, l.x);
        r.y0 = std::min(r.y0, l.y), r.y1 = std::max(r.y1, l.y);
    }
    return r;
}

void ShadowCoverage::Reset(const Mat4& view, float halfW, float halfH, float reach) {
    lightView = view;
    halfWidth = halfW;
    halfHeight = halfH;
    margin = reach;
    // Otherwise Touches would go on answering true whatever the cells hold.
    everywhere = false;
    cells.reset();
}

void ShadowCoverage::Mark(float x, float y, float radius) {
    radius = std::max(radius, 0.0f);
    Mark(LightRect{x - radius, y - radius, x + radius, y + radius});
}

void ShadowCoverage::Mark(const LightRect& r) {
    // One NaN or infinite edge makes the sum non-finite, so a single test covers all four.
    if (!std::isfinite(r.x0 + r.y0 + r.x1 + r.y1)) {
        MarkEverywhere();
        return;
    }
    CellSpan s;
    // The margin is added here and not in Touches, so the filter's reach counts once.
    if (!SpanOf(*this, r.x0 - margin, r.y0 - margin, r.x1 + margin, r.y1 + margin, s)) return;
    for (int row = s.r0; row <= s.r1; ++row)
        for (int column = s.c0; column <= s.c1; ++column) cells.set(static_cast<std::size_t>(row * kColumns + column));
}

bool ShadowCoverage::Touches(const LightRect& r) const {
    if (everywhere || !std::isfinite(r.x0 + r.y0 + r.x1 + r.y1)) return true;
    CellSpan s;
    if (!SpanOf(*this, r.x0, r.y0, r.x1, r.y1, s)) return false;
    for (int row = s.r0; row <= s.r1; ++row)
        for (int column = s.c0; column <= s.c1; ++column)
            if (cells.test(static_cast<std::size_t>(row * kColumns + column))) return true;
    return false;
}

}  // namespace bw
