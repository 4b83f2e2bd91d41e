/*
 * Draws fish with device states that are set once for the whole list. DrawFishList sets and
 * afterwards undoes them, and DrawFish relies on them being in place. FishWorld decides whether a
 * fish is visible and builds its matrix without touching the device.
 */
#include "features/fish_drawing.h"

#include <cmath>

#include "features/fish.h"
#include "game/ball.h"
#include "render/draw_states.h"
#include "resources/model.h"

namespace bw {

namespace {

constexpr float kSlideShift = 1626;
// Lit from their material with its highlights, textured, their fins alpha-tested and blended.
constexpr DrawState kFishState = DrawState{}
                                     .DiffuseFrom(MaterialSource::Material)
                                     .AmbientFrom(MaterialSource::Material)
                                     .Lighting(true)
                                     .Specular(true)
                                     .With(kModulateTexture)
                                     .With(kTextureAlpha)
                                     .With(kBlended)
                                     .AlphaTest(true);
constexpr DrawState kAfterFish = kOpaque.Specular(false).AlphaTest(false);

}  // namespace

// Returns false for a fish that is not to be drawn, and then leaves the matrix unwritten.
bool FishWorld(const Fish& f, const FishView& view, Mat4* world) {
    float s = f.drawScale;
    if (f.state == FishState::InBubble && f.ball) {
        if (!view.bubbleFishShown || f.ball->hidden) return false;
        // At ball scale 1.25 the fish has its full size; at 0.75 it is smaller by 0.5.
        s -= 1.25f - f.ball->scale;  // the fish grows with its bubble
    }
    // Fish of age 0 belong to the arriving level, so during the slide they are drawn one slide
    // width further along x.
    const float d = view.levelSliding && f.age == 0 ? kSlideShift : 0;
    // Written as a negation so that a position that is not a number is rejected as well.
    if (!(std::fabs(f.position.x + d) < 700)) return false;
    Mat4 m = MatrixScaling(s, s, s) * MatrixRotationQuaternion(f.orientation);
    m.m[3][0] = f.position.x + d;
    m.m[3][1] = f.position.y;
    m.m[3][2] = f.position.z;
    *world = m;
    return true;
}

void DrawFish(Device& d, const Fish& f, const FishView& view) {
    Mat4 world;
    if (!FishWorld(f, view, &world)) return;
    d.SetTexture(0, f.texture);
    DrawModel(d, world, f.model, static_cast<int>(f.animFrame));
}

void DrawFishList(Device& d, const FishList& list, const FishView& view) {
    if (list.Empty()) return;
    d.SetVertexFormat(Fvf::Model);
    d.EnableLight(1, true);
    d.Apply(kFishState);
    // Anisotropic filtering is requested only where the device offers at least two samples, and
    // the same flag decides whether it is undone.
    const bool anisotropic = d.MaxAnisotropy() >= 2;
    if (anisotropic) d.Apply(kAnisotropic);
    for (const Fish* f : list) DrawFish(d, *f, view);
    if (anisotropic) d.Apply(kLinearMinify);
    d.EnableLight(1, false);
    d.Apply(kAfterFish);
}

}  // namespace bw
