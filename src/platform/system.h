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
// Data folder of an installed game (fixed at build time).
std::filesystem::path InstallDataFolder();
// The per-user data folder for organisation/application, created if needed (on Linux under
// $XDG_DATA_HOME, by default ~/.local/share). Empty when there is none.
std::filesystem::path UserDataFolder(std::string_view organisation, std::string_view application);
// Asks the desktop to open url in the default browser. Returns false when the request could
// not be made; success does not mean a browser appeared.
bool OpenUrl(const std::string& url);
// Shows a modal message box; without a display (or a dialog helper) the text goes to stderr.
void ShowMessageBox(const std::string& caption, const std::string& text);

}  // namespace bw
