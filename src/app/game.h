// The game's state as one value: every module's state, owned by the application.
#pragma once

#include <cstdint>

#include "app/frame.h"
#include "game/game_flow.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/crusher.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/hud.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "game/level_scene.h"
#include "game/score.h"
#include "game/shooter.h"
#include "features/shooter_drawing.h"
#include "game/track.h"
#include "gui/gui_description.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "gui/pointer.h"
#include "input/input.h"
#include "platform/math.h"
#include "render/camera.h"
#include "render/render_device.h"

namespace bw {

struct Game {
    FrameState frameState;
    GameFlow gameFlow;
    BonusState bonusState;
    BonusTokenList bonusTokens;
    BonusDrawing bonusDrawing;
    Crusher crusher1, crusher2;
    bool crusher1Shown = false, crusher2Shown = false;
    FishList levelFish;
    std::int32_t fishSaved = 0, fishBonus = 0;
    FloatingTextPool playfieldTexts;
    Hud hud;
    LevelPropsState levelPropsState;
    LightRays sceneLightRays;
    EmitterState emitterState;
    std::int32_t rankIndex = 0;
    WorldMap worldMap;
    BallField ballField;
    bool levelLost = false;
    BallMaterialState ballMaterialState;
    LevelLoadingHooks levelLoadingHooks;
    LevelParams levelParams;
    LevelLoadingDisplay levelLoadingDisplay;
    std::int32_t score = 0, comboCount = 0;
    float comboTimer = 0;
    std::int32_t skillBonus = 0;
    LevelProgress levelProgress;
    Shooter shooter;
    float aimX = 0, aimZ = 0, whirlAimX = 0, whirlAimZ = 0;
    ShooterDrawing shooterDrawing;
    Track track1, track2;
    std::int32_t pathsLoaded = 0;
    Gui gui;
    GuiHooks guiHooks;
    GuiWindow guiWindow;
    MenuOptions menuOptions;
    GuiPointer guiPointer;
    InputRecord input;
    Camera camera;
    RenderDeviceState renderDevice;
    Mat4 sceneOffsetMatrix{};
};

// TRANSITIONAL: the one game of the process while the modules still reach their state by name.
// Goes once every module takes its state or the Game as an argument.
Game& TransitionalGame();

}  // namespace bw
