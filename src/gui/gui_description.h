// The GUI description, Data\GUI.xml: named font styles and the forms of every menu window, each
// with its 3D buttons (models of Models\Common with an optional caption) and text labels. The
// widget tree is built from it once at start-up and only looked up by name afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/math.h"
#include "resources/model.h"
#include "resources/text.h"

namespace bw {

constexpr int kMaxForms = 32;
constexpr int kMaxFontStyles = 16;
constexpr int kMaxFormButtons = 32;
constexpr int kMaxFormLabels = 32;
constexpr std::size_t kMaxGuiName = 63;

// ---- the file as plain data ----------------------------------------------------------------

struct GuiFontStyleEntry {
    std::string name;    // the element's text
    std::string family;  // FontFamily: the .gfd file
    double size = 0;     // FontSize; 0 when absent
    Color colour = 0;    // FontColor, hexadecimal
};

struct GuiLabelEntry {
    std::string name;  // the element's text
    std::int32_t left = 0, top = 0;
    std::string caption, font;
};

struct GuiButtonEntry {
    std::string name;  // the element's text
    std::int32_t left = 0, top = 0;
    std::string modelName, onClick;
    std::string caption, font;  // caption empty: the button has no caption label
};

struct GuiFormEntry {
    std::string name = "None";
    std::string modelName = "window";
    std::vector<GuiLabelEntry> labels;
    std::vector<GuiButtonEntry> buttons;
};

struct GuiDescription {
    std::vector<GuiFontStyleEntry> fonts;
    std::vector<GuiFormEntry> forms;
};

// The text of a GUI description. Every field is written; a button's Caption and Font only when it
// has a caption.
std::string WriteGuiDescription(const GuiDescription& description);
// Parses GUI description bytes (replacing description). False when the bytes are not
// well-formed XML or hold no GUI element. Elements beyond the limits (16 styles, 32 forms, 32
// labels and 32 buttons per form), names of 64 characters or more, and elements that lack a
// required attribute (a style's FontFamily; a label's Left, Top, Caption or Font; a button's
// Left, Top or ModelName) are left out; a button whose caption has no Font loses its caption.
bool ParseGuiDescription(const std::uint8_t* data, std::size_t size, GuiDescription& description);

// ---- the widget tree ------------------------------------------------------------------------

struct FontStyle {
    std::string name;
    std::string family;
    float size = 0;
    Color colour = 0;
};

struct Button {
    std::string name;
    std::string onClick;
    float x = 0, y = 0, z = 0;
    Model* model = nullptr;  // from the model cache; lives until ReleaseResources
    Mat4 world{};            // the world matrix the button was last drawn with
    float targetScale = 0.9f;
    float currentScale = 0.9f;
};

struct Form {
    std::string name = "None";
    std::string modelName = "window";  // "window" or "info"
    std::vector<Button> buttons;       // at most 32, in file order
    std::vector<TextObject> labels;    // at most 32: the Label elements, then button captions
};

struct Gui {
    std::vector<Form> forms;  // at most 32, in file order
    std::vector<FontStyle> fontStyles;  // at most 16
    int currentForm = 0;
};


// Empties g (releasing its labels' buffers).
void ResetGui(Gui& g);
// Reads Data\GUI.xml into g (see ParseGuiDescription, BuildGui). False when the file is missing or
// damaged: g is then left as it was.
bool LoadGuiDescription(Gui& g);
// Adds the styles and forms of description to g, in file order.
void BuildGui(Gui& g, const GuiDescription& description);

// Appends an empty form named name (frame kind "window"); nothing beyond 32 forms.
void AddForm(Gui& g, std::string_view name);
// Adds a label to every form named formName (ignoring case) that has room, made with CreateText
// at (x, y, z); a label whose font cannot be read still counts and stays invisible.
void AddLabel(Gui& g, std::string_view formName, std::string_view labelName, std::string_view fontFile, float x,
              float y, float z, std::string_view caption, float size, Color colour);
// Adds a button with the model Models\Common\modelName to every form named formName that has
// room; left out where the model does not load.
void AddButton(Gui& g, std::string_view formName, std::string_view buttonName, std::string_view modelName, float x,
               float y, float z, std::string_view onClick);
// Makes the first form named name (ignoring case) current; unchanged when there is none.
void SelectForm(Gui& g, std::string_view name);
// Gives the first label named labelName (case-sensitive) of the first form named formName a new
// text, keeping its size and colour. Nothing when either is missing.
void SetLabelText(Gui& g, std::string_view formName, std::string_view labelName, const char* text, bool centre);
// The label "Edit" of the form "Login" (both ignoring case); nullptr when missing. Valid while g
// is not reset.
TextObject* FindLoginEditLabel(Gui& g);
// The first form named name (ignoring case), or nullptr.
Form* FindForm(Gui& g, std::string_view name);
// The form on show; nullptr when currentForm names none. Valid while g.forms is unchanged.
Form* CurrentForm(Gui& g);
const Form* CurrentForm(const Gui& g);

}  // namespace bw
