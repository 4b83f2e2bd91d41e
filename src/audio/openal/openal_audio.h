// The audio device: OpenAL Soft for output, libvorbisfile for decoding Ogg Vorbis. This header
// includes no audio library header; only the sources of this folder do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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

// Decoders of this platform: Ogg Vorbis through libvorbisfile's callbacks over the bytes, once
// every page has passed CheckOggPages; WAV through the game's own reader. Neither needs an open
// device. nullptr when the bytes are not such a file, with the reason in *why when why is given.
std::unique_ptr<SoundDecoder> OpenSoundDecoder(SoundFileKind kind, std::vector<std::uint8_t> bytes,
                                               std::string* why = nullptr);

}  // namespace bw
