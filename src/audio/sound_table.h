// The sound volume table ("sounds.ini"): per-effect percents, read once at start-up. The file is
// a run of "name percent" pairs separated by blanks, a name being the effect's file name without
// its "Sound\" folder ("Balls_Hit_3.ogg 50").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bw {

constexpr int kSoundTableSize = 64;
constexpr int kSoundNameMax = 127;

struct SoundTableEntry {
    char name[kSoundNameMax + 1] = {};
    int percent = 100;
};

struct SoundTable {
    std::array<SoundTableEntry, kSoundTableSize> entries{};
    int count = 0;
    // Entries the reader refused: names longer than kSoundNameMax, pairs beyond the table's room,
    // names without a number after them.
    int refused = 0;
};

// Fills table from the bytes of a sounds.ini file, in file order. Refused entries are counted
// and leave the table untouched. Never fails: unreadable text yields fewer entries.
void ParseSoundTable(const std::vector<std::uint8_t>& bytes, SoundTable& table);
// The percent for name (compared ignoring letter case); 100 when the table has no entry.
int SoundPercent(const SoundTable& table, std::string_view name);

}  // namespace bw
