/*
 * Draws or measures one line of text with FreeType. Both public functions pass a callback to
 * WithFace, which opens the font, sets the pixel size and closes everything again, so no face
 * outlives a call. Drawing and measuring add up the same whole-pixel advances, which lets callers
 * centre text by its measured width.
 */
#include "text_raster.h"

#include <filesystem>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace bw::content {

std::string DejaVuPath(bool bold) {
    const char* candidates[] = {bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return {};
}

namespace {
// FreeType faces are not thread-safe: one lock around every use.
std::mutex ftMutex;

// Returns f's result, or 0 without calling f if the library or font can't be opened. The lock is
// held while f runs and isn't recursive, so f must not call DrawTextLine or TextWidth.
template <typename F>
int WithFace(bool bold, int px, F&& f) {
    std::lock_guard lock(ftMutex);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return 0;
    FT_Face face = nullptr;
    int result = 0;
    const std::string path = DejaVuPath(bold);
    if (!path.empty() && FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        result = f(face);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return result;
}
}  // namespace

int DrawTextLine(Image& image, const std::string& text, int x, int y, int px, const Colour& c, bool bold) {
    return WithFace(bold, px, [&](FT_Face face) {
        int pen = x;
        for (unsigned char ch : text) {
            if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face->glyph;
            for (unsigned r = 0; r < g->bitmap.rows; ++r) {
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    const float a = g->bitmap.buffer[r * static_cast<unsigned>(g->bitmap.pitch) + col] / 255.0f;
                    if (a <= 0) continue;
                    const int px2 = pen + g->bitmap_left + static_cast<int>(col);
                    const int py2 = y - g->bitmap_top + static_cast<int>(r);
                    // Clipping skips pixels only; the pen still advances, so the returned width is
                    // unaffected.
                    if (px2 < 0 || py2 < 0 || px2 >= image.width || py2 >= image.height) continue;
                    const Colour old = image.Get(px2, py2);
                    Colour out = Mix(old, c, a * c.a);
                    // Coverage adds up: old alpha 0.5 under ink of 0.5 gives 0.75.
                    out.a = old.a + a * c.a * (1 - old.a);
                    image.Set(px2, py2, out);
                }
            }
            // Advances are in 1/64 pixel: 640 moves the pen by 10. TextWidth must drop the
            // fraction per glyph in the same way.
            pen += static_cast<int>(g->advance.x >> 6);
        }
        return pen - x;
    });
}

int TextWidth(const std::string& text, int px, bool bold) {
    return WithFace(bold, px, [&](FT_Face face) {
        int w = 0;
        for (unsigned char ch : text)
            if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0) w += static_cast<int>(face->glyph->advance.x >> 6);
        return w;
    });
}

}  // namespace bw::content
