// The sounds of the data set: every effect the game plays, the two music tracks and the
// crusher's machine loop, synthesised and encoded as Ogg Vorbis into Sound\, plus the volume
// table sounds.ini. Deterministic: the same bytes on every run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace bw::content {

// Writes DATA/Sound/*.ogg and DATA/sounds.ini under dataFolder (created if needed). False when a
// file could not be encoded or written.
bool WriteSounds(const std::filesystem::path& dataFolder);

// The samples of one sound by its file name without folder ("Balls_Hit_1.ogg"): interleaved,
// −1…1, at 44.1 kHz; channels is set to 1 or 2. Empty for an unknown name.
std::vector<float> SynthesiseSound(std::string_view name, int& channels);

}  // namespace bw::content
