// The game's state as one value: every module's state, owned by the application.
#pragma once

#include <cstdint>

#include "app/frame.h"
#include "features/bonus.h"
#include "features/bonus_drawing.h"
#include "features/crusher.h"
#include "features/fish.h"
#include "features/floating_text.h"
#include "features/hud.h"
#include "features/level_props.h"
#include "features/light_rays.h"
#include "features/particle_emitter.h"
#include "features/scene_effects.h"
#include "features/world_map.h"
#include "game/ball_field.h"
#include "game/ball_material.h"
#include "game/level_loading.h"
#include "game/level_params.h"
#include "game/level_scene.h"
#include "game/rules.h"
#include "game/score.h"
#include "game/shooter.h"
#include "features/shooter_drawing.h"
#include "game/track.h"
#include "gui/gui_context.h"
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

// The rule states come first (Rules); the scene features, the GUI, the input and the view
// follow. A Game& is a Rules& where the rules are called.
struct Game : Rules {
    FrameState frameState;
    BonusTokenList bonusTokens;
    BonusDrawing bonusDrawing;
    Crushers crushers;
    LevelFish levelFish;
    FloatingTextPool playfieldTexts;
    Hud hud;
    LevelPropsState levelPropsState;
    LightRays sceneLightRays;
    EmitterState emitterState;
    std::int32_t rankIndex = 0;
    WorldMap worldMap;
    BallMaterialState ballMaterialState;
    LevelLoadingHooks levelLoadingHooks;
    LevelLoadingDisplay levelLoadingDisplay;
    ShooterDrawing shooterDrawing;
    Gui gui;
    GuiHooks guiHooks;
    GuiWindow guiWindow;
    MenuOptions menuOptions;
    GuiPointer guiPointer;
    InputRecord input;
    Camera camera;
    RenderDeviceState renderDevice;
    // What the rules of this game cause in its scene.
    SceneEffects effects{{*this, bonusTokens, levelFish, crushers, playfieldTexts, emitterState, camera, rankIndex}};
};

// The GUI's part of game, for the menus' calls.
inline GuiContext GuiOf(Game& game) {
    return {game.gui, game.guiWindow, game.guiPointer, game.menuOptions, game.guiHooks, game.gameFlow,
            game.emitterState, game.random};
}


}  // namespace bw
