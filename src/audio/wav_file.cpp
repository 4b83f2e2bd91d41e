/*
 * Checks a WAV image held in memory and hands its samples out as 16-bit PCM. ParseWav walks the
 * chunk list once, testing each length before it is used, and OpenWavDecoder builds a WavDecoder
 * only after that walk succeeds. The decoder relies on the result and does no checks of its own on
 * the layout. Its one piece of moving state is a cursor counted in samples, not bytes or frames,
 * which Read advances and Rewind resets.
 */
#include "audio/wav_file.h"

#include <cstring>
#include <utility>

namespace bw {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint32_t kMaxRate = 384000;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift: p[3] << 24 as a plain int would run into the sign bit
// from 0x80 up.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Returns false in every case, so a check can report and leave in one statement; why may be null.
bool Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return false;
}

class WavDecoder final : public SoundDecoder {
public:
    WavDecoder(std::vector<std::uint8_t> bytes, const WavFormat& format) : bytes_(std::move(bytes)), format_(format) {
        // Counts samples over both channels: 1000 stereo frames make 2000.
        samples_ = format_.frames * static_cast<std::size_t>(format_.channels);
    }
    int Channels() const override { return format_.channels; }
    int Rate() const override { return format_.rate; }
    std::int64_t TotalFrames() const override { return static_cast<std::int64_t>(format_.frames); }
    // Returns the bytes written, 0 at the end or when bytes is not positive. An odd request is
    // rounded down: 4097 bytes give at most 2048 samples, 4096 bytes.
    long Read(char* out, int bytes) override {
        std::size_t want = bytes > 0 ? static_cast<std::size_t>(bytes) / 2 : 0;
        // next_ never passes samples_, so the unsigned subtraction cannot wrap.
        std::size_t n = want < samples_ - next_ ? want : samples_ - next_;
        const std::uint8_t* data = bytes_.data() + format_.dataOffset;
        if (format_.bits == 16) {
            // The file's samples are already 16-bit little-endian, as the decoder hands them out.
            std::memcpy(out, data + next_ * 2, n * 2);
        } else {
            // Unsigned 8-bit to signed 16-bit: the sample minus 128 becomes the high byte.
            for (std::size_t i = 0; i < n; ++i) {
                out[2 * i] = 0;
                // Flipping the top bit equals subtracting 128 in a byte: 0x80 (silence) gives 0,
                // 0xFF gives 0x7F00 and 0x00 gives 0x8000, the lowest value.
                out[2 * i + 1] = static_cast<char>(data[next_ + i] ^ 0x80);
            }
        }
        next_ += n;
        return static_cast<long>(n * 2);
    }
    bool Rewind() override {
        next_ = 0;
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
    WavFormat format_;
    std::size_t samples_ = 0;
    std::size_t next_ = 0;  // next sample to hand out
};

}  // namespace

bool ParseWav(const std::uint8_t* data, std::size_t size, WavFormat& format, std::string* why) {
    format = WavFormat{};
    // The size test comes before the comparisons, which read up to byte 12.
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return Refuse(why, "not a RIFF/WAVE file");
    std::uint32_t riffSize = U32(data + 4);
    // The RIFF size counts from byte 8 and so includes the four bytes of "WAVE". Bytes after that
    // end are ignored.
    if (riffSize < 4 || riffSize > size - 8) return Refuse(why, "the RIFF size runs past the end of the file");
    const std::size_t end = 8 + static_cast<std::size_t>(riffSize);

    bool haveFormat = false, haveData = false;
    std::size_t dataBytes = 0;
    int blockAlign = 0;
    // Stops once both chunks are known, so later chunks are not examined. The two may come in
    // either order.
    for (std::size_t pos = 12; pos < end && !(haveFormat && haveData);) {
        if (end - pos < 8) return Refuse(why, "a chunk header runs past the end of the RIFF data");
        const std::uint8_t* chunk = data + pos;
        std::uint32_t chunkSize = U32(chunk + 4);
        // Written as a subtraction so that a huge chunkSize cannot overflow a sum.
        if (chunkSize > end - pos - 8)
            return Refuse(why, "the chunk at byte " + std::to_string(pos) + " runs past the end of the RIFF data");
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            if (chunkSize < 16) return Refuse(why, "the fmt chunk is too short");
            if (U16(body) != kFormatPcm) return Refuse(why, "the samples are not uncompressed PCM");
            format.channels = U16(body + 2);
            std::uint32_t rate = U32(body + 4);
            blockAlign = U16(body + 12);
            format.bits = U16(body + 14);
            if (format.channels != 1 && format.channels != 2)
                return Refuse(why, std::to_string(format.channels) + " channels (1 or 2 are played)");
            if (format.bits != 8 && format.bits != 16)
                return Refuse(why, std::to_string(format.bits) + "-bit samples (8 or 16 are played)");
            // 16-bit stereo needs 2 * 16 / 8 = 4. Passing this test also keeps the division after
            // the loop from dividing by zero.
            if (blockAlign != format.channels * format.bits / 8)
                return Refuse(why, "the block size does not match the format");
            if (rate == 0 || rate > kMaxRate) return Refuse(why, "a sample rate of " + std::to_string(rate) + " Hz");
            format.rate = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            format.dataOffset = pos + 8;
            dataBytes = chunkSize;
            haveData = true;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        std::size_t next = 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1);
        pos = next > end - pos ? end : pos + next;
    }
    if (!haveFormat) return Refuse(why, "no fmt chunk");
    if (!haveData) return Refuse(why, "no data chunk");
    // Done after the loop because the data chunk may come before the format. With 4-byte blocks,
    // 10 data bytes give 2 frames.
    format.frames = dataBytes / static_cast<std::size_t>(blockAlign);
    if (format.frames == 0) return Refuse(why, "no samples");
    return true;
}

std::unique_ptr<SoundDecoder> OpenWavDecoder(std::vector<std::uint8_t> bytes, std::string* why) {
    WavFormat format;
    if (!ParseWav(bytes.data(), bytes.size(), format, why)) return nullptr;
    // format holds an offset, not a pointer, so it stays valid when the bytes move.
    return std::make_unique<WavDecoder>(std::move(bytes), format);
}

}  // namespace bw
