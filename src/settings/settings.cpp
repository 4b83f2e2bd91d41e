#include "settings/settings.h"

#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace bw {

using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

namespace {

std::string_view TrimSpace(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

XMLElement* RootOf(tinyxml2::XMLDocument& document) { return document.FirstChildElement("Settings"); }

XMLElement* Root() {
    SettingsFile& s = Settings();
    return s.loaded ? RootOf(s.document) : nullptr;
}

// The name held by the first child of node, when that child is a text node, without the white
// space around it ("" when there is none).
std::string_view LeadingName(const XMLNode* node) {
    const XMLNode* first = node ? node->FirstChild() : nullptr;
    const tinyxml2::XMLText* text = first ? first->ToText() : nullptr;
    return text ? TrimSpace(text->Value()) : std::string_view{};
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

// The current profile name a document gives: its root's text, "default" when it has none.
std::string CurrentNameOf(tinyxml2::XMLDocument& document) {
    const std::string_view name = LeadingName(RootOf(document));
    return name.empty() ? "default" : std::string(name);
}

// The profile list: the first Profile of the root and every element after it.
XMLElement* FirstProfile(XMLElement* root) { return root ? root->FirstChildElement("Profile") : nullptr; }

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

bool Parse(tinyxml2::XMLDocument& document, const char* bytes, std::size_t size) {
    document.Clear();
    if (size == 0) return false;
    if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS || !RootOf(document)) return false;
    // tinyxml2 keeps text that follows the root element when a stray end tag comes after it, and
    // prints it at top level, where it refuses it on the next read. Outside the root it means
    // nothing to the game; dropped, the file can be saved again.
    for (XMLNode* node = document.FirstChild(); node;) {
        XMLNode* next = node->NextSibling();
        if (node->ToText()) document.DeleteNode(node);
        node = next;
    }
    return true;
}

// Parses bytes into the document the game holds: what they read as once printed by the library
// and read again. Some text (a carriage return left by a stray ampersand, say) does not survive
// the library's own printing; held as read, it would make every save of the file refused.
bool ParseSettled(tinyxml2::XMLDocument& document, const std::vector<std::uint8_t>& bytes) {
    if (!Parse(document, reinterpret_cast<const char*>(bytes.data()), bytes.size())) return false;
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    if (Parse(document, printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1))) return true;
    document.Clear();
    return false;
}

// What the game reads from a document: the current profile name, and each profile's name and
// values, in list order.
struct DocumentContents {
    std::string current;
    std::vector<std::pair<std::string, PlayerRecord>> profiles;
    friend bool operator==(const DocumentContents&, const DocumentContents&) = default;
};

DocumentContents ContentsOf(tinyxml2::XMLDocument& document) {
    DocumentContents contents{CurrentNameOf(document), {}};
    for (XMLElement* p = FirstProfile(RootOf(document)); p; p = p->NextSiblingElement()) {
        PlayerRecord record;
        LoadProfile(p, record);
        contents.profiles.emplace_back(LeadingName(p), record);
    }
    return contents;
}

// Writes document to path, but only bytes that read back as the same profiles: a document the
// library accepted can print as one it refuses, and such a file would cost the player every
// profile on the next start.
FileResult WriteDocument(tinyxml2::XMLDocument& document, const std::filesystem::path& path) {
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);  // emits the byte-order mark when the document was read with one
    const std::size_t size = static_cast<std::size_t>(printer.CStrSize() - 1);
    tinyxml2::XMLDocument readBack;
    if (!Parse(readBack, printer.CStr(), size) || ContentsOf(readBack) != ContentsOf(document))
        return FileResult::WriteError;
    return WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(printer.CStr()), size);
}

