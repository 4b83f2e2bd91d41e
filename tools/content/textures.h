// Every texture of the game, painted procedurally: particles, bonus icons and environment,
// ball decals, fish and ship skins, crusher, reflections, rays, tracer, ripples, the 32 caustics
// frames, the GUI atlas, logos, tutorial pictures and each episode's scenery textures.
#pragma once

#include "content_set.h"

namespace bw::content {

void AddTextures(ContentSet& set);

// The look of an episode (1…6), shared by textures and scenery.
struct EpisodeStyle {
    Colour water;      // fog and background colour near the floor
    Colour waterTop;   // background colour high up
    Colour ground;     // main ground colour
    Colour groundAlt;  // second ground colour
    Colour accent;     // corals, banners, glows
    Colour stone;      // rocks, masonry
};
EpisodeStyle StyleOf(int episode);

// Ball decal kind 1…6 ("Decal01.dds" …): greyscale marks on white that the material colour tints.
Image Decal(int kind);
// A ball as the player sees it, size × size pixels on a clear ground: the decal wrapped round a
// sphere tinted by the material's ambient and diffuse colours (0…1), lit from the upper left
// with a gloss spot, leaning toward the viewer by lean and turned about its axis by turn
// (radians).
Image BallLook(const Image& decal, const Colour& ambient, const Colour& diffuse, float lean, float turn, int size);
// The game's ball as a size × size picture on a clear ground: the window's icon, and the
// emblem of the desktop icons.
Image BallPicture(int size);
// The sunlit sea behind the logo's title at (u, v) of the picture (0…1, v down).
Colour LogoSea(float u, float v);

}  // namespace bw::content
