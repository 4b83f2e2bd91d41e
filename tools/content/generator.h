// Writes the complete data folder of the game.
#pragma once

#include <filesystem>

#include "content_set.h"

namespace bw::content {

// Builds every record of the data folder in memory (deterministic). Throws std::runtime_error
// when a generated piece breaks a rule the game relies on (a track, a font that does not fit).
ContentSet BuildContent();

// Writes every file of the data folder under folder (created if needed). False on failure.
bool GenerateContent(const std::filesystem::path& folder);
// The same, then a contact sheet of the models and textures as a PNG at contactSheet.
bool GenerateContent(const std::filesystem::path& folder, const std::filesystem::path& contactSheet);

}  // namespace bw::content
