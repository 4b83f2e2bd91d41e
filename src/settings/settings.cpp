#include "settings/settings.h"

#include <charconv>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace bw {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

XMLElement* Root() {
    SettingsFile& s = Settings();
    return s.loaded ? s.document.FirstChildElement("Settings") : nullptr;
}

// The text of the first child of node, when that child is a text node.
const char* LeadingText(const XMLNode* node) {
    const XMLNode* first = node ? node->FirstChild() : nullptr;
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text ? text->Value() : nullptr;
}

void SetLeadingText(XMLNode* node, std::string_view value) {
    std::string text(value);
    XMLNode* first = node->FirstChild();
    if (first && first->ToText()) {
        first->SetValue(text.c_str());
    } else {
        node->InsertFirstChild(node->GetDocument()->NewText(text.c_str()));
    }
}

// Reads a whole-number attribute; anything but one decimal integer leaves value untouched.
void ReadInt(const XMLElement* element, const char* name, int& value) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text) return;
    std::string_view s(text);
    int parsed = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) value = parsed;
}

void ReadBool(const XMLElement* element, const char* name, bool& value) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (text) value = EqualsIgnoreCase(text, "true");
}

bool Parse(tinyxml2::XMLDocument& document, const std::vector<std::uint8_t>& bytes) {
    document.Clear();
    if (bytes.empty()) return false;
    auto err = document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return err == tinyxml2::XML_SUCCESS && document.FirstChildElement("Settings") != nullptr;
}

FileResult WriteDocument(const tinyxml2::XMLDocument& document, const std::filesystem::path& path) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);  // emits the byte-order mark when the document was read with one
    return WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(printer.CStr()),
                               static_cast<std::size_t>(printer.CStrSize() - 1));
}

}  // namespace

SettingsFile& Settings() {
    static SettingsFile settings;
    return settings;
}

void ResetSettings() {
    SettingsFile& s = Settings();
    s.document.Clear();
    s.loaded = false;
    s.path.clear();
    s.currentProfile = "default";
}

bool OpenSettings(const std::filesystem::path& userFolder) {
    ResetSettings();
    SettingsFile& s = Settings();
    std::vector<std::uint8_t> bytes;
    if (userFolder.empty()) {
        s.path = ResolveDataPathForWrite("Data\\settings.xml");
    } else {
        std::error_code ec;
        std::filesystem::create_directories(userFolder, ec);
        if (!std::filesystem::is_directory(userFolder, ec)) return false;
        s.path = userFolder / "Settings.xml";
        if (!std::filesystem::exists(s.path, ec)) {
            // First start for this user: the template becomes the user's file.
            if (ReadDataFile("Data\\Settings.xml", bytes) != FileResult::Ok) return false;
            if (!Parse(s.document, bytes)) return false;
            if (WriteDocument(s.document, s.path) != FileResult::Ok) return false;
        }
    }
    if (ReadWholeFile(s.path, bytes) != FileResult::Ok || !Parse(s.document, bytes)) {
        s.document.Clear();
        return false;
    }
    s.loaded = true;
    if (const char* name = LeadingText(Root())) s.currentProfile = name;
    return true;
}

std::string ProfileName(Profile profile) {
    const char* name = LeadingText(profile);
    return name ? name : "";
}

Profile FindProfile(std::string_view name) {
    XMLElement* root = Root();
    for (XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p; p = p->NextSiblingElement()) {
        const char* text = LeadingText(p);
        if (text && EqualsIgnoreCase(text, name)) return p;
    }
    return nullptr;
}

void LoadProfile(Profile profile, PlayerRecord& r) {
    if (!profile) return;
    if (const XMLElement* o = profile->FirstChildElement("Options")) {
        ReadInt(o, "Width", r.options.width);
        ReadInt(o, "Height", r.options.height);
        ReadBool(o, "Fullscreen", r.options.fullscreen);
        ReadInt(o, "SoundVol", r.options.soundVol);
        ReadInt(o, "MusicVol", r.options.musicVol);
    }
    if (const XMLElement* g = profile->FirstChildElement("GameData")) {
        ReadInt(g, "Scores", r.score);
        ReadInt(g, "Rand", r.kept.rand);
        ReadInt(g, "Lock", r.kept.lock);
        ReadInt(g, "Level", r.level);
        ReadInt(g, "Difficulty", r.kept.difficulty);
        ReadInt(g, "Lifes", r.lives);
    }
    if (const XMLElement* st = profile->FirstChildElement("Stats")) {
        ReadInt(st, "TotalTimePlaying", r.kept.totalTimePlaying);
        ReadInt(st, "BallsShoot", r.kept.ballsShoot);
        ReadInt(st, "BallsKilled", r.kept.ballsKilled);
        ReadInt(st, "BonusesCollect", r.kept.bonusesCollect);
    }
}

void SaveProfile(Profile profile, const PlayerRecord& r) {
    XMLElement* root = Root();
    if (!profile || !root) return;
    SetLeadingText(root, Settings().currentProfile);
    if (XMLElement* o = profile->FirstChildElement("Options")) {
        o->SetAttribute("Width", r.options.width);
        o->SetAttribute("Height", r.options.height);
        o->SetAttribute("Fullscreen", r.options.fullscreen ? "true" : "false");
        o->SetAttribute("SoundVol", r.options.soundVol);
        o->SetAttribute("MusicVol", r.options.musicVol);
    }
    if (XMLElement* g = profile->FirstChildElement("GameData")) {
        g->SetAttribute("Scores", r.score);
        g->SetAttribute("Rand", r.kept.rand);
        g->SetAttribute("Lock", r.kept.lock);
        g->SetAttribute("Level", r.level);
        g->SetAttribute("Difficulty", r.kept.difficulty);
        g->SetAttribute("Lifes", r.lives);
    }
    if (XMLElement* st = profile->FirstChildElement("Stats")) {
        st->SetAttribute("TotalTimePlaying", r.kept.totalTimePlaying);
        st->SetAttribute("BallsShoot", r.kept.ballsShoot);
        st->SetAttribute("BallsKilled", r.kept.ballsKilled);
        st->SetAttribute("BonusesCollect", r.kept.bonusesCollect);
    }
}

bool WriteSettingsFile() {
    SettingsFile& s = Settings();
    if (!s.loaded || s.path.empty()) return false;
    return WriteDocument(s.document, s.path) == FileResult::Ok;
}

Profile NextProfile(Profile profile) {
    XMLElement* root = Root();
    if (!profile || !root) return nullptr;
    XMLElement* next = profile->NextSiblingElement("Profile");
    return next ? next : root->FirstChildElement("Profile");
}

Profile PreviousProfile(Profile profile) {
    XMLElement* root = Root();
    if (!profile || !root) return nullptr;
    XMLElement* previous = profile->PreviousSiblingElement("Profile");
    return previous ? previous : root->LastChildElement("Profile");
}

Profile CreateProfile(std::string_view name) {
    XMLElement* root = Root();
    Profile source = FindProfile("default");
    if (!root || !source) return nullptr;
    XMLElement* copy = source->DeepClone(&Settings().document)->ToElement();
    SetLeadingText(copy, name);
    root->InsertEndChild(copy);
    return copy;
}

bool IsAcceptableProfileName(std::string_view name) {
    return !name.empty() && name != "/" && !EqualsIgnoreCase(name, "default");
}

}  // namespace bw
