#include "textures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "symbols.h"
#include "text_raster.h"

namespace bw::content {

EpisodeStyle StyleOf(int e) {
    switch (e) {
        case 1: return {Rgb(0x2E8FA8), Rgb(0x9FE3EE), Rgb(0xC0A674), Rgb(0x9A8052), Rgb(0xF07A4A), Rgb(0x9C8F7A)};
        case 2: return {Rgb(0x1C7A9A), Rgb(0x6FC7DC), Rgb(0xC0AC98), Rgb(0x9A8276), Rgb(0xE8507A), Rgb(0x8E7B86)};
        case 3: return {Rgb(0x1B5D70), Rgb(0x4C9AAB), Rgb(0x6C6A54), Rgb(0x4C4A3A), Rgb(0xC8A040), Rgb(0x5F5A52)};
        case 4: return {Rgb(0x17505C), Rgb(0x3E8590), Rgb(0x8A7C60), Rgb(0x675A43), Rgb(0x5FB89A), Rgb(0xA89A7C)};
        case 5: return {Rgb(0x14263C), Rgb(0x2E4C6A), Rgb(0x3C3844), Rgb(0x2A2630), Rgb(0xC8402C), Rgb(0x4C4A58)};
        default: return {Rgb(0x1D3F63), Rgb(0x6B9FD0), Rgb(0xA4BED4), Rgb(0x7898B6), Rgb(0x7FE0FF), Rgb(0xA6C4DC)};
    }
}

namespace {

void Put(ContentSet& set, const std::string& name, Image image) { set.textures[name] = std::move(image); }

// The image with its colour scaled by its alpha. A texture drawn by adding its colour (blending
// one / one: the flares, the crusher's flames, the map's selection ring) ignores its alpha, so
// wherever it is meant to be clear its colour must be black, or the whole card shows.
Image Premultiplied(Image image) {
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        for (std::size_t k = 0; k < 3; ++k)
            image.rgba[i + k] = static_cast<std::uint8_t>((image.rgba[i + k] * a + 127) / 255);
    }
    return image;
}

// A soft round sprite: a bright core fading to transparent at the rim.
Image SoftParticle(const Colour& c, int size = 64, float core = 0.25f) {
    Image im(size, size);
    im.Paint([&](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        const float a = std::pow(Clamp01(1 - d), 1.6f);
        const float hot = Smoothstep(core, 0, d);
        Colour out = Mix(c, Colour{1, 1, 1, 1}, hot * 0.7f);
        out.a = a;
        return out;
    });
    return im;
}

// A ring of soft light (ripples, selection effect).
Image RingSprite(const Colour& c, int size, float radius, float width) {
    Image im(size, size);
    im.Paint([&](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float a = std::exp(-std::pow((d - radius) / width, 2));
        a += 0.5f * std::exp(-std::pow((d - radius * 0.6f) / (width * 0.7f), 2));
        Colour out = c;
        out.a = Clamp01(a) * c.a;
        return out;
    });
    return im;
}

}  // namespace

// A greyscale-on-white ball decal. The marks are bold and nearly black, one large shape to a
// quarter turn, so that a ball of 20 px still shows its pattern and balls of similar colours
// (and any two balls to a player who cannot tell their colours apart) differ by it: a belt, big
// spots, rings, stars, a checker, two halves.
Image Decal(int kind) {
    Image im(128, 64);
    im.Paint([&](float u, float v) {
        // u runs around the sphere (twice around per texture width for even density), v pole
        // to pole.
        const float lat = (v - 0.5f) * kPi;
        float mark = 0;
        const float x = u * 4, y = v * 2;
        const float fx = x - std::floor(x) - 0.5f, fy = y - std::floor(y) - 0.5f;
        switch (kind) {
            case 1: mark = Smoothstep(0.36f, 0.30f, std::fabs(lat)); break;  // a belt round the middle
            case 2: mark = Smoothstep(0.31f, 0.26f, std::hypot(fx, fy * (0.4f + 0.6f * std::cos(lat)))); break;  // big spots
            case 3: {  // rings
                const float d = std::hypot(fx, fy);
                mark = Smoothstep(0.11f, 0.07f, std::fabs(d - 0.27f));
                break;
            }
            case 4: {  // stars
                const float a = std::atan2(fy, fx), d = std::hypot(fx, fy);
                mark = Smoothstep(0.02f, -0.02f, d - (0.25f + 0.14f * std::cos(5 * a)));
                break;
            }
            case 5: mark = (fx < 0) != (fy < 0) ? 1.0f : 0.0f; break;  // a checker
            default: mark = Smoothstep(-0.05f, 0.05f, lat); break;  // two halves, light and dark
        }
        const float shade = 0.92f + 0.08f * TileNoise(u * 16, v * 8, 16, 4);
        const float g = (1 - 0.85f * mark) * shade;
        return Colour{g, g, g, 1};
    });
    return im;
}

