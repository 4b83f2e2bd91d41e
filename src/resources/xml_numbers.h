// Whole numbers in the game's XML files (level list, GUI description), read the way the data
// was always read: a decimal integer at the start of the text, after blanks, that fits an int32;
// whatever follows it is ignored.
#pragma once

#include <cstdint>

namespace tinyxml2 {
class XMLElement;
}

namespace bw {

// Reads the integer at the start of text into value and, when end is given, points *end just
// past it. False, with value and *end unchanged, when text is null, starts with no number, or
// the number does not fit an int32.
bool ParseLeadingInt(const char* text, std::int32_t& value, const char** end = nullptr);

// Reads attribute name of e as ParseLeadingInt does. False, with value unchanged, when the
// attribute is missing or holds no such number.
bool ReadIntAttribute(const tinyxml2::XMLElement& e, const char* name, std::int32_t& value);

}  // namespace bw
