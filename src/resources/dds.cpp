/*
 * Turns DDS bytes into plain image data, device textures or window pictures, and image data back
 * into DDS bytes. Reading passes through ParseDds, so CreateTextureFromDds and ReadWindowImage
 * handle no header fields themselves. For a texture the path is parse, complete the mip chain,
 * create, then copy each level under a lock. WriteDds and ParseDds follow the same field order and
 * share the level arithmetic, so a layout change in one must be matched in the other.
 */
#include "resources/dds.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "resources/binary_io.h"

namespace bw {

namespace {

constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;

// WriteDds sets these; of the header flags ParseDds consults only kFlagMipCount and takes sizes
// from width, height and format.
constexpr std::uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
constexpr std::uint32_t kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
constexpr std::uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr std::uint32_t kCaps2Cubemap = 0x200, kCaps2Volume = 0x200000;

// The first character lands in the lowest byte, so the code reads in order in a little-endian
// file: DXT1 becomes 0x31545844.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 | static_cast<std::uint32_t>(c) << 16 |
           static_cast<std::uint32_t>(d) << 24;
}

// Members keep the order of the file's block after its size field. Describe's short initialisers
// rely on it: the DXT rows give flags and fourCC and leave bits and masks at 0.
struct PixelFormat {
    std::uint32_t flags = 0, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
};

PixelFormat Describe(Format f) {
    switch (f) {
        case Format::A8R8G8B8: return {kPfRgb | kPfAlphaPixels, 0, 32, 0xff0000, 0xff00, 0xff, 0xff000000};
        case Format::X8R8G8B8: return {kPfRgb, 0, 32, 0xff0000, 0xff00, 0xff, 0};
        case Format::R8G8B8: return {kPfRgb, 0, 24, 0xff0000, 0xff00, 0xff, 0};
        case Format::R5G6B5: return {kPfRgb, 0, 16, 0xf800, 0x7e0, 0x1f, 0};
        case Format::A1R5G5B5: return {kPfRgb | kPfAlphaPixels, 0, 16, 0x7c00, 0x3e0, 0x1f, 0x8000};
        case Format::X1R5G5B5: return {kPfRgb, 0, 16, 0x7c00, 0x3e0, 0x1f, 0};
        case Format::A4R4G4B4: return {kPfRgb | kPfAlphaPixels, 0, 16, 0xf00, 0xf0, 0xf, 0xf000};
        case Format::L8: return {kPfLuminance, 0, 8, 0xff, 0, 0, 0};
        case Format::A8: return {kPfAlpha, 0, 8, 0, 0, 0, 0xff};
        case Format::A8L8: return {kPfLuminance | kPfAlphaPixels, 0, 16, 0xff, 0, 0, 0xff00};
        case Format::Dxt1: return {kPfFourCC, FourCC('D', 'X', 'T', '1')};
        case Format::Dxt3: return {kPfFourCC, FourCC('D', 'X', 'T', '3')};
        case Format::Dxt5: return {kPfFourCC, FourCC('D', 'X', 'T', '5')};
        default: return {};
    }
}

// The format of a file's pixel format block; swapRedBlue for the byte-swapped 32-bit layouts.
Format Recognise(const PixelFormat& pf, bool& swapRedBlue) {
    swapRedBlue = false;
    if (pf.flags & kPfFourCC) {
        if (pf.fourCC == FourCC('D', 'X', 'T', '1')) return Format::Dxt1;
        if (pf.fourCC == FourCC('D', 'X', 'T', '3')) return Format::Dxt3;
        if (pf.fourCC == FourCC('D', 'X', 'T', '5')) return Format::Dxt5;
        return Format::Unknown;
    }
    // An alpha mask counts only when a flag announces it, so a leftover mask in a 32-bit file
    // without alpha still yields X8R8G8B8 rather than Unknown.
    const std::uint32_t a = (pf.flags & (kPfAlphaPixels | kPfAlpha)) ? pf.a : 0;
    if (pf.flags & kPfRgb) {
        if (pf.bits == 32 && pf.r == 0xff0000 && pf.g == 0xff00 && pf.b == 0xff)
            return a == 0xff000000 ? Format::A8R8G8B8 : a == 0 ? Format::X8R8G8B8 : Format::Unknown;
        if (pf.bits == 32 && pf.r == 0xff && pf.g == 0xff00 && pf.b == 0xff0000) {
            swapRedBlue = true;
            return a == 0xff000000 ? Format::A8R8G8B8 : a == 0 ? Format::X8R8G8B8 : Format::Unknown;
        }
        if (pf.bits == 24 && pf.r == 0xff0000 && pf.g == 0xff00 && pf.b == 0xff && a == 0) return Format::R8G8B8;
        if (pf.bits == 16 && pf.r == 0xf800 && pf.g == 0x7e0 && pf.b == 0x1f && a == 0) return Format::R5G6B5;
        if (pf.bits == 16 && pf.r == 0x7c00 && pf.g == 0x3e0 && pf.b == 0x1f)
            return a == 0x8000 ? Format::A1R5G5B5 : a == 0 ? Format::X1R5G5B5 : Format::Unknown;
        if (pf.bits == 16 && pf.r == 0xf00 && pf.g == 0xf0 && pf.b == 0xf && a == 0xf000) return Format::A4R4G4B4;
        return Format::Unknown;
    }
    if (pf.flags & kPfLuminance) {
        if (pf.bits == 8 && pf.r == 0xff && a == 0) return Format::L8;
        if (pf.bits == 16 && pf.r == 0xff && a == 0xff00) return Format::A8L8;
        return Format::Unknown;
    }
    if ((pf.flags & kPfAlpha) && pf.bits == 8 && pf.a == 0xff) return Format::A8;
    return Format::Unknown;
}

// Counts levels down to 1 × 1, halving each side with a floor of 1, so the longer side decides: 8
// × 2 goes to 4 × 1, 2 × 1, 1 × 1, giving 4.
std::uint32_t ChainLength(std::uint32_t w, std::uint32_t h) {
    std::uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++n;
    }
    return n;
}

