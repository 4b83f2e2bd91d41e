// The numbers of the current level, as the level list gives them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace bw {

// One kind of fish of a level.
struct FishEntry {
    std::string model;    // model name, up to 63 characters
    std::string texture;  // texture name, up to 63 characters
    float scale1 = 0;     // from an integer percent
    float scale2 = 0;     // absent in the list: same as scale1
    std::array<float, 6> bounds{};  // the box free-swimming fish stay in
    std::int32_t count = 0;
    std::int32_t inBubble = 0;      // non-zero: the fish rides in bubbles on train balls
};

constexpr int kMaxLevelFish = 10;

struct LevelParams {
    std::int32_t id = 0;      // −1 when the requested level was not found
    std::string Filename;     // scene file, relative to Levels\ (up to 259 characters)
    std::int32_t NumColors = 0;        // colours 0 … NumColors − 1
    std::int32_t NumBallsInTrain = 0;
    std::int32_t NumNeeds = 0;         // the quota of burst balls
    std::int32_t Power = 0;            // train pace and friction constant
    std::int32_t Acc = 0;              // kept; nothing depends on it
    std::int32_t TrainSpawnPercent = 0;  // kept; the next train starts at a fixed 60 %
    std::int32_t BonusSpawnMs = 0;     // kept; nothing depends on it
    std::int32_t ThrowSpeed = 0;       // shot speed, world units per second
    std::int32_t Env = -1;             // environment number handed to the level's fish
    std::int32_t fishCount = 0;        // entries of fish in use, at most kMaxLevelFish
    std::array<FishEntry, kMaxLevelFish> fish{};
};


}  // namespace bw
