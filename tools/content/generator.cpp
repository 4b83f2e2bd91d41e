/*
 * Builds the whole content set in memory and writes it to the folder, with the sounds following in
 * a separate step. An exception while the set is built or written becomes a message on stderr and
 * a false result.
 */
#include "generator.h"

#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

#include "contact_sheet.h"
#include "data_files.h"
#include "fonts.h"
#include "levels.h"
#include "models_common.h"
#include "sound/sounds.h"
#include "textures.h"
#include "writer.h"

namespace bw::content {

ContentSet BuildContent() {
    // The pieces are independent: paint textures while the models and levels are built.
    auto textures = std::async(std::launch::async, [] {
        ContentSet t;
        AddTextures(t);
        return t;
    });
    ContentSet set;
    AddCommonModels(set);
    AddLevels(set);
    AddWorldMap(set);
    AddDataFiles(set);
    if (!AddFonts(set)) throw std::runtime_error("fonts: FreeType or the DejaVu fonts are missing");
    // get waits for the painting task and rethrows anything it threw. merge keeps the entry
    // already in set when both hold the same name.
    ContentSet t = textures.get();
    set.textures.merge(t.textures);
    return set;
}

bool GenerateContent(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    try {
        if (!WriteContentSet(BuildContent(), folder)) return false;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
        return false;
    }
    return WriteSounds(folder);
}

bool GenerateContent(const std::filesystem::path& folder, const std::filesystem::path& contactSheet) {
    if (!GenerateContent(folder)) return false;
    try {
        // The set is built a second time here, so the sheet matches the written files only as long
        // as building is deterministic.
        return WriteContactSheet(BuildContent(), contactSheet);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content: %s\n", e.what());
        return false;
    }
}

}  // namespace bw::content
