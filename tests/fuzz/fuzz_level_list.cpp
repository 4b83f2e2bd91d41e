/*
 * Opens arbitrary bytes as a level list, reads three levels from it and closes it again, so that
 * no list stays open for the next input.
 */
#include "fuzz_seed.h"
#include "game/level_list.h"

using namespace bw;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    LevelListEntry e;
    e.number = 1;
    e.params.Filename = "L01.lvl";
    e.params.NumColors = 3;
    e.params.fishCount = 1;
    e.params.fish[0] = {"Fish", "fish.dds", 0.5f, 0.5f, {1, 2, 3, 4, 5, 6}, 3, 0};
    return fuzz::WriteSeeds(argc, argv, {fuzz::Bytes(WriteLevelList({e}))}) ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!OpenLevelList(data, size)) return 0;
    LevelParams record;
    // The seed's one entry is number 1, so 2 and 12 are absent there.
    for (int level : {1, 2, 12}) ReadLevelParams(level, record);
    CloseLevelList();
    return 0;
}
