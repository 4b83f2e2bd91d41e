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
    if (!MatrixInverse(button.world, &inverse)) return false;
    return TreeOverlap(*picker.collision, *button.model->collision, pointerWorld * inverse, button.world);
}

}  // namespace

void ResetGuiPointer() { guiPointer = GuiPointer{}; }

bool LoadPointerModels() {
    guiPointer.cursorModel = GetModel("Models\\Common\\Cursor");
    guiPointer.pickerModel = GetModel("Models\\Common\\Picker");
    return guiPointer.cursorModel && guiPointer.pickerModel;
}

Mat4 PointerMatrix(const PointerRay& ray) {
    const Vec3 d = Normalize(ray.direction);
    // Any roll serves a stick that is symmetric about its axis: take the second axis from
    // whichever world axis is least parallel to d.
    const Vec3 helper = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 side = Normalize(Cross(helper, d));
    const Vec3 up = Cross(d, side);
    Mat4 rotation;
    const Vec3 rows[3] = {d, up, Cross(d, up)};
    for (int r = 0; r < 3; ++r) {
        rotation.m[r][0] = rows[r].x;
        rotation.m[r][1] = rows[r].y;
        rotation.m[r][2] = rows[r].z;
    }
    return MatrixScaling(3, 1, 1) * rotation * MatrixTranslation(ray.eye);
}

void HoverButtons(Gui& g) {
    Form* form = CurrentForm(g);
    if (!form || !guiPointer.pickerModel) return;
    for (Button& b : form->buttons) {
        const bool touching = StickTouches(*guiPointer.pickerModel, guiPointer.pointerWorld, b);
        b.targetScale = touching ? 0.86f : 0.9f;
        for (TextObject& label : form->labels) {
            if (label.name != b.name) continue;
            if (touching && label.colour != kHighlightColour)
                SetText(label, nullptr, 0, false, kHighlightColour);
            else if (!touching && label.colour != label.baseColour)
                SetText(label, nullptr, 0, false, label.baseColour);
        }
    }
}

void GuiPointerMove(Gui& g, const PointerRay& ray) {
    guiPointer.pointerWorld = PointerMatrix(ray);
    InterfaceHover();
    if (gameFlow.state == GameState::Window) {
        HoverButtons(g);
    } else if (gameFlow.state == GameState::WorldMap) {
        if (guiHooks.mapHover && guiPointer.pickerModel) guiHooks.mapHover(*guiPointer.pickerModel, guiPointer.pointerWorld);
    }
}

bool GuiClick(Gui& g, const PointerRay& ray) {
    GuiPointer& p = guiPointer;
    if (p.clickLock) return false;
    p.pointerWorld = PointerMatrix(ray);
    switch (gameFlow.state) {
    case GameState::Window:
        if (!RunButtonCommand(g, p.pickerModel, nullptr, p.pointerWorld)) return false;
        p.clickLock = true;
        PlaySound("Sound\\Button_Click_0" + std::to_string(1 + rand() % 4) + ".ogg", 1);
        return true;
    case GameState::WorldMap:
        if (!guiHooks.mapClick || !p.pickerModel || !guiHooks.mapClick(*p.pickerModel, p.pointerWorld)) return false;
        break;
    case GameState::Playing:
        if (!InterfaceClick(g)) return false;
        break;
    default:
        return false;
    }
    p.clickLock = true;
    PlaySound("Sound\\Button_Click_02.ogg", 1);
    return true;
}

void AnimateCursor(float dt) {
    GuiPointer& p = guiPointer;
    if (!p.clickLock) return;
    p.clickFrame += 60 * dt;
    // Without the cursor model there is nothing to wait for.
    const float frames = p.cursorModel ? static_cast<float>(p.cursorModel->frames) : 0.0f;
    if (p.clickFrame >= frames) {
        p.clickLock = false;
        p.clickFrame -= frames;
    }
}

void InterfaceHover() {
    GuiPointer& p = guiPointer;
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

bool InterfaceClick(Gui& g) {
    if (gameFlow.state != GameState::Playing) return false;
    const auto& hover = guiPointer.interfaceHover;
    if (hover[static_cast<std::size_t>(InterfaceButton::Menu)]) {
        gameFlow.state = GameState::WindowPending;
        SelectForm(g, "IngameMenu");
    } else if (hover[static_cast<std::size_t>(InterfaceButton::Close)]) {
        if (guiHooks.postQuit) guiHooks.postQuit(0);
    } else if (hover[static_cast<std::size_t>(InterfaceButton::Minimise)]) {
        gameFlow.gamePaused = true;
        if (guiHooks.minimise) guiHooks.minimise();
    } else if (hover[static_cast<std::size_t>(InterfaceButton::WindowMode)]) {
        ToggleWindowMode(g);
    } else {
        return false;
    }
    return true;
}

void ToggleWindowMode(Gui& g) {
    if (guiHooks.requestModeChange) guiHooks.requestModeChange();
    gameFlow.gamePaused = true;
    if (!guiHooks.player) return;
    bool& fullscreen = guiHooks.player->options.fullscreen;
    fullscreen = !fullscreen;
    // An open Options form shows the mode its OK would apply: the toggled one.
    const Form* form = CurrentForm(g);
    if (guiWindow.active && form && EqualsIgnoreCase(form->name, "Options")) {
        menuOptions.optFullScreen = fullscreen ? 1 : 0;
        RefreshOptionTexts(g);
    }
}

}  // namespace bw
