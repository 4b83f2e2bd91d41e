// The operating system's services that the game uses besides files and the clock: where the
// program and its folders are, opening a web page, message boxes and the beep.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bw {

// Folder that holds the running executable; empty when it cannot be found.
std::filesystem::path ExecutableFolder();
// Makes folder the current folder; false on failure.
bool SetCurrentFolder(const std::filesystem::path& folder);
std::filesystem::path CurrentFolder();
// Data folder of an installed game: where the install layout puts it relative to the
// executable, so a tree moved elsewhere as a whole still finds its data. Empty when the
// executable's folder cannot be found.
std::filesystem::path InstallDataFolder();
// The player's own folder for profiles and options, not created here: $XDG_DATA_HOME/brinewick
// (by default ~/.local/share/brinewick) on Linux, %LOCALAPPDATA%\Brinewick on Windows. A relative
// XDG_DATA_HOME is ignored, as the XDG conventions ask. Empty when there is no home folder.
std::filesystem::path UserDataFolder();
// Asks the desktop to open url in the default browser. Returns false when the request could
// not be made; success does not mean a browser appeared.
bool OpenUrl(const std::string& url);
// Shows a modal message box; without a display (or a dialog helper) the text goes to stderr.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace bw
