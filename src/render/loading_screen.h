// The loading screen: the logo and the loading bar drawn while the game starts and while a level
// loads. The bar is two models ("ProgressBody" and "ProgressBar", whose frame is the percentage).
#pragma once

#include "platform/device.h"
#include "platform/math.h"
#include "resources/model.h"
#include "resources/text.h"

namespace bw {

struct ProgressBar {
    Vec3 position{};
    int progress = 0;                  // 0…100; the bar's frame is min(progress, 99)
    const Model* bodyModel = nullptr;  // owned by the resource cache
    const Model* barModel = nullptr;
    Texture* bodyTexture = nullptr;    // owned by the resource cache
    Texture* barTexture = nullptr;
    TextObject label;                  // "Loading", drawn beside the bar
};

// The start-up loading screen: the logo model and its texture (both may be missing).
struct StartupScreen {
    const Model* logoModel = nullptr;
    Texture* logoTexture = nullptr;
    ProgressBar bar;
};

constexpr Color kLoadingBackground = 0xFF3C5064;

// Loads the bar's two models and their textures and makes its label; false when either model is
// missing (the bar is then never drawn).
bool CreateProgressBar(ProgressBar& bar, const Vec3& position);
// Draws body and bar at the bar's position, each once with counter-clockwise and once with
// clockwise culling; nothing when a model is missing.
void DrawProgressBar(Device& device, const ProgressBar& bar);
// One start-up frame: background, the logo (texture alone, no depth writes), the bar while the
// progress is below 100; presents.
void DrawStartupFrame(Device& device, const StartupScreen& screen);
// The drawing of one start-up frame without clearing and presenting (for reading it back).
void DrawStartupFrameContents(Device& device, const StartupScreen& screen);
// One frame of a level's loading (levels up to 80 only): background and the bar at (0, 200, −200).
void DrawLoadingScreen(Device& device, ProgressBar& bar, int levelNumber);

}  // namespace bw
