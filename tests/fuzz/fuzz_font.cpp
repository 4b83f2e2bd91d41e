/*
 * Parses arbitrary bytes as a font and, only when that succeeds, measures a text with it.
 */
#include "fuzz_seed.h"
#include "resources/font.h"
#include "resources/text.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FontFile font{"ABC", "font.dds", {{0, 0, 10, 20}, {10, 0, 12, 20}, {22, 0, 8, 20}}};
    return fuzz::WriteSeeds(argc, argv, {fuzz::Bytes(WriteFont(font))}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FontRecord record;
    // The text ends in bytes above 0x7F, which are negative where char is signed.
    if (ParseFont(data, size, record)) TextWidth(record, "ABC xyz \x80\xff", 0.5f);
    return 0;
}
