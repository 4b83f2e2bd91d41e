// The level list, Data\levels.xml: one LEVEL element per level, its text the level number, its
// attributes the level's numbers and its FISH children the level's kinds of fish. The document is
// loaded once and kept with the resource cache, for every game of the process; ReadLevelParams
// walks it for each level that is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/level_params.h"

namespace bw {

constexpr std::size_t kMaxFilenameLength = 259;
constexpr std::size_t kMaxFishNameLength = 63;
constexpr int kMaxLevelColors = 10;

// Loads Data\levels.xml as the level list, discarding a previous one. False (and no list, so
// every ReadLevelParams fails) when the file is missing or not well-formed XML.
bool OpenLevelList();
// The same from the bytes of a level list.
bool OpenLevelList(const std::uint8_t* data, std::size_t size);
// Discards the level list.
void CloseLevelList();
bool LevelListLoaded();

// Fills record for level from the list. Attributes that a LEVEL element lacks keep the value of
// the last earlier element that had one (or of the previous call). False, with record.id = −1,
// when there is no list or no such level, or when the level's element has no Filename (or one
// of 260 characters or more) or a NumColors outside 1…10; record's numbers may then have been
// updated by the elements walked. FISH elements beyond ten, or without Model or Texture, with a
// name of 64 characters or more, or free-swimming without six Bounds numbers, are left out.
bool ReadLevelParams(int level, LevelParams& record);

// One level of a level list to write: its number and every field of params (all attributes are
// written; fish scales as integer percents, Bounds only for free-swimming fish).
struct LevelListEntry {
    int number = 0;
    LevelParams params;
};

// The text of a level list holding entries in order. Names that a reader would refuse are
// written as given.
std::string WriteLevelList(const std::vector<LevelListEntry>& entries);

}  // namespace bw
