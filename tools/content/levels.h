// The levels: the level table with its rising difficulty, each level's tracks from the track
// designer, its scene (ground, background, scenery in the episode's style, crushers, paths,
// flares, gems, jellyfish), the episode scenery models, Data\levels.xml and the world map
// Levels\Mini.a with its waypoints.
#pragma once

#include <string>
#include <vector>

#include "content_set.h"

namespace bw::content {

struct LevelDef {
    int number = 0;
    std::string title;
    int numColors = 0, ballsInTrain = 0, needs = 0, power = 0, throwSpeed = 0;
    std::vector<std::vector<Vec3>> tracks;  // one or two
};

// The levels of the world map in play order, then the start-up scene 81. Tracks included.
const std::vector<LevelDef>& Levels();

// The level played at each waypoint 0…50 (0: none).
extern const int kWaypointLevels[51];

void AddLevels(ContentSet& set);
void AddWorldMap(ContentSet& set);

}  // namespace bw::content
