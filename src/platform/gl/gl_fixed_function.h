// The fixed-function pipeline emulated by one generated shader. A FixedFunctionKey names the
// part of the device state that changes the shader's code (which lights, which stage
// operations, which coordinate sources); values that only change numbers (matrices, colours,
// the alpha reference) live in the FixedState uniform block instead, so they never cost a new
// program. Variants are generated on first use and cached by the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace bw::gl {

constexpr int kShaderLights = 8;
constexpr int kShaderStages = 3;

// One byte per field so that the key has no padding and compares and hashes as plain bytes.
struct StageKey {
    std::uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
    std::uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    std::uint8_t texCoordSet = 0;    // 0 or 1: which model UV set feeds the stage
    std::uint8_t texGen = 0;         // 0 none, 1 camera-space normal, 2 position, 3 reflection vector
    std::uint8_t transformCount = 0; // 0 (no texture matrix) … 4
    std::uint8_t projected = 0;
    // Projected, but the divisor is the same at every vertex (an orthographic projection): the
    // division is made per vertex, which is exact then, instead of per pixel.
    std::uint8_t constantDivisor = 0;
    std::uint8_t hasTexture = 0;
};

struct FixedFunctionKey {
    std::uint8_t rhw = 0, hasNormal = 0, hasDiffuse = 0, hasSpecular = 0, texCoordSets = 0;
    std::uint8_t lighting = 0, normalize = 0, specularEnable = 0, colorVertex = 0;
    std::uint8_t diffuseSource = 0, ambientSource = 0, specularSource = 0, emissiveSource = 0;
    std::uint8_t lightMask = 0, pointLightMask = 0;
    std::uint8_t alphaTest = 0, alphaFunc = 0;
    std::uint8_t fog = 0, flat = 0;
    // Each instance brings its own world-view and normal matrices as vertex attributes
    // kWorldView … kWorldView + 3 and kNormalMatrix … kNormalMatrix + 2 (their rows), in place of
    // the uniforms.
    std::uint8_t instanced = 0;
    StageKey stage[kShaderStages];

    bool operator==(const FixedFunctionKey& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};
static_assert(sizeof(FixedFunctionKey) == 20 + kShaderStages * sizeof(StageKey), "the key must have no padding");

struct FixedFunctionKeyHash {
    std::size_t operator()(const FixedFunctionKey& key) const {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a
        for (std::size_t i = 0; i < sizeof(key); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// Vertex attribute locations shared by every variant.
enum AttributeLocation : unsigned { kPosition = 0, kNormal = 1, kColor0 = 2, kColor1 = 3, kTex0 = 4, kTex1 = 5, kWorldView = 6, kNormalMatrix = 10 };

// The std140 layout of the FixedState uniform block, mirrored on the CPU side.
struct ShaderLight {
    float diffuse[4], specular[4], ambient[4];
    float position[4];   // camera space
    float direction[4];  // camera space, toward the light (negated travel direction)
    float attenuation[4];  // a0, a1, a2, range
};
struct FixedState {
    float projection[16];    // already in GL clip space
    float screenToClip[16];  // pre-transformed vertices: pixels → GL clip space
    float texMatrix[kShaderStages][16];
    float matDiffuse[4], matAmbient[4], matSpecular[4], matEmissive[4];
    float ambient[4];
    float params[4];  // power, fog start, fog end, alpha reference (0…255)
    float fogColor[4];
    float textureFactor[4];
    ShaderLight lights[kShaderLights];
};

// GLSL 3.30 core sources of the variant for key.
std::string VertexShaderSource(const FixedFunctionKey& key);
std::string FragmentShaderSource(const FixedFunctionKey& key);

}  // namespace bw::gl
