/*
 * Builds images in memory, writes them with WriteDds and reads them back through ParseDds or
 * CreateTextureFromDds, comparing sizes, formats and bytes. Other tests patch single header fields
 * of a good file by byte offset to see which variants are converted, tolerated or refused. Mip
 * levels run through most of it: how they are sized, stored, completed from one level and limited
 * when the header claims too many.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/null_device.h"
#include "resources/dds.h"

namespace bw {
namespace {

// The fill is a pattern, not a picture: stepping by 7 modulo 256 repeats only after 256 bytes, and
// adding i makes the levels differ, so shifted or swapped levels show up in a comparison.
DdsImage MakeImage(std::uint32_t w, std::uint32_t h, Format f, std::uint32_t levels) {
    DdsImage image{w, h, f, {}};
    for (std::uint32_t i = 0; i < levels; ++i) {
        // Halving stops at 1: a 16 × 8 image has the levels 16 × 8, 8 × 4, 4 × 2, 2 × 1 and 1 × 1.
        // Without the limit the height of the last one would be 0.
        std::vector<std::uint8_t> level(LevelSize(f, std::max(1u, w >> i), std::max(1u, h >> i)));
        for (std::size_t b = 0; b < level.size(); ++b) level[b] = static_cast<std::uint8_t>(b * 7 + i);
        image.levels.push_back(std::move(level));
    }
    return image;
}

TEST(Dds, EveryFormatRoundTripsWithItsLevels) {
    const Format formats[] = {Format::A8R8G8B8, Format::X8R8G8B8, Format::R8G8B8, Format::R5G6B5, Format::A1R5G5B5,
                              Format::X1R5G5B5, Format::A4R4G4B4, Format::L8,     Format::A8,     Format::A8L8,
                              Format::Dxt1,     Format::Dxt3,     Format::Dxt5};
    for (Format f : formats) {
        // Five levels are the whole chain for 16 × 8. The small ones matter for the Dxt formats,
        // where a level below 4 × 4 still fills a whole block.
        const DdsImage image = MakeImage(16, 8, f, 5);
        const auto bytes = WriteDds(image);
        ASSERT_FALSE(bytes.empty()) << int(f);
        DdsImage back;
        ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), back)) << int(f);
        EXPECT_EQ(back.width, 16u);
        EXPECT_EQ(back.height, 8u);
        EXPECT_EQ(back.format, f);
        EXPECT_EQ(back.levels, image.levels) << int(f);
    }
}

TEST(Dds, TextureKeepsSizeFormatAndPixels) {
    NullDevice device;
    const DdsImage image = MakeImage(64, 32, Format::Dxt5, 7);
    const auto bytes = WriteDds(image);
    auto texture = CreateTextureFromDds(device, bytes.data(), bytes.size());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 64u);
    EXPECT_EQ(texture->height(), 32u);
    EXPECT_EQ(texture->levels(), 7u);
    EXPECT_EQ(texture->format(), Format::Dxt5);
    // The first and the last level are compared, so an error in any level size between them would
    // shift the last one. One memcmp per level relies on the locked rows having no padding.
    EXPECT_EQ(std::memcmp(texture->Lock(0).bits, image.levels[0].data(), image.levels[0].size()), 0);
    EXPECT_EQ(std::memcmp(texture->Lock(6).bits, image.levels[6].data(), image.levels[6].size()), 0);
}

TEST(Dds, SingleLevel32BitImagesGetAWholeMipChain) {
    DdsImage image{4, 2, Format::A8R8G8B8, {{}}};
    // Only the two left pixels of the top row are 200 in all channels. The left 2 × 2 block
    // averages (200 + 200 + 0 + 0) / 4 = 100 and the right one 0; the last level averages those
    // two to 50.
    for (int p = 0; p < 8; ++p)
        for (int c = 0; c < 4; ++c) image.levels[0].push_back(static_cast<std::uint8_t>(p < 4 && (p % 4) < 2 ? 200 : 0));
    CompleteMipChain(image);
    ASSERT_EQ(image.levels.size(), 3u);  // 4 × 2, 2 × 1, 1 × 1
    EXPECT_EQ(image.levels[1], (std::vector<std::uint8_t>{100, 100, 100, 100, 0, 0, 0, 0}));
    EXPECT_EQ(image.levels[2], (std::vector<std::uint8_t>{50, 50, 50, 50}));
    NullDevice device;
    // 16 × 16 at 4 bytes is 1024 bytes, and the sides 16, 8, 4, 2 and 1 make five levels.
    const auto bytes = WriteDds({16, 16, Format::X8R8G8B8, {std::vector<std::uint8_t>(1024)}});
    EXPECT_EQ(CreateTextureFromDds(device, bytes.data(), bytes.size())->levels(), 5u);
    // 16 blocks of 8 bytes. A compressed image with one level is left with that one.
    const auto dxt = WriteDds({16, 16, Format::Dxt1, {std::vector<std::uint8_t>(128)}});
    EXPECT_EQ(CreateTextureFromDds(device, dxt.data(), dxt.size())->levels(), 1u);
}

TEST(Dds, ByteSwappedRgbaBecomesArgb) {
    DdsImage image = MakeImage(1, 1, Format::A8R8G8B8, 1);
    image.levels[0] = {1, 2, 3, 4};  // B G R A in memory
    auto bytes = WriteDds(image);
    // Rewrite the masks as a tool writing R G B A bytes would.
    const std::uint32_t r = 0xff, b = 0xff0000;
    std::memcpy(bytes.data() + 92, &r, 4);
    std::memcpy(bytes.data() + 100, &b, 4);
    DdsImage back;
    ASSERT_TRUE(ParseDds(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.format, Format::A8R8G8B8);
    EXPECT_EQ(back.levels[0], (std::vector<std::uint8_t>{3, 2, 1, 4}));
}

TEST(Dds, DamagedFilesAreRefused) {
    const auto good = WriteDds(MakeImage(8, 8, Format::A8R8G8B8, 4));
    // Works on a copy of the good file, so each patched case has a single wrong field. Offsets
    // count from the start of the file, including the 4 bytes of magic.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // The good file is a 128-byte header and (64 + 16 + 4 + 1) × 4 = 340 bytes of pixels. A width
    // of 4096 would need 4096 × 8 × 4 = 131072 bytes for the top level alone.
    const std::vector<std::uint8_t> cases[] = {
        {},
        {good.begin(), good.begin() + 100},  // header cut
        {good.begin(), good.end() - 1},      // last level cut
        patched(0, 0x20534445),              // magic
        patched(4, 100),                     // header size
        patched(12, 0),                      // height 0
        patched(16, 100000),                 // width far too big
        patched(16, 4096),                   // width that the data cannot fill
        patched(80, 0x4),                    // FourCC flag with no known code
        patched(88, 12),                     // 12 bits per pixel
        patched(112, 0x200),                 // cube map
    };
    for (const auto& bytes : cases) {
        DdsImage image;
        EXPECT_FALSE(ParseDds(bytes.data(), bytes.size(), image)) << bytes.size();
        // A refusal must leave no levels behind, even where the fault shows only at the last one.
        EXPECT_TRUE(image.levels.empty());
    }
    // Here the FourCC is a known one that announces a further header, and it is refused as well.
    auto dx10 = patched(80, 0x4);
    std::memcpy(dx10.data() + 84, "DX10", 4);
    DdsImage refused;
    EXPECT_FALSE(ParseDds(dx10.data(), dx10.size(), refused));
    // More levels claimed than the chain has: the chain is read, the rest ignored.
    DdsImage image;
    // An 8 × 8 image has four levels at most: 8, 4, 2 and 1. The claim of 40 is cut to that
    // instead of failing the file.
    auto many = patched(28, 40);
    EXPECT_TRUE(ParseDds(many.data(), many.size(), image));
    EXPECT_EQ(image.levels.size(), 4u);
}

}  // namespace
}  // namespace bw
