/*
 * Holds the image toolkit of the generator: colour arithmetic, drawing into an 8-bit RGBA image,
 * mip levels, procedural noise and a PNG writer. Drawing works on float colours and goes through
 * Set, which clips and clamps, and Get, which wraps around the edges; HalfSize and WritePng read
 * the bytes directly. The noise functions all rest on one integer hash and keep no state, so equal
 * arguments give equal results.
 */
#include "image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace bw::content {

// t is not clamped, so values outside 0 to 1 extrapolate. Alpha is blended like the other
// channels.
Colour Mix(const Colour& a, const Colour& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Scaling leaves alpha alone, and the sum below keeps the alpha of its left operand, so brightness
// changes do not alter coverage.
Colour operator*(const Colour& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }
Colour operator+(const Colour& a, const Colour& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a}; }
Colour Rgb(std::uint32_t rgb, float a) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

float Clamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends; Smoothstep(0, 1, 0.25) is about
// 0.156. The edges must differ, as their distance is the divisor. With e0 above e1 the ramp falls
// instead.
float Smoothstep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Rounds to nearest, so a byte read by Get and stored again by Set comes back unchanged.
static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

Image::Image(int w, int h, const Colour& fill) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill);
}

void Image::Set(int x, int y, const Colour& c) {
    // Pixels outside are dropped, so callers may draw over the border without clipping first.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Colour Image::Get(int x, int y) const {
    // The second modulo handles negative coordinates: at width 8, x = -1 gives -1, then 7, then 7.
    // The image must not be empty.
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::Disc(float cx, float cy, float radius, const Colour& c, float softness) {
    const int x0 = static_cast<int>(std::floor(cx - radius - softness));
    const int x1 = static_cast<int>(std::ceil(cx + radius + softness));
    const int y0 = static_cast<int>(std::floor(cy - radius - softness));
    const int y1 = static_cast<int>(std::ceil(cy + radius + softness));
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // Coverage falls linearly across a band as wide as softness, centred on the radius.
            // With radius 10 and softness 2 it is full up to 9, half at 10 and gone from 11.
            // softness must be above zero.
            const float cover = Clamp01((radius + softness * 0.5f - d) / softness) * c.a;
            if (cover <= 0) continue;
            const Colour old = Get(x, y);
            Colour out = Mix(old, c, cover);
            // Replaces the alpha that Mix produced, so that painting never lowers opacity: 0.5
            // covered by 0.5 gives 0.75.
            out.a = old.a + cover * (1 - old.a);
            Set(x, y, out);
        }
    }
}

// Stretches src over the w by h rectangle with bilinear filtering. Target pixels are overwritten,
// alpha included, not blended.
void Image::Blit(const Image& src, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Maps pixel centre to pixel centre. Enlarging 4 pixels to 8, the first target pixel
            // lands at -0.25, between columns -1 and 0.
            const float sx = (static_cast<float>(i) + 0.5f) / static_cast<float>(w) * static_cast<float>(src.width) - 0.5f;
            const float sy = (static_cast<float>(j) + 0.5f) / static_cast<float>(h) * static_cast<float>(src.height) - 0.5f;
            const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
            auto at = [&](int px, int py) {
                // Clamped here because Get would otherwise wrap and bleed the opposite edge into
                // the border.
                return src.Get(std::clamp(px, 0, src.width - 1), std::clamp(py, 0, src.height - 1));
            };
            const Colour c = Mix(Mix(at(ix, iy), at(ix + 1, iy), fx), Mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
            Set(x + i, y + j, c);
        }
    }
}

// Averages 2 by 2 blocks, each channel on its own. A side of length 1 stays 1 and is read with
// step 1, so a 1 by 4 image becomes 1 by 2. With an odd side above 1 the last row or column does
// not contribute.
Image HalfSize(const Image& image) {
    const int w = std::max(1, image.width / 2), h = std::max(1, image.height / 2);
    Image out(w, h);
    const int sx = image.width > 1 ? 2 : 1, sy = image.height > 1 ? 2 : 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int k = 0; k < 4; ++k) {
                int sum = 0;
                for (int j = 0; j < sy; ++j)
                    for (int i = 0; i < sx; ++i)
                        sum += image.rgba[(static_cast<std::size_t>(y * sy + j) * image.width + x * sx + i) * 4 + k];
                // Adding half the divisor rounds to nearest: a sum of 6 over four pixels gives (6
                // + 2) / 4 = 2.
                out.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + k] =
                    static_cast<std::uint8_t>((sum + sx * sy / 2) / (sx * sy));
            }
        }
    }
    return out;
}

// The first level is a copy of the image itself and the last is 1 by 1; 256 by 64 gives nine
// levels.
std::vector<Image> MipChain(const Image& image) {
    std::vector<Image> chain{image};
    while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(HalfSize(chain.back()));
    return chain;
}

// Mixes three integers into one by multiplying and folding high bits down. Unsigned overflow is
// intended. Changing a constant changes every noise pattern built on it.
static std::uint32_t HashU(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Keeps 24 bits, which a float holds exactly, so the result can never round up to 1.
    return static_cast<float>(HashU(a, b, c) & 0xFFFFFF) / static_cast<float>(0x1000000);
}