Image BallLook(const Image& decal, const Colour& ambient, const Colour& diffuse, float lean, float turn, int size) {
    // Image axes: x right, y down, z toward the viewer; the light comes from the upper left.
    const Vec3 light = Normalize(Vec3{-0.55f, -0.65f, 0.55f});
    const Vec3 half = Normalize(Vec3{light.x, light.y, light.z + 1});
    Image im(size, size);
    const float rim = static_cast<float>(size) / 2;  // the soft rim is one pixel wide
    im.Paint([&](float u, float v) {
        const float x = (u - 0.5f) * 2.06f, y = (v - 0.5f) * 2.06f;
        const float rr = x * x + y * y;
        if (rr >= 1) return Colour{0, 0, 0, 0};
        const float z = std::sqrt(1 - rr);
        // The decal's u runs round the sphere, v from pole to pole; the ball leans toward the
        // viewer by lean and is turned about its axis by turn.
        const float ny = y * std::cos(lean) - z * std::sin(lean), nz = y * std::sin(lean) + z * std::cos(lean);
        float lon = std::atan2(x, nz) + turn;
        lon -= 2 * kPi * std::floor(lon / (2 * kPi) + 0.5f);
        const float lat = std::asin(std::clamp(ny, -1.0f, 1.0f));
        const Colour mark = decal.Get(std::clamp(static_cast<int>((lon / (2 * kPi) + 0.5f) * static_cast<float>(decal.width)), 0, decal.width - 1),
                                      std::clamp(static_cast<int>((lat / kPi + 0.5f) * static_cast<float>(decal.height)), 0, decal.height - 1));
        const float lambert = std::max(0.0f, x * light.x + y * light.y + z * light.z);
        const float gloss = std::pow(std::max(0.0f, x * half.x + y * half.y + z * half.z), 30.0f);
        Colour c = (ambient + diffuse * lambert) * mark.r + Colour{1, 1, 1, 0} * (gloss * 0.9f);
        c.r = Clamp01(c.r), c.g = Clamp01(c.g), c.b = Clamp01(c.b);
        c.a = Clamp01((1 - std::sqrt(rr)) * rim);
        return c;
    });
    return im;
}

