// Bitmap fonts: the .gfd font file (plain text: the character set as one token, the texture name,
// then left, top, width and height in pixels of each glyph in a 256 × 256 texture) and the font
// table that holds every font the game has used, by the file name it was requested by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

constexpr int kMaxFonts = 10;
constexpr std::size_t kMaxGlyphs = 255;
constexpr std::size_t kMaxFontTextureName = 259;

struct GlyphRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// What a .gfd file holds, for writing.
struct FontFile {
    std::string charset;      // every character with a glyph, in glyph order; no blanks
    std::string textureName;  // no blanks
    std::vector<GlyphRect> glyphs;  // one per charset character
};

struct FontRecord {
    std::int32_t glyphCount = 0;
    std::array<std::int32_t, 256> glyphLeft{}, glyphTop{}, glyphWidth{}, glyphHeight{};
    std::string textureName;
    std::string charset;
    std::string fileName;  // the name the font was requested by; the lookup key
    // The first glyph of each character (−1: none), so layout finds a glyph without a search.
    std::array<std::int16_t, 256> glyphOf{};
};

// The text of a .gfd file; empty when the font does not fit the format (an empty charset or one
// of more than 255 characters, a blank in the charset or texture name, a glyph count that
// differs from the charset's length).
std::string WriteFont(const FontFile& font);
// Parses .gfd bytes into record (fileName is left as it was). False when the file is damaged: a
// missing token, a charset of more than 255 characters, a texture name of 260 or more, or fewer
// than four integers per glyph.
bool ParseFont(const std::uint8_t* data, std::size_t size, FontRecord& record);

// The font requested as fileName (case-sensitive), loaded from Fonts\fileName on first use.
// nullptr when the file cannot be read or is damaged, or the table already holds ten fonts. The
// record lives until ResetFonts (program end or tests).
const FontRecord* FindFont(std::string_view fileName);
// Empties the font table.
void ResetFonts();
int FontCount();

// The fonts read so far: the resource cache keeps the one table of the process.
struct FontTable {
    std::array<FontRecord, kMaxFonts> fonts;
    int count = 0;
};

}  // namespace bw
