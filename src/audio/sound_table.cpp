/*
 * Reads a text of blank-separated name and percent pairs into a fixed-size table and looks
 * percents up by name. The parser walks the bytes once, token by token, and counts what it cannot
 * store in the table instead of failing.
 */
#include "audio/sound_table.h"

#include <charconv>
#include <cstring>

#include "platform/files.h"

namespace bw {

namespace {

bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0; }

// The next run of non-blank characters from pos; empty at the end.
std::string_view NextToken(const std::vector<std::uint8_t>& bytes, std::size_t& pos) {
    while (pos < bytes.size() && IsBlank(bytes[pos])) ++pos;
    std::size_t start = pos;
    while (pos < bytes.size() && !IsBlank(bytes[pos])) ++pos;
    // The view points into bytes, so it is valid only while that vector is unchanged.
    return {reinterpret_cast<const char*>(bytes.data()) + start, pos - start};
}

}  // namespace

void ParseSoundTable(const std::vector<std::uint8_t>& bytes, SoundTable& table) {
    table = SoundTable{};
    std::size_t pos = 0;
    std::string_view name = NextToken(bytes, pos);
    while (!name.empty()) {
        std::string_view number = NextToken(bytes, pos);
        int percent = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), percent);
        // The whole token must be an int: "50%" and an overflowing number are both refused.
        if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
            // Not a number: the name has no percent, and the token may start the next pair.
            ++table.refused;
            // For "a b 50", a is refused and b gets 50. A name at the very end leaves an empty
            // token, which ends the loop.
            name = number;
            continue;
        }
        if (name.size() > static_cast<std::size_t>(kSoundNameMax) || table.count >= kSoundTableSize) {
            ++table.refused;
        } else {
            SoundTableEntry& entry = table.entries[static_cast<std::size_t>(table.count++)];
            std::memcpy(entry.name, name.data(), name.size());
            entry.name[name.size()] = '\0';
            entry.percent = percent;
        }
        name = NextToken(bytes, pos);
    }
}

int SoundPercent(const SoundTable& table, std::string_view name) {
    // The first match wins when a name is listed twice.
    for (int i = 0; i < table.count; ++i)
        if (EqualsIgnoreCase(table.entries[static_cast<std::size_t>(i)].name, name))
            return table.entries[static_cast<std::size_t>(i)].percent;
    return 100;
}

}  // namespace bw
