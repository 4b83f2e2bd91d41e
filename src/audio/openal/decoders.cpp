// Ogg Vorbis decoding happens in this folder because libvorbisfile is a platform library; WAV files
// are read by the game's own reader (audio/wav_file.h). The decoders hand plain 16-bit PCM to the
// sound objects.
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "audio/ogg_pages.h"
#include "audio/openal/openal_audio.h"
#include "audio/wav_file.h"

namespace bw {

namespace {

// An Ogg Vorbis file read from memory through the decoder's stream callbacks.
class OggDecoder final : public SoundDecoder {
public:
    explicit OggDecoder(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // ov_clear frees whatever an open left behind, a failed or partial one included (it is safe on
    // the cleared state vorbisfile leaves after some failures, and on the zeroed one it starts from).
    ~OggDecoder() override { ov_clear(&file_); }

    bool Open(std::string* why) {
        ov_callbacks callbacks{};
        callbacks.read_func = &OggDecoder::ReadBytes;
        callbacks.seek_func = &OggDecoder::SeekBytes;
        callbacks.tell_func = &OggDecoder::TellBytes;
        callbacks.close_func = nullptr;  // the bytes belong to this object
        if (int result = ov_open_callbacks(this, &file_, nullptr, 0, callbacks); result != 0)
            return Refuse(why, "not an Ogg Vorbis stream the decoder can open (error " + std::to_string(result) + ")");
        info_ = ov_info(&file_, -1);
        ov_comment(&file_, -1);
        if (!info_ || info_->channels < 1 || info_->channels > 2 || info_->rate <= 0)
            return Refuse(why, "a Vorbis stream of other than one or two channels, or without a sample rate");
        total_ = ov_pcm_total(&file_, -1);
        if (total_ < 0) total_ = 0;
        return true;
    }

    int Channels() const override { return info_->channels; }
    int Rate() const override { return static_cast<int>(info_->rate); }
    std::int64_t TotalFrames() const override { return total_; }
    long Read(char* out, int bytes) override {
        if (broken_) return 0;
        int section = 0;
        long n = ov_read(&file_, out, bytes, 0 /* little-endian */, 2, 1, &section);
        if (n >= 0 || n == OV_HOLE) return n;
        // Any other error means the stream cannot be decoded (a damaged setup header, say).
        // libvorbis must not be asked again: a second try at the same stream finds its codebooks
        // half built and divides by zero.
        broken_ = true;
        return 0;
    }
    bool Rewind() override {
        if (broken_) return false;
        if (ov_pcm_seek(&file_, 0) == 0) return true;
        broken_ = true;
        return false;
    }

private:
    static bool Refuse(std::string* why, std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    }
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
    bool broken_ = false;  // decoding failed beyond a hole: the decoder reports the end from then on
};

}  // namespace

std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes, std::string* why) {
    if (kind == SoundFileKind::Wav) return OpenWavDecoder(std::move(bytes), why);
    // Every page is checked before vorbisfile sees any: it is not safe on damaged framing.
    if (!CheckOggPages(bytes.data(), bytes.size(), why)) return nullptr;
    auto decoder = std::make_unique<OggDecoder>(std::move(bytes));
    if (!decoder->Open(why)) return nullptr;
    return decoder;
}

}  // namespace bw
