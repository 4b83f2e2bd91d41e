#include "audio/sound.h"

#include <cstdio>
#include <utility>

#include "audio/audio_system.h"
#include "platform/files.h"

namespace bw {

namespace {

// A decoder that reports only holes is damaged beyond use after this many calls in a row.
constexpr int kMaxConsecutiveHoles = 16;
// Whole-file decoding refuses files that claim more than this (a damaged length field must not
// allocate gigabytes): about 25 minutes of 44.1 kHz stereo.
constexpr std::int64_t kMaxWholeBytes = 256ll * 1024 * 1024;

std::string_view Extension(std::string_view file) {
    std::size_t dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
}

// The newest whole-file buffer made from exactly this name; 0 when there is none.
BufferId FindWholeBuffer(std::string_view file) {
    for (auto it = Sounds().cache.rbegin(); it != Sounds().cache.rend(); ++it)
        if (!it->second.stream && it->second.file == file) return it->first;
    return 0;
}

BufferId NewCachedBuffer(std::string_view file, int rate, SampleFormat format, bool stream) {
    BufferId buffer = Audio().CreateBuffer();
    if (buffer) Sounds().cache[buffer] = CachedBuffer{std::string(file), rate, format, stream};
    return buffer;
}

void DropCachedBuffer(BufferId buffer) {
    Audio().DeleteBuffer(buffer);
    Sounds().cache.erase(buffer);
}

// Remembers a file that cannot be played, so that it is neither read nor reported again.
bool Refuse(std::string_view file, const std::string& reason) {
    std::fprintf(stderr, "sound file %.*s refused: %s; it stays silent\n", static_cast<int>(file.size()), file.data(),
                 reason.c_str());
    Sounds().refused.emplace(file);
    return false;
}

}  // namespace

SoundState& Sounds() { return TheAudio().sounds; }

int CachedBufferCount(std::string_view file) {
    int n = 0;
    for (const auto& [id, entry] : Sounds().cache) n += entry.file == file ? 1 : 0;
    return n;
}

void CloseSoundBuffers() {
    for (const auto& [id, entry] : Sounds().cache) Audio().DeleteBuffer(id);
    Sounds().cache.clear();
    Sounds().refused.clear();
}

mrSound::~mrSound() {
    if (source) {
        Audio().Stop(source);
        if (Audio().IsSource(source)) Audio().DeleteSource(source);
    }
}

bool mrSound::Create(std::string_view file, bool loop, bool stream) {
    looping = loop;
    if (!source) source = Audio().CreateSource();
    if (source) {
        Audio().SetPitch(source, 1);
        Audio().SetGain(source, 1);
        Audio().SetPlacement(source, position, velocity);
        Audio().SetLooping(source, looping);
    }
    if (Sounds().refused.count(file)) return false;
    return Open(file, stream);
}

bool mrSound::Open(std::string_view file, bool stream) {
    std::string_view ext = Extension(file);
    if (EqualsIgnoreCase(ext, "wav")) return OpenWav(file);
    if (EqualsIgnoreCase(ext, "ogg")) {
        streamed = stream;
        return OpenOgg(file, stream);
    }
    return Refuse(file, "not an .ogg or .wav file");
}

bool mrSound::OpenDecoder(std::string_view file, SoundFileKind kind) {
    std::vector<std::uint8_t> bytes;
    FileResult read = ReadDataFile(file, bytes);
    if (read != FileResult::Ok)
        return Refuse(file, read == FileResult::NotFound ? "the file is missing" : "the file cannot be read");
    std::string why;
    decoder_ = Audio().OpenDecoder(kind, std::move(bytes), &why);
    if (!decoder_) return Refuse(file, why.empty() ? "not a sound file of its kind" : why);
    format_ = decoder_->Channels() == 1 ? SampleFormat::Mono16 : SampleFormat::Stereo16;
    rate_ = decoder_->Rate();
    return true;
}

bool mrSound::DecodeWhole(std::string_view file, std::int64_t bytesNeeded) {
    const char* fault = nullptr;
    if (bytesNeeded <= 0 || bytesNeeded > kMaxWholeBytes) {
        fault = "its length is unknown or too long for a whole-file sound";
    } else {
        block_.resize(static_cast<std::size_t>(bytesNeeded));
        BufferId buffer = NewCachedBuffer(file, rate_, format_, false);
        std::size_t decoded = 0;
        Fill(buffer, block_.size(), &decoded);
        if (decoded > 0) {
            Audio().AttachBuffer(source, buffer);
        } else {
            DropCachedBuffer(buffer);
            fault = "no sample decodes";
        }
    }
    // A whole-file sound needs neither the decoder nor its room once the buffer holds the data.
    decoder_.reset();
    std::vector<char>().swap(block_);
    return fault ? Refuse(file, fault) : true;
}

bool mrSound::OpenWav(std::string_view file) {
    if (BufferId cached = FindWholeBuffer(file)) {
        Audio().AttachBuffer(source, cached);
        return true;
    }
    if (!OpenDecoder(file, SoundFileKind::Wav)) return false;
    return DecodeWhole(file, decoder_->TotalFrames() * decoder_->Channels() * 2);
}

bool mrSound::OpenOgg(std::string_view file, bool stream) {
    if (!stream) {
        if (BufferId cached = FindWholeBuffer(file)) {
            Audio().AttachBuffer(source, cached);
            return true;
        }
    }
    if (!OpenDecoder(file, SoundFileKind::Ogg)) return false;
    // Room for 16-bit stereo; the fill stops where the data ends.
    if (!stream) return DecodeWhole(file, decoder_->TotalFrames() * 4);

    // The stream loops by itself, so the source must not repeat its queue.
    Audio().SetLooping(source, false);
    block_.resize(kStreamBufferBytes);
    streamEnded_ = false;
    int queued = 0;
    for (int i = 0; i < kStreamBufferCount && !streamEnded_; ++i) {
        BufferId buffer = NewCachedBuffer(file, rate_, format_, true);
        std::size_t decoded = 0;
        bool more = Fill(buffer, kStreamBufferBytes, &decoded);
        if (decoded > 0) {
            Audio().QueueBuffer(source, buffer);
            ++queued;
        } else {
            DropCachedBuffer(buffer);
        }
        // The first fills follow the same end rule as the refills: a short looping file wraps,
        // one that does not loop queues nothing more.
        if (!more) {
            if (looping && decoder_->Rewind() && decoded > 0) continue;
            streamEnded_ = true;
        }
    }
    if (queued == 0) {
        decoder_.reset();
        std::vector<char>().swap(block_);
        return Refuse(file, "no sample decodes");
    }
    return true;
}

bool mrSound::Fill(BufferId buffer, std::size_t bytes, std::size_t* decoded) {
    std::size_t got = 0;
    long last = 1;
    int holes = 0;
    while (got < bytes) {
        std::size_t room = bytes - got;
        int ask = room > 0x40000000u ? 0x40000000 : static_cast<int>(room);
        last = decoder_->Read(block_.data() + got, ask);
        if (last == 0) break;
        if (last < 0) {
            if (++holes >= kMaxConsecutiveHoles) {
                last = 0;
                break;
            }
            continue;
        }
        holes = 0;
        got += static_cast<std::size_t>(last);
    }
    if (got > 0) Audio().FillBuffer(buffer, format_, block_.data(), got, rate_);
    *decoded = got;
    return last > 0;
}

void mrSound::UpdateStream() {
    if (!streamed || !decoder_ || !source) return;
    int processed = Audio().ProcessedBuffers(source);
    for (int i = 0; i < processed; ++i) {
        BufferId buffer = Audio().UnqueueBuffer(source);
        if (!buffer) break;
        // A finished stream that does not loop lets its queue run dry; the source then stops.
        if (streamEnded_) continue;
        std::size_t decoded = 0;
        bool more = Fill(buffer, kStreamBufferBytes, &decoded);
        if (!more) {
            if (looping) decoder_->Rewind();
            else streamEnded_ = true;
        }
        if (decoded > 0) Audio().QueueBuffer(source, buffer);
    }
}

void mrSound::SetGain(float gain) {
    if (source) Audio().SetGain(source, gain);
}

void mrSound::SetPitch(float pitch) {
    if (source) Audio().SetPitch(source, pitch);
}

void mrSound::Play() {
    if (source) Audio().Play(source);
}

void mrSound::Stop() {
    if (source) Audio().Stop(source);
}

SourceState mrSound::State() const { return source ? Audio().State(source) : SourceState::Initial; }

}  // namespace bw
