/*
 * Triangles are sorted once into grid cells by their centres, then partitioned again whenever the
 * set of shaded cells changes. The sorted copy stays in memory as the source of each rewrite, so
 * the index buffer is never read back. Splitting needs a successful build first; after a failed
 * build or a release there is no buffer and it returns nothing.
 */
#include "features/ground_patches.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "resources/model.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

// Back to the unbuilt state. Dropping both flags matters: a later build would otherwise trust
// light rectangles or a split made for the old patches.
void Clear(GroundPatches& g) {
    g.model = nullptr;
    g.patches.clear();
    g.sorted.clear();
    g.rects.clear();
    g.rectsMade = false;
    g.reached.clear();
    g.reachedIndices = 0;
    g.written = false;
    g.buffer.reset();
}

}  // namespace

// The release callback holds a reference to this object, so it is withdrawn before the object
// goes.
GroundPatches::~GroundPatches() { StopForgetting(this); }

bool BuildGroundPatches(GroundPatches& g, const Model* model, Device& device) {
    Clear(g);
    std::vector<Vec3> positions;
    std::vector<std::uint16_t> indices;
    if (!model || model->frames != 1 || !ReadModelTriangles(model, positions, indices) || indices.empty()) return false;
    constexpr float kBig = std::numeric_limits<float>::max();
    // The box starts inside out, so the first vertex sets both corners.
    Vec3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
    for (const Vec3& p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // Each triangle goes to the patch of its centre, in the model's order within the patch.
    constexpr int kCells = GroundPatches::kColumns * GroundPatches::kRows;
    std::vector<std::vector<std::uint16_t>> cells(kCells);
    std::vector<GroundPatches::Patch> boxes(kCells, {0, 0, {kBig, kBig, kBig}, {-kBig, -kBig, -kBig}});
    auto slot = [](float v, float from, float to, int count) {
        // A model with no extent along an axis puts everything in slot 0 instead of dividing by
        // zero.
        if (!(to > from)) return 0;
        // With an extent of 0 to 320 and 32 slots, 100 falls in slot 10; 320 itself gives 32 and
        // is clamped to 31.
        return std::clamp(static_cast<int>((v - from) / (to - from) * static_cast<float>(count)), 0, count - 1);
    };
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const Vec3& a = positions[indices[t]];
        const Vec3& b = positions[indices[t + 1]];
        const Vec3& c = positions[indices[t + 2]];
        const int i = slot((a.x + b.x + c.x) / 3, lo.x, hi.x, GroundPatches::kColumns) +
                      GroundPatches::kColumns * slot((a.z + b.z + c.z) / 3, lo.z, hi.z, GroundPatches::kRows);
        GroundPatches::Patch& box = boxes[static_cast<std::size_t>(i)];
        // The box grows by whole triangles, not centres, so it also covers corners that stick out
        // into neighbouring cells; boxes may overlap.
        for (const Vec3* p : {&a, &b, &c}) {
            box.min = {std::min(box.min.x, p->x), std::min(box.min.y, p->y), std::min(box.min.z, p->z)};
            box.max = {std::max(box.max.x, p->x), std::max(box.max.y, p->y), std::max(box.max.z, p->z)};
        }
        cells[static_cast<std::size_t>(i)].insert(cells[static_cast<std::size_t>(i)].end(), &indices[t], &indices[t] + 3);
    }
    for (int i = 0; i < kCells; ++i) {
        const auto& cell = cells[static_cast<std::size_t>(i)];
        if (cell.empty()) continue;
        GroundPatches::Patch p = boxes[static_cast<std::size_t>(i)];
        p.first = static_cast<std::uint32_t>(g.sorted.size());
        p.count = static_cast<std::uint32_t>(cell.size());
        g.sorted.insert(g.sorted.end(), cell.begin(), cell.end());
        g.patches.push_back(p);
    }
    g.buffer = device.CreateIndexBuffer(static_cast<std::uint32_t>(g.sorted.size() * 2), Usage::WriteOnly | Usage::Dynamic,
                                         Pool::Managed);
    if (!g.buffer) {
        Clear(g);
        return false;
    }
    g.model = model;
    g.rects.resize(g.patches.size());
    g.reached.assign(g.patches.size(), false);
    // The model and the buffer go with the caches and the device.
    ForgetOnRelease(&g, [&g] { Clear(g); });
    return true;
}

std::optional<std::uint32_t> SplitGround(GroundPatches& g, const Mat4& world, const ShadowCoverage& coverage) {
    if (!g.buffer) return std::nullopt;
    const Mat4 toLight = world * coverage.lightView;
    if (!g.rectsMade || !(toLight == g.rectsPlacement)) {
        for (std::size_t i = 0; i < g.patches.size(); ++i) g.rects[i] = LightRectOf(g.patches[i].min, g.patches[i].max, toLight);
        g.rectsPlacement = toLight;
        g.rectsMade = true;
    }
    // Before the first successful write the buffer must be filled even if no patch is reached and
    // the flags all match.
    bool changed = !g.written;
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < g.patches.size(); ++i) {
        const bool reached = coverage.Touches(g.rects[i]);
        if (reached != g.reached[i]) changed = true;
        g.reached[i] = reached;
        if (reached) first += g.patches[i].count;
    }
    if (!changed) return g.reachedIndices;
    std::uint16_t* out = g.buffer->Lock();
    if (!out) {
        // The flags above already describe the new split, so the next call would see no change;
        // this forces it to try the write again.
        g.written = false;
        return std::nullopt;
    }
    // Reached patches fill from 0, the others from the end of the reached part. With patches of
    // 30, 12 and 60 indices and the first and third reached, first is 90 and the patches land at
    // 0, 90 and 30.
    std::size_t front = 0, back = first;
    for (std::size_t i = 0; i < g.patches.size(); ++i) {
        const GroundPatches::Patch& p = g.patches[i];
        std::size_t& at = g.reached[i] ? front : back;
        std::memcpy(out + at, g.sorted.data() + p.first, p.count * sizeof(std::uint16_t));
        at += p.count;
    }
    g.buffer->Unlock();
    g.written = true;
    return g.reachedIndices = first;
}

}  // namespace bw
