// Text drawn into images with FreeType and DejaVu (font atlases, logos, tutorial pictures).
#pragma once

#include <string>

#include "image.h"

namespace bw::content {

// The DejaVu font files the generator rasterises; empty when not installed.
std::string DejaVuPath(bool bold);

// Draws text with its left end at x and its baseline at y, pixel height px, colour c. Returns
// the advance width in pixels; 0 when FreeType or the font is unavailable.
int DrawTextLine(Image& image, const std::string& text, int x, int y, int px, const Colour& c, bool bold = true);
// Width in pixels DrawTextLine would advance.
int TextWidth(const std::string& text, int px, bool bold = true);

}  // namespace bw::content
