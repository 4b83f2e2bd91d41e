// The levels: the level table with its rising difficulty, each level's tracks from the track
// designer, its scene (ground, background, scenery in the episode's style, crushers, paths,
// flares, gems, jellyfish), the episode scenery models, Data\levels.xml and the world map
// Levels\Mini.a with its waypoints.
#pragma once

#include <string>
#include <vector>

#include "content_set.h"
#include "layout.h"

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

// Writes every level and its scene. Throws std::runtime_error naming each level whose tracks or
// layout break the play rules (then nothing of the levels is to be written).
void AddLevels(ContentSet& set);
// What the layout rules judge in a level's scene: its tracks, its crushers and every object
// standing in it (not the ground, the backdrop, the canal or the invisible borders), each by the
// bounds the game's loader gives it, from the models of set.
LevelLayout LayoutOfScene(const Scene& scene, const std::vector<std::vector<Vec3>>& tracks, const ContentSet& set, int episode);
void AddWorldMap(ContentSet& set);

}  // namespace bw::content
