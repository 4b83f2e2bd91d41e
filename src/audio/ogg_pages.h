// The Ogg container's pages, checked before a decoder sees them. Every Ogg file of the game is
// read whole into memory, so the whole file can be checked first: the Vorbis decoding library
// trusts the page framing more than a damaged file deserves (a page whose lacing values do not
// match its body has crashed it), and a file that fails here never reaches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bw {

constexpr std::size_t kOggPageHeaderBytes = 27;  // up to the segment count; the lacing values follow

// The page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection, initial value 0 and no final
// inversion, over the page with its checksum field read as zero.
std::uint32_t OggPageChecksum(const std::uint8_t* page, std::size_t size);

// True when bytes are a run of whole, undamaged Ogg pages from the first byte to the last, all of
// one logical stream. Each page starts with "OggS" and version 0, its header and lacing values
// fit in the file, the lacing values add up to a body that fits, and its checksum matches; the
// pages share the first page's serial number, are numbered 0, 1, 2, … in file order, only the
// first begins the stream, a page is flagged continued exactly when the page before ended inside
// a packet, and none follows the page that ends the stream. (A file of several chained or
// interleaved streams is refused: the game plays one Vorbis stream per file, and the decoder's
// paths for several are where a damaged file leaks.) False otherwise, with the reason (the page's
// number and offset and what is wrong with it) in *why when why is given.
bool CheckOggPages(const std::uint8_t* data, std::size_t size, std::string* why);

// Recomputes the checksum of every page that CheckOggPages could frame, from the start up to the
// first page that does not fit; the bytes after it are left as they are. Lets tests and fuzzing
// craft pages that pass the checksum and are damaged in other ways.
void SealOggPages(std::vector<std::uint8_t>& bytes);

}  // namespace bw
