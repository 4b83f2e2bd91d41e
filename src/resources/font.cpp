/*
 * Writes and parses the text form of a bitmap font and keeps the parsed fonts in a table shared by
 * the process. FindFont looks a name up under the resource lock and, on a miss, reads the file and
 * has ParseFont fill the next free slot. The slot counts as used only after the parse succeeds.
 * Slots do not move, so a returned pointer stays good until ResetFonts clears the records in
 * place.
 */
#include "resources/font.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/files.h"
#include "resources/resource_cache.h"

namespace bw {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class Tokens {
public:
    Tokens(const std::uint8_t* data, std::size_t size) : p_(reinterpret_cast<const char*>(data)), end_(p_ + (data ? size : 0)) {}
    // The token is a view into the given bytes, so it must not outlive them; at the end of the
    // data it is empty and the result is false.
    bool Next(std::string_view& token) {
        while (p_ < end_ && IsBlank(*p_)) ++p_;
        const char* start = p_;
        while (p_ < end_ && !IsBlank(*p_)) ++p_;
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return !token.empty();
    }

private:
    const char* p_;
    const char* end_;
};

bool ParseInt(std::string_view token, std::int32_t& value) {
    // 11 characters is the length of "-2147483648", the longest value in range.
    if (token.empty() || token.size() > 11) return false;
    const std::string text(token);
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // A token such as "12px" stops at the p and is refused. The range test is needed where long
    // has 64 bits, and ERANGE where it has 32.
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool HasBlank(std::string_view s) {
    for (char c : s)
        if (IsBlank(c)) return true;
    return false;
}

}  // namespace

std::string WriteFont(const FontFile& font) {
    // A blank inside the charset or texture name would be read back as two tokens and shift
    // everything after it.
    if (font.charset.empty() || font.charset.size() > kMaxGlyphs || HasBlank(font.charset)) return {};
    if (font.textureName.empty() || font.textureName.size() > kMaxFontTextureName || HasBlank(font.textureName)) return {};
    if (font.glyphs.size() != font.charset.size()) return {};
    std::string text = font.charset + "\n" + font.textureName + "\n";
    for (const GlyphRect& g : font.glyphs)
        text += std::to_string(g.left) + " " + std::to_string(g.top) + " " + std::to_string(g.width) + " " +
                std::to_string(g.height) + "\n";
    return text;
}

bool ParseFont(const std::uint8_t* data, std::size_t size, FontRecord& record) {
    Tokens tokens(data, size);
    std::string_view charset, texture;
    if (!tokens.Next(charset) || !tokens.Next(texture)) return false;
    if (charset.size() > kMaxGlyphs || texture.size() > kMaxFontTextureName) return false;
    // Filled apart from record, so a file that fails halfway leaves the caller's record as it was.
    FontRecord parsed;
    parsed.fileName = record.fileName;
    parsed.glyphCount = static_cast<std::int32_t>(charset.size());
    parsed.charset = std::string(charset);
    parsed.textureName = std::string(texture);
    for (std::size_t g = 0; g < charset.size(); ++g) {
        std::int32_t* fields[4] = {&parsed.glyphLeft[g], &parsed.glyphTop[g], &parsed.glyphWidth[g], &parsed.glyphHeight[g]};
        for (std::int32_t* field : fields) {
            std::string_view token;
            if (!tokens.Next(token) || !ParseInt(token, *field)) return false;
        }
    }
    parsed.glyphOf.fill(-1);
    // Runs backwards so that the first of repeated characters wins: for "ABA", A is set to 2 and
    // finally to 0.
    for (std::size_t g = charset.size(); g-- > 0;)
        parsed.glyphOf[static_cast<unsigned char>(charset[g])] = static_cast<std::int16_t>(g);
    record = std::move(parsed);
    return true;
}

const FontRecord* FindFont(std::string_view fileName) {
    const auto hold = LockResources();
    FontTable& table = CachedFonts();
    for (int i = 0; i < table.count; ++i)
        if (table.fonts[static_cast<std::size_t>(i)].fileName == fileName) return &table.fonts[static_cast<std::size_t>(i)];
    if (table.count >= kMaxFonts) return nullptr;
    std::vector<std::uint8_t> bytes;
    const std::string file = "Fonts\\" + std::string(fileName);
    if (ReadDataFile(file, bytes) != FileResult::Ok) {
        ReportUnusableDataFile(file, false);
        return nullptr;
    }
    FontRecord& record = table.fonts[static_cast<std::size_t>(table.count)];
    // Set before parsing, because ParseFont carries the name over into the finished record.
    record.fileName = std::string(fileName);
    if (!ParseFont(bytes.data(), bytes.size(), record)) {
        ReportUnusableDataFile(file, true);
        record = FontRecord{};
        return nullptr;
    }
    ++table.count;
    return &record;
}

void ResetFonts() {
    const auto hold = LockResources();
    FontTable& table = CachedFonts();
    for (FontRecord& f : table.fonts) f = FontRecord{};
    table.count = 0;
}

int FontCount() { return CachedFonts().count; }

}  // namespace bw
