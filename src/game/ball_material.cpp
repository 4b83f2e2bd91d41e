#include "game/ball_material.h"

namespace bw {

namespace {
// Red, blue, green, yellow, violet, orange, cyan, white, pink, brown; bombs and jokers grey.
constexpr ColorValue kColours[10] = {
    {0.9f, 0.15f, 0.1f, 1}, {0.15f, 0.3f, 0.95f, 1}, {0.1f, 0.8f, 0.2f, 1}, {0.95f, 0.85f, 0.1f, 1},
    {0.6f, 0.2f, 0.8f, 1},  {1.0f, 0.5f, 0.05f, 1},  {0.1f, 0.85f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1},
    {1.0f, 0.45f, 0.7f, 1}, {0.5f, 0.3f, 0.15f, 1},
};
}  // namespace

void SetBallMaterial(Device& device, std::int32_t colour, float alpha, int stage) {
    Material m;
    const ColorValue c = colour >= 0 && colour < 10 ? kColours[colour] : ColorValue{0.7f, 0.7f, 0.7f, 1};
    m.diffuse = {c.r, c.g, c.b, alpha};
    m.ambient = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, alpha};
    m.specular = {1, 1, 1, alpha};
    m.power = 20;
    device.SetMaterial(m);
    if (stage >= 0 && stage < kStageCount) device.SetTexture(stage, nullptr);
}

const char* BallParticleTexture(std::int32_t) { return "Particle.dds"; }

}  // namespace bw
