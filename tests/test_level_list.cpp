/*
 * Checks how a level list in XML text becomes LevelParams. Text comes from WriteLevelList or is
 * written by hand, goes through OpenLevelList, and ReadLevelParams then looks up one level by the
 * number in its element's text. The opened list is shared state outside the tests, so the fixture
 * closes it after each one. The cases cover inherited attributes, refused levels, dropped fish and
 * a list that is absent.
 */
#include <gtest/gtest.h>

#include "game/level_list.h"
#include "platform/files.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Hands the text to the overload that parses bytes in memory; the overload without arguments, used
// in the last test, goes to the data folder instead.
bool Open(const std::string& text) { return OpenLevelList(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }

// Several values depend on the number, so that a read of the wrong level shows: 12 gives
// "L12.lvl", 42 balls and Env 0. The first fish has bounds and two different scales, which would
// expose swapped fields.
LevelListEntry SampleLevel(int number) {
    LevelListEntry e;
    e.number = number;
    LevelParams& p = e.params;
    p.Filename = "L" + std::to_string(number) + ".lvl";
    p.NumColors = 4;
    p.NumBallsInTrain = 30 + number;
    p.NumNeeds = 100;
    p.Power = 7;
    p.Acc = 2;
    p.TrainSpawnPercent = 60;
    p.BonusSpawnMs = 9000;
    p.ThrowSpeed = 600;
    p.Env = number % 3;
    p.fishCount = 2;
    p.fish[0] = {"Fish1", "fish1.dds", 0.5f, 0.75f, {-100, 0, -50, 100, 80, 300}, 3, 0};
    p.fish[1] = {"Fish2", "fish2.dds", 1.2f, 1.2f, {}, 2, 1};
    return e;
}

class LevelListTest : public ::testing::Test {
protected:
    void TearDown() override { CloseLevelList(); }
};

TEST_F(LevelListTest, RoundTripsFieldForField) {
    ASSERT_TRUE(Open(WriteLevelList({SampleLevel(1), SampleLevel(12)})));
    LevelParams p;
    ASSERT_TRUE(ReadLevelParams(12, p));
    // Binding the reference to a member of the temporary keeps the whole temporary alive until the
    // end of the test.
    const LevelParams& want = SampleLevel(12).params;
    EXPECT_EQ(p.id, 12);
    EXPECT_EQ(p.Filename, want.Filename);
    EXPECT_EQ(p.NumColors, want.NumColors);
    EXPECT_EQ(p.NumBallsInTrain, want.NumBallsInTrain);
    EXPECT_EQ(p.NumNeeds, want.NumNeeds);
    EXPECT_EQ(p.Power, want.Power);
    EXPECT_EQ(p.Acc, want.Acc);
    EXPECT_EQ(p.TrainSpawnPercent, want.TrainSpawnPercent);
    EXPECT_EQ(p.BonusSpawnMs, want.BonusSpawnMs);
    EXPECT_EQ(p.ThrowSpeed, want.ThrowSpeed);
    EXPECT_EQ(p.Env, want.Env);
    ASSERT_EQ(p.fishCount, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(p.fish[i].model, want.fish[i].model);
        EXPECT_EQ(p.fish[i].texture, want.fish[i].texture);
        EXPECT_FLOAT_EQ(p.fish[i].scale1, want.fish[i].scale1);
        EXPECT_FLOAT_EQ(p.fish[i].scale2, want.fish[i].scale2);
        EXPECT_EQ(p.fish[i].count, want.fish[i].count);
        EXPECT_EQ(p.fish[i].inBubble, want.fish[i].inBubble);
    }
    EXPECT_EQ(p.fish[0].bounds, want.fish[0].bounds);
    EXPECT_FALSE(ReadLevelParams(13, p));
    // A failed read marks p with id -1, although the successful read before had put 12 there.
    EXPECT_EQ(p.id, -1);
}

TEST_F(LevelListTest, AbsentAttributesKeepTheLastEarlierValue) {
    ASSERT_TRUE(Open(R"(<LEVELS>
        <LEVEL Filename="a" NumColors="3" Power="9" ThrowSpeed="500">5</LEVEL>
        <LEVEL Filename="skipped" Power="1"/>
        <LEVEL Filename="b" NumColors="4">7<FISH Model="F" Texture="f.dds" InBubble="1" Scale1="50"/></LEVEL>
        <LEVEL Filename="c" Power="2">8</LEVEL>
      </LEVELS>)"));
    LevelParams p;
    ASSERT_TRUE(ReadLevelParams(7, p));
    EXPECT_EQ(p.Filename, "b");
    EXPECT_EQ(p.Power, 9);  // the element without text content is skipped entirely
    EXPECT_EQ(p.ThrowSpeed, 500);
    EXPECT_EQ(p.NumColors, 4);
    ASSERT_EQ(p.fishCount, 1);
    // Scales are written in percent: 50 becomes 0.5. The missing Scale2 comes out equal to Scale1.
    EXPECT_FLOAT_EQ(p.fish[0].scale1, 0.5f);
    EXPECT_FLOAT_EQ(p.fish[0].scale2, 0.5f);
    // The previous call's values carry over too: level 8 keeps NumColors 4 and ThrowSpeed 500.
    ASSERT_TRUE(ReadLevelParams(8, p));
    EXPECT_EQ(p.Power, 2);
    EXPECT_EQ(p.NumColors, 4);
    // Fish are not inherited: level 8 lists none, so the count is 0 even though p still held level
    // 7's fish.
    EXPECT_EQ(p.fishCount, 0);
}

TEST_F(LevelListTest, UnplayableLevelsAndIncompleteFishAreRefused) {
    std::string fish;
    // Twelve complete fish, two more than a level keeps.
    for (int i = 0; i < 12; ++i) fish += R"(<FISH Model="F" Texture="t" InBubble="1"/>)";
    ASSERT_TRUE(Open(R"(<LEVELS>
        <LEVEL NumColors="3">1</LEVEL>
        <LEVEL Filename="x" NumColors="0">2</LEVEL>
        <LEVEL Filename="x" NumColors="11">3</LEVEL>
        <LEVEL Filename=")" + std::string(260, 'n') + R"(" NumColors="3">4</LEVEL>
        <LEVEL Filename="ok" NumColors="3">5)" + fish + R"(</LEVEL>
        <LEVEL Filename="ok" NumColors="3">6
          <FISH Texture="t" InBubble="1"/>
          <FISH Model="F" InBubble="1"/>
          <FISH Model="F" Texture="t" InBubble="0"/>
          <FISH Model="F" Texture="t" InBubble="0" Bounds="1 2 3"/>
          <FISH Model=")" + std::string(64, 'm') + R"(" Texture="t" InBubble="1"/>
          <FISH Model="Kept" Texture="t" InBubble="0" Bounds="1 2 3 4 5 6"/>
        </LEVEL>
      </LEVELS>)"));
    LevelParams p;
    // Refused in turn for having no file name, no colours, 11 colours, and a file name of 260
    // characters.
    for (int level : {1, 2, 3, 4}) {
        EXPECT_FALSE(ReadLevelParams(level, p)) << level;
        EXPECT_EQ(p.id, -1);
    }
    ASSERT_TRUE(ReadLevelParams(5, p));
    EXPECT_EQ(p.fishCount, 10);
    ASSERT_TRUE(ReadLevelParams(6, p));
    // A fish outside a bubble needs all six bounds. The others fall for a missing model, a missing
    // texture, absent bounds, three bounds, and a model name of 64 characters.
    ASSERT_EQ(p.fishCount, 1);
    EXPECT_EQ(p.fish[0].model, "Kept");
    EXPECT_EQ(p.fish[0].bounds[5], 6);
}

TEST_F(LevelListTest, NoListMeansEveryReadFails) {
    LevelParams p;
    // The unclosed LEVEL element makes the parse fail, so no list is loaded.
    EXPECT_FALSE(Open("<LEVELS><LEVEL>1</LEVELS>"));
    EXPECT_FALSE(LevelListLoaded());
    EXPECT_FALSE(ReadLevelParams(1, p));
    // Well-formed XML with another root does open, but no level can be found in it.
    EXPECT_TRUE(Open("<OTHER/>"));
    EXPECT_FALSE(ReadLevelParams(1, p));
    EXPECT_EQ(p.id, -1);
    TempFolder folder;
    SetDataFolder(folder.path());
    EXPECT_FALSE(OpenLevelList());
    folder.Write("Data/Levels.XML", WriteLevelList({SampleLevel(3)}));
    EXPECT_TRUE(OpenLevelList());
    EXPECT_TRUE(ReadLevelParams(3, p));
    // The data folder outlives the test and the fixture only closes the list, so it is put back
    // here.
    SetDataFolder({});
}

}  // namespace
}  // namespace bw
