/*
 * Turns GUI XML into plain data and back, and builds the widget tree the menus use from that data.
 * Loading runs in one direction: the file's bytes are parsed into a GuiDescription, and BuildGui
 * then appends its styles, forms, labels and buttons to a Gui. Styles have to be in the tree
 * before labels, because a label's font is resolved by style name while it is built. Afterwards
 * the tree is reached by name or through the index of the current form. The tree is passed in by
 * the caller, and the functions that add to it drop what exceeds its limits.
 */
#include "gui/gui_description.h"

#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "resources/resource_cache.h"
#include "resources/xml_numbers.h"

namespace bw {


namespace {

// Null fails, but an empty string passes. The length is counted in bytes without the terminator:
// 63 fits, 64 does not.
bool FitsName(const char* s) { return s && std::string_view(s).size() <= kMaxGuiName; }

// The element's own name text: its first child when that is text.
const char* NameText(const tinyxml2::XMLElement& e) {
    // A form also holds Label and Button elements, so its name counts only when it comes before
    // them. A form that opens with an element yields null.
    const tinyxml2::XMLNode* first = e.FirstChild();
    return first && first->ToText() ? first->Value() : nullptr;
}

// The first of several styles with the same name wins. The pointer goes into g.fontStyles and is
// valid only until that vector changes, which is why BuildGui adds all styles before it looks any
// up.
const FontStyle* FindStyle(const Gui& g, std::string_view name) {
    for (const FontStyle& s : g.fontStyles)
        if (EqualsIgnoreCase(s.name, name)) return &s;
    return nullptr;
}

}  // namespace

// The document owns every node it creates; inserting a node only places it in the tree, so nothing
// is freed by hand.
std::string WriteGuiDescription(const GuiDescription& description) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement("GUI");
    doc.InsertEndChild(root);
    for (const GuiFontStyleEntry& f : description.fonts) {
        tinyxml2::XMLElement* e = doc.NewElement("Font");
        root->InsertEndChild(e);
        e->SetAttribute("FontFamily", f.family.c_str());
        char number[64];
        // Nine significant digits are enough to bring back a float exactly, and BuildGui narrows
        // the size to float. 12.5 is written as 12.5, without trailing zeros.
        std::snprintf(number, sizeof number, "%.9g", f.size);
        e->SetAttribute("FontSize", number);
        // Eight hexadecimal digits, zero-padded and without a prefix, which the parser reads back
        // in base 16: 0xFF00 becomes 0000FF00.
        std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(f.colour));
        e->SetAttribute("FontColor", number);
        e->SetText(f.name.c_str());
    }
    for (const GuiFormEntry& form : description.forms) {
        tinyxml2::XMLElement* e = doc.NewElement("Form");
        root->InsertEndChild(e);
        e->SetAttribute("ModelName", form.modelName.c_str());
        // The name must go in before any label or button, since NameText looks only at the form's
        // first child.
        e->InsertEndChild(doc.NewText(form.name.c_str()));
        for (const GuiLabelEntry& l : form.labels) {
            tinyxml2::XMLElement* le = doc.NewElement("Label");
            e->InsertEndChild(le);
            le->SetAttribute("Left", l.left);
            le->SetAttribute("Top", l.top);
            le->SetAttribute("Caption", l.caption.c_str());
            le->SetAttribute("Font", l.font.c_str());
            le->SetText(l.name.c_str());
        }
        for (const GuiButtonEntry& b : form.buttons) {
            tinyxml2::XMLElement* be = doc.NewElement("Button");
            e->InsertEndChild(be);
            be->SetAttribute("Left", b.left);
            be->SetAttribute("Top", b.top);
            be->SetAttribute("ModelName", b.modelName.c_str());
            be->SetAttribute("OnClick", b.onClick.c_str());
            if (!b.caption.empty()) {
                be->SetAttribute("Caption", b.caption.c_str());
                be->SetAttribute("Font", b.font.c_str());
            }
            be->SetText(b.name.c_str());
        }
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // The text belongs to the printer, so it is copied into the returned string before the printer
    // is destroyed.
    return printer.CStr();
}

