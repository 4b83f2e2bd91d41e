/*
 * Lays out text in a font of two glyphs and checks the vertices, widths and positions that come
 * out. The fixture writes the font and its texture to a temporary data folder and sets a null
 * device before a text is created, then undoes both. Expected values can be worked out by hand: a
 * glyph advances by its width times the size, less 0.2.
 */
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/dds.h"
#include "resources/resource_cache.h"
#include "resources/text.h"
#include "temp_folder.h"

namespace bw {
namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDataFolder(folder.path());
        SetResourceDevice(&device);
        // The font table outlives a test; without the reset FontCount could include fonts of
        // earlier tests.
        ResetFonts();
        // A is 20 × 30 pixels, B 10 × 30.
        folder.Write("Fonts/main_font.gfd", WriteFont({"AB", "main.dds", {{0, 10, 20, 30}, {20, 10, 10, 30}}}));
        const auto dds = WriteDds({4, 4, Format::A8R8G8B8, {std::vector<std::uint8_t>(64)}});
        folder.Write("Textures/main.dds", std::string(dds.begin(), dds.end()));
    }
    void TearDown() override {
        // Resources made through the device go before it is unset.
        ReleaseResources();
        ResetFonts();
        SetResourceDevice(nullptr);
        SetDataFolder({});
    }
    // Each character has six vertices, so the quad of character n starts at index 6n.
    const TextVertex* Vertices(TextObject& t) { return static_cast<const TextVertex*>(t.vertexBuffer->Lock()); }

    TempFolder folder;
    NullDevice device;
};

TEST_F(TextTest, LayoutWidthsOverlapAndCentring) {
    TextObject t;
    ASSERT_TRUE(CreateText(t, "Title", "main_font.gfd", 0xFF112233, 100, 5, 7, 0.5f, 0.5f, "AB"));
    EXPECT_EQ(t.name, "Title");
    ASSERT_TRUE(t.texture);
    // 128 characters × 6 vertices × 24 bytes: the buffer has its full size even for two
    // characters.
    EXPECT_EQ(t.vertexBuffer->size(), 18432u);
    EXPECT_EQ(t.vertexBuffer->fvf(), Fvf::ColoredTextured);
    EXPECT_EQ(t.triangleCount, 4);
    const TextVertex* v = Vertices(t);
    // Quads 10 and 5 units wide; the second starts at 9.8.
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[5].x, 10);
    EXPECT_FLOAT_EQ(v[5].y, 15);
    EXPECT_FLOAT_EQ(v[6].x, 9.8f);
    EXPECT_FLOAT_EQ(v[11].x, 14.8f);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    // Row 10 plus height 30 puts the bottom edge at 40. The divisor is 256 although the texture is
    // 4 × 4.
    EXPECT_FLOAT_EQ(v[0].v, 40.0f / 256);
    EXPECT_FLOAT_EQ(v[5].u, 20.0f / 256);
    EXPECT_FLOAT_EQ(v[5].v, 10.0f / 256);
    EXPECT_EQ(v[3].x, v[2].x);
    EXPECT_EQ(v[4].x, v[1].x);
    EXPECT_EQ(v[7].colour, 0xFF112233u);
    EXPECT_NEAR(t.x, 92.7f, 1e-4);  // width 14.6, centred on 100
    EXPECT_NEAR(t.centreShift, 14.6f, 1e-4);
    EXPECT_EQ(t.baseColour, 0xFF112233u);

    // Re-centred with size and colour kept: the middle stays at 100.
    SetText(t, "ABAB", -1, true, 0xFFFFFFFF);
    // ABAB is 2 × 14.6 = 29.2 wide, and 100 − 14.6 = 85.4.
    EXPECT_NEAR(t.x, 85.4f, 1e-4);
    EXPECT_EQ(t.colour, 0xFF112233u);
    EXPECT_FLOAT_EQ(t.size, 0.5f);
    // Recolouring alone keeps text and position.
    SetText(t, nullptr, 3, false, kHighlightColour);
    EXPECT_NEAR(t.x, 85.4f, 1e-4);
    EXPECT_EQ(t.text, "ABAB");
    EXPECT_EQ(Vertices(t)[0].colour, kHighlightColour);
    // With a null text the size of 3 passed above is not taken.
    EXPECT_FLOAT_EQ(t.size, 0.5f);
    EXPECT_EQ(t.baseColour, 0xFF112233u);
}

TEST_F(TextTest, CharactersWithoutGlyphAdvanceByAGapThatGrowsWithTheSize) {
    TextObject t;
    ASSERT_TRUE(CreateText(t, "", "main_font.gfd", 0xFFFFFFFF, 0, 0, 0, 0, 2.0f, "A ?A"));
    const TextVertex* v = Vertices(t);
    EXPECT_FLOAT_EQ(v[6].x, 39.8f);   // after A (40 wide − 0.2)
    EXPECT_FLOAT_EQ(v[11].x, 39.8f);  // the space's vertices all lie at the pen
    EXPECT_FLOAT_EQ(v[18].x, 39.8f + 12.8f + 12.8f);
    // Characters without a glyph still take 2 triangles each: 4 × 2.
    EXPECT_EQ(t.triangleCount, 8);
    // 3.2 units at the default size 0.5, and in proportion at any other, like every glyph.
    for (float size : {0.2f, 0.5f, 1.0f, 1.25f, 2.0f}) {
        SCOPED_TRACE(size);
        EXPECT_NEAR(TextWidth(*t.font, " ", size), 6.4f * size, 1e-5);
        // At size 0.5 this is 2 × 9.8 + 2 × 3.2 = 26.
        EXPECT_NEAR(TextWidth(*t.font, "A ?A", size), 2 * (20 * size - 0.2f) + 2 * 6.4f * size, 1e-4);
    }
    EXPECT_FLOAT_EQ(TextWidth(*t.font, " ", 0.5f), 3.2f);
}

TEST_F(TextTest, OnlyUpTo128CharactersAreLaidOut) {
    TextObject t;
    ASSERT_TRUE(CreateText(t, "", "main_font.gfd", 0xFFFFFFFF, 0, 0, 0, 0, 1, std::string(128, 'A')));
    EXPECT_EQ(t.triangleCount, 256);
    SetText(t, std::string(129, 'B'), 1, true, 0xFFFFFFFF);
    // 129 characters are refused as a whole, not cut: the old text and its triangles stay.
    EXPECT_EQ(t.text, std::string(128, 'A'));
    EXPECT_EQ(t.triangleCount, 256);
}

TEST_F(TextTest, MissingFontLeavesAnInvisibleObject) {
    TextObject t;
    EXPECT_FALSE(CreateText(t, "x", "missing.gfd", 0xFFFFFFFF, 0, 0, 0, 0, 1, "AB"));
    EXPECT_FALSE(t.vertexBuffer);
    SetText(t, "AB", 1, true, 0xFFFFFFFF);  // harmless
    EXPECT_EQ(t.triangleCount, 0);
    // Two texts on one font share its record.
    TextObject a, b;
    ASSERT_TRUE(CreateText(a, "", "main_font.gfd", 1, 0, 0, 0, 0, 1, "A"));
    ASSERT_TRUE(CreateText(b, "", "main_font.gfd", 1, 0, 0, 0, 0, 1, "B"));
    EXPECT_EQ(a.font, b.font);
    // The failed load of missing.gfd left no record.
    EXPECT_EQ(FontCount(), 1);
}

}  // namespace
}  // namespace bw
