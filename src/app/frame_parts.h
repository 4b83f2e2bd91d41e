// What the frame, its state blocks and the wiring of the modules share inside the application:
// the small helpers more than one of them uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "features/shadow_pass.h"
#include "platform/math.h"

namespace bw {

struct FishView;
struct Game;

// Puts game's camera, eye and target at home, at eye looking at target, and applies its view.
void SetCamera(Game& game, const Vec3& eye, const Vec3& target);
// The neutral ball material on game's device (none: nothing).
void ResetBallMaterial(Game& game);
// What casts a shadow in game: its balls, fish (seen as fishView sees them), tokens, shooter and
// bonuses, at the flow's scene offset. What depends on the flow's state (whether the shooter
// shows, play, the slide, the celebration) is the caller's to set.
ShadowCasters GameShadowCasters(Game& game, const FishView& fishView);
// "%d%d:%d%d" of a count of seconds: tens of minutes, minutes, tens of seconds, seconds.
void FormatClock(char* out, std::size_t size, std::int32_t seconds);

}  // namespace bw