bool ParseGuiDescription(const std::uint8_t* data, std::size_t size, GuiDescription& description) {
    // Cleared before anything can fail, so after a false return the description is empty and not
    // what it held before.
    description = GuiDescription{};
    tinyxml2::XMLDocument doc;
    if (!data || doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("GUI");
    if (!root) return false;

    // The limit counts accepted styles, so a skipped element does not use up a place.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Font");
         e && description.fonts.size() < static_cast<std::size_t>(kMaxFontStyles); e = e->NextSiblingElement("Font")) {
        const char* name = e->GetText();
        const char* family = e->Attribute("FontFamily");
        if (!FitsName(name) || !FitsName(family)) continue;
        GuiFontStyleEntry style;
        style.name = name;
        style.family = family;
        if (const char* s = e->Attribute("FontSize")) {
            // When no number can be read, end stays at s and the size remains 0. Trailing text is
            // ignored: "12pt" gives 12.
            char* end = nullptr;
            const double v = std::strtod(s, &end);
            if (end != s) style.size = v;
        }
        // Text that does not begin with a hexadecimal number gives 0, the same as a missing
        // attribute.
        if (const char* c = e->Attribute("FontColor")) style.colour = static_cast<Color>(std::strtoul(c, nullptr, 16));
        description.fonts.push_back(std::move(style));
    }

    for (const tinyxml2::XMLElement* e = root->FirstChildElement("Form");
         e && description.forms.size() < static_cast<std::size_t>(kMaxForms); e = e->NextSiblingElement("Form")) {
        GuiFormEntry form;
        // A form without a name text stays in under the default name "None", while one whose name
        // is too long is dropped with all its contents.
        const char* name = NameText(*e);
        if (name && !FitsName(name)) continue;
        if (name) form.name = name;
        if (const char* model = e->Attribute("ModelName")) {
            if (!FitsName(model)) continue;
            form.modelName = model;
        }
        for (const tinyxml2::XMLElement* l = e->FirstChildElement("Label");
             l && form.labels.size() < static_cast<std::size_t>(kMaxFormLabels); l = l->NextSiblingElement("Label")) {
            GuiLabelEntry label;
            const char* labelName = l->GetText();
            const char* caption = l->Attribute("Caption");
            const char* font = l->Attribute("Font");
            if (!FitsName(labelName) || !caption || !FitsName(font)) continue;
            // The values are read straight into the local label, which joins the form only if both
            // succeed, so a half-read label never gets in.
            if (!ReadIntAttribute(*l, "Left", label.left) || !ReadIntAttribute(*l, "Top", label.top)) continue;
            label.name = labelName;
            label.caption = caption;
            label.font = font;
            form.labels.push_back(std::move(label));
        }
        for (const tinyxml2::XMLElement* b = e->FirstChildElement("Button");
             b && form.buttons.size() < static_cast<std::size_t>(kMaxFormButtons); b = b->NextSiblingElement("Button")) {
            GuiButtonEntry button;
            const char* buttonName = b->GetText();
            const char* model = b->Attribute("ModelName");
            const char* onClick = b->Attribute("OnClick");
            // OnClick may be missing, which leaves it empty, but one that is present and too long
            // drops the whole button.
            if (!FitsName(buttonName) || !FitsName(model) || (onClick && !FitsName(onClick))) continue;
            if (!ReadIntAttribute(*b, "Left", button.left) || !ReadIntAttribute(*b, "Top", button.top)) continue;
            button.name = buttonName;
            button.modelName = model;
            if (onClick) button.onClick = onClick;
            const char* caption = b->Attribute("Caption");
            const char* font = b->Attribute("Font");
            // Caption and font are taken together or not at all, so a non-empty caption, which
            // BuildGui tests for, comes with a font name.
            if (caption && FitsName(font)) {
                button.caption = caption;
                button.font = font;
            }
            form.buttons.push_back(std::move(button));
        }
        description.forms.push_back(std::move(form));
    }
    // A GUI element without usable fonts or forms still counts as success and gives an empty
    // description.
    return true;
}

// Also sets currentForm back to 0. Pointers obtained earlier from the find functions must not be
// used afterwards.
void ResetGui(Gui& g) { g = Gui{}; }

void AddForm(Gui& g, std::string_view name) {
    if (g.forms.size() >= static_cast<std::size_t>(kMaxForms)) return;
    Form form;
    form.name = std::string(name);
    // Reserving the full limit keeps later additions from moving buttons or labels, so pointers to
    // them, such as the one from FindLoginEditLabel, stay good. Moving the form into g.forms keeps
    // these buffers.
    form.buttons.reserve(kMaxFormButtons);
    form.labels.reserve(kMaxFormLabels);
    g.forms.push_back(std::move(form));
}

void AddLabel(Gui& g, std::string_view formName, std::string_view labelName, std::string_view fontFile, float x,
              float y, float z, std::string_view caption, float size, Color colour) {
    // The loop goes on after a match, so forms that share a name each get their own label; a full
    // form is passed over.
    for (Form& form : g.forms) {
        if (!EqualsIgnoreCase(form.name, formName) || form.labels.size() >= static_cast<std::size_t>(kMaxFormLabels)) continue;
        TextObject& label = form.labels.emplace_back();
        InitText(label);
        // When creation fails the label keeps its place, and the name is set by hand so that
        // lookups by name still find it.
        if (!CreateText(label, labelName, fontFile, colour, x, y, z, 0, size, caption)) label.name = std::string(labelName);
    }
}

