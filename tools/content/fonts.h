// The bitmap fonts: main_font.gfd, text_font.gfd and term2.gfd with their 256 × 256 atlases,
// rasterised from DejaVu with FreeType; every printable ASCII character has a glyph.
#pragma once

#include "content_set.h"

namespace bw::content {

// The characters every font holds (no space: a space has no glyph).
extern const char* const kFontCharset;

// Adds the three fonts and their textures. False when FreeType or DejaVu is missing.
bool AddFonts(ContentSet& set);

}  // namespace bw::content