namespace {

// Fish skins: body colours along the body (u tail → nose), stripes, belly and scales.
Image FishSkin(const Colour& back, const Colour& belly, const Colour& stripe, float stripes, std::uint32_t seed) {
    Image im(128, 64);
    im.Paint([&](float u, float v) {
        Colour c = Mix(back, belly, Smoothstep(0.35f, 0.75f, v));
        const float s = std::sin(u * stripes * kPi * 2);
        if (stripes > 0) c = Mix(c, stripe, Smoothstep(0.55f, 0.75f, s) * 0.9f);
        const float scale = TileCells(u * 24, v * 12, 24, seed);
        c = c * (0.85f + 0.25f * scale);
        // Eye near the nose.
        const float eye = std::hypot((u - 0.86f) * 2, v - 0.42f);
        if (eye < 0.06f) c = eye < 0.035f ? Colour{0.05f, 0.05f, 0.08f, 1} : Colour{0.95f, 0.95f, 0.9f, 1};
        c.a = 1;
        return c;
    });
    return im;
}

// A hull or machine plate: base colour, panel seams, rivets and grime.
Image Plates(const Colour& base, const Colour& seam, int panels, std::uint32_t seed, int size = 128) {
    Image im(size, size);
    im.Paint([&](float u, float v) {
        const float px = u * static_cast<float>(panels), py = v * static_cast<float>(panels);
        const float fx = px - std::floor(px), fy = py - std::floor(py);
        const float edge = std::fmin(std::fmin(fx, 1 - fx), std::fmin(fy, 1 - fy));
        Colour c = Mix(base, seam, Smoothstep(0.05f, 0.0f, edge));
        const float rx = std::fmod(fx * 4, 1.0f) - 0.5f;
        if (edge < 0.12f && edge > 0.06f && std::fabs(rx) < 0.18f) c = c * 1.25f;
        const float grime = TileFbm(u * 8, v * 8, 8, 4, seed);
        c = c * (0.75f + 0.45f * grime);
        c.a = 1;
        return c;
    });
    return im;
}

// A bonus icon: a glossy disc with a symbol drawn on it.
Image Icon(const Colour& disc, const std::string& symbol, const Colour& ink) {
    Image im(128, 128);
    im.Paint([&](float u, float v) {
        const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        Colour c = Mix(disc * 1.3f, disc * 0.6f, Clamp01(v * 1.2f - 0.1f));
        c = Mix(c, Colour{1, 1, 1, 1}, Smoothstep(0.5f, 0.0f, std::hypot(u - 0.38f, v - 0.3f) * 2.5f) * 0.6f);
        if (d > 0.86f) c = Mix(Rgb(0xF8E7A0), Rgb(0xA07020), Clamp01((d - 0.86f) * 8));
        c.a = Smoothstep(1.0f, 0.96f, d);
        return c;
    });
    const int px = symbol.size() <= 2 ? 62 : (symbol.size() <= 4 ? 34 : 24);
    const int w = TextWidth(symbol, px);
    DrawTextLine(im, symbol, 64 - w / 2 + 2, 64 + px * 3 / 8 + 2, px, Colour{0, 0, 0, 0.5f});
    DrawTextLine(im, symbol, 64 - w / 2, 64 + px * 3 / 8, px, ink);
    return im;
}

// Reflection and environment maps: a bright sky band over a dark floor, blurred.
Image EnvMap(const Colour& sky, const Colour& floor, const Colour& sparkle, std::uint32_t seed) {
    Image im(128, 128);
    im.Paint([&](float u, float v) {
        Colour c = Mix(sky, floor, Smoothstep(0.3f, 0.7f, v));
        const float n = TileFbm(u * 6, v * 6, 6, 4, seed);
        c = c * (0.7f + 0.6f * n);
        const float s = std::pow(TileNoise(u * 24, v * 24, 24, seed + 3), 12.0f) * 6;
        c = c + sparkle * s;
        c.a = 1;
        return c;
    });
    return im;
}

// A caustics frame: bright wandering filaments that tile in space and loop over the 32 frames.
Image Caustics(int frame) {
    Image im(128, 128);
    const float phase = 2 * kPi * static_cast<float>(frame) / 32.0f;
    im.Paint([&](float u, float v) {
        float sum = 0;
        for (int layer = 0; layer < 2; ++layer) {
            const float r = layer == 0 ? 0.6f : 0.45f;
            const float ox = std::cos(phase + static_cast<float>(layer) * 2.1f) * r;
            const float oy = std::sin(phase * (layer == 0 ? 1 : -1) + static_cast<float>(layer)) * r;
            const float n = TileFbm(u * 5 + ox, v * 5 + oy, 5, 3, 11 + static_cast<std::uint32_t>(layer), 0.45f);
            sum += std::pow(1 - std::fabs(2 * n - 1), 7.0f);
        }
        // The scene adds this to ground that is drawn at full light, so it stays a faint sheen:
        // black between the lines, about a third of full light on them.
        const float g = Clamp01(sum * 0.55f);
        const float k = 0.34f * g * g;
        return Colour{k * 0.8f, k * 0.92f, k, 1};
    });
    return im;
}

// Panels with text for the tutorial pictures: a scene diagram and a caption that says the rule.
Image Tutorial(const std::string& title, const std::string& line1, const std::string& line2,
               const std::function<void(Image&)>& diagram) {
    Image im(256, 256);
    im.Paint([&](float u, float v) {
        Colour c = Mix(Rgb(0x2B7E9C), Rgb(0x0F3C55), v);
        c = c * (0.9f + 0.15f * TileFbm(u * 4, v * 4, 4, 3, 21));
        c.a = 1;
        return c;
    });
    diagram(im);
    const int w = TextWidth(title, 22);
    DrawTextLine(im, title, 128 - w / 2, 30, 22, Rgb(0xFFE9A8));
    const int w1 = TextWidth(line1, 14, false), w2 = TextWidth(line2, 14, false);
    DrawTextLine(im, line1, 128 - w1 / 2, 214, 14, Colour{1, 1, 1, 1}, false);
    DrawTextLine(im, line2, 128 - w2 / 2, 234, 14, Colour{1, 1, 1, 1}, false);
    return im;
}

const Colour kRed = Rgb(0xE04030), kGreen = Rgb(0x60C040), kBlue = Rgb(0x3C8CE0), kYellow = Rgb(0xE8C030);

// A ball of the pictures; with symbols, it carries the symbol of the first chapter's colour it
// is painted in (red 0, green 1, blue 2, yellow 3), as the balls in play then do.
void Ball(Image& im, float x, float y, float r, const Colour& c, bool symbols) {
    im.Disc(x, y, r, c * 0.6f);
    im.Disc(x - r * 0.15f, y - r * 0.15f, r * 0.8f, c);
    if (symbols) {
        const Colour* order[] = {&kRed, &kGreen, &kBlue, &kYellow};
        int kind = 0;
        for (int k = 0; k < 4; ++k)
            if (order[k]->r == c.r && order[k]->g == c.g && order[k]->b == c.b) kind = k;
        const float size = r * 0.62f;
        for (int py = static_cast<int>(y - size) - 1; py <= static_cast<int>(y + size) + 1; ++py)
            for (int px = static_cast<int>(x - size) - 1; px <= static_cast<int>(x + size) + 1; ++px) {
                if (px < 0 || py < 0 || px >= im.width || py >= im.height) continue;
                const float cover = SymbolCover(kind, (static_cast<float>(px) + 0.5f - x) / size,
                                                (y - static_cast<float>(py) - 0.5f) / size, 1 / size);
                if (cover > 0) im.Set(px, py, Mix(im.Get(px, py), Colour{0.06f, 0.06f, 0.07f, 1}, cover));
            }
    }
    im.Disc(x - r * 0.35f, y - r * 0.35f, r * 0.25f, Colour{1, 1, 1, 0.8f});
}

void Arrow(Image& im, float x0, float y0, float x1, float y1, const Colour& c) {
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        im.Disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 2.2f, c);
    }
    const float a = std::atan2(y1 - y0, x1 - x0);
    for (int i = 0; i < 12; ++i) {
        const float t = static_cast<float>(i) / 12 * 10;
        im.Disc(x1 - std::cos(a + 0.5f) * t, y1 - std::sin(a + 0.5f) * t, 2, c);
        im.Disc(x1 - std::cos(a - 0.5f) * t, y1 - std::sin(a - 0.5f) * t, 2, c);
    }
}

