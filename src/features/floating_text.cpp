/*
 * Slots are recycled through their live flag: spawning overwrites the first dead slot it meets,
 * while ending a text by age or by clearing only drops the flag, so its contents stay until the
 * slot is taken again.
 */
#include "features/floating_text.h"

#include <algorithm>

namespace bw {


namespace {
void CopyName(char (&to)[kFloatingTextChars], std::string_view from) {
    const std::size_t n = std::min(from.size(), static_cast<std::size_t>(kFloatingTextChars - 1));
    std::copy_n(from.data(), n, to);
    to[n] = '\0';
}
}  // namespace

int FloatingTextPool::LiveCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const FloatingText& t) { return t.live; }));
}

// Texts are stored cut to 63 characters, so a longer search string never matches.
const FloatingText* FloatingTextPool::Find(std::string_view text) const {
    for (const FloatingText& t : slots)
        if (t.live && text == t.text) return &t;
    return nullptr;
}

FloatingText* SpawnFloatingText(FloatingTextPool& pool, std::string_view font, std::string_view text,
                                std::uint32_t colour, float x, float y, float z, float rotationX,
                                float size, float lifetime) {
    for (FloatingText& t : pool.slots) {
        if (t.live) continue;
        // This also zeroes the age; the drawing recognises a refilled slot by an age smaller than
        // the one it last drew.
        t = FloatingText{};
        t.live = true;
        CopyName(t.font, font);
        CopyName(t.text, text);
        t.colour = colour;
        t.position = {x, y, z};
        t.rotationX = rotationX;
        t.size = size;
        t.lifetime = lifetime;
        return &t;
    }
    return nullptr;
}

void UpdateFloatingTexts(FloatingTextPool& pool, float dt) {
    for (FloatingText& t : pool.slots) {
        if (!t.live) continue;
        t.age += dt;
        // An age equal to the lifetime still lives.
        if (t.age > t.lifetime) t.live = false;
    }
}

void ClearFloatingTexts(FloatingTextPool& pool) {
    for (FloatingText& t : pool.slots) t.live = false;
}

}  // namespace bw
