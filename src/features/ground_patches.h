// The ground ("dno") cut into patches, so that each frame it is drawn in two parts: the
// triangles a shadow may reach, with the shadow stage, and the rest without it. The shadow
// texture is white where no silhouette fell (ShadowCoverage), and multiplying by white changes
// no pixel, so the picture is the one the whole ground drawn with its shadow gives; the ground is
// the largest surface of the frame, and most of it lies in no shadow.
//
// The patches are a grid over the model's x–z extent; each keeps its triangles in the model's
// order and its bounding box. Set up once with the scene; each frame Split puts the reached
// patches' triangles first in the patches' own index buffer (written only when the split
// changes), and the drawing draws the two ranges with the model's vertices.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "features/shadow_coverage.h"
#include "platform/device.h"
#include "platform/math.h"

namespace bw {

struct Model;

struct GroundPatches {
    static constexpr int kColumns = 32, kRows = 32;

    struct Patch {
        std::uint32_t first = 0, count = 0;  // the patch's indices in `sorted`
        Vec3 min, max;                       // the box of its triangles, in the model's space
    };
    const Model* model = nullptr;
    std::vector<Patch> patches;         // only patches that hold triangles
    std::vector<std::uint16_t> sorted;  // the model's triangles, patch after patch
    std::vector<LightRect> rects;       // each patch's box in the light's view, as last placed
    Mat4 rectsPlacement;                // the world × light view the rects were made for
    bool rectsMade = false;
    std::vector<bool> reached;          // the split the buffer holds, a flag per patch
    std::uint32_t reachedIndices = 0;   // how many of the buffer's indices come first
    bool written = false;               // the buffer holds a split
    std::unique_ptr<IndexBuffer> buffer;

    GroundPatches() = default;
    GroundPatches(const GroundPatches&) = delete;
    GroundPatches& operator=(const GroundPatches&) = delete;
    ~GroundPatches();
};

// Cuts model (a cached model of one frame: its triangles are read again from its file) into
// patches with an index buffer on device. False, with patches left empty, for a model of several
// frames or when the triangles cannot be read or the buffer cannot be made: the ground is then
// drawn whole.
bool BuildGroundPatches(GroundPatches& patches, const Model* model, Device& device);

// Puts the triangles of the patches that coverage may shade — placed by world, seen in the
// coverage's light view — first in the buffer, the others after them. Returns how many indices
// come first (0 … sorted.size()); nothing when the buffer holds no split (no patches, or it could
// not be written), and the ground is then drawn whole. The patches' light-view boxes are made
// again only when the placement or the light changes (a slide), not every frame.
std::optional<std::uint32_t> SplitGround(GroundPatches& patches, const Mat4& world, const ShadowCoverage& coverage);

}  // namespace bw
