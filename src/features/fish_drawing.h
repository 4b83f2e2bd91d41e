// Drawing the fish: each fish with its own texture, lit by both lights with a shine, blended
// by its texture's alpha. The rules of the fish (features/fish.h) never need a device.
//
// Frame order: UpdateFish for every fish, then DrawFishList after the level scene and before
// the bonus tokens and the ball field. The map draws its shoals with the same call.
#pragma once

#include "platform/device.h"
#include "platform/math.h"

namespace bw {

struct Fish;
struct FishList;

// What the frame tells the fish drawing.
struct FishView {
    // Fish in bubbles show only in play (GameState::Playing and not paused); the map passes false.
    bool bubbleFishShown = false;
    // A new level slides in: the fish born with it (age 0) are drawn 1626 units to the right,
    // with the incoming scene.
    bool levelSliding = false;
};

// The world matrix of fish (scale, orientation, place, slide shift) into *world; false when the
// fish is not to be drawn: a bubble fish while bubble fish are not shown or its ball is hidden,
// or a fish 700 or more units to the side.
bool FishWorld(const Fish& fish, const FishView& view, Mat4* world);

// Draws one fish (its texture on stage 0, its frame) with the states the caller set. Nothing
// when FishWorld says so.
void DrawFish(Device& device, const Fish& fish, const FishView& view);

// Draws every fish of list with the fish states (light 1 and specular on, alpha blending and
// alpha test, anisotropic filtering where the device offers it); afterwards light 1, specular,
// blending and alpha test are off.
void DrawFishList(Device& device, const FishList& list, const FishView& view);

}  // namespace bw
