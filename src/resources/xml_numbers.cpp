/*
 * Parses leading decimal integers with strtol, from plain text or an XML attribute, storing a
 * result only after every check passes.
 */
#include "resources/xml_numbers.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdlib>

namespace bw {

// errno is cleared because strtol never resets it; where long is 32 bits, only ERANGE exposes
// 2147483648, which strtol clamps to INT32_MAX.
bool ParseLeadingInt(const char* text, std::int32_t& value, const char** end) {
    if (!text) return false;
    char* stop = nullptr;
    errno = 0;
    const long v = std::strtol(text, &stop, 10);
    if (stop == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    if (end) *end = stop;
    return true;
}

// A missing attribute comes back from tinyxml2 as null, which the callee's null check turns into
// false.
bool ReadIntAttribute(const tinyxml2::XMLElement& e, const char* name, std::int32_t& value) {
    return ParseLeadingInt(e.Attribute(name), value);
}

}  // namespace bw
