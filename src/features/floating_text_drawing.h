// Drawing of the floating texts: each live text of a pool laid out once as a text object and
// drawn risen by its age, blended over its shadow.
#pragma once

#include <array>

#include "features/floating_text.h"
#include "platform/device.h"
#include "resources/text.h"

namespace bw {

// The laid-out text objects of a floating-text pool, slot for slot. A text is laid out when it
// first appears in its slot, not every frame; objects of slots that emptied are released.
struct FloatingTextObjects {
    struct Slot {
        TextObject object;
        bool made = false;
        float age = 0;  // the slot's age when last drawn: a smaller one is a new text
    };
    std::array<Slot, kFloatingTextSlots> slots;
};

// Draws every live text of pool in slot order, risen by 60 units per second of its age, over
// its shadow, with stage 0's mip filter off meanwhile.
void DrawFloatingTexts(Device& device, const FloatingTextPool& pool, FloatingTextObjects& objects);
// Releases every laid-out object (leaving a screen, program end).
void ReleaseFloatingTextObjects(FloatingTextObjects& objects);

}  // namespace bw
