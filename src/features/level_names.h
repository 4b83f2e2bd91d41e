// The world map's tables by waypoint index: the level played at each waypoint, the level's
// display name and the tutorial picture shown before its first play.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bw {

constexpr int kWaypointTableSize = 51;  // waypoints 0…50 carry levels; the map file may hold up to 99

// The level number played at each waypoint; 0 for the start point and the route points that only
// shape the trail.
extern const std::array<std::int32_t, kWaypointTableSize> WaypointLevels;
// Display names ("1-1  \"The Old Boat\""); empty where the waypoint has no level.
extern const std::array<std::string_view, kWaypointTableSize> LevelNames;
// Texture names of the tutorial pictures; empty for most waypoints.
extern const std::array<std::string_view, kWaypointTableSize> TutorialPictures;

// The level at waypoint `index`; 0 for an index outside 0…50 (such waypoints have no level).
std::int32_t WaypointLevel(int index);
// The display name of waypoint `index` for the level-name label: the entry for 1…50, the empty
// entry 0 for any other index.
std::string_view LevelNameOf(int index);
// The chapter of a level: its number / 10.
constexpr std::int32_t LevelChapter(std::int32_t level) { return level / 10; }

}  // namespace bw
