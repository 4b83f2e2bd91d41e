// Floating texts: short announcements ("COMBO x3", points, "FISH SAVED!") that rise from a
// point of the playfield and vanish after their lifetime. A pool holds up to 256 of them in
// fixed slots, so spawning never allocates. This is the data; laying out and drawing the text
// belong to the font module.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/math.h"

namespace bw {

constexpr int kFloatingTextSlots = 256;
constexpr int kFloatingTextChars = 64;  // 63 characters and the terminator

struct FloatingText {
    bool live = false;
    char font[kFloatingTextChars] = {};  // e.g. "text_font.gfd"
    char text[kFloatingTextChars] = {};
    std::uint32_t colour = 0;            // 0xAARRGGBB
    Vec3 position{};
    float rotationX = 0;
    float size = 0;
    float lifetime = 0;  // seconds
    float age = 0;       // seconds since spawning; the text rises 60 units per second of it
};

struct FloatingTextPool {
    std::array<FloatingText, kFloatingTextSlots> slots{};

    int LiveCount() const;
    // The first live text equal to text, or nullptr. Valid until the slot is next updated.
    const FloatingText* Find(std::string_view text) const;
};

// The playfield's texts (the world map keeps its own pool).
extern FloatingTextPool &playfieldTexts;

// Puts text into the first free slot (font and text cut to 63 characters). Returns the slot, or
// nullptr when all 256 are live (nothing is shown then).
FloatingText* SpawnFloatingText(FloatingTextPool& pool, std::string_view font, std::string_view text,
                                std::uint32_t colour, float x, float y, float z, float rotationX,
                                float size, float lifetime);
// Ages every live text by dt; a text older than its lifetime is removed.
void UpdateFloatingTexts(FloatingTextPool& pool, float dt);
// Removes every text.
void ClearFloatingTexts(FloatingTextPool& pool);

}  // namespace bw
