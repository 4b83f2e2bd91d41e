#include "audio/audio_system.h"

namespace bw {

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
