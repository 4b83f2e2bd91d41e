// Ogg Vorbis encoding of synthesised sound (libvorbisenc).
#pragma once

#include <cstdint>
#include <vector>

namespace bw::content {

struct OggSettings {
    int channels = 1;
    int rate = 44100;
    float quality = 0.4f;  // variable bit rate, −0.1…1; ignored when bitrate is set
    long bitrate = 0;      // average bits per second (0: quality-based)
    int serial = 1;        // stream serial number: fixed so that the bytes repeat
};

// Encodes interleaved samples (−1…1, clipped) as an Ogg Vorbis file. Empty on failure.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, const OggSettings& settings);

}  // namespace bw::content
