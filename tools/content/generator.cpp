#include "generator.h"

#include <system_error>

namespace bw::content {

bool GenerateContent(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return !ec;
}

}  // namespace bw::content
