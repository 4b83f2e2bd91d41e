/*
 * Turns the pick ray under the mouse cursor into the world matrix of a stick model and finds what
 * that stick touches. GuiPointerMove stores the matrix and refreshes the hover results; GuiClick
 * rebuilds the matrix and passes the click to the menu, the map or the interface buttons,
 * depending on the flow state. Interface buttons answer to the hover flags left by the last move,
 * so a move has to come before the click. A used click sets a lock that AnimateCursor has to
 * release before another click counts.
 */
#include "gui/pointer.h"

#include <cmath>
#include <string>

#include "game/game_flow.h"
#include "audio/effects.h"
#include "gui/gui_hooks.h"
#include "gui/gui_window.h"
#include "gui/menu_commands.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "resources/collision_tree.h"
#include "resources/resource_cache.h"
#include "settings/settings.h"

namespace bw {

namespace {

// Whether the stick touches button as it was last drawn.
bool StickTouches(const Model& picker, const Mat4& pointerWorld, const Button& button) {
    if (!picker.collision || !button.model || !button.model->collision) return false;
    Mat4 inverse;
    // A button whose matrix has no inverse, such as one scaled to zero, counts as not touched.
    if (!MatrixInverse(button.world, &inverse)) return false;
    // The product takes stick coordinates to world space and then into the button's own space, so
    // both trees are compared in one frame.
    return TreeOverlap(*picker.collision, *button.model->collision, pointerWorld * inverse, button.world);
}

}  // namespace

bool LoadPointerModels(GuiPointer& p) {
    p.cursorModel = GetModel("Models\\Common\\Cursor");
    p.pickerModel = GetModel("Models\\Common\\Picker");
    // Both loads are tried even if the first fails, so p can hold one of the models after a false
    // result.
    return p.cursorModel && p.pickerModel;
}

Mat4 PointerMatrix(const PointerRay& ray) {
    const Vec3 d = Normalize(ray.direction);
    // Any roll serves a stick that is symmetric about its axis: take the second axis from
    // whichever world axis is least parallel to d.
    const Vec3 helper = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    // The helper is not perpendicular to d in general, so this cross product is shorter than 1 and
    // needs normalizing. The next one joins two perpendicular unit vectors and does not. For d =
    // (0, 0, 1): side = (1, 0, 0), up = (0, 1, 0) and the third row is (-1, 0, 0).
    const Vec3 side = Normalize(Cross(helper, d));
    const Vec3 up = Cross(d, side);
    Mat4 rotation;
    const Vec3 rows[3] = {d, up, Cross(d, up)};
    for (int r = 0; r < 3; ++r) {
        rotation.m[r][0] = rows[r].x;
        rotation.m[r][1] = rows[r].y;
        rotation.m[r][2] = rows[r].z;
    }
    // Vectors are rows here, so the leftmost matrix acts first: the stick is stretched along its
    // own x axis before it is turned. Scaling after the turn would stretch along the world's x
    // axis instead.
    return MatrixScaling(3, 1, 1) * rotation * MatrixTranslation(ray.eye);
}

void HoverButtons(Gui& g, const GuiPointer& p) {
    Form* form = CurrentForm(g);
    if (!form || !p.pickerModel) return;
    for (Button& b : form->buttons) {
        const bool touching = StickTouches(*p.pickerModel, p.pointerWorld, b);
        b.targetScale = touching ? 0.86f : 0.9f;
        // A caption belongs to a button through an equal name, and every label of that name is
        // recoloured. The colour tests keep SetText from running each frame while nothing changes.
        for (TextObject& label : form->labels) {
            if (label.name != b.name) continue;
            if (touching && label.colour != kHighlightColour)
                SetText(label, nullptr, 0, false, kHighlightColour);
            else if (!touching && label.colour != label.baseColour)
                SetText(label, nullptr, 0, false, label.baseColour);
        }
    }
}

void GuiPointerMove(const GuiContext& ui, const PointerRay& ray) {
    GuiPointer& p = ui.pointer;
    p.pointerWorld = PointerMatrix(ray);
    InterfaceHover(p);
    if (ui.flow.state == GameState::Window) {
        HoverButtons(ui.gui, p);
    } else if (ui.flow.state == GameState::WorldMap) {
        if (ui.hooks.mapHover && p.pickerModel) ui.hooks.mapHover(*p.pickerModel, p.pointerWorld);
    }
}

bool GuiClick(const GuiContext& ui, const PointerRay& ray) {
    GuiPointer& p = ui.pointer;
    if (p.clickLock) return false;
    p.pointerWorld = PointerMatrix(ray);
    switch (ui.flow.state) {
    case GameState::Window:
        if (!RunButtonCommand(ui, p.pickerModel, nullptr, p.pointerWorld)) return false;
        p.clickLock = true;
        // The remainder is 0 to 3, which picks the files 01 to 04. A refused click has returned
        // before this draw.
        PlaySound("Sound\\Button_Click_0" + std::to_string(1 + ui.random.Next() % 4) + ".ogg", 1);
        return true;
    case GameState::WorldMap:
        if (!ui.hooks.mapClick || !p.pickerModel || !ui.hooks.mapClick(*p.pickerModel, p.pointerWorld)) return false;
        break;
    case GameState::Playing:
        if (!InterfaceClick(ui)) return false;
        break;
    default:
        return false;
    }
    p.clickLock = true;
    PlaySound("Sound\\Button_Click_02.ogg", 1);
    return true;
}

void AnimateCursor(GuiPointer& p, float dt) {
    if (!p.clickLock) return;
    // The lock lasts as many sixtieths of a second as the model has frames: 30 frames hold clicks
    // back for half a second.
    p.clickFrame += 60 * dt;
    // Without the cursor model there is nothing to wait for.
    const float frames = p.cursorModel ? static_cast<float>(p.cursorModel->frames) : 0.0f;
    if (p.clickFrame >= frames) {
        p.clickLock = false;
        // The overshoot is kept for the next lock: ending at 30.5 of 30 frames starts the next one
        // at 0.5.
        p.clickFrame -= frames;
    }
}

void InterfaceHover(GuiPointer& p) {
    // Clearing comes first, so no old flag survives when the picker is missing. The loop stops at
    // the first touch, so at most one flag is set.
    p.interfaceHover.fill(false);
    if (!p.pickerModel) return;
    for (int i = 0; i < kInterfaceButtonCount; ++i) {
        const Model* button = p.interfaceModels[static_cast<std::size_t>(i)];
        if (button && ModelsTouch(*p.pickerModel, p.pointerWorld, *button, p.interfaceMatrix)) {
            p.interfaceHover[static_cast<std::size_t>(i)] = true;
            return;
        }
    }
}

bool InterfaceClick(const GuiContext& ui) {
    if (ui.flow.state != GameState::Playing) return false;
    const auto& hover = ui.pointer.interfaceHover;
    if (hover[static_cast<std::size_t>(InterfaceButton::Menu)]) {
        ui.flow.state = GameState::WindowPending;
        SelectForm(ui.gui, "IngameMenu");
    } else if (hover[static_cast<std::size_t>(InterfaceButton::Close)]) {
        if (ui.hooks.postQuit) ui.hooks.postQuit(0);
    } else if (hover[static_cast<std::size_t>(InterfaceButton::Minimise)]) {
        ui.flow.gamePaused = true;
        if (ui.hooks.minimise) ui.hooks.minimise();
    } else if (hover[static_cast<std::size_t>(InterfaceButton::WindowMode)]) {
        ToggleWindowMode(ui);
    } else {
        return false;
    }
    return true;
}

void ToggleWindowMode(const GuiContext& ui) {
    if (ui.hooks.requestModeChange) ui.hooks.requestModeChange();
    ui.flow.gamePaused = true;
    // Without a player record the mode change is still requested and the game still paused, but
    // there is no setting to flip.
    if (!ui.hooks.player) return;
    bool& fullscreen = ui.hooks.player->options.fullscreen;
    fullscreen = !fullscreen;
    // An open Options form shows the mode its OK would apply: the toggled one.
    const Form* form = CurrentForm(ui.gui);
    if (ui.window.active && form && EqualsIgnoreCase(form->name, "Options")) {
        ui.options.optFullScreen = fullscreen ? 1 : 0;
        RefreshOptionTexts(ui.gui, ui.options);
    }
}

}  // namespace bw
