#include "audio/audio_system.h"

namespace bw {

// The process has one audio output, whatever games it runs: the backend that plays, the sound
// buffers it holds and the music stream.
AudioSystem& TheAudio() {
    static AudioSystem audio;
    return audio;
}

AudioBackend& Audio() { return *TheAudio().backend; }

AudioBackend* SetAudioBackend(AudioBackend* backend) {
    AudioSystem& a = TheAudio();
    AudioBackend* previous = a.backend;
    a.backend = backend ? backend : &a.silent;
    return previous;
}

}  // namespace bw
