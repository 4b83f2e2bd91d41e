// The playing-screen display (HUD): a 3D panel fixed to the top of the view that shows the level
// quota and the progress toward the next rank as two filling bars, the score, the level clock,
// the quota percentage, the rank name and the four interface buttons, and announces a new rank.
//
// Call order (the game flow):
//   start-up        CreateHud once the resource device exists (after the quota, score and clock
//                   labels are made; they stay the caller's).
//   profile loaded  UpdateRank (hud, score, silent = true): the rank only, nothing announced.
//   Playing         UpdateRank (hud, score, silent = false) in every frame in which the score
//                   differs from the score last shown and the quota is not yet complete.
//   LevelIntro, Playing, WindowPending
//                   DrawHud after the shooter, with the frame's view matrix on the device.
//   life lost, level won
//                   ClearQuota (game/score.h) on the quota record.
//
// The interface buttons' models, their shared matrix and their hover flags belong to the pointer
// (gui/pointer.h): CreateHud hands it the models, DrawHud gives it the panel's matrix each frame
// and reads the hover flags back.
#pragma once

#include <array>

#include <cstdint>

#include "platform/device.h"
#include "platform/math.h"
#include "resources/text.h"

namespace bw {

struct BonusState;
struct LevelProgress;
struct Model;

struct Hud {
    Model* uiModel = nullptr;    // "UI", the panel; null: DrawHud draws nothing
    Model* quotaBar = nullptr;   // "UIProgress": its frame is the quota percentage shown (0…100)
    Model* rankBar = nullptr;    // "UIProgressExp": its frame is rankPercent
    Texture* uiTexture = nullptr;  // the panel's texture, shared by bars and buttons
    // Models and texture belong to the resource cache (valid until ReleaseResources).
    float hudX = 0, hudY = 0, hudZ = 0;  // camera-space anchor; (0, 85.5, 220) once created
    float rankPercent = 0;       // progress from the current rank's threshold to the next one's
    std::uint32_t rankTick = 0;  // GetTickCount() of the last rank change; 0: no announcement
    TextObject rankLabel;        // the rank name
    TextObject bonusLabel;       // the new rank's bonus text
    TextObject bonusCaption;     // "New rank bonus:"
    TextObject activeBonus;      // the running bonus and its seconds left, in the centre box
    // Draws a text object with the world transform already set on the device (text drawing's
    // keep-transform form). Null: the HUD draws no text.
    void (*drawText)(Device& device, const TextObject& object) = nullptr;
};

// The display of the run.
extern Hud &hud;

// The labels that others own and set and the HUD places and draws; any may be null.
struct HudLabels {
    const TextObject* quota = nullptr;  // "%d%%" of the quota
    const TextObject* score = nullptr;  // "%08d" of the score
    const TextObject* clock = nullptr;  // the level clock "mm:ss"
};

// Timings of the display, in milliseconds.
constexpr std::uint32_t kQuotaBlinkMs = 300;       // the met quota's bar: on, off, …
constexpr std::uint32_t kQuotaBlinkEndMs = 3000;
constexpr std::uint32_t kRankBlinkMs = 700;        // the announcement: on, off, …
constexpr std::uint32_t kRankAnnounceMs = 10000;

// Frees the labels' buffers and puts hud back to its state at program start (the drawText hook
// is kept). Before the resource device goes, and in tests.
void ResetHud(Hud& hud);

// The models of the interface buttons on the panel, in the pointer's order: Menu, Close,
// Minimise, WindowMode (the pointer tests and the panel draws them).
enum class HudButton : std::int32_t { Menu = 0, Close = 1, Minimise = 2, WindowMode = 3 };
constexpr int kHudButtonCount = 4;
using HudButtonModels = std::array<Model*, kHudButtonCount>;

// Sets the anchor, makes the three labels ("main_font.gfd"; a missing font leaves them
// invisible) and loads the panel and bar models from Models\Common, and the button models into
// buttonModels (null where missing). Also sets the quota's needed to 100 until a level sets it.
// False when the "UI" model cannot be loaded: DrawHud then draws nothing.
bool CreateHud(Hud& hud, LevelProgress& progress, HudButtonModels& buttonModels);

// Sets rank to the one score earns. silent (after a profile is loaded): only rank changes.
// Otherwise a changed rank plays "Sound\Game_Life.ogg", starts the announcement and shows the
// rank's bonus text; then the rank bar's percentage and the rank name are set.
void UpdateRank(Hud& hud, std::int32_t& rank, std::int32_t score, bool silent);

// Sets the centre box's text from the bonuses in play: the timed bonus with most time left and
// its seconds ("SLOW  7"), else the whirlpool shots left, else an armed bomb; empty when none
// runs. Lays the label out only when its text changes. Playing, before DrawHud.
void UpdateHudBonus(Hud& hud, const BonusState& bonuses, bool bombArmed);

// The interface buttons on the panel (Menu, Close, Minimise, WindowMode, as the pointer numbers
// them): their models and which one the pointer is over. The pointer owns both.
struct HudButtons {
    std::array<const Model*, kHudButtonCount> models{};
    std::array<bool, kHudButtonCount> hover{};
};

// How far above the anchor the top of the view lies at the panel's depth beyond where a π/4
// field of view puts it: 0 for every screen from 1.3 wide on; a narrower one, whose view opens
// upward (render/view.h), sees higher, and the panel goes up with it.
float HudTopLift(const Hud& hud, const Mat4& projection);
// The panel's world matrix for view, raised by transitionTimer (0…30) as it slides in and out
// and by HudTopLift of projection: fixed to the top of the view. The pointer tests the buttons
// against it.
Mat4 HudPanelMatrix(const Hud& hud, const Mat4& view, const Mat4& projection, float transitionTimer);

// Draws the panel with its bars, buttons and labels at HudPanelMatrix of the device's current
// view, the blinking bar and announcement as they stand at tick (GetTickCount()). Nothing
// without the panel or the quota bar.
void DrawHud(Device& device, const Hud& hud, const LevelProgress& progress, float transitionTimer,
             const HudLabels& labels, const HudButtons& buttons, std::uint32_t tick);

// The rectangle of the screen (back-buffer pixels, as pre-transformed vertices give them: pixel
// centres at whole numbers) that the panel's brass strip covers opaquely when drawn with
// projection into viewport at transitionTimer: every pixel centre in [x0, x1) × [y0, y1) is
// one the panel paints over whole. Empty (x0 >= x1 or y0 >= y1) when it covers none.
struct HudCover {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};
HudCover HudOpaqueCover(const Hud& hud, const Mat4& projection, const ViewportRect& viewport, float transitionTimer);

// What the panel hides need not be drawn: before the scene, MaskHudCover writes the nearest
// depth over the cover (no colour), so that everything drawn under it fails the depth test
// before it is shaded; right before DrawHud, UnmaskHudCover puts the far depth back there, so the
// panel draws as over a cleared screen. Both with the frame's projection and viewport on the
// device and the same transitionTimer; the device's states are left as they were.
void MaskHudCover(Device& device, const Hud& hud, float transitionTimer);
void UnmaskHudCover(Device& device, const Hud& hud, float transitionTimer);

// Right after DrawHud, with its tick: ends the quota blinking 3 s after the quota was met and
// the announcement 10 s after the rank changed.
void EndHudBlinking(Hud& hud, LevelProgress& progress, std::uint32_t tick);


}  // namespace bw
