// Ball materials: the look of each ball colour. This plain body gives every colour a flat
// material; the per-chapter palette and decal textures come with the ball materials.
#pragma once

#include <cstdint>

#include "platform/device.h"

namespace bw {

// Makes the material of colour current on device with alpha as the alpha of its colours, and
// its decal texture (none yet) on stage.
void SetBallMaterial(Device& device, std::int32_t colour, float alpha, int stage);

// The burst particle texture of colour 0…5 in the current chapter; "Particle.dds" otherwise.
const char* BallParticleTexture(std::int32_t colour);

}  // namespace bw
