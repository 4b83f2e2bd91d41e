#include "platform/system.h"

#include <system_error>

#include "platform/build_config.h"
#include "platform/null_system.h"

namespace bw {

namespace {

NullSystem builtInSystem;
SystemServices* installedSystem = &builtInSystem;

}  // namespace

SystemServices& System() { return *installedSystem; }

SystemServices* SetSystemServices(SystemServices* services) {
    SystemServices* previous = installedSystem;
    installedSystem = services ? services : &builtInSystem;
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

std::filesystem::path InstallDataFolder() { return build::kInstallDataFolder; }

}  // namespace bw
