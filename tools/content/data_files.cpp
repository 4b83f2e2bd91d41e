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

// Window forms are ±115 × ±100 units; rows 30 apart read well from the menu camera, which sees
// the frame at 45° (heights look 0.7 as tall as widths).
std::string GuiXml() {
    Gui g;
    g.Font("Title", "main_font.gfd", 0.42, 0xFFFFE9A8);
    g.Font("Main", "main_font.gfd", 0.34, 0xFFFFFFFF);
    g.Font("Button", "main_font.gfd", 0.32, 0xFF074155);
    g.Font("Value", "main_font.gfd", 0.34, 0xFFFFD27A);
    g.Font("Small", "text_font.gfd", 0.26, 0xFFD8F4FF);

    g.Form("Login");
    g.Label("Title", 0, 68, "Who is playing?", "Title");
    g.Label("Hint", 0, 8, "Type your name, then OK", "Small");
    g.Button("EditBox", 0, 35, "EditboxButton", "");
    g.Label("Edit", -60, 30, "/", "Value");
    g.Button("ProfileLeft", -98, 35, "LeftButton", "", "<", "Button");
    g.Button("ProfileRight", 98, 35, "RightButton", "", ">", "Button");
    g.Button("OK", 0, -45, "MenuButton", "", "OK");

    g.Form("MainMenu");
    g.Label("Title", 0, 72, "Brinewick", "Title");
    g.Label("Player", 0, 50, "[default]", "Value");
    g.Button("Start", 0, 20, "MenuButton", "", "Play");
    g.Button("Options", 0, -10, "MenuButton", "Options", "Options");
    g.Button("Player", 0, -40, "MenuButton", "Login", "Change player");
    g.Button("Quit", 0, -70, "MenuButton", "Quit", "Quit");

    // Options and the in-game menu also open over a level, whose camera sees the frame from
    // lower down: its top 15 units lie above the screen there, so their titles stay below 65.
    g.Form("Options");
    g.Label("Title", 0, 62, "Options", "Title");
    g.Label("SoundLabel", 0, 36, "Sound 100%", "Main");
    g.Label("MusicLabel", 0, 10, "Music 100%", "Main");
    g.Label("ResLabel", 0, -16, "800x600", "Main");
    g.Label("FSLabel", 0, -42, "Windowed", "Main");
    g.Button("SoundLeft", -90, 41, "LeftButton", "", "<");
    g.Button("SoundRight", 90, 41, "RightButton", "", ">");
    g.Button("MusicLeft", -90, 15, "LeftButton", "", "<");
    g.Button("MusicRight", 90, 15, "RightButton", "", ">");
    g.Button("ResLeft", -90, -11, "LeftButton", "", "<");
    g.Button("ResRight", 90, -11, "RightButton", "", ">");
    g.Button("FSLeft", -90, -37, "LeftButton", "", "<");
    g.Button("FSRight", 90, -37, "RightButton", "", ">");
    g.Button("OK", -45, -74, "SmallButton", "", "OK");
    g.Button("Cancel", 45, -74, "SmallButton", "", "Cancel");

    g.Form("IngameMenu");
    g.Label("Title", 0, 62, "Paused", "Title");
    g.Button("Continue", 0, 34, "MenuButton", "", "Continue");
    g.Button("Restart", 0, 8, "MenuButton", "", "Restart level");
    g.Button("Map", 0, -18, "MenuButton", "", "World map");
    g.Button("Options", 0, -44, "MenuButton", "Options", "Options");
    g.Button("Quit", 0, -70, "MenuButton", "Quit", "Quit");

    g.Form("Quit");
    g.Label("Title", 0, 50, "Leave the sea?", "Title");
    g.Label("Hint", 0, 20, "Your progress is saved.", "Small");
    g.Button("Quit", -45, -30, "SmallButton", "", "Quit");
    g.Button("Cancel", 45, -30, "SmallButton", "", "Stay");

    g.Form("Statistics", "info");
    g.Label("Title", 0, 52, "Level complete!", "Title");
    const char* rows[][3] = {{"Time", "AceTime", "Time / ace time"}, {"Fishes", "FishesBonus", "Fish saved"},
                             {"Combos", "SkillBonus", "Combos"}};
    for (int i = 0; i < 3; ++i) {
        const int top = 28 - 22 * i;
        g.Label(std::string(rows[i][0]) + "Caption", -75, top, rows[i][2], "Small");
        g.Label(rows[i][0], 10, top, "0", "Main");
        g.Label(rows[i][1], 80, top, "0000", "Value");
    }
    g.Label("TimeBonusCaption", -75, -38, "Time bonus", "Small");
    g.Label("TimeBonus", 80, -38, "0000", "Value");
    g.Label("TotalCaption", -75, -58, "Score", "Small");
    g.Label("TotalBonus", 60, -58, "0000", "Title");
    g.Button("OK", 70, -88, "SmallButton", "", "Continue");
    g.Button("Menu", -70, -88, "SmallButton", "", "Menu");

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
