// The world map: a small sea-floor scene (Levels\Mini.a) with numbered waypoints along a route,
// shown between levels to choose what to play. It fades and zooms in over the running level,
// draws a glowing trail (the tracer) from the start point to the player's position, colours the
// waypoints passed, unlocked and locked, lets the player select an unlocked waypoint and start
// it, shows a tutorial picture before the first play of some levels, and lets shoals of fish
// swim over it.
//
// Contents: hooks to the modules the map calls · the WorldMap state · life (create, destroy,
//           buffers around a reset) · opening, selection and progress · the frame (update and
//           draw) · the pointer (hover and click).
//
// Ownership: the map owns its scene objects, its trail buffer, its rays, its labels, its shoals
// of fish, its floating texts and its emitter list. Models and textures
// belong to the resource cache.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "features/fish.h"
#include "features/floating_text.h"
#include "features/floating_text_drawing.h"
#include "features/level_names.h"
#include "features/light_rays.h"
#include "game/game_flow.h"
#include "game/level_scene.h"
#include "platform/device.h"
#include "platform/math.h"
#include "features/particle_emitter.h"
#include "platform/rand.h"
#include "resources/model.h"
#include "resources/text.h"

namespace bw {

struct PlayerRecord;

// ---- hooks ----------------------------------------------------------------------------------

// What the map needs from the modules around it. The game connects them once; every one may be
// null, and the map then leaves that piece out (no texts, no camera hand-over …).
struct WorldMapHooks {
    // Text: draws object with the world transform already set on device (the caller places it).
    std::function<void(const TextObject& object, Device& device)> drawText;
    // Camera: set eye and home eye, target and home target, and rebuild the view.
    std::function<void(const Vec3& eye, const Vec3& target)> setCamera;
    // Moves the eye by d along the line toward the target (negative: closer) and rebuilds the view.
    std::function<void(float d)> dollyCamera;

    // GUI: show the selected window; select the window by name; whether the front end is shown.
    std::function<void()> showWindow;
    std::function<void(std::string_view name)> selectWindow;
    std::function<bool()> frontEndMode;

    // Results: whether the level on screen has been completed (its statistics counted).
    std::function<bool()> levelCompleted;

