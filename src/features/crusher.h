// The crushers: the machines at the ends of the tracks into which the trains roll. The ball field
// raises a crusher's alarm as the leading ball comes close; the crusher eases its activity toward
// it, opens its doors, turns its radar, shows flames, runs its flame emitter and (crusher 1) its
// machine loop, and spits fire while a ball is past the end of its track.
//
// There are two for the whole run (Crushers); a track is bound to one by its path. Each follows
// the "Crusher_1" / "Crusher_2" object of the scene drawn last (PlaceCrusher).
#pragma once

#include <cstdint>

#include "game/track.h"
#include "platform/device.h"
#include "platform/math.h"
#include "platform/rand.h"
#include "resources/model.h"

namespace bw {

struct EmitterList;

struct Crusher {
    Mat4 placement{};                  // world matrix, from its scene object each frame
    Model* bodyModel = nullptr;        // "Crusher"; models and textures are the resource cache's
    Model* doorsModel = nullptr;       // "CrusherDoors"; its frame shows how far the doors are open
    Model* radarModel = nullptr;       // "CrusherRadar"
    Model* flameModel = nullptr;       // "CrusherFlame"
    Texture* bodyTexture = nullptr;
    Texture* flameTexture = nullptr;
    float phase = 0;       // radians; turns the radar and the flames, π/2 per second
    float activity = 0;    // 0…1, eased toward alarm by UpdateCrusher
    float alarm = 0;       // target activity 0…1, written by the ball field
    int flameEmitter = -1; // id of its CrusherFlame emitter in the game list
    float flashTimer = 0;  // 0 when idle; limits the fire bursts
    // Whether it sounds the machine loop of the process's music (crusher 1) or none (crusher 2).
    // Asked for each update, not held: the music belongs to the process, not to this game.
    bool machine = false;
    Device* device = nullptr;  // the device its emitters are made on (not owned)
};

// The two crushers, and which of them the scene updated last in this frame contains (set by
// UpdateLevelScene): the game flow draws the flames of those and sounds them. Reset: `= {}`.
struct Crushers {
    Crusher one, two;
    bool oneShown = false, twoShown = false;
};

// The crusher standing at the end of track (crusher two for a track bound to it, else one).
Crusher& CrusherOf(Crushers& crushers, const Track& track);

// Loads the four models from Models\Common, their textures, and creates the crusher's flame emitter
// (switched off, out of sight at x = 1500) in emitters, the game's list; keeps whether it sounds
// the machine loop. False when a model is missing: the crusher is then never drawn, while its
// emitter, activity and sound still run.
bool CreateCrusher(Crusher& crusher, EmitterList& emitters, Device& device, RandomGenerator& random,
                   bool machine);

// Places the crusher and its flame emitter (in emitters) at matrix; nothing when matrix is null.
void PlaceCrusher(Crusher& crusher, EmitterList& emitters, const Mat4* matrix);

// Draws body, turning radar and doors (opened by the activity) with the texture already on
// stage 0, where the scene stands (sceneOffset: the flow's scene offset, which follows the level
// slide). Nothing unless all four models exist, nor while celebrating the final level.
void DrawCrusherBody(const Crusher& crusher, Device& device, bool celebrating, const Mat4& sceneOffset);

// Draws the two counter-turning flames, brighter and larger with the activity, where the scene
// stands; nothing below activity 0.05 or without the flame model.
void DrawCrusherFlames(const Crusher& crusher, Device& device, const Mat4& sceneOffset);

// A fire burst at the crusher (in emitters), at most one while its flash timer runs (about every
// 0.19 s).
void CrusherSpit(Crusher& crusher, EmitterList& emitters, RandomGenerator& random);

// One frame of the crusher: phase, activity easing (quick to rise, slow to fall), flame emitter
// (in emitters) on above activity 0.5, machine loop at activity ≥ 0.05, flash timer.
void UpdateCrusher(Crusher& crusher, EmitterList& emitters, float dt);


}  // namespace bw
