#include "features/floating_text_drawing.h"

#include "render/draw_states.h"
#include "render/text_drawing.h"

namespace bw {

void DrawFloatingTexts(Device& d, const FloatingTextPool& pool, FloatingTextObjects& objects) {
    d.Apply(kNoMipmaps);
    for (std::size_t i = 0; i < pool.slots.size(); ++i) {
        const FloatingText& text = pool.slots[i];
        FloatingTextObjects::Slot& slot = objects.slots[i];
        if (!text.live || (slot.made && text.age < slot.age)) {
            // Emptied, or refilled since the last frame: the old layout goes.
            if (slot.made) FreeText(slot.object);
            slot.made = false;
            if (!text.live) continue;
        }
        if (!slot.made) {
            InitText(slot.object);
            CreateText(slot.object, "", text.font, text.colour, text.position.x, text.position.y, text.position.z, text.rotationX,
                       text.size, text.text);
            slot.made = true;
        }
        slot.age = text.age;
        // Blended over a shadow, not added: added to the pale sand, light texts would vanish.
        DrawTextShadowed(d, slot.object, 0, text.age * 60, 0, false);
    }
    d.Apply(kMipmaps);
}

void ReleaseFloatingTextObjects(FloatingTextObjects& objects) {
    for (auto& slot : objects.slots) {
        if (slot.made) FreeText(slot.object);
        slot.made = false;
        slot.age = 0;
    }
}

}  // namespace bw
