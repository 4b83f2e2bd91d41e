// Sound effects by name: the one call the rest of the game uses for effects, the volume table it
// reads, the list of effects still sounding, the listener volume and the ambient sounds of play.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_table.h"
#include "platform/rand.h"
#include "platform/intrusive_list.h"

namespace bw {

class mrSound;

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

// The effects module: the volume table and the one-shot list (new effects are appended at the
// tail and owned by the list until released).
struct EffectsState {
    SoundTable table;
    IntrusiveList<mrSound> sounds;  // the playing effects, oldest first
    // Effects still listed at program end are left alone: deleting one stops its source through
    // an audio backend that may be gone by then. ResetEffects empties the list while it is there.
    ~EffectsState();
};
const EffectsState& Effects();

// Reads "sounds.ini" from the data folder into the volume table. False when the file cannot be
// read; every effect then plays at 100 %.
bool LoadSoundTable();
// Destroys every effect whose source has stopped; the others keep playing. Once a frame.
void ReleaseFinishedSounds();
// Number of effects in the one-shot list.
int PlayingSoundCount();
// Destroys every effect and empties the volume table (before the audio device closes; tests).
void ResetEffects();

// Sets the listener gain from the options' effects volume (0…100); every effect is scaled by it.
void SetSoundVolume(int soundVol);

// One random draw from random that may start one of the ambient sounds, with probability 6 in
// 32768. Once a frame while playing. Returns the sound started, or an empty view.
std::string_view PlayAmbientSound(RandomGenerator& random);
// The ambient sound a draw r (0…32767) starts, or an empty view for most draws.
std::string_view AmbientSoundFor(int r);

// Every effect name the game plays (with the "Sound\" folder), for preloading and the data set.
std::span<const std::string_view> GameSoundNames();

}  // namespace bw