// The tutorial pictures; with symbols, their balls carry the symbols and the names end in
// "_symbols" ("ru_intro_symbols.dds").
void Tutorials(ContentSet& set, bool s) {
    auto put = [&](const char* stem, Image image) { Put(set, std::string(stem) + (s ? "_symbols" : "") + ".dds", std::move(image)); };
    put("ru_intro", Tutorial("Match three!", "Shoot a ball into the train:", "three of a colour burst.", [s](Image& im) {
        Ball(im, 60, 110, 16, kBlue, s); Ball(im, 96, 110, 16, kRed, s); Ball(im, 132, 110, 16, kRed, s);
        Ball(im, 200, 110, 16, kGreen, s);
        Ball(im, 166, 175, 16, kRed, s);
        Arrow(im, 166, 155, 166, 132, Colour{1, 1, 1, 1});
    }));
    put("ru_fishes", Tutorial("Save the fish!", "Burst a ball in a bubble", "to free the fish inside.", [s](Image& im) {
        Ball(im, 80, 110, 16, kYellow, s);
        im.Disc(128, 106, 26, Colour{0.8f, 0.95f, 1, 0.35f});
        Ball(im, 128, 110, 16, kYellow, s);
        im.Disc(124, 104, 7, Rgb(0xF08030));
        Ball(im, 176, 110, 16, kBlue, s);
        Arrow(im, 128, 178, 128, 140, Colour{1, 1, 1, 1});
        Ball(im, 128, 190, 12, kYellow, s);
    }));
    put("ru_short", Tutorial("Close the gap!", "When a gap closes on matching", "colours, they burst again: a combo.", [s](Image& im) {
        Ball(im, 40, 110, 15, kGreen, s); Ball(im, 72, 110, 15, kBlue, s);
        Ball(im, 184, 110, 15, kBlue, s); Ball(im, 216, 110, 15, kRed, s);
        Arrow(im, 168, 140, 92, 140, Rgb(0xFFE9A8));
        DrawTextLine(im, "COMBO", 96, 180, 20, Rgb(0xFFE9A8));
    }));
    put("ru_slow", Tutorial("Catch the SLOW token", "Hit the ball that carries it:", "the trains crawl for a while.", [s](Image& im) {
        Ball(im, 70, 110, 15, kRed, s); Ball(im, 102, 110, 15, kBlue, s);
        im.Disc(150, 100, 22, Rgb(0x40B0E0));
        DrawTextLine(im, "SLOW", 128, 106, 13, Colour{1, 1, 1, 1});
        Ball(im, 150, 110, 12, kGreen, s);
        for (int i = 0; i < 3; ++i) im.Disc(200.0f + static_cast<float>(i) * 12, 160, 4, Colour{1, 1, 1, 0.7f});
    }));
    put("ru_long", Tutorial("Long trains", "Watch the quota bar: burst that many", "balls and no new trains come.", [s](Image& im) {
        for (int i = 0; i < 9; ++i) Ball(im, 28.0f + static_cast<float>(i) * 25, 100, 11, i % 3 == 0 ? kRed : (i % 3 == 1 ? kBlue : kGreen), s);
        im.Disc(128, 160, 2, Colour{1, 1, 1, 1});
        for (int x = 40; x < 216; ++x) { im.Set(x, 150, Rgb(0xFFE9A8)); im.Set(x, 170, Rgb(0xFFE9A8)); }
        for (int x = 40; x < 150; ++x) for (int y = 152; y < 169; ++y) im.Set(x, y, Rgb(0x60C040));
    }));
    put("ru_fast", Tutorial("Fast trains", "Right-click swaps the current ball", "with the next one.", [s](Image& im) {
        Ball(im, 100, 120, 18, kRed, s); Ball(im, 156, 120, 14, kBlue, s);
        Arrow(im, 112, 92, 148, 92, Colour{1, 1, 1, 1});
        Arrow(im, 144, 152, 108, 152, Colour{1, 1, 1, 1});
    }));
}

// The GUI atlas: brass and glass pieces the menu, HUD and map models map into (regions by v:
// 0…0.18 panel strip, 0.20…0.24 bar fill, 0.26…0.32 HUD buttons, 0.36…0.75 window plates and
// buttons with the name field at 0.48…0.53, 0.76…0.94 map window, 0.80…0.86 loading bar).
Image GuiAtlas() {
    Image im(512, 512);
    im.Paint([&](float u, float v) {
        const float n = TileFbm(u * 16, v * 16, 16, 4, 31);
        Colour brass = Mix(Rgb(0xC89A4A), Rgb(0x8A6428), n);
        Colour glass = Mix(Rgb(0x2F7FA0), Rgb(0x164A66), v);
        Colour c;
        if (v < 0.18f) {
            // The HUD's brass strip: light along the top, shaded toward the lower edge, with a
            // row of rivets; its glass insets are pieces of their own.
            const float e = std::fmin(v, 0.18f - v) / 0.18f;
            c = Mix(brass * 0.7f, brass * 1.15f, Smoothstep(0, 0.3f, e)) * (1.05f - 0.25f * v / 0.18f);
            const float rx = std::fmod(u * 24, 1.0f) - 0.5f, ry = (v - 0.163f) * 512 / 21.3f;
            if (rx * rx + ry * ry < 0.04f) c = Rgb(0xF0D9A0) * (1.0f - ry);
            c.a = 1;
        } else if (v < 0.25f) {
            c = Mix(Rgb(0x7FFFC0), Rgb(0x20A070), (v - 0.2f) / 0.05f);
            c.a = 1;
        } else if (v < 0.34f) {
            // The HUD's interface keys, one cell each: menu (its word is written later), close,
            // minimise, window mode; the square signs fill 31 × 31 pixels in the middle of a cell.
            const int cell = std::min(3, static_cast<int>(u * 4));
            const float sy = (v - 0.26f) / 0.06f, sx = (u - 0.25f * static_cast<float>(cell) - 0.125f) / 0.0606f + 0.5f;
            c = Mix(Rgb(0xF4D48C), Rgb(0xA07030), std::fmin(1.0f, std::fmax(0.0f, sy))) * (0.95f + 0.1f * n);
            const bool inSign = sx > 0.25f && sx < 0.75f && sy > 0.25f && sy < 0.75f;
            bool sign = false;
            if (cell == 1) sign = inSign && (std::fabs(sx - sy) < 0.09f || std::fabs(sx + sy - 1) < 0.09f);
            if (cell == 2) sign = sx > 0.25f && sx < 0.75f && sy > 0.6f && sy < 0.74f;
            if (cell == 3) sign = inSign && (sx < 0.35f || sx > 0.65f || sy < 0.4f || sy > 0.65f);
            if (sign) c = Rgb(0x3A2410);
            c.a = 1;
        } else if (v < 0.76f) {
            if (u < 0.45f) {  // window plate: glass with a brass border and bubbles
                const float bu = std::fmin(u, 0.45f - u) / 0.45f, bv = std::fmin(v - 0.36f, 0.75f - v) / 0.39f;
                const float edge = std::fmin(bu, bv);
                c = Mix(brass, glass * (0.8f + 0.3f * n), Smoothstep(0.05f, 0.08f, edge));
                const float b = TileCells(u * 20, v * 20, 20, 5);
                if (edge > 0.08f) c = c + Colour{0.2f, 0.25f, 0.3f, 0} * Smoothstep(0.12f, 0.05f, b) * 0.5f;
                c.a = edge > 0.08f ? 0.82f : 1.0f;
            } else if (v >= 0.48f && v < 0.53f && u >= 0.5f && u < 0.9f) {
                // The name field: a dark glass inset in a brass lip, so the gold name reads on it.
                const float lip = std::fmin(std::fmin(u - 0.5f, 0.9f - u) / 0.4f, std::fmin(v - 0.48f, 0.53f - v) / 0.05f);
                c = Mix(brass, glass * 0.45f, Smoothstep(0.04f, 0.1f, lip));
                c.a = 1;
            } else {  // buttons: rounded brass capsules with a light top
                const float cv = std::fmod((v - 0.36f) * 16, 1.0f);
                c = Mix(Rgb(0xF2D28A), Rgb(0x9A6A2A), cv) * (0.9f + 0.2f * n);
                c.a = 1;
            }
        } else {
            c = Mix(glass, brass, Smoothstep(0.9f, 0.94f, v));
            if (u > 0.5f && v > 0.8f && v < 0.86f) c = Mix(Rgb(0x80F0FF), Rgb(0x2090C0), (v - 0.8f) / 0.06f);
            c.a = 0.9f;
        }
        return c;
    });
    const int menuWidth = TextWidth("MENU", 20);
    DrawTextLine(im, "MENU", 64 - menuWidth / 2, 155, 20, Rgb(0x3A2410));
    return im;
}

