// The operating system's services that the game uses besides files and the clock: where the
// program and its folders are, opening a web page and message boxes.
//
// Contents: SystemServices (what a backend answers) · the installed backend · the calls the
//           game makes.
//
// Two backends exist: the SDL one (platform/sdl/sdl_system.h), which the game installs at
// start, and the null one (platform/null_system.h), which knows no folders, opens nothing,
// writes message boxes to stderr and keeps what it was asked; it serves until another is
// installed, in tests and in programs without a display.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bw {

class SystemServices {
public:
    virtual ~SystemServices() = default;
    // Folder that holds the running executable; empty when it cannot be found.
    virtual std::filesystem::path ExecutableFolder() = 0;
    // The player's own folder for profiles and options, not created here: on Linux
    // $XDG_DATA_HOME/brinewick (by default ~/.local/share/brinewick), on Windows
    // %LOCALAPPDATA%\Brinewick. Empty when there is none.
    virtual std::filesystem::path UserDataFolder() = 0;
    // Asks the desktop to open url in the default browser. False when the request could not be
    // made; success does not mean a browser appeared.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Shows a modal message box; a backend that cannot show one writes the text to stderr.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
};

// The backend the calls below go to: the null backend until another is installed. Never null;
// the returned reference stays valid until the next SetSystemServices.
SystemServices& System();
// Installs services (not owned; nullptr reinstalls the built-in null backend); returns the
// previous one.
SystemServices* SetSystemServices(SystemServices* services);

// The installed backend's answers (see SystemServices).
inline std::filesystem::path ExecutableFolder() { return System().ExecutableFolder(); }
inline std::filesystem::path UserDataFolder() { return System().UserDataFolder(); }
inline bool OpenUrl(const std::string& url) { return System().OpenUrl(url); }
inline void ShowMessageBox(const std::string& caption, const std::string& text) { System().ShowMessageBox(caption, text); }

// Makes folder the current folder; false on failure.
bool SetCurrentFolder(const std::filesystem::path& folder);
// The current folder; empty when it cannot be read.
std::filesystem::path CurrentFolder();
// Data folder of an installed game: where the install layout puts it relative to the
// executable's folder, so a tree moved elsewhere as a whole still finds its data. Empty when
// the executable's folder is unknown.
std::filesystem::path InstallDataFolder();

}  // namespace bw
