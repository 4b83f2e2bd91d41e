#include "data_files.h"

#include <fstream>
#include <sstream>
#include <string>

#include <tinyxml2.h>

#include "gui/gui_description.h"

namespace bw::content {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLPrinter;


struct Gui {
    GuiDescription d;
    GuiFormEntry* form = nullptr;

    void Font(const char* name, const char* family, double size, Color colour) { d.fonts.push_back({name, family, size, colour}); }
    void Form(const char* name, const char* kind = "window") {
        d.forms.push_back({});
        form = &d.forms.back();
        form->name = name;
        form->modelName = kind;
    }
    void Label(const std::string& name, int left, int top, const char* caption, const char* font) {
        form->labels.push_back({name, left, top, caption, font});
    }
    void Button(const char* name, int left, int top, const char* model, const char* onClick, const char* caption = nullptr,
                const char* font = "Button") {
        form->buttons.push_back({name, left, top, model, onClick, caption ? caption : "", caption ? font : ""});
    }
    std::string Text() const { return WriteGuiDescription(d); }
};

// Window forms are ±115 × ±100 units (glass ±105 × ±90), information panels ±130 wide from
// 75 down to −90. Buttons are 20 high (18 as drawn); a caption sits on its button's middle
// (the models hang below their origin to put it there), and the arrow keys of a value stand level
// with its text, 8 above its baseline. The menu camera sees the frame from 39° above, so heights
// there look 0.78 as tall as widths.
std::string GuiXml() {
    Gui g;
    g.Font("Title", "main_font.gfd", 0.42, 0xFFFFE9A8);
    g.Font("Main", "main_font.gfd", 0.34, 0xFFFFFFFF);
    g.Font("Button", "main_font.gfd", 0.32, 0xFF074155);
    g.Font("Value", "main_font.gfd", 0.34, 0xFFFFD27A);
    g.Font("Small", "text_font.gfd", 0.26, 0xFFD8F4FF);

    g.Form("Login");
    g.Label("Title", 0, 66, "Who is playing?", "Title");
    g.Label("Hint", 0, 8, "Type your name, then OK", "Small");
    g.Button("EditBox", 0, 35, "EditboxButton", "");
    g.Label("Edit", -58, 30, "/", "Value");
    g.Button("ProfileLeft", -94, 43, "LeftButton", "", "<", "Button");
    g.Button("ProfileRight", 94, 43, "RightButton", "", ">", "Button");
    // Back (and Escape) returns to the main menu of the player who came to change; the first start
    // has none to return to.
    g.Button("OK", -45, -45, "SmallButton", "", "OK");
    g.Button("Back", 45, -45, "SmallButton", "MainMenu", "Back");

    g.Form("MainMenu");
    g.Label("Title", 0, 68, "Brinewick", "Title");
    g.Label("Player", 0, 46, "[default]", "Value");
    g.Button("Start", 0, 26, "MenuButton", "", "Play");
    g.Button("Options", 0, -4, "MenuButton", "Options", "Options");
    g.Button("Player", 0, -34, "MenuButton", "Login", "Change player");
    g.Button("Quit", 0, -64, "MenuButton", "Quit", "Quit");

    // Options and the in-game menu also open over a level, whose camera sees the frame from
    // lower down: its top 15 units lie above the screen there, so their titles stay below 65.
    // Seven values in two columns, each a caption over its value between its arrow keys: the
    // screen and sound on the left, the ways to play on the right (three rows, spaced out so the
    // longer captions clear the keys).
    g.Form("Options");
    g.Label("Title", 0, 60, "Options", "Title");
    struct Row { const char* key; const char* caption; const char* value; int x, top, rise = 15; };
    const Row options[] = {{"Sound", "Sound", "100%", -55, 36},        {"Music", "Music", "100%", -55, 6},
                           {"Res", "Resolution", "800x600", -55, -24}, {"FS", "Display", "Windowed", -55, -54},
                           {"Symbols", "Symbols", "Off", 55, 36},      {"Proportions", "True proportions", "On", 55, -9, 18},
                           {"Gamepad", "Gamepad", "On", 55, -54}};
    for (const Row& r : options) {
        const std::string key = r.key;
        // Nearer its own value than the row above, so that each caption reads with its value; a
        // caption wider than the gap between its keys rises clear of them.
        g.Label(key + "Caption", r.x, r.top + r.rise, r.caption, "Small");
        g.Label(key + "Label", r.x, r.top, r.value, "Value");
        g.Button((key + "Left").c_str(), r.x - 40, r.top + 8, "LeftButton", "", "<");
        g.Button((key + "Right").c_str(), r.x + 40, r.top + 8, "RightButton", "", ">");
    }
    g.Button("OK", -45, -74, "SmallButton", "", "OK");
    g.Button("Cancel", 45, -74, "SmallButton", "", "Cancel");

    g.Form("IngameMenu");
    g.Label("Title", 0, 60, "Paused", "Title");
    g.Button("Continue", 0, 38, "MenuButton", "", "Continue");
    g.Button("Restart", 0, 12, "MenuButton", "", "Restart level");
    g.Button("Map", 0, -14, "MenuButton", "", "World map");
    g.Button("Options", 0, -40, "MenuButton", "Options", "Options");
    g.Button("Quit", 0, -66, "MenuButton", "Quit", "Quit");

    g.Form("Quit");
    g.Label("Title", 0, 46, "Leave the sea?", "Title");
    g.Label("Hint", 0, 16, "Your progress is saved.", "Small");
    g.Button("Quit", -45, -26, "SmallButton", "", "Quit");
    g.Button("Cancel", 45, -26, "SmallButton", "", "Stay");

    g.Form("Statistics", "info");
    g.Label("Title", 0, 48, "Level complete!", "Title");
    const char* rows[][3] = {{"Time", "AceTime", "Time / ace time"}, {"Fishes", "FishesBonus", "Fish saved"},
                             {"Combos", "SkillBonus", "Combos"}};
    for (int i = 0; i < 3; ++i) {
        const int top = 26 - 17 * i;
        g.Label(std::string(rows[i][0]) + "Caption", -75, top, rows[i][2], "Small");
        g.Label(rows[i][0], 10, top, "0", "Main");
        g.Label(rows[i][1], 80, top, "0000", "Value");
    }
    g.Label("TimeBonusCaption", -75, -25, "Time bonus", "Small");
    g.Label("TimeBonus", 80, -25, "0000", "Value");
    g.Label("TotalCaption", -75, -43, "Score", "Small");
    g.Label("TotalBonus", 60, -43, "0000", "Title");
    g.Button("OK", 60, -62, "SmallButton", "", "Continue");
    g.Button("Menu", -60, -62, "SmallButton", "", "Menu");

    g.Form("LostLife", "info");
    g.Label("Title", 0, 35, "A ball reached the crusher!", "Main");
    g.Label("Hint", 0, 5, "You lost a life. Try again!", "Small");
    g.Button("OK", 0, -40, "SmallButton", "", "OK");
    return g.Text();
}

std::string SettingsXml() {
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* s = doc.NewElement("Settings");
    doc.InsertEndChild(s);
    s->InsertEndChild(doc.NewText("default"));
    XMLElement* p = doc.NewElement("Profile");
    s->InsertEndChild(p);
    p->InsertEndChild(doc.NewText("default"));
    XMLElement* o = doc.NewElement("Options");
    o->SetAttribute("Width", 800);
    o->SetAttribute("Height", 600);
    o->SetAttribute("Fullscreen", "false");
    o->SetAttribute("SoundVol", 100);
    o->SetAttribute("MusicVol", 80);
    p->InsertEndChild(o);
    XMLElement* g = doc.NewElement("GameData");
    g->SetAttribute("Scores", 0);
    g->SetAttribute("Rand", 0);
    g->SetAttribute("Lock", 0);
    // Waypoint 1, the first level, is open from the start.
    g->SetAttribute("Level", 1);
    g->SetAttribute("Difficulty", 1);
    g->SetAttribute("Lifes", 3);
    p->InsertEndChild(g);
    XMLElement* st = doc.NewElement("Stats");
    for (const char* a : {"TotalTimePlaying", "BallsShoot", "BallsKilled", "BonusesCollect"}) st->SetAttribute(a, 0);
    p->InsertEndChild(st);
    XMLPrinter pr;
    doc.Print(&pr);
    return pr.CStr();
}

std::string FontLicence() {
    std::ifstream f("/usr/share/doc/fonts-dejavu-core/copyright");
    std::stringstream ss;
    ss << "The fonts of this folder are rasterised from the DejaVu fonts. Their licence:\n\n" << f.rdbuf();
    return ss.str();
}

}  // namespace

void AddDataFiles(ContentSet& set) {
    set.textFiles["Data\\GUI.xml"] = GuiXml();
    set.textFiles["Data\\Settings.xml"] = SettingsXml();
    set.textFiles["Fonts\\DejaVu-LICENSE.txt"] = FontLicence();
}

}  // namespace bw::content
