// The system services through SDL: the executable's folder, the per-user data folder (on Linux
// under $XDG_DATA_HOME, by default ~/.local/share), the desktop's browser and SDL's message box,
// which falls back to stderr without a display or a dialog helper.
#pragma once

#include "platform/system.h"

namespace bw {

class SdlSystem final : public SystemServices {
public:
    std::filesystem::path ExecutableFolder() override;
    std::filesystem::path UserDataFolder(std::string_view organisation, std::string_view application) override;
    bool OpenUrl(const std::string& url) override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
};

}  // namespace bw
