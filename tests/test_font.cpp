/*
 * Checks the text format of fonts in both directions and the table that caches loaded ones. A font
 * is a charset, a texture name and four integers per glyph, separated by spaces; WriteFont returns
 * an empty string for what that layout cannot hold, and ParseFont reports failure without touching
 * the record. FindFont then loads by name into a table that ResetFonts empties.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "resources/font.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Glyphs pair with the charset by position: 'a' is the third character, so it uses {30, 0, 8, 12}.
FontFile SampleFont() { return {"ABa!", "main_font.dds", {{0, 0, 20, 30}, {20, 0, 10, 30}, {30, 0, 8, 12}, {1, 2, 3, 4}}}; }

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Font, RoundTripsFieldForField) {
    const FontFile font = SampleFont();
    const auto bytes = Bytes(WriteFont(font));
    FontRecord record;
    ASSERT_TRUE(ParseFont(bytes.data(), bytes.size(), record));
    EXPECT_EQ(record.glyphCount, 4);
    EXPECT_EQ(record.charset, "ABa!");
    EXPECT_EQ(record.textureName, "main_font.dds");
    for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(record.glyphLeft[g], font.glyphs[g].left);
        EXPECT_EQ(record.glyphTop[g], font.glyphs[g].top);
        EXPECT_EQ(record.glyphWidth[g], font.glyphs[g].width);
        EXPECT_EQ(record.glyphHeight[g], font.glyphs[g].height);
    }
    EXPECT_EQ(record.glyphOf['a'], 2);
    // Characters outside the charset map to -1, since 0 is a valid glyph.
    EXPECT_EQ(record.glyphOf[' '], -1);
}

TEST(Font, FirstMatchingCharsetPositionWins) {
    const auto bytes = Bytes("AAB tex.dds 1 1 1 1 2 2 2 2 3 3 3 3");
    FontRecord record;
    ASSERT_TRUE(ParseFont(bytes.data(), bytes.size(), record));
    EXPECT_EQ(record.glyphOf['A'], 0);
    EXPECT_EQ(record.glyphOf['B'], 2);
}

TEST(Font, WriterRefusesWhatTheFileCannotHold) {
    FontFile font = SampleFont();
    // Still four characters for four glyphs, so the spaces are the sole reason to refuse: they
    // would split the charset when read back.
    font.charset = "A B ";
    EXPECT_TRUE(WriteFont(font).empty());
    font = SampleFont();
    font.glyphs.pop_back();
    EXPECT_TRUE(WriteFont(font).empty());
    font = SampleFont();
    font.charset = std::string(256, 'x');
    // Glyphs are matched to the 256 characters, which leaves the length as the fault under test.
    font.glyphs.resize(256);
    EXPECT_TRUE(WriteFont(font).empty());
}

TEST(Font, DamagedFilesAreRefused) {
    const std::string cases[] = {
        "",
        "AB",                                   // no texture name
        "AB tex.dds 0 0 20 30 20 0 10",         // a glyph cut short
        "AB tex.dds 0 0 20 30 20 0 10 x",       // not a number
        "AB tex.dds 0 0 20 30 20 0 10 99999999999",  // does not fit
        std::string(256, 'c') + " tex.dds",     // charset too long
        "AB " + std::string(260, 't') + " 0 0 1 1 0 0 1 1",  // texture name too long
    };
    for (const std::string& text : cases) {
        FontRecord record;
        // A marker value shows that a failed parse leaves the caller's record as it was.
        record.charset = "kept";
        const auto bytes = Bytes(text);
        EXPECT_FALSE(ParseFont(bytes.data(), bytes.size(), record)) << text.substr(0, 40);
        EXPECT_EQ(record.charset, "kept");
    }
}

TEST(Font, TableLoadsOnceByExactNameAndRefusesBeyondTen) {
    TempFolder folder;
    SetDataFolder(folder.path());
    // The table is shared by the whole process, so the counts below need it empty.
    ResetFonts();
    folder.Write("Fonts/main_font.gfd", WriteFont(SampleFont()));
    const FontRecord* a = FindFont("main_font.gfd");
    ASSERT_TRUE(a);
    EXPECT_EQ(FindFont("main_font.gfd"), a);
    // A name differing only in case is another record (the file itself resolves ignoring case).
    const FontRecord* b = FindFont("MAIN_FONT.gfd");
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_EQ(FontCount(), 2);
    EXPECT_FALSE(FindFont("missing.gfd"));
    folder.Write("Fonts/bad.gfd", "AB tex");
    EXPECT_FALSE(FindFont("bad.gfd"));
    // Neither the missing nor the damaged file used up a place.
    EXPECT_EQ(FontCount(), 2);
    for (int i = 0; i < 8; ++i) folder.Write("Fonts/f" + std::to_string(i) + ".gfd", WriteFont(SampleFont()));
    // With the two already loaded, these eight fill the table to ten.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(FindFont("f" + std::to_string(i) + ".gfd"));
    folder.Write("Fonts/eleventh.gfd", WriteFont(SampleFont()));
    EXPECT_FALSE(FindFont("eleventh.gfd"));
    EXPECT_EQ(FindFont("main_font.gfd"), a);  // nothing already loaded is lost
    ResetFonts();
    SetDataFolder({});
}

}  // namespace
}  // namespace bw