// Quintic ease whose first and second derivatives vanish at 0 and 1, which hides the lattice lines
// in the noise.
static float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Value noise: random values at integer points, blended in between. It repeats every period units
// in both directions; a period of 0 or less falls back to 65536.
float TileNoise(float x, float y, int period, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    auto corner = [&](int cx, int cy) {
        const int p = period > 0 ? period : 1 << 16;
        return Hash01(static_cast<std::uint32_t>(((cx % p) + p) % p), static_cast<std::uint32_t>(((cy % p) + p) % p), seed);
    };
    const float a = corner(ix, iy), b = corner(ix + 1, iy), c = corner(ix, iy + 1), d = corner(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float TileFbm(float x, float y, int period, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += TileNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // The period doubles with the coordinates, so every octave still tiles over the original
        // span: a shift of 4 at period 4 becomes a shift of 8 at period 8.
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the result between 0 and 1; three octaves at gain
    // 0.5 divide by 1.75. At least one octave is needed.
    return sum / norm;
}

// Value noise in three dimensions, without tiling.
float Noise3(float x, float y, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::uint32_t>(static_cast<int>(fx) + 100000);
    const auto iy = static_cast<std::uint32_t>(static_cast<int>(fy) + 100000);
    const auto iz = static_cast<std::uint32_t>(static_cast<int>(fz) + 100000);
    const float tx = Fade(x - fx), ty = Fade(y - fy), tz = Fade(z - fz);
    auto h = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) { return Hash01(a, b, c ^ (seed * 7919u)); };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    // The digits in these names give the y and z corner: x10 is the edge at y + 1 and z. x is
    // blended first, then y, then z.
    const float x00 = lerp(h(ix, iy, iz), h(ix + 1, iy, iz), tx);
    const float x10 = lerp(h(ix, iy + 1, iz), h(ix + 1, iy + 1, iz), tx);
    const float x01 = lerp(h(ix, iy, iz + 1), h(ix + 1, iy, iz + 1), tx);
    const float x11 = lerp(h(ix, iy + 1, iz + 1), h(ix + 1, iy + 1, iz + 1), tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

// Distance to the nearest of the random points, one per lattice cell, searched in the cell and its
// eight neighbours. period must be at least 1. The starting 9 is always beaten, as the point in
// the own cell is at most about 1.42 away.
float TileCells(float x, float y, int period, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float best = 9;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const int cx = ix + i, cy = iy + j;
            const auto wx = static_cast<std::uint32_t>(((cx % period) + period) % period);
            const auto wy = static_cast<std::uint32_t>(((cy % period) + period) % period);
            // The hash takes the wrapped cell but the position uses the unwrapped one, so
            // distances stay right across the seam.
            const float px = static_cast<float>(cx) + Hash01(wx, wy, seed);
            const float py = static_cast<float>(cy) + Hash01(wx, wy, seed + 1);
            best = std::min(best, std::hypot(px - x, py - y));
        }
    }
    return best;
}

namespace {

// CRC-32 as PNG uses it, with a table built on the first call. The final inversion is left to the
// caller.
std::uint32_t Crc(const std::uint8_t* d, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ d[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

}  // namespace

bool WritePng(const Image& im, const std::filesystem::path& path, bool alpha) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < im.height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < im.width; ++x)
            for (int k = 0; k < (alpha ? 4 : 3); ++k) raw.push_back(im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4 + k]);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    // The data goes into stored deflate blocks, without compression, each limited to 65535 bytes
    // by its 16-bit length. A 256 by 256 RGBA image has 262400 raw bytes and takes five blocks.
    for (std::size_t off = 0; off < raw.size(); off += 65535) {
        const auto len = static_cast<std::uint16_t>(std::min<std::size_t>(65535, raw.size() - off));
        // Only the last block carries the final flag. The length and then its complement follow,
        // low byte first.
        z.push_back(off + len >= raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(len));
        z.push_back(static_cast<std::uint8_t>(len >> 8));
        z.push_back(static_cast<std::uint8_t>(~len));
        z.push_back(static_cast<std::uint8_t>(~len >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(off), raw.begin() + static_cast<std::ptrdiff_t>(off + len));
    }
    std::uint32_t s1 = 1, s2 = 0;
    // Adler-32 of the uncompressed bytes, which ends the zlib stream high byte first.
    for (std::uint8_t b : raw) { s1 = (s1 + b) % 65521; s2 = (s2 + s1) % 65521; }
    const std::uint32_t adler = (s2 << 16) | s1;
    for (int k = 3; k >= 0; --k) z.push_back(static_cast<std::uint8_t>(adler >> (8 * k)));
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        const auto n = static_cast<std::uint32_t>(data.size());
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        out.insert(out.end(), body.begin(), body.end());
        // The checksum covers the chunk type and data but not the length.
        const std::uint32_t crc = ~Crc(body.data(), body.size());
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
    };
    std::vector<std::uint8_t> ihdr;
    for (std::uint32_t v : {static_cast<std::uint32_t>(im.width), static_cast<std::uint32_t>(im.height)})
        for (int k = 3; k >= 0; --k) ihdr.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    // Eight bits a sample, colour type 6 (RGBA) or 2 (RGB).
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    chunk("IHDR", ihdr);
    chunk("IDAT", z);
    chunk("IEND", {});
    // Replaces an existing file. If the path cannot be opened, the stream is already failed, the
    // write does nothing and the result is false.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace bw::content
