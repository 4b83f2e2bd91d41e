/*
 * Decodes arbitrary bytes as a WAV file and checks that each pass delivers as many bytes as the
 * decoder's own frame count promises. The seeds are built by hand, chunk by chunk, in 16-bit
 * stereo and 8-bit mono.
 */
#include <string>

#include "audio/wav_file.h"
#include "fuzz_seed.h"

using namespace bw;

namespace {

// Appends the low bytes of v, lowest first, as RIFF stores numbers: 16 in four bytes becomes 10 00
// 00 00 in hex.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> Wav(int channels, int bits, int rate, std::size_t frames, bool extraChunk) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < frames * channels * bits / 8; ++i) data.push_back(static_cast<std::uint8_t>(i * 37));
    std::vector<std::uint8_t> out = fuzz::Bytes("RIFF");
    // Holds the place of the RIFF size, which is known only once all chunks are written.
    Put(out, 0, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, channels, 2);
    Put(out, rate, 4);
    Put(out, rate * channels * bits / 8, 4);
    Put(out, channels * bits / 8, 2);
    Put(out, bits, 2);
    if (extraChunk) {
        for (char c : std::string("LIST")) out.push_back(static_cast<std::uint8_t>(c));
        Put(out, 3, 4);
        out.insert(out.end(), {'a', 'b', 'c', 0});  // odd size, padded
    }
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    Put(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    // The size leaves out the RIFF tag and the size field itself: the stereo seed has 44 header
    // and 200 data bytes, so 236 is stored.
    std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeeds(argc, argv, {Wav(2, 16, 44100, 50, false), Wav(1, 8, 22050, 33, true)}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoder = OpenWavDecoder(std::vector<std::uint8_t>(data, data + size), nullptr);
    if (!decoder) return 0;
    // Odd and even read sizes, then a second pass after rewinding, as a looping sound would.
    char out[777];
    for (int pass = 0; pass < 2; ++pass) {
        long total = 0;
        for (long n; (n = decoder->Read(out, pass ? 512 : 777)) > 0;) total += n;
        // Output is counted at two bytes a sample whatever the file's width, so the 33 frames of
        // the 8-bit mono seed must give 66 bytes. The trap turns a mismatch into a crash that the
        // fuzzer reports.
        if (total != decoder->TotalFrames() * decoder->Channels() * 2) __builtin_trap();
        decoder->Rewind();
    }
    return 0;
}
