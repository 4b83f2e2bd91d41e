// WAV files: RIFF/WAVE holding uncompressed PCM, 8- or 16-bit, mono or stereo, read from bytes in
// memory. Every size in the file is checked against the bytes there are, so a damaged length
// neither reads outside the file nor asks for memory the file does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"

namespace bw {

// Where a WAV file's samples lie and what they are.
struct WavFormat {
    int channels = 0;            // 1 or 2
    int rate = 0;                // frames per second
    int bits = 0;                // 8 (unsigned) or 16 (signed little-endian)
    std::size_t dataOffset = 0;  // first byte of the first frame
    std::size_t frames = 0;      // whole frames of the data chunk (a trailing partial frame is dropped)
};

// Parses the RIFF header, the "fmt " chunk and the "data" chunk (other chunks are skipped). False
// when the bytes are no such file: not RIFF/WAVE, a chunk that runs past the end of the file or
// of the RIFF size, no "fmt " or "data" chunk, a format other than PCM, a channel count other
// than 1 or 2, a sample size other than 8 or 16 bits, a block size that does not match them, a
// rate of 0 or above 384000 Hz, or no whole frame; the reason is then in *why when why is given.
bool ParseWav(const std::uint8_t* data, std::size_t size, WavFormat& format, std::string* why);

// A decoder handing out the file's samples as 16-bit signed little-endian PCM (8-bit samples are
// widened); it keeps the bytes and reads whole samples only. nullptr when ParseWav refuses them.
std::unique_ptr<SoundDecoder> OpenWavDecoder(std::vector<std::uint8_t> bytes, std::string* why);

}  // namespace bw
