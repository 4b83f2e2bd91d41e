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

}  // namespace bw::content
