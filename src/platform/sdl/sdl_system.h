// The system services through SDL: the executable's folder, the per-user data folder (by the XDG
// conventions on Linux), the desktop's browser and SDL's message box, which falls back to
// stderr without a display or a dialog helper.
#pragma once

#include "platform/system.h"

namespace bw {

class SdlSystem final : public SystemServices {
public:
    std::filesystem::path ExecutableFolder() override;
    // A relative XDG_DATA_HOME is ignored, as the XDG conventions ask.
    std::filesystem::path UserDataFolder() override;
    bool OpenUrl(const std::string& url) override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
};

}  // namespace bw
