// The game window over SDL2 with an OpenGL 3.3 core context; its device is the OpenGL device
// and its input devices read SDL's keyboard and mouse.
#pragma once

#include <memory>

#include "platform/window.h"

namespace bw {

// Opens the window (shown) with its OpenGL context; nullptr when SDL or the context fails
// (the reason goes to stderr).
std::unique_ptr<Window> CreateSdlWindow(const WindowDesc& desc);

}  // namespace bw
