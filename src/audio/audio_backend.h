// The audio backend: the few source and buffer operations the sound code needs, so that the
// sound objects, the effects and the music never include an audio library header.
//
// Contents: ids and formats · SoundDecoder (PCM from a file's bytes) · AudioBackend · the
//           installed backend.
//
// Two backends exist: OpenAL Soft (audio/openal/openal_audio.h), and the null backend
// (audio/null_audio.h), which keeps the same bookkeeping and plays nothing; it serves when no
// audio device can be opened and in tests. Ids are plain numbers, 0 meaning none; buffers and
// sources belong to the backend that made them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

using SourceId = std::uint32_t;
using BufferId = std::uint32_t;

enum class SampleFormat : std::uint8_t { Mono16, Stereo16 };
enum class SourceState : std::uint8_t { Initial, Playing, Paused, Stopped };
enum class SoundFileKind : std::uint8_t { Ogg, Wav };

// 16-bit signed little-endian PCM decoded from one sound file, read front to back.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    virtual int Channels() const = 0;
    virtual int Rate() const = 0;
    // Total PCM frames of the file; 0 when unknown.
    virtual std::int64_t TotalFrames() const = 0;
    // Decodes up to `bytes` bytes into out: the count decoded, 0 at the end of the data, negative
    // for a hole or a damaged page (decoding may go on after it).
    virtual long Read(char* out, int bytes) = 0;
    // Moves back to PCM frame 0. False when the file cannot seek.
    virtual bool Rewind() = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // A decoder over the file's bytes (it keeps them); nullptr when they are not a valid file of
    // that kind, with the reason in *why when why is given.
    virtual std::unique_ptr<SoundDecoder> OpenDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes,
                                                      std::string* why) = 0;

    // 0 when no source or buffer can be made.
    virtual SourceId CreateSource() = 0;
    virtual void DeleteSource(SourceId source) = 0;
    virtual bool IsSource(SourceId source) = 0;
    virtual BufferId CreateBuffer() = 0;
    virtual void DeleteBuffer(BufferId buffer) = 0;
    virtual void FillBuffer(BufferId buffer, SampleFormat format, const void* data, std::size_t bytes, int rate) = 0;

    // Makes buffer the source's only buffer (0 detaches).
    virtual void AttachBuffer(SourceId source, BufferId buffer) = 0;
    virtual void QueueBuffer(SourceId source, BufferId buffer) = 0;
    // Buffers of the queue that have finished playing.
    virtual int ProcessedBuffers(SourceId source) = 0;
    // Removes the oldest processed buffer from the queue; 0 when none has finished.
    virtual BufferId UnqueueBuffer(SourceId source) = 0;

    virtual void SetLooping(SourceId source, bool looping) = 0;
    virtual void SetGain(SourceId source, float gain) = 0;
    virtual void SetPitch(SourceId source, float pitch) = 0;
    virtual void SetPlacement(SourceId source, const float position[3], const float velocity[3]) = 0;
    virtual void Play(SourceId source) = 0;
    virtual void Stop(SourceId source) = 0;
    virtual SourceState State(SourceId source) = 0;

    // The listener's gain scales every source.
    virtual void SetListenerGain(float gain) = 0;
};

// The backend every sound plays through: the null backend until audio is opened. Never null;
// the returned reference stays valid until the next SetAudioBackend.
AudioBackend& Audio();
// Installs backend (not owned; nullptr reinstalls the built-in null backend); returns the
// previous one.
AudioBackend* SetAudioBackend(AudioBackend* backend);

}  // namespace bw
