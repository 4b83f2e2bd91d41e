/*
 * Passes the sound code's calls on to OpenAL and owns the device and context they act on.
 * OpenAudio installs either the OpenAL backend or a silent fallback, and from then on sound
 * objects reach it through Audio(). Sources and buffers of the OpenAL backend live in the current
 * context, so they can be used only between a successful OpenAudio and CloseAudio. Closing deletes
 * the cached buffers while the backend that made them is still installed.
 */
#include "audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "audio/null_audio.h"
#include "audio/sound.h"

namespace bw {

namespace {

ALenum AlFormat(SampleFormat format) { return format == SampleFormat::Mono16 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

class OpenALBackend final : public AudioBackend {
public:
    std::unique_ptr<SoundDecoder> OpenDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes,
                                              std::string* why) override {
        return OpenSoundDecoder(kind, std::move(bytes), why);
    }
    SourceId CreateSource() override {
        ALuint id = 0;
        // OpenAL holds an error until it is read. An old one left in place would make a good
        // source look failed and leak it. Failure returns 0, which mrSound takes as having no
        // source.
        alGetError();
        alGenSources(1, &id);
        return alGetError() == AL_NO_ERROR ? id : 0;
    }
    void DeleteSource(SourceId source) override {
        ALuint id = source;
        alDeleteSources(1, &id);
    }
    bool IsSource(SourceId source) override { return alIsSource(source) == AL_TRUE; }
    BufferId CreateBuffer() override {
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        return alGetError() == AL_NO_ERROR ? id : 0;
    }
    void DeleteBuffer(BufferId buffer) override {
        ALuint id = buffer;
        alDeleteBuffers(1, &id);
    }
    void FillBuffer(BufferId buffer, SampleFormat format, const void* data, std::size_t bytes, int rate) override {
        // OpenAL copies the samples during this call, so mrSound can reuse or free its decoding
        // block right after. The narrowing cast holds because whole files stop at 256 MiB and
        // stream fills at 131072 bytes.
        alBufferData(buffer, AlFormat(format), data, static_cast<ALsizei>(bytes), rate);
    }
    void AttachBuffer(SourceId source, BufferId buffer) override { alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer)); }
    void QueueBuffer(SourceId source, BufferId buffer) override {
        ALuint id = buffer;
        alSourceQueueBuffers(source, 1, &id);
    }
    int ProcessedBuffers(SourceId source) override {
        // Stays 0 if the query fails, so UpdateStream then finds nothing to refill.
        ALint n = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &n);
        return n;
    }
    BufferId UnqueueBuffer(SourceId source) override {
        ALuint id = 0;
        // Only a played-out buffer can be unqueued; otherwise OpenAL sets an error and the 0
        // returned ends UpdateStream's refill loop. Clearing first keeps an older error from
        // losing a buffer that did come off the queue.
        alGetError();
        alSourceUnqueueBuffers(source, 1, &id);
        return alGetError() == AL_NO_ERROR ? id : 0;
    }
    void SetLooping(SourceId source, bool looping) override { alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE); }
    void SetGain(SourceId source, float gain) override { alSourcef(source, AL_GAIN, gain); }
    void SetPitch(SourceId source, float pitch) override { alSourcef(source, AL_PITCH, pitch); }
    void SetPlacement(SourceId source, const float position[3], const float velocity[3]) override {
        alSourcefv(source, AL_POSITION, position);
        alSourcefv(source, AL_VELOCITY, velocity);
    }
    void Play(SourceId source) override { alSourcePlay(source); }
    void Stop(SourceId source) override { alSourceStop(source); }
    SourceState State(SourceId source) override {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        switch (state) {
        case AL_PLAYING: return SourceState::Playing;
        case AL_PAUSED: return SourceState::Paused;
        case AL_STOPPED: return SourceState::Stopped;
        default: return SourceState::Initial;
        }
    }
    void SetListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }
};

// The process's one audio device: OpenAL's current context belongs to the process, not to a
// game, so the device, its context and the backend installed over them are kept here once.
struct DeviceState {
    // Set only once the context is current too; null means not open, which is what OpenAudio and
    // CloseAudio test.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    OpenALBackend backend;
    NullAudioBackend silent{&OpenSoundDecoder, true};
    bool silentInstalled = false;
};
DeviceState deviceState;

}  // namespace

bool OpenAudio() {
    if (deviceState.device) return true;
    // Held in locals until every step has worked, so a half-opened device is never taken for an
    // open one. After a failure a later call tries again.
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        SetAudioBackend(&deviceState.silent);
        deviceState.silentInstalled = true;
        return false;
    }
    deviceState.device = device;
    deviceState.context = context;
    const ALfloat zero[3] = {0, 0, 0};
    const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
    // The listener belongs to the current context, so this has to follow alcMakeContextCurrent.
    // The orientation holds the forward vector, then the up vector.
    alListenerfv(AL_POSITION, zero);
    alListenerfv(AL_VELOCITY, zero);
    alListenerfv(AL_ORIENTATION, orientation);
    SetAudioBackend(&deviceState.backend);
    deviceState.silentInstalled = false;
    return true;
}

void CloseAudio() {
    if (deviceState.silentInstalled) {
        // Buffers are deleted through the installed backend, so this must come before the backend
        // is replaced.
        CloseSoundBuffers();
        SetAudioBackend(nullptr);
        deviceState.silentInstalled = false;
    }
    if (!deviceState.device) return;
    CloseSoundBuffers();
    // A context must not be current when it is destroyed, and a device cannot be closed while it
    // still has one.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(deviceState.context);
    alcCloseDevice(deviceState.device);
    deviceState.context = nullptr;
    deviceState.device = nullptr;
    SetAudioBackend(nullptr);
}

}  // namespace bw
