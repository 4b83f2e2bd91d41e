#include "platform/system.h"

#include <system_error>

#include "platform/build_config.h"
#include "platform/null_system.h"

namespace bw {

namespace {

// The process has one set of system services, shared by every game it runs; the null one
// answers until the program or a test installs another.
struct Services {
    NullSystem builtIn;
    SystemServices* installed = &builtIn;
};
Services& TheServices() {
    static Services services;
    return services;
}

}  // namespace

SystemServices& System() { return *TheServices().installed; }

SystemServices* SetSystemServices(SystemServices* services) {
    Services& s = TheServices();
    SystemServices* previous = s.installed;
    s.installed = services ? services : &s.builtIn;
    return previous;
}

bool SetCurrentFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    return !ec;
}

std::filesystem::path CurrentFolder() {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path() : folder;
}

std::filesystem::path InstallDataFolder() {
    const std::filesystem::path executable = ExecutableFolder();
    if (executable.empty()) return {};
    return (executable / build::kDataFromExecutable).lexically_normal();
}

}  // namespace bw
