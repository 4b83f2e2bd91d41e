#include "gui/gui_window.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "game/game_flow.h"
#include "audio/effects.h"
#include "features/particle_emitter.h"
#include "gui/gui_hooks.h"
#include "gui/menu_commands.h"
#include "platform/files.h"
#include "platform/window.h"
#include "render/draw_states.h"
#include "render/text_drawing.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

constexpr float kTwoPi = 2 * kPi;
constexpr std::size_t kMaxNameLength = 13;  // a key is ignored once the name has more than 12

void SetBubbles(const GuiContext& ui, bool on) {
    if (ui.window.bubbleEmitter >= 0) SetEmitterActive(ui.emitters.gameList, ui.window.bubbleEmitter, on);
}

const Button* FindButton(const Form& form, std::string_view name) {
    for (const Button& b : form.buttons)
        if (EqualsIgnoreCase(b.name, name)) return &b;
    return nullptr;
}

// The button Escape presses in form: its Back button (which, without a command of its own, goes
// to the form its OnClick names), else its Cancel button; an information panel has one way on,
// its OK. nullptr when the form has none of them.
const Button* WayBack(const Gui& g, const Form* form) {
    if (!form) return nullptr;
    for (std::string_view name : {"Back", "Cancel"})
        if (const Button* b = FindButton(*form, name)) return b;
    return IsInfoForm(g) ? FindButton(*form, "OK") : nullptr;
}

// The window has left: the game goes back to where it was when the window opened.
void WindowLeft(GuiWindow& w, GameFlow& flow) {
    w.phase = WindowPhase::AtRest;
    flow.state = flow.windowReturnState;
    w.active = false;
    if (flow.windowReturnState == GameState::LevelIntro) flow.gamePaused = false;
}

void Slide(GuiWindow& w, GameFlow& flow, bool info, float dt) {
    Vec3& p = w.windowPos;
    // A frame drops from the top to its rest height and rises back, fast near the top and slow
    // near the rest: t runs from 1 at the top to 0 at rest.
    const float rest = WindowRestY(w), drop = kWindowTopY - rest;
    const float t = std::max(0.0f, 1 - (kWindowTopY - p.y) / drop);
    if (w.phase == WindowPhase::Appearing) {
        if (!info) {
            p.y -= drop * (t + 0.1f) * dt;
            w.rotorAngle += t / 2;
            if (p.y < rest) {
                p.y = rest;
                w.phase = WindowPhase::AtRest;
            }
        } else {
            const float tx = p.x / 500;
            p.x -= 500 * (tx + 0.1f) * dt;
            w.rotorAngle += tx / 2;
            if (p.x < 0) {
                p.x = 0;
                w.phase = WindowPhase::AtRest;
            }
        }
    } else if (w.phase == WindowPhase::Hiding) {
        if (!info) {
            p.y += drop * (t + 0.1f) * dt;
            w.rotorAngle += t / 2;
            if (p.y > kWindowTopY) {
                p.y = kWindowTopY;
                WindowLeft(w, flow);
            }
        } else {
            const float tx = std::fabs(p.x) / 500;
            p.x -= 500 * (tx + 0.1f) * dt;
            w.rotorAngle += tx / 2;
            if (p.x < -500) {
                p.x = -500;
                WindowLeft(w, flow);
            }
        }
    }
}

// The GUI's render state: blended by the texture's alpha, depth-tested only against itself
// (whatever the scene left in the depth buffer is cleared away), and only the faces toward the
// viewer, so the two faces of the frame's glass never add up to an opaque pane.
constexpr DrawState kGuiState = DrawState{}
                                    .ZTest(true)
                                    .ZWrite(true)
                                    .With(kUsualWinding)
                                    .With(kBlended)
                                    .With(kTextureAlpha)
                                    .Colour(0, TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse);
void SetGuiStates(Device& device) {
    device.Clear(ClearFlags::ZBuffer, 0, 1);
    device.Apply(kGuiState);
}

}  // namespace

void LoadWindowModels(const GuiContext& ui, Device& device) {
    GuiWindow& w = ui.window;
    w.windowModel = GetModel("Models\\Common\\Window");
    w.rotorModel = GetModel("Models\\Common\\Rotor");
    w.infoModel = GetModel("Models\\Common\\Info");
    w.rotorsModel = GetModel("Models\\Common\\Rotors");
    if (!w.windowModel) return;
    w.windowTexture = w.rotorModel ? GetTexture(w.rotorModel->textureName) : nullptr;
    w.bubbleEmitter =
        CreatePresetEmitter(ui.emitters.gameList, EmitterPreset::WindowBubbles, Mat4::Identity(), device, ui.random);
    SetBubbles(ui, false);
    w.windowPos = kWindowStartPos;
}

