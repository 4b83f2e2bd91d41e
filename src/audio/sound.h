// mrSound: one source playing one sound file, either decoded whole into a buffer shared through
// the buffer cache, or streamed from an Ogg Vorbis file through four rotating buffers. One-shot
// effects, the two music tracks and the crusher's machine loop are all mrSound objects.
//
// Sound files are named relative to the data folder ("Sound\trackmenu.ogg") and decoded by
// their extension: Ogg Vorbis or WAV. Streams advance only when their owner calls UpdateStream
// (once a frame); there is no audio thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_backend.h"

namespace bw {

constexpr int kStreamBufferCount = 4;
constexpr int kStreamBufferBytes = 131072;  // about 0.74 s of 44.1 kHz stereo: longer than a frame

class mrSound {
public:
    mrSound() = default;
    // Stops and deletes the source; cached buffers stay for the next play of the same file.
    virtual ~mrSound();
    mrSound(const mrSound&) = delete;
    mrSound& operator=(const mrSound&) = delete;

    // Sets up the source and its data for file. WAV and unstreamed Ogg files are decoded once
    // into a cached buffer (a later Create of the same exact name reuses it without reading the
    // file); streamed Ogg files queue four buffers. False when the file is missing, not a sound
    // of its kind, or has another extension; the object then has no data. A refused file is
    // reported once on stderr with its name and the reason, and remembered: later Creates of the
    // same exact name fail at once, without reading it, until CloseSoundBuffers.
    bool Create(std::string_view file, bool looping, bool streamed);
    // Refills the processed buffers of a streamed sound; nothing for other sounds. A looping
    // stream wraps to its start without a gap; one that does not loop plays out its queue and stops.
    void UpdateStream();

    // Direct control of the source (nothing happens without one).
    void SetGain(float gain);
    void SetPitch(float pitch);
    void Play();
    void Stop();
    SourceState State() const;
    bool IsPlaying() const { return State() == SourceState::Playing; }

    float velocity[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};  // every sound plays at the listener
    bool looping = false;
    mrSound* next = nullptr;  // link in the one-shot list of the effects
    SourceId source = 0;
    bool streamed = false;

private:
    bool Open(std::string_view file, bool stream);
    bool OpenOgg(std::string_view file, bool stream);
    bool OpenWav(std::string_view file);
    // Reads file and opens a decoder of kind on it, taking its format and rate; false when the
    // file is missing or not of that kind.
    bool OpenDecoder(std::string_view file, SoundFileKind kind);
    // Decodes the whole file into one cached buffer of at most bytesNeeded bytes and attaches it;
    // false, with nothing cached, when that is no size for a whole-file sound or nothing decodes.
    // The decoder and its room are released either way.
    bool DecodeWhole(std::string_view file, std::int64_t bytesNeeded);
    // Decodes up to bytes into the buffer; false when the data ended during this fill.
    bool Fill(BufferId buffer, std::size_t bytes, std::size_t* decoded);

    std::unique_ptr<SoundDecoder> decoder_;
    std::vector<char> block_;  // decoding room, made once per object
    SampleFormat format_ = SampleFormat::Mono16;
    int rate_ = 0;
    bool streamEnded_ = false;  // a stream that does not loop has queued its last data
};

// A buffer made from a file, kept until CloseSoundBuffers. Whole-file buffers are shared by every
// play of that exact file name; stream buffers are listed only so that they are released.
struct CachedBuffer {
    std::string file;
    int rate = 0;
    SampleFormat format = SampleFormat::Mono16;
    bool stream = false;
};

// The process-wide buffer cache, by buffer id, and the files refused since the sound system
// started (by exact name), which are not read again.
struct SoundState {
    std::map<BufferId, CachedBuffer> cache;
    std::set<std::string, std::less<>> refused;
};
SoundState& Sounds();

// Buffers cached for the exact file name (whole-file and stream buffers).
int CachedBufferCount(std::string_view file);
// Deletes every cached buffer, empties the cache and forgets the refused files (at audio shutdown).
void CloseSoundBuffers();

}  // namespace bw
