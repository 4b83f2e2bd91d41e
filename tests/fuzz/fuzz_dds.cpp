/*
 * Feeds arbitrary bytes to the DDS texture loader through a null device; the seeds cover two mip
 * levels, a compressed format and three-byte pixels.
 */
#include "fuzz_seed.h"
#include "platform/null_device.h"
#include "resources/dds.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // 8×4 pixels of 4 bytes make 128, and the halved 4×2 level makes 32.
    DdsImage argb{8, 4, Format::A8R8G8B8, {std::vector<std::uint8_t>(128, 7), std::vector<std::uint8_t>(32, 9)}};
    DdsImage dxt{8, 8, Format::Dxt5, {std::vector<std::uint8_t>(64, 1)}};
    DdsImage rgb{3, 3, Format::R8G8B8, {std::vector<std::uint8_t>(27, 2)}};
    return fuzz::WriteSeeds(argc, argv, {WriteDds(argb), WriteDds(dxt), WriteDds(rgb)}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NullDevice device;
    CreateTextureFromDds(device, data, size);
    return 0;
}
