// The null system backend: no executable or per-user folder unless a test gives one, no web
// page opened, and message boxes written to stderr. It keeps every page and message it was
// asked for, so tests and headless programs can see what the game would have shown.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system.h"

namespace bw {

class NullSystem final : public SystemServices {
public:
    struct Message {
        std::string caption, text;
    };

    std::filesystem::path executableFolder;  // what ExecutableFolder answers (empty: unknown)
    std::filesystem::path userDataFolder;    // what UserDataFolder answers
    bool writeMessages = true;               // message boxes go to stderr as "caption: text"
    std::vector<std::string> openedUrls;     // every OpenUrl request, oldest first
    std::vector<Message> messages;           // every message box, oldest first

    std::filesystem::path ExecutableFolder() override { return executableFolder; }
    std::filesystem::path UserDataFolder() override { return userDataFolder; }
    // Keeps url and answers false: nothing can be opened.
    bool OpenUrl(const std::string& url) override;
    void ShowMessageBox(const std::string& caption, const std::string& text) override;
};

}  // namespace bw
