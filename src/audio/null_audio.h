// The null audio backend: sources and buffers are records in memory and nothing is heard. It
// stands in when no audio device can be opened (the game then runs silent) and lets tests see
// what the sound code asked for: every source's gain, pitch, looping, buffers and state.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "audio/audio_backend.h"

namespace bw {

class NullAudioBackend final : public AudioBackend {
public:
    using DecoderFactory =
        std::function<std::unique_ptr<SoundDecoder>(SoundFileKind, std::vector<std::uint8_t>, std::string*)>;

    // decoders opens sound files (nullptr: no file can be opened). With finishAtOnce, a source
    // reports stopped as soon as it is played, as a device that plays nothing would.
    explicit NullAudioBackend(DecoderFactory decoders = nullptr, bool finishAtOnce = true);

    struct Source {
        BufferId attached = 0;
        std::vector<BufferId> queue;  // oldest first
        int processed = 0;            // leading queue entries that have finished
        bool looping = false;
        float gain = 1, pitch = 1;
        SourceState state = SourceState::Initial;
        int plays = 0;
    };
    struct Buffer {
        SampleFormat format = SampleFormat::Mono16;
        std::size_t bytes = 0;
        int rate = 0;
        int fills = 0;
    };

    // Inspection and control for tests. Pointers stay valid until the source or buffer is deleted.
    const Source* FindSource(SourceId source) const;
    const Buffer* FindBuffer(BufferId buffer) const;
    int LiveSources() const { return static_cast<int>(sources_.size()); }
    int LiveBuffers() const { return static_cast<int>(buffers_.size()); }
    float ListenerGain() const { return listenerGain_; }
    // Marks the source's whole queue as played, or its state as stopped (a finished one-shot).
    void FinishQueue(SourceId source);
    void FinishSource(SourceId source);

    std::unique_ptr<SoundDecoder> OpenDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes,
                                              std::string* why) override;
    SourceId CreateSource() override;
    void DeleteSource(SourceId source) override;
    bool IsSource(SourceId source) override;
    BufferId CreateBuffer() override;
    void DeleteBuffer(BufferId buffer) override;
    void FillBuffer(BufferId buffer, SampleFormat format, const void* data, std::size_t bytes, int rate) override;
    void AttachBuffer(SourceId source, BufferId buffer) override;
    void QueueBuffer(SourceId source, BufferId buffer) override;
    int ProcessedBuffers(SourceId source) override;
    BufferId UnqueueBuffer(SourceId source) override;
    void SetLooping(SourceId source, bool looping) override;
    void SetGain(SourceId source, float gain) override;
    void SetPitch(SourceId source, float pitch) override;
    void SetPlacement(SourceId, const float[3], const float[3]) override {}
    void Play(SourceId source) override;
    void Stop(SourceId source) override;
    SourceState State(SourceId source) override;
    void SetListenerGain(float gain) override { listenerGain_ = gain; }

private:
    Source* Find(SourceId source);

    DecoderFactory decoders_;
    bool finishAtOnce_;
    std::map<SourceId, Source> sources_;
    std::map<BufferId, Buffer> buffers_;
    std::uint32_t nextId_ = 1;
    float listenerGain_ = 1;
};

}  // namespace bw