// The floor keeps the short side of a narrow image at 1: size 4 at level 3 shifts to 0 and returns
// 1. Sizes up to kMaxDdsSize have at most 15 levels, well below the 32 at which the shift would be
// undefined.
std::uint32_t LevelDim(std::uint32_t size, std::uint32_t level) { return std::max(1u, size >> level); }

}  // namespace

std::vector<std::uint8_t> WriteDds(const DdsImage& image) {
    const PixelFormat pf = Describe(image.format);
    // Flags of 0 are Describe's answer for a format it cannot write. The size limit also bounds
    // the arithmetic: 16384 × 16384 × 4 bytes is 2^30, which fits 32 bits.
    if (pf.flags == 0 || image.width == 0 || image.height == 0 || image.width > kMaxDdsSize || image.height > kMaxDdsSize) return {};
    const auto levelCount = static_cast<std::uint32_t>(image.levels.size());
    if (levelCount == 0 || levelCount > ChainLength(image.width, image.height)) return {};
    for (std::uint32_t i = 0; i < levelCount; ++i)
        if (image.levels[i].size() != LevelSize(image.format, LevelDim(image.width, i), LevelDim(image.height, i))) return {};

    const bool compressed = IsCompressed(image.format);
    ByteWriter w;
    w.U32(kMagic);
    w.U32(kHeaderSize);
    w.U32(kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | (compressed ? kFlagLinearSize : kFlagPitch) |
          (levelCount > 1 ? kFlagMipCount : 0));
    w.U32(image.height);
    w.U32(image.width);
    // Compressed images store the byte size of the whole top level here, others the bytes of one
    // row, matching the flag chosen above.
    w.U32(compressed ? LevelSize(image.format, image.width, image.height) : image.width * BytesPerPixel(image.format));
    w.U32(0);  // depth
    w.U32(levelCount);
    // After the magic come 7 words, these 11, 8 for the pixel format and 5 for the caps: 31 × 4 =
    // 124 bytes, the size announced in kHeaderSize.
    for (int i = 0; i < 11; ++i) w.U32(0);
    w.U32(kPixelFormatSize);
    w.U32(pf.flags);
    w.U32(pf.fourCC);
    w.U32(pf.bits);
    w.U32(pf.r);
    w.U32(pf.g);
    w.U32(pf.b);
    w.U32(pf.a);
    w.U32(kCapsTexture | (levelCount > 1 ? kCapsComplex | kCapsMipmap : 0));
    for (int i = 0; i < 4; ++i) w.U32(0);
    for (const auto& level : image.levels) w.Bytes(level.data(), level.size());
    return w.Take();
}

