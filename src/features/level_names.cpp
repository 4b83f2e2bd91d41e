/*
 * Holds three constant tables read with the same waypoint index: level number, display name and
 * tutorial picture. Level numbers count chapters from 0 and names count them from 1, so level 11
 * is named 2-1. The two functions check the index first; code that reads a table directly must do
 * so itself.
 */
#include "features/level_names.h"

namespace bw {

// Zeros hold the places of waypoints without a level, so removing one would shift the later
// entries away from their names. Entry 15, for example, is level 21 and its name below is 3-1.
const std::array<std::int32_t, kWaypointTableSize> WaypointLevels = {
    0,  1,  2,  3,  4,  5,  11, 12, 13, 14, 15, 16, 17,  // 0…12
    0,  0,  21, 22, 23, 24, 25, 26, 27, 28, 0,           // 13…23
    31, 32, 33, 34, 35, 36, 37, 38,                      // 24…31
    41, 42, 43, 44, 45, 46, 47, 48,                      // 32…39
    0,  0,  0,  0,  0,  51, 0,  52, 0,  53, 54,          // 40…50
};

const std::array<std::string_view, kWaypointTableSize> LevelNames = {
    "",
    "1-1  \"The Old Boat\"",
    "1-2  \"Lucky Fish\"",
    "1-3  \"Triple Loop\"",
    "1-4  \"Shipwreck\"",
    "1-5  \"Giant Crab\"",
    "2-1  \"Corals\"",
    "2-2  \"Strange Jellyfish\"",
    "2-3  \"Mad Machine\"",
    "2-4  \"Underwater Port\"",
    "2-5  \"Treasures\"",
    "2-6  \"Under the Sand\"",
    "2-7  \"Two Routes\"",
    "",
    "",
    "3-1  \"Ancient Site\"",
    "3-2  \"Snailpower\"",
    "3-3  \"The God of Snails\"",
    "3-4  \"Columns\"",
    "3-5  \"Ruins\"",
    "3-6  \"Shortcuts\"",
    "3-7  \"Temple\"",
    "3-8  \"Crimson Sail\"",
    "",
    "4-1  \"Man and Woman\"",
    "4-2  \"Sundial\"",
    "4-3  \"Prisoner\"",
    "4-4  \"Idol\"",
    "4-5  \"The Mayan Snakes\"",
    "4-6  \"Obelisks\"",
    "4-7  \"Warriors\"",
    "4-8  \"Labyrinth\"",
    "5-1  \"The Dark Castle\"",
    "5-2  \"Siege\"",
    "5-3  \"Fearful Creatures\"",
    "5-4  \"Fire!\"",
    "5-5  \"Hidden Place\"",
    "5-6  \"After the War\"",
    "5-7  \"Mystical Sign\"",
    "5-8  \"Deserted Armoury\"",
    "",
    "",
    "",
    "",
    "",
    "6-1  \"Glittering Route\"",
    "",
    "6-2  \"The King\"",
    "",
    "6-3  \"Surprise\"",
    "6-4  \"Command Centre\"",
};

const std::array<std::string_view, kWaypointTableSize> TutorialPictures = [] {
    // All entries start empty. The index is the waypoint, not the level: entry 7 belongs to level
    // 12.
    std::array<std::string_view, kWaypointTableSize> t{};
    t[1] = "ru_intro.dds";
    t[2] = "ru_fishes.dds";
    t[3] = "ru_short.dds";
    t[4] = "ru_slow.dds";
    t[7] = "ru_long.dds";
    t[8] = "ru_fast.dds";
    return t;
}();

// Both ends are checked before the cast, which would turn -1 into a huge index.
std::int32_t WaypointLevel(int index) {
    return index >= 0 && index < kWaypointTableSize ? WaypointLevels[static_cast<std::size_t>(index)] : 0;
}

std::string_view LevelNameOf(int index) {
    return index >= 1 && index < kWaypointTableSize ? LevelNames[static_cast<std::size_t>(index)] : LevelNames[0];
}

}  // namespace bw
