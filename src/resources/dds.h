// DDS textures: the formats the content generator writes (A8R8G8B8, DXT1/3/5) and the ones a
// modder's tools commonly write (X8R8G8B8, A8B8G8R8 / X8B8G8R8, R8G8B8, R5G6B5, A1R5G5B5,
// X1R5G5B5, A4R4G4B4, L8, A8, A8L8), with their mip levels. Cube maps, volumes and the DX10
// header are not textures the game uses and are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "platform/window.h"

namespace bw {

constexpr std::uint32_t kMaxDdsSize = 16384;

// A texture as plain data. Each level is packed tightly: rows of width × bytes per pixel, or
// rows of 4×4 blocks for DXT. Level i is max(1, width >> i) × max(1, height >> i).
struct DdsImage {
    std::uint32_t width = 0, height = 0;
    Format format = Format::Unknown;
    std::vector<std::vector<std::uint8_t>> levels;
};

// The bytes of a DDS file holding image; empty when the image is inconsistent (no levels, a level
// of the wrong size, more levels than the chain has, an unsupported format).
std::vector<std::uint8_t> WriteDds(const DdsImage& image);
// Parses DDS bytes into image (A8B8G8R8 / X8B8G8R8 are converted to A8R8G8B8 / X8R8G8B8). False
// when the file is damaged or of a kind the game does not use: wrong magic or header sizes, a
// size of 0 or above 16384, an unknown pixel format, or levels that need more bytes than there are.
bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& image);

// Adds the missing levels of a 32-bit image's mip chain, each the 2 × 2 average of the one above;
// other formats are left with the levels they have.
void CompleteMipChain(DdsImage& image);

// A texture made on device from DDS bytes, with the file's levels filled (32-bit images get a
// complete mip chain); nullptr when the file is refused or the texture cannot be created or locked.
std::unique_ptr<Texture> CreateTextureFromDds(Device& device, const std::uint8_t* data, std::size_t size);

// The top level of the data file name (a 32-bit DDS: A8R8G8B8 or X8R8G8B8) as a picture for the
// window system, the window's icon or the game's cursor; empty when the file is missing, refused
// or of another format, so that the system's own picture stays.
WindowImage ReadWindowImage(std::string_view name);

}  // namespace bw
