// Level scenes: the binary scene file that places a level's models (scenery, track paths,
// key-animated props), the SceneObjects made from it, and the model search of a level.
//
// Scene file (little-endian): magic 0x02229222, object count N, then N records of: name,
// second name, model name (64 bytes each, zero-terminated), texture name (260 bytes), placement
// key (44 bytes), key count K, K keys (44 bytes each, in increasing time, the first at 0).
// Levels\Mini.a (the world map) has the same format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"
#include "resources/model.h"

namespace bw {

class RandomGenerator;

constexpr std::uint32_t kSceneMagic = 0x02229222;
constexpr std::size_t kSceneNameField = 64;
constexpr std::size_t kSceneTextureField = 260;
constexpr std::size_t kSceneRecordSize = 3 * kSceneNameField + kSceneTextureField + 44 + 4;  // without keys

// One object record of a scene file, as plain data.
struct SceneObjectRecord {
    std::string name;         // up to 63 characters
    std::string secondName;   // up to 63 characters
    std::string modelName;    // up to 63 characters; found by FindLevelModel
    std::string textureName;  // up to 259 characters
    PlacementKey placement{};
    std::vector<PlacementKey> keys;
};

// The bytes of a scene file; empty when a name does not fit its field.
std::vector<std::uint8_t> WriteLevelScene(const std::vector<SceneObjectRecord>& objects);
// Parses scene file bytes into records (replacing them). False, with records empty, when the file
// is damaged: wrong magic, a name without terminator, or a count that needs more bytes than
// there are.
bool ParseLevelScene(const std::uint8_t* data, std::size_t size, std::vector<SceneObjectRecord>& records);

struct SceneObject {
    Model* model = nullptr;  // from the resource cache; lives until ReleaseResources
    std::string name, secondName, modelName, textureName;
    float animTime = 0;
    float frame = 0;         // the model's animation frame
    std::int32_t animSpeed = 30;
    Mat4 pose{};             // matrix of currentKey
    PlacementKey placementKey{};
    Texture* texture = nullptr;  // from the texture cache; may be null
    std::int32_t keyCount = 0;
    std::int32_t lastKeyTime = 0;
    std::vector<PlacementKey> keys;
    PlacementKey currentKey{};
    Mat4 toWorld{};          // model's placementInverse × placementMatrix
    Mat4 startPose{};
    Mat4 centreMatrix{};
    Mat4 placementMatrix{};
    float flarePhase = 0;
};

// What the props of a level keep in its scene; the props module fills it.
struct ScenePropData;

struct LevelScene {
    // Objects in file order. Each object stays at its address for the scene's life.
    std::vector<std::unique_ptr<SceneObject>> objects;
    int level = 0;
    std::uint32_t createdTicks = 0;  // GetTickCount() at creation
    Vec3 lightPosition{-50, 350, 125};
    Vec3 lightTarget{50, 0, 225};
    float lightWidth = 1000, lightHeight = 950;
    Texture* particleTexture = nullptr;         // "particle.dds"
    Texture* particleExplodeTexture = nullptr;  // "ParticleExplode.dds"
    std::shared_ptr<ScenePropData> props;       // owned by the scene, filled by the props set-up
};

// Makes an empty scene stamped with the current tick.
void InitLevelScene(LevelScene& scene);

// The progress value of the loading screen while a level loads, and the function that draws the
// loading screen with it (installed by the presentation; nullptr draws nothing).
struct LevelLoadingDisplay {
    int progress = 0;
    int level = 0;  // the level being loaded (81 and up: the menu scenes, which show no loading screen)
    std::function<void(int progress)> draw;
};

// The folder name of a level, "L%d%d" (5 → L05) and its episode number (n − 1) / 10 + 1.
std::string LevelFolderName(int level);
int LevelEpisode(int level);

// The first model that loads from Levels\E<e>\name, Models\E<e>\L<nn>\name, Models\E<e>\name,
// Models\Common\name (level 0: only the last); levels above 80 search as level − 80. nullptr
// when none loads.
Model* FindLevelModel(int level, std::string_view name);

// Builds object from record (textures, model search, matrices, animation speed, start frame
// drawn from random). False when the model is found nowhere; object is then incomplete and must
// be dropped.
bool LoadSceneObject(SceneObject& object, const SceneObjectRecord& record, int level, RandomGenerator& random);

// Reads the scene file at path (a data name) into scene's objects (appended); resets the
// tracks' pathsLoaded first, so the file's path models fill tracks. Objects whose model is
// missing and path models are left out; display shows how far it has got. False when the file
// is missing or damaged; a damaged file adds nothing and fills no track.
struct Tracks;
bool LoadLevelScene(Tracks& tracks, RandomGenerator& random, LevelLoadingDisplay& display, LevelScene& scene,
                    std::string_view path, int level);


// Advances object's key animation and model frame by dt seconds and updates currentKey, pose
// and centreMatrix.
void AnimateSceneObject(SceneObject& object, float dt);
// The world matrix object is drawn with: currentKey's matrix × toWorld.
Mat4 SceneObjectWorld(const SceneObject& object);
// Whether object looks the same whatever its animation does: its key animation holds the first
// key (two keys or fewer) and its model has at most one frame. False without a model.
bool SceneObjectStill(const SceneObject& object);

}  // namespace bw
