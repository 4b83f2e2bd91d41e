// The player's Settings.xml as the game uses it: opened at start, a login with the current name
// and one with a new name, each saved, then opened again. Whatever the bytes: a file the game
// cannot use is neither written over nor changed; a file it can use saves, every save reads
// back as what the game holds in memory, and no profile of the file is lost or changed except
// the one logged into.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_seed.h"
#include "fuzz_folder.h"
#include "platform/files.h"
#include "settings/settings.h"

using namespace bw;
namespace fs = std::filesystem;

namespace {

fs::path userFolder;

const char* const kTemplate =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?><Settings>default<Profile>default"
    "<Options Width=\"800\" Height=\"600\" Fullscreen=\"false\" SoundVol=\"100\" MusicVol=\"80\"/>"
    "<GameData Scores=\"0\" Rand=\"0\" Lock=\"0\" Level=\"0\" Difficulty=\"1\" Lifes=\"3\"/>"
    "<Stats TotalTimePlaying=\"0\" BallsShoot=\"0\" BallsKilled=\"0\" BonusesCollect=\"0\"/>"
    "</Profile></Settings>";

std::string Trimmed(const char* text) {
    std::string s = text ? text : "";
    const char* space = " \t\r\n";
    s.erase(0, s.find_first_not_of(space));
    s.erase(s.find_last_not_of(space) + 1);
    return s;
}

std::string TextOf(const tinyxml2::XMLNode* node) {
    const tinyxml2::XMLNode* first = node ? node->FirstChild() : nullptr;
    return first && first->ToText() ? Trimmed(first->Value()) : std::string();
}

// What the game can read from its document, walked here on its own: the current name, and every
// profile of the list (the first Profile of the root and each element after it) with its values.
struct Contents {
    std::string current;
    std::vector<std::pair<std::string, PlayerRecord>> profiles;
    bool operator==(const Contents&) const = default;
};

Contents Read() {
    Contents c;
    tinyxml2::XMLElement* root = Settings().document.FirstChildElement("Settings");
    if (!Settings().loaded || !root) return c;
    c.current = TextOf(root);
    for (tinyxml2::XMLElement* p = root->FirstChildElement("Profile"); p; p = p->NextSiblingElement()) {
        PlayerRecord r;
        LoadProfile(p, r);
        c.profiles.emplace_back(TextOf(p), r);
    }
    return c;
}

int IndexOf(Profile profile) {
    tinyxml2::XMLElement* root = Settings().document.FirstChildElement("Settings");
    int i = 0;
    for (tinyxml2::XMLElement* p = root ? root->FirstChildElement("Profile") : nullptr; p; p = p->NextSiblingElement(), ++i)
        if (p == profile) return i;
    return -1;
}

std::vector<std::uint8_t> FileBytes() {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(userFolder / "Settings.xml", bytes);
    return bytes;
}

// The login window's OK with name, as the menu command does it, then the save.
bool LogIn(const std::string& name, PlayerRecord& player) {
    if (Profile existing = FindProfile(name)) {
        LoadProfile(existing, player);
    } else {
        LoadProfile(FindProfile("default"), player);
        CreateProfile(name);
    }
    Settings().currentProfile = name;
    SaveProfile(FindProfile(Settings().currentProfile), player);
    return WriteSettingsFile();
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "settings invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const std::string pretty =
        "<Settings>\n  ANNA\n  <Profile>\n    default\n    <Options Width=\"800\" Height=\"600\"/>\n"
        "    <GameData Scores=\"0\" Level=\"0\"/>\n  </Profile>\n  <Profile>\n    ANNA\n"
        "    <Options Width=\"1024\" Height=\"768\" Fullscreen=\"TRUE\" SoundVol=\"20\" MusicVol=\"40\"/>\n"
        "    <GameData Scores=\"123456\" Rand=\"7\" Lock=\"3\" Level=\"12\" Difficulty=\"2\" Lifes=\"1\"/>\n"
        "    <Stats TotalTimePlaying=\"11\" BallsShoot=\"12\" BallsKilled=\"13\" BonusesCollect=\"14\"/>\n"
        "  </Profile>\n</Settings>\n";
    // Text that the library reads as it does not print it back (a carriage return by a stray ampersand).
    const std::string unsettled = "<Settings> \n\r\t\r\t\x05" + std::string(6, '\t') + "\r&" + std::string(4, '\r') +
                                  std::string(17, '\t') + "l" + std::string(45, '\t') + std::string(7, '\r') +
                                  "</Settings>\n";
    fuzz::WriteSeeds(argc, argv,
                     {fuzz::Bytes(kTemplate), fuzz::Bytes(pretty), fuzz::Bytes(unsettled),
                      fuzz::Bytes("<Settings>Bob<Profile>Bob<GameData Scores=\"x\"/></Profile><!-- c --></Settings>junk</a>"),
                      fuzz::Bytes("<Settings><Profile>default<Options/></Profile><Other>Bob</Other></Settings>")});
    const fs::path folder = fuzz::ScratchFolder("settings");
    fuzz::WriteText(folder / "data" / "Data" / "Settings.xml", kTemplate);
    SetDataFolder(folder / "data");
    userFolder = folder / "user";
    SetSettingsNotice([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> input(data, data + size);
    fs::create_directories(userFolder);
    Check(WriteFileAtomically(userFolder / "Settings.xml", data, size) == FileResult::Ok, "input written");

    // Start-up: open, then fall back to "default" when the current name has no profile.
    PlayerRecord player;
    const bool saving = OpenSettings(userFolder);
    if (!FindProfile(Settings().currentProfile)) Settings().currentProfile = "default";
    LoadProfile(FindProfile(Settings().currentProfile), player);
    if (!saving) {
        // The run holds the template and writes nothing: the player's file stays as it was.
        LogIn("Fuzz Player", player);
        Check(!WriteSettingsFile(), "an unusable file is never written");
        Check(FileBytes() == input, "an unusable file is left as it was");
        return 0;
    }
    const Contents opened = Read();

    // A login with the current name (a won level's save looks the same), then one with a new name.
    Contents expected = opened;
    const std::string current = Settings().currentProfile;
    if (IsAcceptableProfileName(current)) {
        player.score += 1000;
        player.level += 1;
        player.kept.rand += 1;  // kept values are written back as they are held
        Check(LogIn(current, player), "a login with the current name saves");
        const int index = IndexOf(FindProfile(current));
        Check(index >= 0 && index < static_cast<int>(opened.profiles.size()), "the current profile is in the list");
        expected = Read();
        for (std::size_t i = 0; i < opened.profiles.size(); ++i)
            if (static_cast<int>(i) != index) Check(expected.profiles[i] == opened.profiles[i], "other profiles unchanged");
    }
    const bool created = FindProfile("Fuzz Player") == nullptr && FindProfile("default") != nullptr;
    Check(LogIn("Fuzz Player", player), "a login with a new name saves");
    const Contents held = Read();
    Check(held.profiles.size() == expected.profiles.size() + (created ? 1 : 0), "a new name adds one profile");
    const int loggedIn = IndexOf(FindProfile("Fuzz Player"));
    for (std::size_t i = 0; i < expected.profiles.size(); ++i)
        if (static_cast<int>(i) != loggedIn) Check(held.profiles[i] == expected.profiles[i], "a login changes no other profile");

    // The next start reads what was saved.
    ResetSettings();
    Check(OpenSettings(userFolder), "the saved file opens");
    Check(Read() == held, "the saved file reads back as it was held");
    return 0;
}
