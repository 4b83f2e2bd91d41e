// A contact sheet of the generated set: every common and episode model rendered in software
// (shaded and textured), and every texture, as thumbnails in one PNG.
#pragma once

#include <filesystem>

#include "content_set.h"

namespace bw::content {

// Renders the sheet of set into a PNG at path. False when the file cannot be written.
bool WriteContactSheet(const ContentSet& set, const std::filesystem::path& path);

}  // namespace bw::content
