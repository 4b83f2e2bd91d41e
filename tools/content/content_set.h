// Everything the generator makes, held in memory before it is written: the data folder as
// records, keyed by the path the game asks for (backslashes, no extension for models).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image.h"
#include "mesh.h"
#include "resources/model.h"

namespace bw::content {

// One object record of a level scene file.
struct SceneEntry {
    std::string name;
    std::string secondName;
    std::string modelName;
    std::string textureName;
    PlacementKey placement{};
    std::vector<PlacementKey> keys;  // at least one, the first at time 0
};

struct Scene {
    std::vector<SceneEntry> objects;
};

// A font: the character set in glyph order, its texture and one rectangle per glyph.
struct FontData {
    std::string charset;
    std::string textureName;
    struct Rect { int left, top, width, height; };
    std::vector<Rect> glyphs;
};

struct ContentSet {
    std::map<std::string, Mesh> models;               // "Models\Common\Ball" → mesh
    std::map<std::string, std::vector<Vec3>> paths;   // "Models\E1\L01\Path1" → travel order
    std::map<std::string, Image> textures;            // "Ball.dds" (inside Textures\)
    std::map<std::string, Scene> scenes;              // "Levels\L01.a"
    std::map<std::string, FontData> fonts;            // "main_font.gfd" (inside Fonts\)
    std::map<std::string, std::string> textFiles;     // "Data\levels.xml" → contents
};

// A key at time 0 with uniform scale s, rotation about y by yaw and position p.
PlacementKey Key(const Vec3& p, float yaw = 0, float s = 1, std::int32_t time = 0);
PlacementKey Key(const Vec3& p, const Quat& q, const Vec3& scale, std::int32_t time = 0);

}  // namespace bw::content
