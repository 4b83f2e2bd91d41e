// What the frame, its state blocks and the wiring of the modules share inside the application:
// the application whose frame runs, the text objects of the floating texts, the map's shoals and
// the small helpers more than one of them uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "features/fish.h"
#include "features/floating_text_drawing.h"
#include "features/world_map.h"
#include "platform/device.h"
#include "platform/math.h"

namespace bw {

class CDemoApp;

// The application whose frame is running (its camera is what the map and the state blocks move).
extern CDemoApp* frameApp;
extern FloatingTextObjects floatingTextObjects;

// Puts the camera, eye and target at home, at eye looking at target, and applies its view.
void SetCamera(const Vec3& eye, const Vec3& target);
void ResetBallMaterial(Device* device);
// "%d%d:%d%d" of a count of seconds: tens of minutes, minutes, tens of seconds, seconds.
void FormatClock(char* out, std::size_t size, std::int32_t seconds);

}  // namespace bw
