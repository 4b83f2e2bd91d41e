/*
 * Verifies that a block of bytes is an unbroken run of Ogg pages from one logical stream, and can
 * rewrite the page checksums. Pages are found only by stepping: FramePage works out a page's
 * length from its header and lacing values, and the next page must begin right there.
 * CheckOggPages tests each page by itself first and then against what it remembers of the pages
 * before. SealOggPages steps the same way but stores new checksums instead of comparing them.
 */
#include "audio/ogg_pages.h"

#include <array>
#include <cstring>

namespace bw {

namespace {

constexpr std::size_t kChecksumOffset = 22;
constexpr std::size_t kSegmentCountOffset = 26;
constexpr std::uint8_t kContinues = 0x01;
constexpr std::uint8_t kBeginsStream = 0x02;
constexpr std::uint8_t kEndsStream = 0x04;

// Each entry is the remainder left by one byte pushed through eight shifts, highest bit first. For
// i = 1 the set bit reaches the top after seven shifts and falls out on the eighth, so table[1] is
// 0x04C11DB7.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Assembles the little-endian value byte by byte, so neither alignment nor the host's byte order
// matters.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The first row can be decided from one page's bytes; the second needs state carried over from
// earlier pages.
enum class PageFault {
    None, Short, Capture, Version, Header, Body, Checksum,  // the page itself
    Begin, Serial, Sequence, Continued, AfterEnd,           // the page in its stream
};

// Frames the page at data[0..left): its total length in *length when the header and body fit.
PageFault FramePage(const std::uint8_t* data, std::size_t left, std::size_t* length) {
    // Has to come first, as the tests below read fixed header positions.
    if (left < kOggPageHeaderBytes) return PageFault::Short;
    if (std::memcmp(data, "OggS", 4) != 0) return PageFault::Capture;
    if (data[4] != 0) return PageFault::Version;
    std::size_t segments = data[kSegmentCountOffset];
    std::size_t header = kOggPageHeaderBytes + segments;
    // Ensures that the lacing values can be read by the loop below, and that left - header cannot
    // wrap.
    if (header > left) return PageFault::Header;
    std::size_t body = 0;
    // Lacing values of 255, 255 and 10 make a body of 520 bytes.
    for (std::size_t i = 0; i < segments; ++i) body += data[kOggPageHeaderBytes + i];
    if (body > left - header) return PageFault::Body;
    *length = header + body;
    return PageFault::None;
}

const char* Describe(PageFault fault) {
    switch (fault) {
    case PageFault::Short: return "the file ends inside the page header";
    case PageFault::Capture: return "no \"OggS\" capture pattern";
    case PageFault::Version: return "unknown page version";
    case PageFault::Header: return "the lacing values run past the end of the file";
    case PageFault::Body: return "the lacing values add up to more body than the file holds";
    case PageFault::Checksum: return "the checksum does not match";
    case PageFault::Begin: return "only the first page may begin the stream, and it must";
    case PageFault::Serial: return "a second logical stream (one Vorbis stream per file is played)";
    case PageFault::Sequence: return "out of sequence (a page is missing or repeated)";
    case PageFault::Continued: return "its continued-packet flag does not match the page before";
    case PageFault::AfterEnd: return "it follows the page that ended the stream";
    case PageFault::None: break;
    }
    return "";
}

}  // namespace

std::uint32_t OggPageChecksum(const std::uint8_t* page, std::size_t size) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The checksum field itself counts as zero, so the result is the same whether or not a
        // checksum is already stored there.
        std::uint8_t byte = (i >= kChecksumOffset && i < kChecksumOffset + 4) ? 0 : page[i];
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

bool CheckOggPages(const std::uint8_t* data, std::size_t size, std::string* why) {
    if (!data || size == 0) {
        if (why) *why = "the file is empty";
        return false;
    }
    std::size_t pos = 0;
    std::uint32_t serial = 0;
    bool packetOpen = false;  // the previous page ended inside a packet
    bool ended = false;       // the previous page closed the stream
    for (std::uint32_t page = 0; pos < size; ++page) {
        const std::uint8_t* p = data + pos;
        std::size_t length = 0;
        PageFault fault = FramePage(p, size - pos, &length);
        // The checksum is computed only for a framed page, because length is not set otherwise.
        if (fault == PageFault::None && OggPageChecksum(p, length) != ReadU32(p + kChecksumOffset))
            fault = PageFault::Checksum;
        const std::uint8_t flags = fault == PageFault::None ? p[5] : 0;
        if (fault == PageFault::None) {
            // The first page sets the serial number that the following pages must repeat.
            if (page == 0) serial = ReadU32(p + 14);
            if (ended) fault = PageFault::AfterEnd;
            else if (((flags & kBeginsStream) != 0) != (page == 0)) fault = PageFault::Begin;
            else if (ReadU32(p + 14) != serial) fault = PageFault::Serial;
            else if (ReadU32(p + 18) != page) fault = PageFault::Sequence;
            else if (((flags & kContinues) != 0) != packetOpen) fault = PageFault::Continued;
        }
        if (fault != PageFault::None) {
            if (why)
                *why = "Ogg page " + std::to_string(page) + " at byte " + std::to_string(pos) + ": " + Describe(fault);
            return false;
        }
        std::size_t segments = p[kSegmentCountOffset];
        // A last lacing value of 255 means the packet goes on in the next page, which must then
        // carry the continued flag; a smaller value ends the packet. A page without segments
        // leaves the state unchanged.
        packetOpen = segments > 0 ? p[kOggPageHeaderBytes + segments - 1] == 255 : packetOpen;
        ended = (flags & kEndsStream) != 0;
        pos += length;
    }
    // Reached when the last page ends exactly at the end of the data; an end-of-stream flag on it
    // is not required.
    return true;
}

void SealOggPages(std::vector<std::uint8_t>& bytes) {
    std::size_t pos = 0;
    std::size_t length = 0;
    // Stops at the first place where no page can be framed and leaves the bytes from there on
    // untouched.
    while (pos < bytes.size() && FramePage(bytes.data() + pos, bytes.size() - pos, &length) == PageFault::None) {
        std::uint32_t crc = OggPageChecksum(bytes.data() + pos, length);
        // Stored lowest byte first, the order in which ReadU32 reads it back.
        for (int i = 0; i < 4; ++i) bytes[pos + kChecksumOffset + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        pos += length;
    }
}

}  // namespace bw
