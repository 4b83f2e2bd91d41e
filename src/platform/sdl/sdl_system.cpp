#include "platform/sdl/sdl_system.h"

#include <SDL.h>

#include <cstdio>

namespace bw {

std::filesystem::path SdlSystem::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
}

std::filesystem::path SdlSystem::UserDataFolder(std::string_view organisation, std::string_view application) {
    char* pref = SDL_GetPrefPath(std::string(organisation).c_str(), std::string(application).c_str());
    if (!pref) return {};
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

bool SdlSystem::OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void SdlSystem::ShowMessageBox(const std::string& caption, const std::string& text) {
    // SDL needs a display and, on X11, a dialog helper; without them it fails at once.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace bw