bool ParseDds(const std::uint8_t* data, std::size_t size, DdsImage& image) {
    image = DdsImage{};
    ByteReader r(data, size);
    if (r.U32() != kMagic || r.U32() != kHeaderSize) return false;
    const std::uint32_t flags = r.U32();
    const std::uint32_t height = r.U32();
    const std::uint32_t width = r.U32();
    r.U32();  // pitch or linear size: recomputed from the format
    r.U32();  // depth
    const std::uint32_t mipCount = r.U32();
    r.Skip(11 * 4);
    PixelFormat pf;
    if (r.U32() != kPixelFormatSize) return false;
    pf.flags = r.U32();
    pf.fourCC = r.U32();
    pf.bits = r.U32();
    pf.r = r.U32();
    pf.g = r.U32();
    pf.b = r.U32();
    pf.a = r.U32();
    r.U32();  // caps
    const std::uint32_t caps2 = r.U32();
    r.Skip(3 * 4);
    if (!r.ok() || (caps2 & (kCaps2Cubemap | kCaps2Volume))) return false;
    if (width == 0 || height == 0 || width > kMaxDdsSize || height > kMaxDdsSize) return false;
    bool swap = false;
    const Format format = Recognise(pf, swap);
    if (format == Format::Unknown) return false;

    // Files that claim more levels than the chain has keep the chain; the rest are never read.
    std::uint32_t levels = (flags & kFlagMipCount) && mipCount > 0 ? mipCount : 1;
    levels = std::min(levels, ChainLength(width, height));
    image.levels.resize(levels);
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::uint32_t bytes = LevelSize(format, LevelDim(width, i), LevelDim(height, i));
        // Asked before the bytes are copied, so a truncated file is refused as a whole and the
        // levels already read are dropped.
        if (!r.Need(bytes)) {
            image = DdsImage{};
            return false;
        }
        image.levels[i].assign(r.current(), r.current() + bytes);
        r.Skip(bytes);
        // Exchanges bytes 0 and 2 of each pixel; green and alpha are already in place. Recognise
        // sets swap only for 32-bit formats, so the step of 4 fits.
        if (swap)
            for (std::uint32_t p = 0; p + 3 < bytes; p += 4) std::swap(image.levels[i][p], image.levels[i][p + 2]);
    }
    image.width = width;
    image.height = height;
    image.format = format;
    return true;
}