Image Logo(const std::string& title, const std::string& sub, bool sheet) {
    Image im(256, 256);
    im.Paint(LogoSea);
    if (!sheet) {
        for (int i = 0; i < 40; ++i)
            im.Disc(Hash01(static_cast<std::uint32_t>(i), 1) * 256, 256 - Hash01(static_cast<std::uint32_t>(i), 2) * 200,
                    2 + 5 * Hash01(static_cast<std::uint32_t>(i), 3), Colour{0.8f, 0.95f, 1, 0.35f});
        const int w = TextWidth(title, 40);
        DrawTextLine(im, title, 128 - w / 2 + 3, 133, 40, Colour{0, 0, 0, 0.5f});
        DrawTextLine(im, title, 128 - w / 2, 130, 40, Rgb(0xFFD27A));
        const int w2 = TextWidth(sub, 16, false);
        DrawTextLine(im, sub, 128 - w2 / 2, 160, 16, Rgb(0xD8F4FF), false);
    }
    return im;
}

// Scenery textures of an episode: ground, background, rock, plants, timber, stone, crystal.
void EpisodeTextures(ContentSet& set, int e) {
    const EpisodeStyle st = StyleOf(e);
    const std::string p = "E" + std::to_string(e);
    const auto seed = static_cast<std::uint32_t>(e * 1000);
    Image ground(256, 256);
    ground.Paint([&](float u, float v) {
        // Rippled sand: ridges across, bent by noise, with pebbles and darker patches.
        const float warp = TileFbm(u * 4, v * 4, 4, 3, seed) * 2;
        const float ridge = 0.5f + 0.5f * std::sin((v * 12 + warp) * 2 * kPi);
        const float patch = TileFbm(u * 3, v * 3, 3, 4, seed + 1);
        Colour c = Mix(st.groundAlt, st.ground, ridge * 0.6f + patch * 0.4f);
        const float peb = TileCells(u * 24, v * 24, 24, seed + 2);
        c = c * (0.9f + 0.1f * Smoothstep(0.1f, 0.3f, peb));
        if (e == 6) c = Mix(c, Rgb(0xD4E6F4), Smoothstep(0.6f, 0.8f, patch) * 0.4f);
        if (e == 5) c = c * (0.8f + 0.3f * std::pow(TileNoise(u * 32, v * 32, 32, seed + 9), 4.0f));
        c.a = 1;
        return c;
    });
    Put(set, p + "Ground.dds", std::move(ground));
    Image bg(64, 256);
    bg.Paint([&](float u, float v) {
        Colour c = Mix(st.waterTop, st.water, Smoothstep(0.0f, 0.9f, v));
        c = c + Colour{0.08f, 0.1f, 0.1f, 0} * std::pow(std::fabs(std::sin(u * 6 * kPi)), 8.0f) * (1 - v);
        c.a = 1;
        return c;
    });
    Put(set, p + "Back.dds", std::move(bg));
    Image rock(128, 128);
    rock.Paint([&](float u, float v) {
        const float n = TileFbm(u * 4, v * 4, 4, 5, seed + 3);
        const float cr = TileCells(u * 6, v * 6, 6, seed + 4);
        Colour c = st.stone * (0.55f + 0.7f * n);
        c = Mix(c, st.stone * 0.4f, Smoothstep(0.08f, 0.0f, cr - 0.05f) * 0.6f);
        c = Mix(c, Rgb(e >= 5 ? 0x2A4A3A : 0x5E8A4A), Smoothstep(0.6f, 0.75f, TileFbm(u * 3, v * 3, 3, 3, seed + 5)) * 0.5f);
        c.a = 1;
        return c;
    });
    Put(set, p + "Rock.dds", std::move(rock));
    Image plant(128, 128);
    plant.Paint([&](float u, float v) {
        // Weed and coral: veined colour along v, alpha fringe at the edges of the leaf strip.
        const float vein = std::fabs(std::sin(u * 3 * kPi));
        Colour c = Mix(st.accent, st.accent * 0.45f, v);
        c = Mix(c, Rgb(e == 1 ? 0x6AAA3A : 0x3A8A5A), e == 1 || e == 4 ? 0.6f : 0.15f);
        c = c * (0.8f + 0.3f * vein);
        c.a = Smoothstep(0.0f, 0.08f, u) * Smoothstep(1.0f, 0.92f, u);
        return c;
    });
    Put(set, p + "Plant.dds", std::move(plant));
    Image wood(128, 128);
    wood.Paint([&](float u, float v) {
        const float plank = std::floor(u * 4);
        const float grain = TileFbm(u * 4 + Hash01(static_cast<std::uint32_t>(plank)) * 3, v * 24, 0, 3, seed + 6);
        Colour c = Mix(Rgb(0x5A3A22), Rgb(0x8E6A44), grain) * (0.85f + 0.2f * Hash01(static_cast<std::uint32_t>(plank), 2));
        if (u * 4 - plank < 0.04f) c = c * 0.4f;
        if (e >= 5) c = c * 0.6f;
        c.a = 1;
        return c;
    });
    Put(set, p + "Wood.dds", std::move(wood));
    Image stone(128, 128);
    stone.Paint([&](float u, float v) {
        // Masonry blocks with carved bands.
        const float row = std::floor(v * 6);
        const float off = std::fmod(row, 2.0f) * 0.5f;
        const float bx = u * 3 + off, by = v * 6;
        const float ex = std::fmin(bx - std::floor(bx), std::ceil(bx) - bx), ey = std::fmin(by - row, row + 1 - by);
        Colour c = st.stone * (0.8f + 0.4f * TileFbm(u * 8, v * 8, 8, 4, seed + 7));
        c = Mix(c * 0.45f, c, Smoothstep(0.0f, 0.06f, std::fmin(ex / 3, ey / 6 * 2)));
        if (e == 4) c = Mix(c, Rgb(0x60A080), Smoothstep(0.7f, 0.8f, TileFbm(u * 2, v * 2, 2, 3, seed + 8)) * 0.4f);
        c.a = 1;
        return c;
    });
    Put(set, p + "Stone.dds", std::move(stone));
    Image glow(64, 64);
    glow.Paint([&](float u, float v) {
        const float n = TileFbm(u * 4, v * 4, 4, 3, seed + 10);
        Colour c = Mix(st.accent, Colour{1, 1, 1, 1}, n * 0.6f);
        c.a = 0.55f + 0.4f * n;
        return c;
    });
    Put(set, p + "Glow.dds", std::move(glow));
}

}  // namespace

