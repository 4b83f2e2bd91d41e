/*
 * Lays out strings as textured quads and measures them. CreateText binds font, texture and buffer,
 * then hands over to SetText, which rewrites the vertices and updates the position on each later
 * change as well. TextWidth repeats SetText's pen arithmetic without a buffer, so a change to the
 * advance in one must be made in the other, or FittingTextSize will fit to a wrong width.
 */
#include "resources/text.h"

#include <algorithm>
#include <cstring>

#include "resources/resource_cache.h"

namespace bw {

void InitText(TextObject& object) { object = TextObject{}; }
void FreeText(TextObject& object) { object = TextObject{}; }

float TextWidth(const FontRecord& font, std::string_view text, float size) {
    float pen = 0;
    for (char c : text) {
        // The cast keeps characters above 127 from becoming negative indices where char is signed.
        const int g = font.glyphOf[static_cast<unsigned char>(c)];
        pen += g < 0 ? kSpaceAdvancePixels * size : static_cast<float>(font.glyphWidth[static_cast<std::size_t>(g)]) * size - kGlyphOverlap;
    }
    return pen;
}

float FittingTextSize(const FontRecord& font, std::string_view text, float size, float maxWidth) {
    if (size <= 0 || TextWidth(font, text, size) <= maxWidth) return size;
    // The width is a·size − b: the glyphs and spaces scale, their overlaps (b) do not.
    const float one = TextWidth(font, text, 1), a = TextWidth(font, text, 2) - one, b = a - one;
    return a > 0 ? std::clamp((maxWidth + b) / a, 0.0f, size) : size;
}

bool CreateText(TextObject& object, std::string_view name, std::string_view fontFile, Color colour, float x, float y,
                float z, float rotationX, float size, std::string_view text) {
    object.vertexBuffer.reset();
    const FontRecord* font = FindFont(fontFile);
    Device* device = ResourceDevice();
    if (!font || !device) return false;
    object.font = font;
    object.texture = GetTexture(font->textureName);
    object.x = x;
    object.y = y;
    object.z = z;
    object.rotationX = rotationX;
    object.colour = colour;
    // Set only while still 0, so creating the text again in another colour keeps the first one.
    if (object.baseColour == 0) object.baseColour = colour;
    // With no earlier shift, SetText takes x as the middle of the text.
    object.centreShift = 0;
    // Written again whenever the text or its colour changes.
    object.vertexBuffer = device->CreateVertexBuffer(kTextBufferBytes, Usage::Dynamic, Fvf::ColoredTextured, Pool::Managed);
    if (!object.vertexBuffer) return false;
    object.name = std::string(name);
    // A string_view need not end in a zero, which SetText relies on to find the end.
    const std::string first(text);
    SetText(object, first.c_str(), size, false, colour);
    return true;
}

void SetText(TextObject& object, const char* text, float size, bool centre, Color colour) {
    bool reused = false;
    // A view, not a copy: recolouring a caption on hover lays it out again and allocates nothing.
    std::string_view newText = object.text;
    if (!text) {
        size = object.size;
        reused = true;
    } else {
        newText = text;
    }
    // 128 characters × 6 vertices × 24 bytes fill the buffer exactly; a longer text would write
    // past its end.
    if (newText.size() > static_cast<std::size_t>(kMaxTextLength)) return;
    if (size <= 0) {
        size = object.size;
        colour = object.colour;
        reused = true;
    }
    if (!object.vertexBuffer || !object.font) return;
    auto* v = static_cast<TextVertex*>(object.vertexBuffer->Lock());
    if (!v) return;

    const FontRecord& font = *object.font;
    const float ts = object.textureSize;
    float px = 0;
    for (char c : newText) {
        const int g = font.glyphOf[static_cast<unsigned char>(c)];
        if (g < 0) {
            // Six coinciding vertices draw nothing but keep the count at two triangles per
            // character.
            for (int k = 0; k < 6; ++k) v[k] = {px, 0, 0, colour, 0, 0};
            v += 6;
            px += kSpaceAdvancePixels * size;
            continue;
        }
        const auto gi = static_cast<std::size_t>(g);
        const float l = static_cast<float>(font.glyphLeft[gi]), t = static_cast<float>(font.glyphTop[gi]);
        const float gw = static_cast<float>(font.glyphWidth[gi]), gh = static_cast<float>(font.glyphHeight[gi]);
        const float w = gw * size, h = gh * size;
        // Texture rows run downwards while y runs up, so the baseline corners take the glyph's
        // lower edge, t + gh.
        const TextVertex a{px, 0, 0, colour, l / ts, (t + gh) / ts};
        const TextVertex b{px + w, 0, 0, colour, (l + gw) / ts, (t + gh) / ts};
        const TextVertex c3{px, h, 0, colour, l / ts, t / ts};
        const TextVertex d{px + w, h, 0, colour, (l + gw) / ts, t / ts};
        // Both triangles, a-b-c3 and c3-b-d, wind the same way.
        v[0] = a;
        v[1] = b;
        v[2] = c3;
        v[3] = c3;
        v[4] = b;
        v[5] = d;
        v += 6;
        px += w - kGlyphOverlap;
    }
    object.vertexBuffer->Unlock();
    object.triangleCount = static_cast<std::int32_t>(2 * newText.size());

    if (!reused || centre) {
        // Undoes the old half width and applies the new. A middle of 100 with width 40 puts x at
        // 80; width 60 then gives 80 − 30 + 20 = 70, still centred on 100.
        object.x = object.x - px / 2 + object.centreShift / 2;
        object.centreShift = px;
    }
    if (text) object.text.assign(newText.data(), newText.size());
    object.colour = colour;
    object.size = size;
}

}  // namespace bw