bool IsInfoForm(const Gui& g) {
    if (g.currentForm < 0 || g.currentForm >= static_cast<int>(g.forms.size())) return false;
    return !EqualsIgnoreCase(g.forms[static_cast<std::size_t>(g.currentForm)].modelName, "window");
}

void ShowWindow(const GuiContext& ui) {
    GuiWindow& w = ui.window;
    GameFlow& flow = ui.flow;
    if (ui.hooks.setCursorPosition) ui.hooks.setCursorPosition(400, 300);
    if (IsInfoForm(ui.gui)) {
        PlaySound("Sound\\Info_Show.ogg", 1);
        SetBubbles(ui, false);
        if (w.phase == WindowPhase::AtRest) {
            w.windowPos.x = 500;
            w.windowPos.y = 180;
        }
    } else {
        PlaySound("Sound\\Menu_Show.ogg", 1);
        SetBubbles(ui, true);
        if (w.phase == WindowPhase::AtRest) {
            w.windowPos.x = 0;
            w.windowPos.y = kWindowTopY;
        }
    }
    if (flow.state != GameState::Window) flow.windowReturnState = flow.state;
    w.active = true;
    flow.state = GameState::Window;
    w.phase = WindowPhase::Appearing;
}

void HideWindow(const GuiContext& ui) {
    if (IsInfoForm(ui.gui)) {
        PlaySound("Sound\\Info_Hide.ogg", 1);
    } else {
        PlaySound("Sound\\Menu_Hide.ogg", 1);
        SetBubbles(ui, false);
    }
    ui.window.phase = WindowPhase::Hiding;
}

void UpdateGuiWindow(const GuiContext& ui, float dt) {
    GuiWindow& w = ui.window;
    if (w.switching) {
        w.flipAngle += 4 * dt;
        if (w.flipFirstHalf && w.flipAngle > kPi) {
            w.flipAngle = kPi;
            w.flipFirstHalf = false;
            w.switching = false;
        } else if (!w.flipFirstHalf && w.flipAngle > kTwoPi) {
            w.flipAngle = 0;
            w.flipFirstHalf = true;
            w.switching = false;
        }
    }
    Slide(w, ui.flow, IsInfoForm(ui.gui), dt);
    w.rotorAngle += 2 * dt;
    if (w.rotorAngle > kTwoPi) w.rotorAngle -= kTwoPi;
    w.windowPos.y += 0.02f * std::sin(w.rotorAngle);
    if (w.bubbleEmitter >= 0)
        SetEmitterMatrix(ui.emitters.gameList, w.bubbleEmitter,
                         MatrixTranslation(65, -73, 0) * MatrixRotationY(w.flipAngle) * MatrixTranslation(w.windowPos));
    if (w.phase == WindowPhase::Tally) UpdateStatisticsTally(ui, dt);
}

void PlaceButtons(Gui& g, const GuiWindow& w) {
    Form* form = CurrentForm(g);
    if (!w.windowModel || !form || w.switching) return;
    const Vec3& p = w.windowPos;
    for (Button& b : form->buttons) {
        b.currentScale += (b.targetScale - b.currentScale) * 0.05f;
        b.world = MatrixScaling(b.currentScale, b.currentScale, b.currentScale) *
                  MatrixTranslation(b.x + p.x, b.y + p.y, b.z + p.z);
    }
}

