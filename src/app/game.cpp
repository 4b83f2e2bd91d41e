/*
 * Builds the single Game on the heap and gives its parts namespace-level names, so code that uses
 * a plain name and code that is handed this Game& work on the same state. Each name is a reference
 * bound once, during static initialisation, through the accessor that creates the game on its
 * first call. The names hold no state of their own, and some overlap, one naming a whole struct
 * and another a field inside it.
 */
#include "app/game.h"

#include <memory>

namespace bw {

// Code that runs during another file's static initialisation can call this function, but must not
// count on the references below: the order in which different files bind theirs is not fixed.
Game& TransitionalGame() {
    // Made on first use (the module references below are bound during static initialisation)
    // and never destroyed, so no module's teardown runs after it is gone.
    static Game* game = new Game;
    return *game;
}

// The modules' names for their state, bound to the one game.
FrameState& frameState = TransitionalGame().frameState;
GameFlow& gameFlow = TransitionalGame().gameFlow;
BonusState& bonusState = TransitionalGame().bonusState;
BonusTokenList& bonusTokens = TransitionalGame().bonusTokens;
BonusDrawing& bonusDrawing = TransitionalGame().bonusDrawing;
Crushers& gameCrushers = TransitionalGame().crushers;
// These four reach inside gameCrushers, so assigning a whole new value to it changes what they
// read.
Crusher& crusher1 = TransitionalGame().crushers.one;
Crusher& crusher2 = TransitionalGame().crushers.two;
bool& crusher1Shown = TransitionalGame().crushers.oneShown;
bool& crusher2Shown = TransitionalGame().crushers.twoShown;
LevelFish& gameLevelFish = TransitionalGame().levelFish;
// Here levelFish is only the list; Game's member of that name is the whole struct, bound above as
// gameLevelFish.
FishList& levelFish = TransitionalGame().levelFish.list;
std::int32_t& fishSaved = TransitionalGame().levelFish.saved;
std::int32_t& fishBonus = TransitionalGame().levelFish.bonus;
FloatingTextPool& playfieldTexts = TransitionalGame().playfieldTexts;
Hud& hud = TransitionalGame().hud;
LevelPropsState& levelPropsState = TransitionalGame().levelPropsState;
LightRays& sceneLightRays = TransitionalGame().sceneLightRays;
EmitterState& emitterState = TransitionalGame().emitterState;
std::int32_t& rankIndex = TransitionalGame().rankIndex;
WorldMap& worldMap = TransitionalGame().worldMap;
BallField& ballField = TransitionalGame().ballField;
// A field of ballField, so resetting that struct by assignment resets this flag too.
bool& levelLost = TransitionalGame().ballField.levelLost;
BallMaterialState& ballMaterialState = TransitionalGame().ballMaterialState;
LevelLoadingHooks& levelLoadingHooks = TransitionalGame().levelLoadingHooks;
LevelParams& levelParams = TransitionalGame().levelParams;
LevelLoadingDisplay& levelLoadingDisplay = TransitionalGame().levelLoadingDisplay;
// The scoring struct gets no name of its own here, only its fields.
std::int32_t& score = TransitionalGame().scoring.score;
std::int32_t& comboCount = TransitionalGame().scoring.comboCount;
float& comboTimer = TransitionalGame().scoring.comboTimer;
std::int32_t& skillBonus = TransitionalGame().scoring.skillBonus;
LevelProgress& levelProgress = TransitionalGame().scoring.levelProgress;
Shooter& shooter = TransitionalGame().shooter;
float& aimX = TransitionalGame().shooter.aimX;
float& aimZ = TransitionalGame().shooter.aimZ;
float& whirlAimX = TransitionalGame().shooter.whirlAimX;
float& whirlAimZ = TransitionalGame().shooter.whirlAimZ;
ShooterDrawing& shooterDrawing = TransitionalGame().shooterDrawing;
Track& track1 = TransitionalGame().tracks.track1;
Track& track2 = TransitionalGame().tracks.track2;
std::int32_t& pathsLoaded = TransitionalGame().tracks.pathsLoaded;
Gui& gui = TransitionalGame().gui;
GuiWindow& guiWindow = TransitionalGame().guiWindow;
GuiHooks& guiHooks = TransitionalGame().guiHooks;
MenuOptions& menuOptions = TransitionalGame().menuOptions;
GuiPointer& guiPointer = TransitionalGame().guiPointer;
InputRecord& input = TransitionalGame().input;
Camera& camera = TransitionalGame().camera;
RenderDeviceState& renderDevice = TransitionalGame().renderDevice;
// Part of gameFlow, not separate state: replacing gameFlow's value replaces this matrix as well.
Mat4& sceneOffsetMatrix = TransitionalGame().gameFlow.sceneOffsetMatrix;

// TRANSITIONAL: the scene features still draw from the shared generator; it is the one game's.
RandomGenerator& GameRandom() { return TransitionalGame().random; }

}  // namespace bw
