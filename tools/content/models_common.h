// The shared models of Models\Common: balls and their bursts, pusher, bomb, bonus token and aim
// beam, whirlpool rays, the shooter, the crushers, the fish, the final boss's defeat, the logo
// sheet, the playing-screen panel, menu frames and buttons, pointer, loading bar and the map's
// window, buttons, waypoint and tutorial frame.
#pragma once

#include "content_set.h"

namespace bw::content {

// Adds every common model to set.
void AddCommonModels(ContentSet& set);

// Shape helpers shared with the scenery.
// A fish body along +z of length len, tail wave phase t (0…1 one cycle), fin style 0…3.
Shape FishShape(float len, float height, float width, float t, int style);

}  // namespace bw::content