// The game's ball, the first chapter's red with the banded decal of colour 1 wrapped round it,
// lit from the upper left with a gloss spot, as the balls roll in play.
Image BallPicture(int size) {
    const Colour base = Rgb(0xE04030);
    return BallLook(Decal(1), base * 0.3f, base * 0.75f, 0.5f, 0, size);
}

Colour LogoSea(float u, float v) {
    Colour c = Mix(Rgb(0x3C90B0), Rgb(0x0C2E48), v);
    const float rays = std::pow(std::fabs(std::sin((u - 0.5f) * 9 + v * 2)), 6.0f) * (1 - v);
    c = c + Colour{0.2f, 0.25f, 0.25f, 0} * rays * 0.5f;
    c = c * (0.9f + 0.15f * TileFbm(u * 6, v * 6, 6, 3, 41));
    c.a = 1;
    return c;
}

namespace {

// The game's cursor: an arrow in the gold of the menu frames with a dark rim, its tip at (1, 1).
Image GameCursor() {
    constexpr int kPoints = 7;
    const float px[kPoints] = {1, 1, 6.5f, 10.5f, 14, 10.5f, 17.5f};
    const float py[kPoints] = {1, 23, 18, 27, 25.5f, 16.5f, 16.5f};
    auto inside = [&](float x, float y) {
        bool in = false;
        for (int i = 0, j = kPoints - 1; i < kPoints; j = i++)
            if ((py[i] > y) != (py[j] > y) && x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        return in;
    };
    auto edge = [&](float x, float y) {
        float best = 1e9f;
        for (int i = 0, j = kPoints - 1; i < kPoints; j = i++) {
            const float ex = px[i] - px[j], ey = py[i] - py[j];
            const float t = std::clamp(((x - px[j]) * ex + (y - py[j]) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - px[j] - ex * t, y - py[j] - ey * t));
        }
        return best;
    };
    const Colour gold = Rgb(0xF2C86A), deep = Rgb(0xB07A28), rim = Rgb(0x2A1C08);
    Image im(32, 32);
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
            // Four samples a pixel for smooth edges.
            float cover = 0, rimCover = 0;
            for (int s = 0; s < 4; ++s) {
                const float sx = static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2);
                const float sy = static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2);
                const bool in = inside(sx, sy);
                const float d = edge(sx, sy);
                if (in && d > 1.1f) cover += 0.25f;
                else if (in || d < 0.6f) rimCover += 0.25f;
            }
            const float t = static_cast<float>(y) / 28.0f;
            Colour c = Mix(gold, deep, t);
            const float a = cover + rimCover;
            if (a <= 0) continue;
            c = Mix(rim, c, cover / a);
            c.a = a;
            im.Set(x, y, c);
        }
    return im;
}

}  // namespace

