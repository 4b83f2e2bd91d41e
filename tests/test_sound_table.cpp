/*
 * Feeds literal text to the volume table parser and checks which name and number pairs it keeps,
 * how many it refuses and what percentage a lookup returns, with a new table for each text so that
 * no case sees another's entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound_table.h"

namespace bw {
namespace {

SoundTable Parse(const std::string& text) {
    SoundTable table;
    ParseSoundTable(std::vector<std::uint8_t>(text.begin(), text.end()), table);
    return table;
}

TEST(SoundTable, ReadsPairsInFileOrderAndLooksUpIgnoringCase) {
    SoundTable t = Parse("Balls_Hit_1.ogg 50\r\namb_one.ogg\t70\n\nLogo.ogg 120");
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.entries[1].name, "amb_one.ogg");
    EXPECT_EQ(SoundPercent(t, "BALLS_HIT_1.OGG"), 50);
    EXPECT_EQ(SoundPercent(t, "amb_one.ogg"), 70);
    EXPECT_EQ(SoundPercent(t, "Logo.ogg"), 120);
    EXPECT_EQ(SoundPercent(t, "Missing.ogg"), 100);
    EXPECT_EQ(t.refused, 0);
}

TEST(SoundTable, RefusesWhatDoesNotFitWithoutTouchingOtherEntries) {
    struct Case {
        const char* what;
        std::string text;
        int count;
        int refused;
    };
    std::string many;
    // 70 entries against room for 64: s0 to s63 are kept, the last 6 refused.
    for (int i = 0; i < 70; ++i) many += "s" + std::to_string(i) + ".ogg " + std::to_string(i) + "\n";
    // In the glued case a.ogg is refused for 30x, then 30x is refused as a name before b.ogg, and
    // b.ogg 20 is kept: 1 entry, 2 refused.
    const Case cases[] = {
        {"name of 127 characters fits", std::string(127, 'a') + " 40 b.ogg 30", 2, 0},
        {"name of 128 characters refused", std::string(128, 'a') + " 40 b.ogg 30", 1, 1},
        {"entries beyond 64 refused", many, 64, 6},
        {"name without a number", "a.ogg b.ogg 30", 1, 1},
        {"trailing name without a number", "a.ogg 30 b.ogg", 1, 1},
        {"number glued to text", "a.ogg 30x b.ogg 20", 1, 2},
        {"empty file", "", 0, 0},
    };
    for (const Case& c : cases) {
        SoundTable t = Parse(c.text);
        EXPECT_EQ(t.count, c.count) << c.what;
        EXPECT_EQ(t.refused, c.refused) << c.what;
    }
    SoundTable big = Parse(many);
    EXPECT_EQ(SoundPercent(big, "s63.ogg"), 63);
    EXPECT_EQ(SoundPercent(big, "s64.ogg"), 100);
    SoundTable longName = Parse(std::string(300, 'x') + " 40 b.ogg 30");
    EXPECT_STREQ(longName.entries[0].name, "b.ogg");
    // The refused name takes no slot, so b.ogg lands in slot 0 and slot 1 is still empty.
    EXPECT_EQ(longName.entries[1].name[0], '\0');
}

}  // namespace
}  // namespace bw