// Continues from the smallest level present, so a file's own levels are kept and just the missing
// tail is made. Level 0 must exist, which a successful ParseDds ensures.
void CompleteMipChain(DdsImage& image) {
    if (image.format != Format::A8R8G8B8 && image.format != Format::X8R8G8B8) return;
    const std::uint32_t chain = ChainLength(image.width, image.height);
    while (image.levels.size() < chain) {
        const auto i = static_cast<std::uint32_t>(image.levels.size()) - 1;
        const std::uint32_t w = LevelDim(image.width, i), h = LevelDim(image.height, i);
        const std::uint32_t nw = LevelDim(image.width, i + 1), nh = LevelDim(image.height, i + 1);
        // This reference holds only until the push_back below, which may move the levels; each
        // pass takes it anew.
        const std::vector<std::uint8_t>& src = image.levels[i];
        std::vector<std::uint8_t> dst(std::size_t{nw} * nh * 4);
        for (std::uint32_t y = 0; y < nh; ++y)
            for (std::uint32_t x = 0; x < nw; ++x)
                for (std::uint32_t c = 0; c < 4; ++c) {
                    // The 2 × 2 texels above (fewer at an edge of size 1), averaged.
                    const std::uint32_t x1 = std::min(2 * x + 1, w - 1), y1 = std::min(2 * y + 1, h - 1);
                    auto at = [&](std::uint32_t sx, std::uint32_t sy) { return src[(std::size_t{sy} * w + sx) * 4 + c]; };
                    // With w = 1 the clamp makes x1 = 0, so the one column counts twice and the
                    // divisor 4 still holds. With w = 5, nw is 2 and columns 0 to 3 are read,
                    // leaving column 4 out.
                    const std::uint32_t sum = at(2 * x, 2 * y) + at(x1, 2 * y) + at(2 * x, y1) + at(x1, y1);
                    // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42, and 44 / 4 gives 11.
                    // The largest sum, 1020, still yields 255.
                    dst[(std::size_t{y} * nw + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
        image.levels.push_back(std::move(dst));
    }
}

std::unique_ptr<Texture> CreateTextureFromDds(Device& device, const std::uint8_t* data, std::size_t size) {
    DdsImage image;
    if (!ParseDds(data, size, image)) return nullptr;
    CompleteMipChain(image);
    const auto levels = static_cast<std::uint32_t>(image.levels.size());
    std::unique_ptr<Texture> texture = device.CreateTexture(image.width, image.height, levels, image.format);
    if (!texture) return nullptr;
    const bool compressed = IsCompressed(image.format);
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::uint32_t w = LevelDim(image.width, i), h = LevelDim(image.height, i);
        // DXT data is copied by rows of 4 × 4 blocks, rounded up: a level 2 texels high has (2 +
        // 3) / 4 = 1 row. The size of a level 4 texels high is therefore the bytes of one such
        // row.
        const std::uint32_t rows = compressed ? (h + 3) / 4 : h;
        const std::uint32_t rowBytes = compressed ? LevelSize(image.format, w, 4) : w * BytesPerPixel(image.format);
        LockedRect rect = texture->Lock(i);
        // With a pitch smaller than a row the copies would overlap. A level that did lock is
        // unlocked before the early return.
        if (!rect.bits || rect.pitch < rowBytes) {
            if (rect.bits) texture->Unlock(i);
            return nullptr;
        }
        // Copied row by row because the device's pitch may exceed the tightly packed rows of the
        // image.
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(static_cast<std::uint8_t*>(rect.bits) + std::size_t{y} * rect.pitch,
                        image.levels[i].data() + std::size_t{y} * rowBytes, rowBytes);
        texture->Unlock(i);
    }
    return texture;
}

WindowImage ReadWindowImage(std::string_view name) {
    WindowImage image;
    std::vector<std::uint8_t> bytes;
    DdsImage dds;
    if (ReadDataFile(name, bytes) != FileResult::Ok || !ParseDds(bytes.data(), bytes.size(), dds)) return image;
    if (dds.format != Format::A8R8G8B8 && dds.format != Format::X8R8G8B8) return image;
    const std::vector<std::uint8_t>& top = dds.levels.front();
    // The fourth byte of X8R8G8B8 carries no alpha, so 0xFF replaces it below and the picture does
    // not turn transparent.
    const bool opaque = dds.format == Format::X8R8G8B8;
    image.pixels.resize(static_cast<std::size_t>(dds.width) * dds.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint8_t* p = &top[i * 4];  // B, G, R, A
        // Packs to 0xAARRGGBB: the hex bytes 10 20 30 80 become 0x80302010.
        image.pixels[i] = static_cast<std::uint32_t>(opaque ? 0xFF : p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }
    image.width = static_cast<int>(dds.width);
    image.height = static_cast<int>(dds.height);
    return image;
}

}  // namespace bw
