// Text objects: a piece of text laid out once, when it is set, into one textured quad per
// character in a vertex buffer of its own (format 0x142), placed in the scene like any object.
// Layout is here; drawing the buffer belongs to the drawing code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "resources/font.h"

namespace bw {

constexpr int kMaxTextLength = 128;
// Pen advance of a character without glyph (a space), in glyph pixels: it scales with the size
// like every glyph, so words stay apart at any size (3.2 units at the default size 0.5).
constexpr float kSpaceAdvancePixels = 6.4f;
constexpr float kGlyphOverlap = 0.2f;   // neighbouring glyphs overlap by this, whatever the size
// The menus' hover colour: a deep orange, dark enough to read on the light beige keys (a bright
// orange there had hardly any contrast).
constexpr Color kHighlightColour = 0xFFA03000;

struct TextVertex {
    float x, y, z;
    Color colour;
    float u, v;
};
static_assert(sizeof(TextVertex) == 24);
constexpr std::uint32_t kTextBufferBytes = kMaxTextLength * 6 * sizeof(TextVertex);  // 18432

struct TextObject {
    std::unique_ptr<VertexBuffer> vertexBuffer;  // room for 128 characters; null: draws nothing
    Texture* texture = nullptr;       // the font texture, from the texture cache
    std::string name;                 // how menus find the text; may be empty
    const FontRecord* font = nullptr; // from the font table; lives for the run
    float textureSize = 256;
    std::int32_t triangleCount = 0;   // two per character of the current text
    float centreShift = 0;            // laid-out width at the last centring
    float rotationX = 0;              // radians about x, applied when drawn
    std::string text;
    float size = 0.5f;                // world units per glyph pixel
    float x = 0, y = 0, z = 0;        // left end of the baseline
    float lifetime = 0;               // floating texts: seconds to live
    Color colour = 0;                 // the colour the vertices carry
    float age = 0;                    // floating texts: seconds lived
    Color baseColour = 0;             // colour given at creation, for restoring after a highlight
};

// Puts object into the empty state (no buffer, size 0.5, texture size 256, empty text).
void InitText(TextObject& object);
// Releases object's buffer and empties it.
void FreeText(TextObject& object);

// Binds object to the font fontFile (Fonts\…), creates its buffer on the resource device and lays
// out text (centred on x when size is above 0). False when there is no device, the font cannot be
// read or the buffer cannot be created: the object then has no buffer and draws nothing.
bool CreateText(TextObject& object, std::string_view name, std::string_view fontFile, Color colour, float x, float y,
                float z, float rotationX, float size, std::string_view text);

// Lays text out again. text nullptr keeps the stored text and size; size 0 or less keeps the
// stored size and colour. Either of those counts as reusing stored values: the text is then
// re-centred only when centre is true (otherwise always, keeping the middle fixed). Texts over
// 128 characters, and objects without buffer, are left unchanged.
void SetText(TextObject& object, const char* text, float size, bool centre, Color colour);
inline void SetText(TextObject& object, const std::string& text, float size, bool centre, Color colour) {
    SetText(object, text.c_str(), size, centre, colour);
}

// Laid-out width of text in font at size (the final pen position).
float TextWidth(const FontRecord& font, std::string_view text, float size);
// The largest size up to size at which text is at most maxWidth wide in font (size itself when
// it fits or text is empty).
float FittingTextSize(const FontRecord& font, std::string_view text, float size, float maxWidth);

}  // namespace bw
