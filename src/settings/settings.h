// The player settings file: one XML document per user holding every player profile, parsed once
// at start and kept for the whole run. Profiles are elements of that document (Profile below);
// the values of one profile are copied into and out of a PlayerRecord.
//
// The file on disk is only ever replaced whole (written beside it and renamed over it), only with
// bytes that have been read back and found to hold every profile as it is in memory, and a file
// that could not be parsed is never written over. When the run cannot save (no per-user folder,
// a damaged file) it runs on the template's profiles, writes nothing, and says so once.
//
// Names (the current profile, each profile's name) are read without the white space around them,
// so a pretty-printed or hand-edited file still names the profiles it holds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <tinyxml2.h>

namespace bw {

// A profile element of the settings document; nullptr is "no profile". Valid while the
// document is (the whole run).
using Profile = tinyxml2::XMLElement*;

struct PlayerOptions {
    int width = 800;
    int height = 600;
    bool fullscreen = false;
    int soundVol = 100;  // 0…100
    int musicVol = 100;  // 0…100
    // Play-your-way options; a file written before they existed simply lacks them.
    bool symbols = false;         // every ball colour carries its own symbol
    bool trueProportions = true;  // the scene drawn at the window's own aspect
    bool gamepad = true;          // a game controller steers, fires and clicks
    friend bool operator==(const PlayerOptions&, const PlayerOptions&) = default;
};

// Values stored with a profile that nothing in the game changes; written back as loaded.
struct KeptProfileValues {
    int rand = 0, lock = 0, difficulty = 1;
    int totalTimePlaying = 0, ballsShoot = 0, ballsKilled = 0, bonusesCollect = 0;
    friend bool operator==(const KeptProfileValues&, const KeptProfileValues&) = default;
};

// Everything a profile stores.
struct PlayerRecord {
    PlayerOptions options;
    int score = 0;        // accumulated points
    int level = 0;        // highest unlocked position on the world map
    int lives = 3;
    KeptProfileValues kept;
    friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;
};

// How the player is told that this run's progress cannot be saved (the program shows a message
// box). Without one the text goes to stderr. Kept across ResetSettings.
using SettingsNotice = void (*)(const std::string& text);

// The player's settings file: the process has one, whichever game it runs.
struct SettingsFile {
    tinyxml2::XMLDocument document;
    bool loaded = false;              // the document holds the user's file or the template
    bool writable = false;            // the document is the user's file: only then is it written
    std::filesystem::path path;       // where the file is written (empty when it is not)
    std::string currentProfile = "default";
    SettingsNotice notice = nullptr;
};

// The settings of this run.
SettingsFile& Settings();

void SetSettingsNotice(SettingsNotice notice);

// Locates and parses the settings file: Settings.xml in userFolder (created if missing; copied
// there from the template Data\Settings.xml of the data folder on first start). Reads the
// current profile name ("default" when the file names none). True when the run can save.
// False when userFolder is empty or cannot be made, the copy cannot be written, or the file
// cannot be read or does not parse: the run then holds the template's profiles (the built-in
// defaults when the template is missing or unparsable too), nothing is ever written — neither
// the user's file nor anything in the data folder — and the notice says so, once.
bool OpenSettings(const std::filesystem::path& userFolder);

// The first profile named `name` ignoring case and the white space around both names; nullptr
// when there is none (or no file). Profiles without a name are skipped.
Profile FindProfile(std::string_view name);
// Copies the values of profile into record; missing or non-numeric values leave the record's
// value as it was. Does nothing without a profile.
void LoadProfile(Profile profile, PlayerRecord& record);
// Writes the current profile name as the document's current profile and record into profile's
// Options, GameData and Stats elements (only elements that exist). Does nothing without a profile.
void SaveProfile(Profile profile, const PlayerRecord& record);
// Writes the document to the settings path, with a byte-order mark when the file had one. The
// bytes are parsed first and written only when they give back the current profile name and
// every profile with its values as they are in memory. False when the run cannot save, the bytes
// would not read back, or the file cannot be written; the old file then stays as it was.
bool WriteSettingsFile();

// The profile after / before profile, wrapping around the list.
Profile NextProfile(Profile profile);
Profile PreviousProfile(Profile profile);
// A copy of the "default" profile named name (without the white space around it), appended to
// the list; nullptr without "default".
Profile CreateProfile(std::string_view name);
// The name text of profile without the white space around it ("" when it has none).
std::string ProfileName(Profile profile);
// False for the names a player cannot log in with: empty, "/" and "default" in any case, with
// or without white space around them.
bool IsAcceptableProfileName(std::string_view name);

// Forgets the document (tests, and a fresh start).
void ResetSettings();

}  // namespace bw
