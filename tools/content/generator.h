// Writes the complete data folder of the game.
#pragma once

#include <filesystem>

namespace bw::content {

// Writes every file of the data folder under folder (created if needed). False on failure.
bool GenerateContent(const std::filesystem::path& folder);

}  // namespace bw::content
