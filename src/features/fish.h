// Fish: the fish that swim about every level scene, and the ones trapped in bubbles on train
// balls that the player frees by bursting the ball ("FISH SAVED!"). Freed fish swim off and may
// follow the player into the next level of the same environment.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/intrusive_list.h"
#include "platform/math.h"
#include "platform/rand.h"
#include "resources/resource_cache.h"

namespace bw {

struct Ball;
struct BallField;
struct EmitterState;
struct FloatingTextPool;
struct LevelParams;
struct Model;
class Texture;

enum class FishState : std::int32_t { InBubble = 0, JustFreed = 1, Swimming = 2, NewTarget = 3 };

struct Fish {
    FishState state = FishState::NewTarget;
    float speed = 0;
    float drawScale = 0;
    Quat orientation{};
    Vec3 position{};
    Vec3 target{};
    Quat targetOrientation{};
    float turnWeight = 0;       // share of the current heading kept per turning step
    Model* model = nullptr;     // owned by the resource cache
    Texture* texture = nullptr; // owned by the resource cache; null until textures load
    float animFrame = 0;
    bool dashing = false;
    float dashPhase = 0;
    float speedFactor = 1;      // 2.5 while the mouse points at the fish
    Fish* next = nullptr;       // link in its FishList
    bool fromBubble = false;
    std::int32_t env = -1;      // environment of the level it belongs to
    std::int32_t age = 0;       // level changes lived through
    float targetScale = 0;
    std::array<float, 6> bounds{-300, 100, 100, 300, 400, 300};  // min xyz, max xyz
    Ball* ball = nullptr;       // the ball whose bubble holds it
};

// Where a list's fish models come from: the resource cache, unless a test stands in for it.
using FishModelSource = Model* (*)(std::string_view path);

// A list of fish; it owns them.
struct FishList : IntrusiveList<Fish> {
    FishModelSource models = &GetModel;
};

// The fish of the level scene, and the fish freed in the current level with the points they
// earned (both 0 at level load).
struct LevelFish {
    FishList list;
    std::int32_t saved = 0, bonus = 0;
};


// Appends a fish with model "Models\Common\<model>", looked up through list.models, to list. A
// position with x above 99998 asks for a random place inside bounds. Null (nothing appended) when
// the model cannot be loaded.
Fish* CreateFish(FishList& list, std::string_view model, std::string_view texture, Vec3 position,
                 const std::array<float, 6>& bounds, float scale1, float scale2, std::int32_t env,
                 RandomGenerator& random);
// Frees every fish of list.
void ClearFishList(FishList& list);
// The fish of the level's FISH entries, at random places in their boxes.
void SpawnLevelFish(LevelFish& fish, const LevelParams& level, RandomGenerator& random);
// A fish for ball's new bubble, from the level's first bubble entry (none: nothing happens).
void CreateBubbleFish(LevelFish& fish, const LevelParams& level, Ball& ball, RandomGenerator& random);
// Once per ball-field update: may wrap a ball in a bubble (one held bubble at a time, not before
// the field's fish timer has run out, which grows with the fish saved).
void TrySpawnBubble(LevelFish& fish, const LevelParams& level, BallField& field, RandomGenerator& random);
// Frees the fish riding in ball's bubble ("FISH SAVED!" in texts); nothing when there is none.
void FreeFish(LevelFish& fish, FloatingTextPool& texts, Ball& ball);
// Deletes the fish riding in ball's bubble without saving it (its bubble shrank away, or the
// ball is being deleted).
void DeleteFishOf(LevelFish& fish, Ball& ball);
// One frame of one fish: riding its bubble, or swimming to its targets. A fish freed since the
// last frame swims off with a sparkle made in sparkles; true for it, in that frame only.
// sparkles may be null only for fish that are never freed (the map's shoals).
bool UpdateFish(Fish& fish, float dt, EmitterState* sparkles, RandomGenerator& random);
// One frame of every fish of the level; each one freed counts (1 saved, 1500 points).
void UpdateLevelFish(LevelFish& fish, float dt, EmitterState& sparkles, RandomGenerator& random);
// Fish within 30 of the ray flee: a new target once per visit, and 2.5 times the speed.
void ScareFish(FishList& list, const Vec3& origin, const Vec3& direction, RandomGenerator& random);
// A level change begins: every fish of the level is one level older.
void AgeFish(LevelFish& fish);
// The level change ends: keeps only freed fish of the new environment (each with probability
// 1/2); a negative env drops every fish.
void KeepFishForLevel(LevelFish& fish, std::int32_t env, RandomGenerator& random);
// Moves the freed fish (and their boxes) along with the slide to the next level.
void ShiftFreedFish(LevelFish& fish);


}  // namespace bw
