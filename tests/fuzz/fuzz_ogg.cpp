#include <cmath>

#include "audio/ogg_pages.h"
#include "audio/openal/openal_audio.h"
#include "fuzz_seed.h"
#include "sound/ogg_encoder.h"

using namespace bw;

namespace {

std::vector<std::uint8_t> Tone(int channels, int rate, float seconds, float quality) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * std::sin(static_cast<float>(i) * 0.05f);
    content::OggSettings settings;
    settings.channels = channels;
    settings.rate = rate;
    settings.quality = quality;
    return content::EncodeOggVorbis(samples, settings);
}

// Decodes the whole stream twice, as a looping stream would, with the refill rule of the sound
// objects: holes are skipped, a run of them ends the fill.
void DecodeAll(SoundDecoder& decoder) {
    static char block[32768];
    for (int pass = 0; pass < 2; ++pass) {
        int holes = 0;
        for (int reads = 0; reads < 4096; ++reads) {
            long n = decoder.Read(block, sizeof block);
            if (n == 0) break;
            if (n < 0 && ++holes >= 16) break;
            if (n > 0) holes = 0;
        }
        if (!decoder.Rewind()) break;
    }
}

// Two valid files: the seeds, and the bases that patch inputs damage.
std::vector<std::vector<std::uint8_t>>& Bases() {
    static std::vector<std::vector<std::uint8_t>> bases = {Tone(1, 44100, 0.15f, 0.4f), Tone(2, 22050, 0.3f, 0.1f)};
    return bases;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<std::vector<std::uint8_t>> seeds = Bases();
    seeds.push_back(fuzz::Bytes("P"));
    seeds.push_back({'Q', 0x40, 0x00, 0x5a, 0x10, 0x01, 0xff});
    return fuzz::WriteSeeds(argc, argv, seeds) ? 0 : 1;
}

// An input that starts with P or Q is a patch: after that byte, groups of three bytes (an offset
// of 16 bits and a value) are XORed into one of the valid files, whose checksums are then made
// right. Every patch is thus a well-framed file with damaged Vorbis headers or packets, which
// reaches deep into libvorbis although only our code is instrumented. Any other input is tried as
// it is, which tests the page check (almost every mutation breaks a checksum), and again with
// every page it frames given a matching checksum.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && (data[0] == 'P' || data[0] == 'Q')) {
        std::vector<std::uint8_t> bytes = Bases()[data[0] == 'P' ? 0 : 1];
        for (std::size_t i = 1; i + 3 <= size; i += 3)
            bytes[(data[i] | static_cast<std::size_t>(data[i + 1]) << 8) % bytes.size()] ^= data[i + 2];
        SealOggPages(bytes);
        if (auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, std::move(bytes))) DecodeAll(*decoder);
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    if (auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, bytes)) DecodeAll(*decoder);
    SealOggPages(bytes);
    if (auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, std::move(bytes))) DecodeAll(*decoder);
    return 0;
}
