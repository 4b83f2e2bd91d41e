/*
 * Wraps SDL and std::filesystem calls for folders, links and message boxes, reporting trouble
 * through empty paths, false or stderr.
 */
#include "platform/system.h"

#include <SDL.h>

#include <cstdio>
#include <system_error>

#include "platform/build_config.h"

namespace bw {

std::filesystem::path ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    // SDL allocates the string for the caller to free; the path has its own copy by now.
    SDL_free(base);
    return folder;
}

bool SetCurrentFolder(const std::filesystem::path& folder) {
    // Passing an error_code makes a failed change come back as a value; the overload without it
    // throws.
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    return !ec;
}

std::filesystem::path CurrentFolder() {
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

std::filesystem::path InstallDataFolder() { return build::kInstallDataFolder; }

std::filesystem::path UserDataFolder(std::string_view organisation, std::string_view application) {
    // A string_view need not end in a zero, which SDL's C strings require, hence the temporary
    // strings.
    char* pref = SDL_GetPrefPath(std::string(organisation).c_str(), std::string(application).c_str());
    if (!pref) return {};
    std::filesystem::path folder(pref);
    SDL_free(pref);
    return folder;
}

bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void ShowMessageBox(const std::string& caption, const std::string& text) {
    // SDL needs a display and, on X11, a dialog helper; without them it fails at once.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

}  // namespace bw
