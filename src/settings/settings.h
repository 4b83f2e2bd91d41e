// The player settings file: one XML document per user holding every player profile, parsed once
// at start and kept for the whole run. Profiles are elements of that document (Profile below);
// the values of one profile are copied into and out of a PlayerRecord.
//
// The file on disk is only ever replaced whole (written beside it and renamed over it), and a
// file that could not be parsed is never written over: the game then runs on defaults.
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
};

// Values stored with a profile that nothing in the game changes; written back as loaded.
struct KeptProfileValues {
    int rand = 0, lock = 0, difficulty = 1;
    int totalTimePlaying = 0, ballsShoot = 0, ballsKilled = 0, bonusesCollect = 0;
};

// Everything a profile stores.
struct PlayerRecord {
    PlayerOptions options;
    int score = 0;        // accumulated points
    int level = 0;        // highest unlocked position on the world map
    int lives = 3;
    KeptProfileValues kept;
};

struct SettingsFile {
    tinyxml2::XMLDocument document;
    bool loaded = false;              // the document was parsed; only then is the file written
    std::filesystem::path path;       // where the file is written
    std::string currentProfile = "default";
};

// The settings of this run.
SettingsFile& Settings();

// Locates and parses the settings file: Settings.xml in userFolder (created if missing; copied
// there from the template Data\Settings.xml of the data folder on first start), or, when
// userFolder is empty, Data\settings.xml of the data folder itself. Reads the current profile
// name ("default" when the file names none). False when the folder cannot be created, the
// template is missing or unparsable, the copy cannot be written, or the file does not parse; the
// game then runs with defaults and nothing is ever written.
bool OpenSettings(const std::filesystem::path& userFolder);

// The first profile named `name` ignoring case; nullptr when there is none (or no file).
Profile FindProfile(std::string_view name);
// Copies the values of profile into record; missing or non-numeric values leave the record's
// value as it was. Does nothing without a profile.
void LoadProfile(Profile profile, PlayerRecord& record);
// Writes the current profile name as the document's current profile and record into profile's
// Options, GameData and Stats elements (only elements that exist). Does nothing without a profile.
void SaveProfile(Profile profile, const PlayerRecord& record);
// Writes the document to the settings path, with a byte-order mark when the file had one. False
// when nothing was loaded or the file cannot be written (the old file then stays as it was).
bool WriteSettingsFile();

// The profile after / before profile, wrapping around the list.
Profile NextProfile(Profile profile);
Profile PreviousProfile(Profile profile);
// A copy of the "default" profile named name, appended to the list; nullptr without "default".
Profile CreateProfile(std::string_view name);
// The name text of profile ("" when it has none).
std::string ProfileName(Profile profile);
// False for the names a player cannot log in with: empty, "/" and "default" in any case.
bool IsAcceptableProfileName(std::string_view name);

// Forgets the document (tests, and a fresh start).
void ResetSettings();

}  // namespace bw
