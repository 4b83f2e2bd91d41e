// The start of the program: find the data folder, open the settings and the current profile,
// and run the application.
#pragma once

#include <filesystem>
#include <optional>

#include "app/demo_app.h"
#include "platform/window.h"

namespace bw {

// Makes the data folder (the one holding Data\gui.xml) the current folder: the current folder
// itself, else the executable's folder, else the install folder. Returns 0, or −1 when there is
// no install folder, −2 when it does not exist, −3 when it holds no data either.
int FindDataFolder(const std::filesystem::path& executableFolder, const std::filesystem::path& installFolder);

// The whole program on app: data folder, settings and profile, then Run. Returns the exit code;
// without a data folder, that of FindDataFolder after a message naming the missing file.
// fullscreen, when set, is the window mode asked for on the command line: it takes the place of
// the current profile's, as if chosen in the Options.
int GameMain(CDemoApp& app, const WindowFactory& makeWindow, const std::filesystem::path& executableFolder,
             const std::filesystem::path& installFolder, const std::filesystem::path& userFolder,
             std::optional<bool> fullscreen = std::nullopt);

}  // namespace bw
