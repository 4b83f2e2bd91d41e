// The ball field: everything that rolls, flies or bursts. Up to 32 trains, the shots in flight
// and the bursting-ball animations; once per frame of play UpdateBallField moves them and runs
// the life of whole trains. Where the field is drawn, SettleBallField detects a lost level and
// readies the balls for the picture, and DrawBallField draws them, changing nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/ball.h"
#include "game/train.h"
#include "platform/device.h"
#include "platform/intrusive_list.h"

namespace bw {

constexpr int kMaxTrains = 32;
constexpr float kOffTrackProgress = -30;  // trackProgress of a track without unfinished trains

struct BallField {
    // Live trains in slots 0 … trainCount − 1; the slots above are empty. Owned.
    std::array<std::unique_ptr<Train>, kMaxTrains> trains{};
    IntrusiveList<Ball> flying;    // the shots in flight, oldest first; the list owns them
    std::unique_ptr<VertexBuffer> shadowBuffer;  // 200 shadow squares
    IntrusiveList<Ball> bursting;  // the bursting-ball animations; the list owns them
    // Owned by the resource cache; ReleaseResources forgets them while the field lives.
    Model* burstModelLarge = nullptr;  // "BallBlow"
    Model* burstModelSmall = nullptr;  // "BallBlow01"
    float spawnThreshold = 0.6f;  // pusher pos at which a train starts the next one on its track
    float fishTimer = 0;          // seconds until a fish may next enter a bubble
    std::int32_t trainCount = 0;
    std::int32_t colourCount = 4; // colours given to new trains (NumColors of the level)
    // Per track (track1, track2): the largest front-ball pos among its unfinished trains as of
    // the end of the last update; kOffTrackProgress when there is none.
    std::array<float, 2> trackProgress{kOffTrackProgress, kOffTrackProgress};
    // Scratch of the drawing pass: the balls to draw, sorted by colour. Kept between frames so
    // that drawing allocates only when the field holds more balls than ever before.
    std::vector<Ball*> drawList;
    std::vector<Ball*> drawByColour;
    std::array<int, 11> colourStart{};  // drawByColour[colourStart[c] …] holds colour c
    // drawWorlds[k]: the world matrix drawByColour[k] is drawn with, when it is an ordinary ball
    // (balls of one model and colour side by side are drawn in one call).
    std::vector<Mat4> drawWorlds;
    // Set when a ball has entered a crusher; cleared by the game flow once the lost life is counted.
    bool levelLost = false;

    BallField() = default;
    ~BallField();
    BallField(const BallField&) = delete;
    BallField& operator=(const BallField&) = delete;
    // Takes other's trains, shots and animations (other is left empty); field = {} empties a
    // field. What rides on deleted balls is not told: empty a field of a level in play with
    // ClearBallField.
    BallField& operator=(BallField&& other) noexcept;
};

struct BallMaterialState;
struct GameFlow;
struct Rules;
class RandomGenerator;
class RuleEffects;


// Creates the shadow buffer on device and looks up the burst models. False when the buffer
// cannot be created (the balls then cast no shadows).
bool CreateFieldDeviceObjects(BallField& field, Device& device);

// One frame of the field (nothing while gamePaused): combo window, bonus timers, shots, every
// train with its successor, merging and removal, crusher alarms, new trains on empty tracks,
// bombs and bubbles.
void UpdateBallField(Rules& rules, RuleEffects& fx, float dt);

// Runs just before DrawBallField, where the field is drawn: refreshes the balls' world positions,
// sets levelLost when an ordinary ball has passed into a crusher while no ball of its train is
// being inserted, cuts away the balls still waiting before their track after a loss or a met
// quota, runs the bursting animations' frames and readies each ball's drawing (the whirlpool's
// jitter draws from the generator).
void SettleBallField(Rules& rules, RuleEffects& fx, float dt);

// Draws trains, shots and bursting animations with device as SettleBallField left them, in the
// materials of flow's chapter and brightness (looks keeps the decals it resolves).
void DrawBallField(const BallField& field, BallMaterialState& looks, const GameFlow& flow, Device& device);

// Deletes the train in slot index with all its balls and moves the following trains down.
void RemoveTrain(BallField& field, RuleEffects& fx, int index);

// Deletes every train, shot and bursting animation, and sets the fish timer to 25 s. Called
// whenever a level scene is (re)built.
void ClearBallField(BallField& field, RuleEffects& fx);

// Appends a bursting-ball animation (burstSize 500 large, 20 small) at position.
void AddBurstingBall(BallField& field, RandomGenerator& random, const Vec3& position, std::int32_t colour,
                     std::int32_t burstSize);

// Deletes a ball that has been unlinked, with any bonus token or fish still riding on it.
void DeleteBall(RuleEffects& fx, Ball* ball);


}  // namespace bw
