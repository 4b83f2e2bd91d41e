// The audio device: OpenAL Soft for output, libvorbisfile and freealut for decoding. This header
// includes no audio library header; only the sources of this folder do.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_backend.h"

namespace bw {

// Opens the default output device, makes a context current with the listener at the origin
// (facing −z, up +y) and installs it as the audio backend. False when there is no device: a
// silent backend (which still decodes files) is installed instead and the game plays on.
bool OpenAudio();
// Deletes every cached buffer, closes the context and the device, and reinstalls the built-in
// null backend. Sound objects must be destroyed first. Nothing happens when audio is not open.
void CloseAudio();

// Decoders of this platform: Ogg Vorbis through libvorbisfile's callbacks over the bytes, WAV
// through freealut (which needs an open device). nullptr when the bytes are not such a file.
std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes);

}  // namespace bw