void AddButton(Gui& g, std::string_view formName, std::string_view buttonName, std::string_view modelName, float x,
               float y, float z, std::string_view onClick) {
    for (Form& form : g.forms) {
        if (!EqualsIgnoreCase(form.name, formName) || form.buttons.size() >= static_cast<std::size_t>(kMaxFormButtons)) continue;
        // The model is fetched before a button is appended, so a failed load leaves no empty
        // button behind.
        Model* model = GetModel("Models\\Common\\" + std::string(modelName));
        if (!model) continue;
        Button& button = form.buttons.emplace_back();
        button.name = std::string(buttonName);
        button.onClick = std::string(onClick);
        button.x = x;
        button.y = y;
        button.z = z;
        button.model = model;
    }
}

void BuildGui(Gui& g, const GuiDescription& description) {
    for (const GuiFontStyleEntry& f : description.fonts) {
        if (g.fontStyles.size() >= static_cast<std::size_t>(kMaxFontStyles)) break;
        g.fontStyles.push_back({f.name, f.family, static_cast<float>(f.size), f.colour});
    }
    for (const GuiFormEntry& entry : description.forms) {
        // Needed for the back() below: AddForm silently does nothing when the tree is full, and
        // the model name would then go to the wrong form.
        if (g.forms.size() >= static_cast<std::size_t>(kMaxForms)) break;
        AddForm(g, entry.name);
        g.forms.back().modelName = entry.modelName;
        for (const GuiLabelEntry& l : entry.labels) {
            const FontStyle* style = FindStyle(g, l.font);
            if (!style) continue;  // a label in no declared style has nothing to be drawn with
            AddLabel(g, entry.name, l.name, style->family, static_cast<float>(l.left), static_cast<float>(l.top), 0,
                     l.caption, style->size, style->colour);
        }
        for (const GuiButtonEntry& b : entry.buttons) {
            // The caption becomes a label under the button's own name, so SetLabelText can change
            // it by that name. It is placed 5 less in y and at z -5: a button with top 100 gets
            // its caption at y 95. An unknown style loses only the caption; the button is still
            // added.
            if (!b.caption.empty())
                if (const FontStyle* style = FindStyle(g, b.font))
                    AddLabel(g, entry.name, b.name, style->family, static_cast<float>(b.left),
                             static_cast<float>(b.top - 5), -5, b.caption, style->size, style->colour);
            AddButton(g, entry.name, b.name, b.modelName, static_cast<float>(b.left), static_cast<float>(b.top), 0, b.onClick);
        }
    }
}

bool LoadGuiDescription(Gui& g) {
    std::vector<std::uint8_t> bytes;
    GuiDescription description;
    // Both steps work on locals, so g is touched only once reading and parsing have succeeded.
    // BuildGui appends, so loading into a filled tree adds to what is there.
    if (ReadDataFile("Data\\GUI.xml", bytes) != FileResult::Ok || !ParseGuiDescription(bytes.data(), bytes.size(), description))
        return false;
    BuildGui(g, description);
    return true;
}

// The pointer goes into g.forms, so adding a form can invalidate it.
Form* FindForm(Gui& g, std::string_view name) {
    for (Form& form : g.forms)
        if (EqualsIgnoreCase(form.name, name)) return &form;
    return nullptr;
}

const Form* CurrentForm(const Gui& g) {
    // A negative index is rejected before the cast to an unsigned type. An empty tree gives null
    // too, although currentForm starts at 0.
    if (g.currentForm < 0 || g.currentForm >= static_cast<int>(g.forms.size())) return nullptr;
    return &g.forms[static_cast<std::size_t>(g.currentForm)];
}

// The cast to const picks the other overload; without it this would call itself forever. Removing
// const again is sound because g came in non-const.
Form* CurrentForm(Gui& g) { return const_cast<Form*>(CurrentForm(static_cast<const Gui&>(g))); }

void SelectForm(Gui& g, std::string_view name) {
    for (std::size_t i = 0; i < g.forms.size(); ++i)
        if (EqualsIgnoreCase(g.forms[i].name, name)) {
            // Storing the position instead of a pointer keeps the selection valid when g.forms
            // grows.
            g.currentForm = static_cast<int>(i);
            return;
        }
}

void SetLabelText(Gui& g, std::string_view formName, std::string_view labelName, const char* text, bool centre) {
    Form* form = FindForm(g, formName);
    if (!form) return;
    // The form is found ignoring case, but the label must match exactly: "score" does not find
    // "Score". Only the first match changes, and its own colour is passed back in.
    for (TextObject& label : form->labels)
        if (label.name == labelName) {
            SetText(label, text, -1, centre, label.colour);
            return;
        }
}

TextObject* FindLoginEditLabel(Gui& g) {
    Form* form = FindForm(g, "Login");
    if (!form) return nullptr;
    // Unlike SetLabelText, this ignores case in the label's name as well.
    for (TextObject& label : form->labels)
        if (EqualsIgnoreCase(label.name, "Edit")) return &label;
    return nullptr;
}

}  // namespace bw
