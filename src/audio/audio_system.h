// The process's one sound device and everything that plays on it: the backend (the silent one
// until a device opens), the sound files' buffers, the one-shot effects with their volume table,
// the music streams and the log tests read. A process has one device, so every game it runs
// plays through this one object; games on several threads hold its lock while they use it.
#pragma once

#include <memory>
#include <mutex>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/null_audio.h"
#include "audio/sound.h"

namespace bw {

struct AudioSystem {
    std::recursive_mutex lock;
    NullAudioBackend silent;
    AudioBackend* backend = &silent;
    SoundState sounds;
    EffectsState effects;
    SoundLog* log = nullptr;
    std::unique_ptr<MusicState> music;  // made on first use, gone with CloseMusic
};

AudioSystem& TheAudio();

// Holds the audio's lock for a scope.
inline std::unique_lock<std::recursive_mutex> LockAudio() { return std::unique_lock(TheAudio().lock); }

}  // namespace bw
