// The table of every name the game asks its data folder for, with the properties the game
// relies on. The generator's check and the tests hold the folder against it.
#pragma once

#include <string>
#include <vector>

namespace bw::content {

struct RequiredModel {
    const char* name;      // in Models\Common
    unsigned minFrames;    // at least this many frames (exactly, when exact)
    bool exact;
};

const std::vector<RequiredModel>& RequiredModels();
// Texture file names (inside Textures\), each once ignoring case.
const std::vector<std::string>& RequiredTextures();
const std::vector<std::string>& RequiredFonts();
// Data files by their data names.
const std::vector<std::string>& RequiredDataFiles();

}  // namespace bw::content
