/*
 * Tries up to three folders by making each the current one until the data file turns up, then
 * fills the application's player record from the chosen profile and hands control to Run; a failed
 * search returns before the settings are opened.
 */
#include "app/entry.h"

#include <system_error>

#include "platform/files.h"
#include "platform/system.h"
#include "settings/settings.h"

namespace bw {

namespace {
// Points the data folder at the current folder even when the probe fails, so a later probe simply
// replaces it.
bool ProbeHere() {
    SetDataFolder(CurrentFolder());
    return DataFileExists("Data\\gui.xml");
}
}  // namespace

int FindDataFolder(const std::filesystem::path& executableFolder, const std::filesystem::path& installFolder) {
    if (ProbeHere()) return 0;
    if (!executableFolder.empty() && SetCurrentFolder(executableFolder) && ProbeHere()) return 0;
    if (installFolder.empty()) return -1;
    std::error_code ec;
    // With the error code, a missing folder gives false instead of throwing; −2 also covers a
    // folder that cannot be entered.
    if (!std::filesystem::is_directory(installFolder, ec) || !SetCurrentFolder(installFolder)) return -2;
    return ProbeHere() ? 0 : -3;
}

int GameMain(CDemoApp& app, const WindowFactory& makeWindow, const std::filesystem::path& executableFolder,
             const std::filesystem::path& installFolder, const std::filesystem::path& userFolder,
             std::optional<bool> fullscreen) {
    // Taken before the search, which changes the current folder.
    const std::filesystem::path started = CurrentFolder();
    if (int found = FindDataFolder(executableFolder, installFolder); found != 0) {
        // The exit code tells which way failed; the player is told what is missing.
        std::string where = started.string();
        if (!executableFolder.empty()) where += ", " + executableFolder.string();
        if (!installFolder.empty()) where += ", " + installFolder.string();
        ShowMessageBox("Error", "The game cannot start: Data\\GUI.xml is missing (looked in " + where + "). Try to reinstall the game.");
        return found;
    }
    OpenSettings(userFolder);  // a run that cannot save plays on the template and says so
    Profile profile = FindProfile(Settings().currentProfile);
    if (!profile) {
        // Stored in the settings too, because SaveProgress finds its profile by this name.
        Settings().currentProfile = "default";
        profile = FindProfile("default");
    }
    LoadProfile(profile, app.player);
    // Comes after LoadProfile, so the loaded value does not replace it.
    if (fullscreen) app.player.options.fullscreen = *fullscreen;
    app.width = app.player.options.width;
    app.height = app.player.options.height;
    return app.Run(makeWindow);
}

}  // namespace bw
