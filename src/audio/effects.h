// Sound effects by name: the one call the rest of the game uses for effects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace bw {

// Starts the one-shot effect `file` (with its folder, e.g. "Sound\Ship_Throw.ogg") at volume
// 0…1, scaled by its entry in the volume table. False when the sound cannot be played.
bool PlaySound(std::string_view file, float volume = 1.0f);

// A record of every PlaySound request, for tests. Off unless installed.
struct SoundLog {
    struct Entry {
        std::string file;
        float volume;
    };
    std::vector<Entry> entries;
    int Count(std::string_view file) const;
};
// Installs log (nullptr removes it); returns the previous one.
SoundLog* SetSoundLog(SoundLog* log);

}  // namespace bw
