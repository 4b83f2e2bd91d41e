// TEMPORARY: byte images of the game's file formats until the shared format modules land; the
// writer switches to those and this file goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content_set.h"

namespace bw::content::standin {

std::vector<std::uint8_t> ModelBytes(const Mesh& mesh);
std::vector<std::uint8_t> PathBytes(const std::vector<Vec3>& points);
std::vector<std::uint8_t> SceneBytes(const Scene& scene);
std::vector<std::uint8_t> DdsBytes(const Image& image);
std::string FontText(const FontData& font);

}  // namespace bw::content::standin
