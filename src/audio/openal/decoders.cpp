// Decoding happens in this folder because Vorbis and freealut are platform libraries; the
// decoders hand plain 16-bit PCM to the sound objects.
#include <AL/alut.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "audio/openal/openal_audio.h"

namespace bw {

namespace {

// An Ogg Vorbis file read from memory through the decoder's stream callbacks.
class OggDecoder final : public SoundDecoder {
public:
    explicit OggDecoder(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~OggDecoder() override {
        if (open_) ov_clear(&file_);
    }

    bool Open() {
        ov_callbacks callbacks{};
        callbacks.read_func = &OggDecoder::ReadBytes;
        callbacks.seek_func = &OggDecoder::SeekBytes;
        callbacks.tell_func = &OggDecoder::TellBytes;
        callbacks.close_func = nullptr;  // the bytes belong to this object
        if (ov_open_callbacks(this, &file_, nullptr, 0, callbacks) != 0) return false;
        open_ = true;
        info_ = ov_info(&file_, -1);
        ov_comment(&file_, -1);
        if (!info_ || info_->channels < 1 || info_->channels > 2 || info_->rate <= 0) return false;
        total_ = ov_pcm_total(&file_, -1);
        if (total_ < 0) total_ = 0;
        return true;
    }

    int Channels() const override { return info_->channels; }
    int Rate() const override { return static_cast<int>(info_->rate); }
    std::int64_t TotalFrames() const override { return total_; }
    long Read(char* out, int bytes) override {
        int section = 0;
        return ov_read(&file_, out, bytes, 0 /* little-endian */, 2, 1, &section);
    }
    bool Rewind() override { return ov_pcm_seek(&file_, 0) == 0; }

private:
    static size_t ReadBytes(void* out, size_t size, size_t count, void* self) {
        auto* d = static_cast<OggDecoder*>(self);
        std::size_t want = size * count;
        std::size_t left = d->bytes_.size() - d->pos_;
        std::size_t n = want < left ? want : left;
        if (n) std::memcpy(out, d->bytes_.data() + d->pos_, n);
        d->pos_ += n;
        return size ? n / size : 0;
    }
    static int SeekBytes(void* self, ogg_int64_t offset, int whence) {
        auto* d = static_cast<OggDecoder*>(self);
        ogg_int64_t base = 0;
        switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<ogg_int64_t>(d->pos_); break;
        case SEEK_END: base = static_cast<ogg_int64_t>(d->bytes_.size()); break;
        default: return -1;
        }
        ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(d->bytes_.size())) return -1;
        d->pos_ = static_cast<std::size_t>(target);
        return 0;
    }
    static long TellBytes(void* self) { return static_cast<long>(static_cast<OggDecoder*>(self)->pos_); }

    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    OggVorbis_File file_{};
    vorbis_info* info_ = nullptr;
    std::int64_t total_ = 0;
    bool open_ = false;
};

// A WAV file decoded whole by freealut, handed out as 16-bit PCM.
class WavDecoder final : public SoundDecoder {
public:
    bool Open(const std::vector<std::uint8_t>& bytes) {
        if (bytes.empty() || bytes.size() > 0x7fffffff) return false;
        alGetError();  // freealut refuses to work while an earlier AL error is pending
        ALenum format = 0;
        ALsizei size = 0;
        ALfloat frequency = 0;
        void* data = alutLoadMemoryFromFileImage(bytes.data(), static_cast<ALsizei>(bytes.size()), &format, &size,
                                                 &frequency);
        if (!data) return false;
        bool eightBit = format == AL_FORMAT_MONO8 || format == AL_FORMAT_STEREO8;
        channels_ = (format == AL_FORMAT_STEREO8 || format == AL_FORMAT_STEREO16) ? 2 : 1;
        rate_ = static_cast<int>(frequency);
        const auto* src = static_cast<const std::uint8_t*>(data);
        if (eightBit) {
            pcm_.resize(static_cast<std::size_t>(size) * 2);
            for (ALsizei i = 0; i < size; ++i) {
                auto sample = static_cast<std::int16_t>((static_cast<int>(src[i]) - 128) * 256);
                std::memcpy(&pcm_[static_cast<std::size_t>(i) * 2], &sample, 2);
            }
        } else {
            pcm_.assign(reinterpret_cast<const char*>(src), reinterpret_cast<const char*>(src) + size);
        }
        std::free(data);
        return rate_ > 0 && !pcm_.empty();
    }
    int Channels() const override { return channels_; }
    int Rate() const override { return rate_; }
    std::int64_t TotalFrames() const override { return static_cast<std::int64_t>(pcm_.size()) / (2 * channels_); }
    long Read(char* out, int bytes) override {
        std::size_t left = pcm_.size() - pos_;
        std::size_t n = static_cast<std::size_t>(bytes) < left ? static_cast<std::size_t>(bytes) : left;
        std::memcpy(out, pcm_.data() + pos_, n);
        pos_ += n;
        return static_cast<long>(n);
    }
    bool Rewind() override {
        pos_ = 0;
        return true;
    }

private:
    std::vector<char> pcm_;
    std::size_t pos_ = 0;
    int channels_ = 1;
    int rate_ = 0;
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes) {
    if (kind == SoundFileKind::Ogg) {
        auto decoder = std::make_unique<OggDecoder>(std::move(bytes));
        if (!decoder->Open()) return nullptr;
        return decoder;
    }
    auto decoder = std::make_unique<WavDecoder>();
    if (!decoder->Open(bytes)) return nullptr;
    return decoder;
}

}  // namespace bw
