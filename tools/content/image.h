// Images as the generator paints them: RGBA8 pixels with painting helpers, tileable noise and
// the mip chain a texture file stores.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/math.h"

namespace bw::content {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Mix(const Colour& a, const Colour& b, float t);
Colour operator*(const Colour& c, float s);
Colour operator+(const Colour& a, const Colour& b);
Colour Rgb(std::uint32_t rgb, float a = 1);

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, rows top to bottom

    Image() = default;
    Image(int w, int h, const Colour& fill = {0, 0, 0, 0});
    void Set(int x, int y, const Colour& c);
    Colour Get(int x, int y) const;  // wraps x and y
    // Sets every pixel from paint(u, v) with u, v the pixel centre in 0…1.
    template <typename F>
    void Paint(F&& paint) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, paint((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                                (static_cast<float>(y) + 0.5f) / static_cast<float>(height)));
    }
    // Alpha-blends c over the pixels of a disc.
    void Disc(float cx, float cy, float radius, const Colour& c, float softness = 1.5f);
    // Copies src into this image at (x, y), scaled to w × h (bilinear).
    void Blit(const Image& src, int x, int y, int w, int h);
};

// Writes image to path as a PNG (stored deflate blocks: no compression library needed), with its
// alpha channel when alpha is true. False when the file cannot be written.
bool WritePng(const Image& image, const std::filesystem::path& path, bool alpha = false);

// The image halved in both directions (box filter), down to 1 × 1.
Image HalfSize(const Image& image);
// The full chain: level 0 is image itself.
std::vector<Image> MipChain(const Image& image);

// Smooth noise in 0…1 that tiles with period `period` lattice cells in x and y.
float TileNoise(float x, float y, int period, std::uint32_t seed);
// Sum of octaves of TileNoise, each twice the frequency and `gain` times the amplitude.
float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed, float gain = 0.5f);
// 3D value noise (not tiling), 0…1.
float Noise3(float x, float y, float z, std::uint32_t seed);
// Cellular noise: distance to the nearest feature point in a tiling grid of period cells, 0…~1.
float TileCells(float x, float y, int period, std::uint32_t seed);
// A hash of integers into 0…1.
float Hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

float Smoothstep(float e0, float e1, float x);
float Clamp01(float x);

}  // namespace bw::content
