// Writes a ContentSet into a data folder through the game's format modules.
#pragma once

#include <filesystem>

#include "content_set.h"

namespace bw::content {

// Writes every record of set under folder (subfolders created). False on the first file that
// cannot be written.
bool WriteContentSet(const ContentSet& set, const std::filesystem::path& folder);

// The on-disk path of a data name: backslashes become folder separators.
std::filesystem::path DataFilePath(const std::filesystem::path& folder, const std::string& name);

}  // namespace bw::content