void DrawGui(const Gui& g, const GuiWindow& w, Device& device) {
    device.SetTexture(0, w.windowTexture);
    if (!w.windowModel) return;
    // The particles and texts drawn before leave their own vertex format set; read with it, the
    // models would lose their texture coordinates and show one flat texel.
    device.SetVertexFormat(Fvf::Model);
    SetGuiStates(device);
    if (!IsInfoForm(g)) {
        DrawModel(device, MatrixRotationY(w.flipAngle) * MatrixTranslation(w.windowPos), w.windowModel, 0);
        device.Apply(DrawState{}.ColourOp(0, TextureOp::Modulate));  // the rotor takes the light
        DrawModel(device, MatrixRotationY(w.rotorAngle) * MatrixTranslation(w.windowPos), w.rotorModel, 0);
    } else {
        device.Apply(kOpaque);
        DrawModel(device, MatrixRotationX(w.rotorAngle) * MatrixTranslation(w.windowPos + Vec3{0, 81, 0}),
                  w.rotorsModel, 0);
        DrawModel(device, MatrixTranslation(w.windowPos), w.infoModel, 0);
    }
    // The frame wrote its depth, so its plate shows one layer of glass whichever way it is turned.
    // Turned half way round, that plate stands in front of the widgets: they are drawn over the
    // frame, depth-tested only against each other.
    device.Clear(ClearFlags::ZBuffer, 0, 1);
    device.Apply(DrawState{}.ColourOp(0, TextureOp::SelectArg1));
    if (const Form* form = CurrentForm(g); form && !w.switching) {
        for (const Button& b : form->buttons) DrawModel(device, b.world, b.model, 0);
        // Captions are drawn in their own colours over their buttons: the text drawing tints the
        // glyphs and does not test depth, so a caption is never hidden inside its button.
        for (const TextObject& label : form->labels)
            DrawText(device, label, w.windowPos.x, w.windowPos.y, w.windowPos.z, false, false);
        device.SetVertexFormat(Fvf::Model);
    }
    device.Apply(kOpaque);
}

float WindowRestY(const GuiWindow& w) { return w.frontEnd ? kWindowRestY : kLevelWindowRestY; }

void GuiKey(const GuiContext& ui, std::uint32_t key) {
    Gui& g = ui.gui;
    const GuiWindow& w = ui.window;
    GameFlow& flow = ui.flow;
    if (w.phase != WindowPhase::AtRest) return;
    Form* form = CurrentForm(g);
    if (key == VirtualKey::Escape) {
        if (flow.state == GameState::Playing && !w.frontEnd) {
            flow.state = GameState::WindowPending;
            SelectForm(g, "IngameMenu");
        } else if (flow.state == GameState::Window && form && EqualsIgnoreCase(form->name, "IngameMenu")) {
            HideWindow(ui);
        } else if (const Button* back = WayBack(g, form)) {
            // A copy: the command may switch forms.
            const std::string name = back->name;
            RunButtonCommand(ui, nullptr, name.c_str(), Mat4::Identity());
        }
        return;
    }
    if (key == VirtualKey::Return) {
        RunButtonCommand(ui, nullptr, "OK", Mat4::Identity());
        return;
    }
    const bool typed = key >= 0x30 && key <= 0x5A;
    if (!form || (!typed && key != VirtualKey::Back)) return;
    for (TextObject& label : form->labels) {
        if (!EqualsIgnoreCase(label.name, "Edit")) continue;
        std::string text = label.text;
        if (key == VirtualKey::Back) {
            if (!text.empty()) text.pop_back();
        } else {
            if (text.size() >= kMaxNameLength) continue;
            if (!text.empty() && text[0] == '/') text.clear();
            text.push_back(static_cast<char>(key));
        }
        SetText(label, text, -1, false, label.colour);
    }
}

namespace {

// The text of the current form's name field; nullptr when it has none.
const std::string* NameFieldText(const Gui& g) {
    const Form* form = CurrentForm(g);
    if (!form) return nullptr;
    for (const TextObject& label : form->labels)
        if (EqualsIgnoreCase(label.name, "Edit")) return &label.text;
    return nullptr;
}

// The field holds a name being typed, not empty and not its hint (which starts with '/').
bool HoldsName(const std::string& text) { return !text.empty() && text[0] != '/'; }

}  // namespace

void StepLetterKeys(const Gui& g, int step, const std::function<void(std::uint32_t)>& key) {
    const std::string* text = NameFieldText(g);
    if (!text || step == 0 || !key) return;
    if (!HoldsName(*text)) {
        key('A');  // the first letter replaces the hint
        return;
    }
    const char last = text->back();
    const int index = last >= 'A' && last <= 'Z' ? last - 'A' : 0;
    const int next = ((index + step) % 26 + 26) % 26;
    key(VirtualKey::Back);
    key(static_cast<std::uint32_t>('A' + next));
}

void AddLetterKeys(const Gui& g, const std::function<void(std::uint32_t)>& key) {
    if (NameFieldText(g) && key) key('A');
}

void EraseLetterKeys(const Gui& g, const std::function<void(std::uint32_t)>& key) {
    if (const std::string* text = NameFieldText(g); text && HoldsName(*text) && key) key(VirtualKey::Back);
}

}  // namespace bw
