/*
 * Implements the audio backend as bookkeeping: sources and buffers are map entries, and each call
 * only edits or reads their fields. Nothing advances with time, so a queue counts as played only
 * once FinishQueue says so. Calls with an unknown id change nothing and return a neutral value
 * such as 0, null or Initial. Throughout, a source's processed count never exceeds its queue's
 * length.
 */
#include "audio/null_audio.h"

#include <utility>

namespace bw {

NullAudioBackend::NullAudioBackend(DecoderFactory decoders, bool finishAtOnce)
    : decoders_(std::move(decoders)), finishAtOnce_(finishAtOnce) {}

const NullAudioBackend::Source* NullAudioBackend::FindSource(SourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

const NullAudioBackend::Buffer* NullAudioBackend::FindBuffer(BufferId buffer) const {
    auto it = buffers_.find(buffer);
    return it == buffers_.end() ? nullptr : &it->second;
}

NullAudioBackend::Source* NullAudioBackend::Find(SourceId source) {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

// Covers only what is queued now: with three buffers finished, one unqueued and a new one queued,
// the queue holds three entries of which two are processed.
void NullAudioBackend::FinishQueue(SourceId source) {
    if (Source* s = Find(source)) s->processed = static_cast<int>(s->queue.size());
}

void NullAudioBackend::FinishSource(SourceId source) {
    if (Source* s = Find(source)) s->state = SourceState::Stopped;
}

std::unique_ptr<SoundDecoder> NullAudioBackend::OpenDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes,
                                                            std::string* why) {
    // An empty factory tests false, so a backend built with the defaults refuses every file.
    if (decoders_) return decoders_(kind, std::move(bytes), why);
    if (why) *why = "no decoder is installed";
    return nullptr;
}

SourceId NullAudioBackend::CreateSource() {
    // Sources and buffers share one counter that starts at 1, so ids do not collide between the
    // two maps and 0 stays free to mean none. Ids of deleted entries are not handed out again.
    SourceId id = nextId_++;
    sources_[id] = Source{};
    return id;
}

void NullAudioBackend::DeleteSource(SourceId source) { sources_.erase(source); }

bool NullAudioBackend::IsSource(SourceId source) { return sources_.count(source) != 0; }

BufferId NullAudioBackend::CreateBuffer() {
    BufferId id = nextId_++;
    buffers_[id] = Buffer{};
    return id;
}

// Sources that still have this id attached or queued keep it; only the buffer's own record goes.
void NullAudioBackend::DeleteBuffer(BufferId buffer) { buffers_.erase(buffer); }

// The samples are ignored and only their size is kept; fills lets a test tell a refilled buffer
// from one filled once.
void NullAudioBackend::FillBuffer(BufferId buffer, SampleFormat format, const void*, std::size_t bytes, int rate) {
    auto it = buffers_.find(buffer);
    if (it == buffers_.end()) return;
    it->second.format = format;
    it->second.bytes = bytes;
    it->second.rate = rate;
    ++it->second.fills;
}

void NullAudioBackend::AttachBuffer(SourceId source, BufferId buffer) {
    if (Source* s = Find(source)) {
        s->attached = buffer;
        // The queue and its processed count must be cleared together, or UnqueueBuffer could take
        // from an empty queue.
        s->queue.clear();
        s->processed = 0;
    }
}

void NullAudioBackend::QueueBuffer(SourceId source, BufferId buffer) {
    if (Source* s = Find(source)) s->queue.push_back(buffer);
}

int NullAudioBackend::ProcessedBuffers(SourceId source) {
    Source* s = Find(source);
    return s ? s->processed : 0;
}

BufferId NullAudioBackend::UnqueueBuffer(SourceId source) {
    Source* s = Find(source);
    // A nonzero processed count implies a non-empty queue, which is what front() below relies on.
    if (!s || s->processed == 0) return 0;
    BufferId front = s->queue.front();
    s->queue.erase(s->queue.begin());
    --s->processed;
    return front;
}

void NullAudioBackend::SetLooping(SourceId source, bool looping) {
    if (Source* s = Find(source)) s->looping = looping;
}

void NullAudioBackend::SetGain(SourceId source, float gain) {
    if (Source* s = Find(source)) s->gain = gain;
}

void NullAudioBackend::SetPitch(SourceId source, float pitch) {
    if (Source* s = Find(source)) s->pitch = pitch;
}

void NullAudioBackend::Play(SourceId source) {
    if (Source* s = Find(source)) {
        // With finishAtOnce a one-shot is already Stopped here, so the next ReleaseFinishedSounds
        // removes it. plays still records that it was started.
        s->state = finishAtOnce_ ? SourceState::Stopped : SourceState::Playing;
        ++s->plays;
    }
}

void NullAudioBackend::Stop(SourceId source) {
    // Also turns a source that was never played from Initial to Stopped; the queue and processed
    // count stay as they are.
    if (Source* s = Find(source)) s->state = SourceState::Stopped;
}

SourceState NullAudioBackend::State(SourceId source) {
    Source* s = Find(source);
    return s ? s->state : SourceState::Initial;
}

}  // namespace bw