    // One of the 32 caustics textures (frame 0…31), or nullptr.
    std::function<Texture*(int frame)> causticsTexture;
};

// ---- state ----------------------------------------------------------------------------------

constexpr int kMaxWaypoints = 100;       // indices 0…99 may appear in the map file
constexpr int kMaxSelectable = 50;       // `selected` never exceeds this
constexpr int kShoalCount = 6;
constexpr std::uint32_t kTrailVertices = 606;  // 101 pieces of six vertices
constexpr Color kMapHighlight = kHighlightColour;
// The level name that rises from a clicked waypoint: two lines ("Level 1-1", the quoted name).
constexpr const char* kLevelNameFont = "main_font.gfd";
constexpr Color kLevelNameColour = 0xFFF4EEDC;
constexpr float kLevelNameSize = 0.45f;
constexpr float kLevelNameLineGap = 16;   // world units from the name's baseline up to the first line's
constexpr float kLevelNameSeconds = 1.2f;
// The view of the open map, set when the veil is thickest.
constexpr Vec3 kMapEye{-69.6f, 377, -510.3f};
constexpr Vec3 kMapTarget{9.5f, -25.5f, 81.4f};

// The map's texts, by index into WorldMap::labels: title, the two button captions, the two hint
// lines and the tutorial's "OK".
namespace MapLabel {
constexpr int Title = 0, Start = 1, Menu = 2, Hint1 = 3, Hint2 = 4, Ok = 5, Count = 6;
}  // namespace MapLabel

struct WorldMap {
    WorldMapHooks hooks;
    LightRays rays;
    std::vector<std::unique_ptr<SceneObject>> sceneObjects;  // in file order
    std::array<SceneObject*, kMaxWaypoints> waypoints{};     // into sceneObjects; null where none
    GameState pendingState = GameState::LevelIntro;
    std::int32_t waypointCount = 0;   // highest waypoint index in the file + 1
    float tracerPos = 0;              // in waypoint units: 2.5 is half-way between 2 and 3
    float tracerTarget = 0, tracerStart = 0, tracerT = 0;
    std::int32_t maxReached = 0;      // the highest unlocked waypoint
    std::unique_ptr<VertexBuffer> trailBuffer;  // kTrailVertices model vertices, default pool
    Texture* trailTexture = nullptr;  // "Tracer.dds"
    std::int32_t trailVertexCount = 0;
    float zoom = 0;                   // 0 closed … 1 open
    float zoomSpeed = 0.5f;           // +0.5 opening, −0.5 closing
    bool covering = false;            // the map was drawn in the last frame
    bool active = false;              // updated and drawn
    Mat4 mapMatrix{{{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {0, 10, 0, 1}}};  // scale 3, then (0, 10, 0)
    std::int32_t selected = 1;
    std::int32_t causticsFrame = 0;
    std::uint32_t causticsTick = 0;
    bool tracerMoving = false;
    Model* selectionModel = nullptr;  // "MapSelEffect"
    Model* buttonModel = nullptr;     // "MapButton"
    Model* windowModel = nullptr;     // "MapWindow"
    Model* tutorModel = nullptr;      // "Tutor"
    Model* tutorWinModel = nullptr;   // "TutorWin"
    Model* veilModel = nullptr;       // the logo model, drawn as a coloured sheet
    Texture* rippleTexture = nullptr; // "RippleM.dds"
    Texture* tutorialTexture = nullptr;
    Mat4 tutorialMatrix{};            // camera space: translation (0, 10, 270)
    float tutorialOffset = 300;       // sideways offset of the tutorial window
    bool tutorialShown = false;
    bool tutorialSymbols = false;     // the player's symbols: the pictures' "_symbols" versions
    Texture* guiTexture = nullptr;    // "gui_1024.dds"
    // Camera-space placements (drawn with placement × V⁻¹, so they stay fixed on screen).
    Mat4 windowPlacement{}, startPlacement{}, menuPlacement{};
    std::array<Mat4, MapLabel::Count> labelPlacements{};  // the OK caption's is recomputed when drawn
    Vec3 okCaptionOffset{};  // from the OK button's middle to the left end of its caption's baseline
    std::array<TextObject, MapLabel::Count> labels{};
    float startScaleTarget = 1, startScale = 0, menuScaleTarget = 1, menuScale = 0;
    std::array<int, kShoalCount> shoalSizes{};  // fish made per shoal
    std::array<FishList, kShoalCount> shoals;   // their fish, environment 0
    FloatingTextPool texts;                     // "Locked!", "Level …": the playfield's are not drawn over the map
    mutable FloatingTextObjects textObjects;    // the texts as laid out by the last draw
    EmitterList emitters;      // its bubbles and flares: the map updates, draws and destroys them
    Device* device = nullptr;  // the device the map was built on (not owned): its flares are made there
};


// The waypoint thresholds of the shoals: shoal s (1…5) is shown while maxReached is above it.
constexpr std::array<std::int32_t, kShoalCount> kShoalThresholds = {-1, 5, 12, 22, 31, 39};
// Whether shoal s is updated and drawn at the map's progress.
bool ShoalShown(const WorldMap& map, int shoal);

// ---- life -----------------------------------------------------------------------------------

// Builds map on device: the scene of Levels\Mini.a with its waypoints, the trail, rays, shoals
// (drawn from random), models, placements, labels and the map's bubbles. Returns false when
// Mini.a is missing or damaged or the trail buffer cannot be created; the map is then built
// without that piece (no scene and no waypoints, or no trail) and still opens, closes and starts
// levels. The device must outlive the map (or the next CreateWorldMap).
bool CreateWorldMap(WorldMap& map, Device& device, RandomGenerator& random);
// Frees everything the map made (scene objects, rays, labels, trail, floating texts, emitters,
// shoals) and puts it back to its start values; the hooks stay connected and the player's
// tutorialSymbols stays as it was.
void DestroyWorldMap(WorldMap& map);
// Release the default-pool buffers (trail and rays) before a device reset, and make them again
// after it. Recreate returns false when the device refuses one; that piece then draws nothing.
void ReleaseMapBuffers(WorldMap& map);
bool RecreateMapBuffers(WorldMap& map, Device& device);

// ---- opening, selection and progress --------------------------------------------------------

// Starts opening the map and enters GameState::WorldMap.
void OpenMap(WorldMap& map, GameFlow& flow);
// Opens the map again because the level of the selected waypoint could not be loaded, with a
// note rising over that waypoint; the player can pick another level.
void ReopenMapForRefusedLevel(WorldMap& map, GameFlow& flow);
// Sets the map's progress from a profile's Level before the map opens from the main menu:
// maxReached = profileLevel, but never below the first waypoint with a level, which is always
// open (a new profile's Level 0 is the start point, where Start has nothing to play); the tracer
// rests on waypoint profileLevel (not below 0) and maxReached is selected.
void StartMapAt(WorldMap& map, int profileLevel);
// Selects waypoint i and sends the tracer toward it, when i is unlocked; otherwise nothing.
void SelectWaypoint(WorldMap& map, int i);
// Records that flow.currentLevel has been won: the tracer is set on its waypoint and will
// move to the next waypoint with a level (route points skipped), which is unlocked; player.level
// follows maxReached. Nothing more when the level is not on the map or nothing follows it.
void RecordLevelCompletion(WorldMap& map, const GameFlow& flow, PlayerRecord& player);

// ---- the frame ------------------------------------------------------------------------------

// Once per frame while map.active, with the frame's view set on the device: slide, easing, zoom,
// tracer, trail, fish (drawing from random), the camera hand-overs and the state change (into
// flow), then, while the map covers the screen, its rays, texts and emitters.
void UpdateMap(WorldMap& map, GameFlow& flow, float dt, RandomGenerator& random);
// Right after UpdateMap, with the view it left: the map itself (while it covers the screen) and
// the veil. Changes nothing but pixels (and the texts' layout cache).
void DrawMap(const WorldMap& map, Device& device);
// Rewrites the trail buffer up to the tracer (part of UpdateMap).
void BuildTrail(WorldMap& map);
// The veil's alpha at zoom z: sin(π z); no veil (negative) above 0.98.
float VeilAlpha(float zoom);

// ---- the pointer ----------------------------------------------------------------------------

// The camera-space placement of the tutorial window's OK button at the current slide offset,
// used both to draw the button and to test the pointer against it: centred on the window, over
// the lower bar of its frame as the camera sees it.
Mat4 TutorialOkPlacement(const WorldMap& map);
// The camera-space placement of the "OK" caption: centred on the OK button.
Mat4 TutorialOkCaptionPlacement(const WorldMap& map);
// Highlights the button under the pointer (pointerModel placed by pointerWorld, world space);
// view is the frame's view matrix. Always false.
bool MapHover(WorldMap& map, const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view);
// Handles a click: waypoints first, then Start and Menu, or OK while the tutorial is shown.
// Start sets flow.currentLevel. True when the click was used (a locked waypoint says "Locked!"
// and does not count).
bool MapClick(WorldMap& map, GameFlow& flow, const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view);

// Scares the shown shoals' fish near the pick ray (the frame's pointer over the map).
void ScareMapFish(WorldMap& map, const Vec3& origin, const Vec3& direction, RandomGenerator& random);


bool CreateWorldMap(Device& device);
void DestroyWorldMap();
void ReleaseMapBuffers();
bool RecreateMapBuffers(Device& device);
void OpenMap();
void ReopenMapForRefusedLevel();
void StartMapAt(int profileLevel);
void SelectWaypoint(int i);
void RecordLevelCompletion(PlayerRecord& player);
void UpdateMap(Device& device, float dt);  // UpdateMap and DrawMap back to back
Mat4 TutorialOkPlacement();
Mat4 TutorialOkCaptionPlacement();
bool MapHover(const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view);
bool MapClick(const Model& pointerModel, const Mat4& pointerWorld, const Mat4& view);

}  // namespace bw
