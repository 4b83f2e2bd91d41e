#include "platform/sdl/sdl_system.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace bw {

std::filesystem::path SdlSystem::ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    return folder;
}

std::filesystem::path SdlSystem::UserDataFolder() {
#ifdef _WIN32
    // The local (not roaming) application-data folder: the profiles belong to this machine.
    const char* local = std::getenv("LOCALAPPDATA");
    if (!local || !*local) return {};
    return std::filesystem::path(local) / "Brinewick";
#else
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) return std::filesystem::path(xdg) / "brinewick";
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::filesystem::path(home) / ".local" / "share" / "brinewick";
#endif
}

bool SdlSystem::OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void SdlSystem::ShowMessageBox(const std::string& caption, const std::string& text) {
    // SDL needs a display and, on X11, a dialog helper; without them it fails at once.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace bw
