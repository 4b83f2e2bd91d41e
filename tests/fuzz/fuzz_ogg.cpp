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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeeds(argc, argv, {Tone(1, 44100, 0.15f, 0.4f), Tone(2, 22050, 0.3f, 0.1f)}) ? 0 : 1;
}

// Each input is tried as it is, which tests the page check (almost every mutation breaks a
// checksum), and again with every page it frames given a matching checksum, so that damaged
// headers and packets inside well-framed pages reach libvorbis as a crafted file would.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    if (auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, bytes)) DecodeAll(*decoder);
    SealOggPages(bytes);
    if (auto decoder = OpenSoundDecoder(SoundFileKind::Ogg, std::move(bytes))) DecodeAll(*decoder);
    return 0;
}