void AddTextures(ContentSet& set) {
    // The window's icon and the game's cursor, set on the window at start-up.
    Put(set, "Icon.dds", BallPicture(64));
    Put(set, "Cursor.dds", GameCursor());
    // Particles and sprites.
    Put(set, "particle.dds", SoftParticle(Rgb(0xB8E8FF)));
    Put(set, "particle1.dds", SoftParticle(Rgb(0xFFF8C0), 64, 0.12f));
    Put(set, "ParticleRed.dds", SoftParticle(Rgb(0xFF5A40)));
    Put(set, "ParticleGreen.dds", SoftParticle(Rgb(0x7CFF60)));
    Put(set, "ParticlePink.dds", SoftParticle(Rgb(0xFF8CC8)));
    Put(set, "ParticleYellow.dds", SoftParticle(Rgb(0xFFE050)));
    Put(set, "ParticleFire.dds", SoftParticle(Rgb(0xFF8A20), 64, 0.35f));
    Put(set, "CrusherFlame.dds", Premultiplied(SoftParticle(Rgb(0xFF8A20), 64, 0.35f)));
    Put(set, "ParticleFlare.dds", SoftParticle(Rgb(0xFFFFFF), 64, 0.08f));
    Put(set, "ParticleExplode.dds", RingSprite(Rgb(0xFFF0C0), 64, 0.6f, 0.22f));
    Put(set, "particleSand.dds", SoftParticle(Rgb(0xD8C090), 32, 0.0f));
    Put(set, "Ripple.dds", RingSprite(Colour{0.8f, 0.95f, 1, 0.8f}, 64, 0.75f, 0.12f));
    Put(set, "RippleM.dds", Premultiplied(RingSprite(Colour{1, 0.8f, 0.4f, 1}, 64, 0.8f, 0.1f)));
    Put(set, "Flare.dds", [] {
        Image im(128, 128);
        im.Paint([&](float u, float v) {
            const float dx = std::fabs(u - 0.5f), dy = std::fabs(v - 0.5f);
            const float d = std::hypot(dx, dy) * 2;
            const float streak = std::exp(-dy * 60) * (1 - dx * 2) + std::exp(-dx * 60) * (1 - dy * 2);
            const float a = Clamp01(std::pow(Clamp01(1 - d), 3.0f) + streak * 0.8f);
            return Colour{1, 0.97f, 0.85f, a};
        });
        return Premultiplied(std::move(im));
    }());
    Put(set, "BallShadow.dds", [] {
        Image im(32, 32);
        im.Paint([](float u, float v) {
            const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
            const float g = 0.35f + 0.65f * Smoothstep(0.2f, 1.0f, d);
            return Colour{g, g, g, 1 - g};
        });
        return im;
    }());
    Put(set, "Puz.dds", [] {
        Image im(64, 64);
        im.Paint([](float u, float v) {
            const float n = TileFbm(u * 4, v * 4, 4, 3, 61);
            Colour c{0.75f + 0.25f * n, 0.9f, 1, 0.5f + 0.4f * n};
            if (std::hypot(u - 0.3f, v - 0.3f) < 0.08f) c = Colour{1, 1, 1, 1};
            return c;
        });
        return im;
    }());
    Put(set, "Ray1.dds", [] {
        Image im(32, 128);
        im.Paint([](float u, float v) {
            // The rays add the texture's colour to the scene (their alpha comes from the
            // material), so the shaft's shape lives in the colour: black beside it. Neighbouring
            // shafts overlap by half their width or more, so each is a narrow core that dies
            // out well before its lower end: added up they stay light shafts, not a milky sheet.
            const float a = std::pow(std::sin(u * kPi), 6.0f) * std::pow(1 - v, 2.0f) * 0.7f;
            return Colour{0.9f * a * 0.45f, a * 0.45f, a * 0.45f, a};
        });
        return im;
    }());
    Put(set, "Tracer.dds", [] {
        Image im(64, 32);
        im.Paint([](float u, float v) {
            const float across = std::sin(v * kPi);
            const float chevron = Smoothstep(0.25f, 0.1f, std::fabs(std::fmod(u * 2 + std::fabs(v - 0.5f), 1.0f) - 0.5f));
            Colour c = Mix(Rgb(0xFFD27A), Colour{1, 1, 1, 1}, chevron);
            c.a = across * (0.45f + 0.55f * chevron);
            return c;
        });
        return im;
    }());
    Put(set, "MegaRays.dds", [] {
        Image im(64, 64);
        im.Paint([](float u, float v) {
            const float a = std::sin(u * kPi) * (1 - v) * (0.6f + 0.4f * TileNoise(u * 8, v * 8, 8, 71));
            return Colour{0.6f, 0.9f, 1, a};
        });
        return im;
    }());

    // Ball decals and bonus icons.
    for (int i = 1; i <= 6; ++i) Put(set, "Decal0" + std::to_string(i) + ".dds", Decal(i));
    for (int i = 0; i < kSymbolCount; ++i) Put(set, SymbolDecalName(i), SymbolDecal(i));
    Put(set, "DecalJoker.dds", [] {
        Image im(128, 64);
        im.Paint([](float u, float v) {
            const float q = std::fmod(std::floor(u * 8) + std::floor(v * 4), 2.0f);
            const float g = q > 0.5f ? 1.0f : 0.55f;
            return Colour{g, g, g, 1};
        });
        return im;
    }());
    Put(set, "BombTexMap.dds", Plates(Rgb(0x404850), Rgb(0x181C20), 4, 81));
    Put(set, "BonusSlow.dds", Icon(Rgb(0x3AA0D8), "SLOW", Colour{1, 1, 1, 1}));
    Put(set, "BonusStop.dds", Icon(Rgb(0xD84030), "STOP", Colour{1, 1, 1, 1}));
    Put(set, "BonusBack.dds", Icon(Rgb(0x9A50D0), "<<", Colour{1, 1, 1, 1}));
    Put(set, "BonusBomb.dds", Icon(Rgb(0x404850), "BOMB", Rgb(0xFFB040)));
    Put(set, "BonusJoker.dds", Icon(Rgb(0xE8A020), "?", Colour{1, 1, 1, 1}));
    Put(set, "BonusAim.dds", [] {
        Image im(32, 64);
        im.Paint([](float u, float v) {
            const float core = std::exp(-std::pow((u - 0.5f) * 6, 2));
            const float dash = std::fmod(v * 4, 1.0f) < 0.6f ? 1.0f : 0.4f;
            return Colour{1, 0.4f + 0.6f * core, 0.3f + 0.5f * core, core * dash * 0.9f};
        });
        return im;
    }());
    Put(set, "BonusMega.dds", Icon(Rgb(0x20B0A0), "@", Colour{1, 1, 1, 1}));
    Put(set, "Bonus.dds", Icon(Rgb(0x50B050), "+", Colour{1, 1, 1, 1}));
    Put(set, "BonusEnv.dds", EnvMap(Rgb(0x90D0F0), Rgb(0x103040), Colour{1, 1, 1, 1}, 91));
    Put(set, "ReflGem.dds", EnvMap(Rgb(0xFFE0F0), Rgb(0x402040), Colour{1, 1, 1, 1}, 92));
    Put(set, "ReflIce.dds", EnvMap(Rgb(0xE0F4FF), Rgb(0x204060), Colour{1, 1, 1, 1}, 93));

    // Skins.
    Put(set, "FishButterflyOrange.dds", FishSkin(Rgb(0xF08A20), Rgb(0xFFE0A0), Rgb(0x202020), 3, 101));
    Put(set, "FishButterflyBlue.dds", FishSkin(Rgb(0x2A70D0), Rgb(0xC0E8FF), Rgb(0xF0F0F0), 3, 102));
    Put(set, "FishOrangeGreen.dds", FishSkin(Rgb(0x40A050), Rgb(0xF0A040), Rgb(0xF07020), 2, 103));
    Put(set, "FishWhiteBlue.dds", FishSkin(Rgb(0x3060B0), Rgb(0xF4F8FF), Rgb(0xFFFFFF), 0, 104));
    Put(set, "FishWhitePink.dds", FishSkin(Rgb(0xE070A0), Rgb(0xFFF4F8), Rgb(0xFFFFFF), 0, 105));
    Put(set, "FishSmall1.dds", FishSkin(Rgb(0xB0C0D0), Rgb(0xF0F4F8), Rgb(0x506070), 1, 106));
    Put(set, "FishSmall2.dds", FishSkin(Rgb(0xF0D040), Rgb(0xFFF4C0), Rgb(0x303030), 1, 107));
    Put(set, "FishSmall3.dds", FishSkin(Rgb(0x40C0E0), Rgb(0xE0F8FF), Rgb(0x1050A0), 2, 108));
    Put(set, "FishSmall4.dds", FishSkin(Rgb(0xE05050), Rgb(0xFFE0E0), Rgb(0xFFFFFF), 2, 109));
    Put(set, "FishSmall5.dds", FishSkin(Rgb(0x90E060), Rgb(0xF0FFE0), Rgb(0x306020), 1, 110));
    Put(set, "Krivetka.dds", FishSkin(Rgb(0xF07850), Rgb(0xFFC8A8), Rgb(0xFFF0E0), 5, 111));
    Put(set, "ShipSkin.dds", Plates(Rgb(0xE8B030), Rgb(0x7A5010), 5, 121));
    Put(set, "bite2.dds", Plates(Rgb(0xE05030), Rgb(0x701810), 5, 122));
    Put(set, "PusherM.dds", Plates(Rgb(0x708090), Rgb(0x283038), 3, 123, 64));
    Put(set, "Crusher.dds", Plates(Rgb(0x6A7078), Rgb(0x2A2A30), 6, 124, 256));
    Put(set, "rock.dds", [] {
        Image im(128, 128);
        im.Paint([](float u, float v) {
            const float n = TileFbm(u * 4, v * 4, 4, 5, 131);
            Colour c = Rgb(0x8A8070) * (0.55f + 0.7f * n);
            c.a = 1;
            return c;
        });
        return im;
    }());
    Put(set, "E6_Icekill.dds", EnvMap(Rgb(0xD8F0FF), Rgb(0x3A70A8), Colour{0.6f, 0.8f, 1, 1}, 141));

    // Screens.
    Put(set, "gui_1024.dds", GuiAtlas());
    Put(set, "Logo1.dds", Logo("Brinewick", "an undersea ball adventure", false));
    Put(set, "logo2.dds", Logo("Brinewick", "dive in!", false));
    Tutorials(set, false);
    Tutorials(set, true);
    for (int i = 0; i < 32; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "noise%d%d.dds", i / 10, i % 10);
        Put(set, name, Caustics(i));
    }
    for (int e = 1; e <= 6; ++e) EpisodeTextures(set, e);
}

}  // namespace bw::content