// The run cannot save: it holds the template's profiles (or none), writes nothing, and the
// player is told why.
bool RunWithoutSaving(const std::string& reason) {
    ResetSettings();
    SettingsFile& s = Settings();
    std::vector<std::uint8_t> bytes;
    if (ReadDataFile("Data\\Settings.xml", bytes) == FileResult::Ok && ParseSettled(s.document, bytes)) {
        s.loaded = true;
        s.currentProfile = CurrentNameOf(s.document);
    } else {
        s.document.Clear();
    }
    const std::string text = "Your progress cannot be saved: " + reason + ".";
    if (s.notice) {
        s.notice(text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    return false;
}

}  // namespace

// The process has one settings file: the player's profiles on disk, read at start and written
// whole, so every part of the program that saves a profile writes into the same document.
SettingsFile& Settings() {
    static SettingsFile settings;
    return settings;
}

void SetSettingsNotice(SettingsNotice notice) { Settings().notice = notice; }

void ResetSettings() {
    SettingsFile& s = Settings();
    s.document.Clear();
    s.loaded = false;
    s.writable = false;
    s.path.clear();
    s.currentProfile = "default";
}

bool OpenSettings(const std::filesystem::path& userFolder) {
    namespace fs = std::filesystem;
    ResetSettings();
    SettingsFile& s = Settings();
    // Without a folder of the user's own the data folder is never written: its template is what
    // every first start copies.
    if (userFolder.empty()) return RunWithoutSaving("no folder for the player's settings was found");
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    if (!fs::is_directory(userFolder, ec)) return RunWithoutSaving("the folder " + userFolder.string() + " cannot be made");
    const fs::path path = userFolder / "Settings.xml";
    RemoveLeftoverTemporaries(path);
    std::vector<std::uint8_t> bytes;
    const fs::file_type type = fs::status(path, ec).type();
    if (type == fs::file_type::not_found) {
        // First start for this user: the template becomes the user's file.
        if (ReadDataFile("Data\\Settings.xml", bytes) != FileResult::Ok || !ParseSettled(s.document, bytes))
            return RunWithoutSaving("the template Data\\Settings.xml is missing or damaged");
        if (WriteDocument(s.document, path) != FileResult::Ok)
            return RunWithoutSaving(path.string() + " cannot be written");
    }
    if (ReadWholeFile(path, bytes) != FileResult::Ok || !ParseSettled(s.document, bytes))
        return RunWithoutSaving(path.string() + " cannot be read; it is left as it is");
    s.path = path;
    s.loaded = s.writable = true;
    s.currentProfile = CurrentNameOf(s.document);
    return true;
}

std::string ProfileName(Profile profile) { return std::string(LeadingName(profile)); }

Profile FindProfile(std::string_view name) {
    name = TrimSpace(name);
    for (XMLElement* p = FirstProfile(Root()); p; p = p->NextSiblingElement()) {
        const std::string_view own = LeadingName(p);
        if (!own.empty() && EqualsIgnoreCase(own, name)) return p;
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
        ReadBool(o, "Symbols", r.options.symbols);
        ReadBool(o, "TrueProportions", r.options.trueProportions);
        ReadBool(o, "Gamepad", r.options.gamepad);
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
    SetLeadingText(root, TrimSpace(Settings().currentProfile));
    if (XMLElement* o = profile->FirstChildElement("Options")) {
        o->SetAttribute("Width", r.options.width);
        o->SetAttribute("Height", r.options.height);
        o->SetAttribute("Fullscreen", r.options.fullscreen ? "true" : "false");
        o->SetAttribute("SoundVol", r.options.soundVol);
        o->SetAttribute("MusicVol", r.options.musicVol);
        o->SetAttribute("Symbols", r.options.symbols ? "true" : "false");
        o->SetAttribute("TrueProportions", r.options.trueProportions ? "true" : "false");
        o->SetAttribute("Gamepad", r.options.gamepad ? "true" : "false");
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
    if (!s.loaded || !s.writable || s.path.empty()) return false;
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
    SetLeadingText(copy, TrimSpace(name));
    root->InsertEndChild(copy);
    return copy;
}

bool IsAcceptableProfileName(std::string_view name) {
    name = TrimSpace(name);
    return !name.empty() && name != "/" && !EqualsIgnoreCase(name, "default");
}

}  // namespace bw
