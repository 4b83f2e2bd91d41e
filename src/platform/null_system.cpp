/*
 * Records page and message requests in the object's public lists, without opening any window.
 */
#include "platform/null_system.h"

#include <cstdio>

namespace bw {

bool NullSystem::OpenUrl(const std::string& url) {
    openedUrls.push_back(url);
    return false;
}

void NullSystem::ShowMessageBox(const std::string& caption, const std::string& text) {
    messages.push_back({caption, text});
    // Turning writeMessages off only silences stderr; the message is already recorded.
    if (writeMessages) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace bw
