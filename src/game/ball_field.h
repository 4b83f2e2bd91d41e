// The ball field: everything that rolls, flies or bursts. Up to 32 trains, the shots in flight
// and the bursting-ball animations; once per frame of play UpdateBallField moves them and runs
// the life of whole trains, and DrawBallField draws them and detects a lost level.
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
    // Owned by the resource cache; ReleaseResources forgets those of the global field.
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

    BallField() = default;
    ~BallField();
    BallField(const BallField&) = delete;
    BallField& operator=(const BallField&) = delete;
};

extern BallField &ballField;
// Set when a ball has entered a crusher; cleared by the game flow once the lost life is counted.
extern bool &levelLost;

// Creates the shadow buffer on device and looks up the burst models. False when the buffer
// cannot be created (the balls then cast no shadows).
bool CreateFieldDeviceObjects(BallField& field, Device& device);

// One frame of the field (nothing while gamePaused): combo window, bonus timers, shots, every
// train with its successor, merging and removal, crusher alarms, new trains on empty tracks,
// bombs and bubbles.
void UpdateBallField(BallField& field, float dt);

// Draws trains, shots and bursting animations with device, refreshing the balls' world
// positions, and sets levelLost when an ordinary ball has passed into a crusher while no ball of
// its train is being inserted. After a loss or a met quota, the balls still waiting before their
// track are cut away.
void DrawBallField(BallField& field, Device& device, float dt);

// Deletes the train in slot index with all its balls and moves the following trains down.
void RemoveTrain(BallField& field, int index);

// Deletes every train, shot and bursting animation, and sets the fish timer to 25 s. Called
// whenever a level scene is (re)built.
void ClearBallField(BallField& field);

// Appends a bursting-ball animation (burstSize 500 large, 20 small) at position.
void AddBurstingBall(BallField& field, const Vec3& position, std::int32_t colour, std::int32_t burstSize);

// Deletes a ball that has been unlinked, with any bonus token or fish still riding on it.
void DeleteBall(Ball* ball);

}  // namespace bw
