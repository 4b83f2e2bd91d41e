/*
 * Rasterises the characters of kFontCharset with FreeType into one 256 × 256 atlas per font style.
 * AddFonts lists the styles and BuildFont handles one at a time: it copies each glyph into a
 * coverage buffer, shades that into the atlas and records the cell in charset order. A font and
 * its texture enter the set together, once the glyph count and the atlas height have been checked.
 */
#include "fonts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text_raster.h"

namespace bw::content {

const char* const kFontCharset =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

namespace {

// file and texture become the keys in the set's fonts and textures. The pointers are borrowed, so
// the path strings must outlive the style.
struct FontStyle {
    const char* file;
    const char* texture;
    const char* face;
    int px;
    bool outline;
};

bool BuildFont(ContentSet& set, const FontStyle& style) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, style.face, 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.px));
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    // FreeType metrics are in 1/64 pixel and the descender is negative below the baseline. The
    // shift floors, so −352 (5.5 pixels) becomes −6 and the descent rounds up to 6.
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int pad = style.outline ? 2 : 1;
    const int cellH = ascent + descent + 2 * pad;
    Image atlas(256, 256, Colour{1, 1, 1, 0});
    FontData font;
    font.charset = kFontCharset;
    font.textureName = style.texture;
    int x = 0, y = 0;
    for (const char ch : font.charset) {
        // A skipped glyph leaves fewer rectangles than characters, which the check after the loop
        // turns into a failure.
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        const int advance = static_cast<int>(g->advance.x >> 6);
        const int w = advance + 2 * pad;
        // Rows that run past the bottom are caught only after the loop; until then Set drops the
        // pixels outside the atlas.
        if (x + w > 256) { x = 0; y += cellH + 1; }
        // Alpha coverage; the glyph colour is white so the text colour comes from the vertices.
        std::vector<float> cover(static_cast<std::size_t>(w * cellH), 0.0f);
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                const int px = pad + g->bitmap_left + static_cast<int>(c);
                // bitmap_top counts up from the baseline, which lies pad + ascent rows below the
                // cell's top.
                const int py = pad + ascent - g->bitmap_top + static_cast<int>(r);
                if (px < 0 || py < 0 || px >= w || py >= cellH) continue;
                cover[static_cast<std::size_t>(py * w + px)] = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + c] / 255.0f;
            }
        for (int py = 0; py < cellH; ++py)
            for (int px = 0; px < w; ++px) {
                const float a = cover[static_cast<std::size_t>(py * w + px)];
                float ring = 0;
                if (style.outline)
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const int qx = px + dx, qy = py + dy;
                            if (qx < 0 || qy < 0 || qx >= w || qy >= cellH) continue;
                            // The ring is the strongest coverage within two pixels. Only the
                            // corner offsets, 4 + 4 = 8, exceed 5 and count half, which rounds the
                            // rim.
                            ring = std::max(ring, cover[static_cast<std::size_t>(qy * w + qx)] * (dx * dx + dy * dy <= 5 ? 1.0f : 0.5f));
                        }
                // A dark rim under light glyphs keeps announcements readable over the sea floor.
                const float shade = style.outline ? 0.15f + 0.85f * a : 1.0f;
                const float alpha = std::max(a, ring * 0.8f);
                const float top = 1.0f - 0.18f * static_cast<float>(py) / static_cast<float>(cellH);
                atlas.Set(x + px, y + py, Colour{shade * top, shade * top, shade, alpha});
            }
        font.glyphs.push_back({x, y, w, cellH});
        x += w + 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    if (font.glyphs.size() != font.charset.size() || y + cellH > 256) return false;
    set.textures[style.texture] = std::move(atlas);
    set.fonts[style.file] = std::move(font);
    return true;
}

}  // namespace

bool AddFonts(ContentSet& set) {
    const std::string bold = DejaVuPath(true), regular = DejaVuPath(false);
    const std::string mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    if (bold.empty()) return false;
    const FontStyle styles[] = {{"main_font.gfd", "main_font.dds", bold.c_str(), 24, false},
                                {"text_font.gfd", "text_font.dds", bold.c_str(), 22, true},
                                {"term2.gfd", "term2.dds", mono.c_str(), 20, false}};
    for (const auto& s : styles)
        if (!BuildFont(set, s)) return false;
    return true;
}

}  // namespace bw::content
