#include "app/game.h"

#include <memory>

namespace bw {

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
Crusher& crusher1 = TransitionalGame().crusher1;
Crusher& crusher2 = TransitionalGame().crusher2;
bool& crusher1Shown = TransitionalGame().crusher1Shown;
bool& crusher2Shown = TransitionalGame().crusher2Shown;
FishList& levelFish = TransitionalGame().levelFish;
std::int32_t& fishSaved = TransitionalGame().fishSaved;
std::int32_t& fishBonus = TransitionalGame().fishBonus;
FloatingTextPool& playfieldTexts = TransitionalGame().playfieldTexts;
Hud& hud = TransitionalGame().hud;
LevelPropsState& levelPropsState = TransitionalGame().levelPropsState;
LightRays& sceneLightRays = TransitionalGame().sceneLightRays;
EmitterState& emitterState = TransitionalGame().emitterState;
std::int32_t& rankIndex = TransitionalGame().rankIndex;
WorldMap& worldMap = TransitionalGame().worldMap;
BallField& ballField = TransitionalGame().ballField;
bool& levelLost = TransitionalGame().levelLost;
BallMaterialState& ballMaterialState = TransitionalGame().ballMaterialState;
LevelLoadingHooks& levelLoadingHooks = TransitionalGame().levelLoadingHooks;
LevelParams& levelParams = TransitionalGame().levelParams;
LevelLoadingDisplay& levelLoadingDisplay = TransitionalGame().levelLoadingDisplay;
std::int32_t& score = TransitionalGame().score;
std::int32_t& comboCount = TransitionalGame().comboCount;
float& comboTimer = TransitionalGame().comboTimer;
std::int32_t& skillBonus = TransitionalGame().skillBonus;
LevelProgress& levelProgress = TransitionalGame().levelProgress;
Shooter& shooter = TransitionalGame().shooter;
float& aimX = TransitionalGame().aimX;
float& aimZ = TransitionalGame().aimZ;
float& whirlAimX = TransitionalGame().whirlAimX;
float& whirlAimZ = TransitionalGame().whirlAimZ;
ShooterDrawing& shooterDrawing = TransitionalGame().shooterDrawing;
Track& track1 = TransitionalGame().track1;
Track& track2 = TransitionalGame().track2;
std::int32_t& pathsLoaded = TransitionalGame().pathsLoaded;
Gui& gui = TransitionalGame().gui;
GuiWindow& guiWindow = TransitionalGame().guiWindow;
GuiHooks& guiHooks = TransitionalGame().guiHooks;
MenuOptions& menuOptions = TransitionalGame().menuOptions;
GuiPointer& guiPointer = TransitionalGame().guiPointer;
InputRecord& input = TransitionalGame().input;
Camera& camera = TransitionalGame().camera;
RenderDeviceState& renderDevice = TransitionalGame().renderDevice;
Mat4& sceneOffsetMatrix = TransitionalGame().sceneOffsetMatrix;

}  // namespace bw
