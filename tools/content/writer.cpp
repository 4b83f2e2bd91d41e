/*
 * Turns a content set in memory into the files of a data folder. Each kind of record is first
 * converted to the structure its format module expects, then serialised to bytes or text, and
 * finally passed to WriteBytes, where an empty result counts as failure. Models, paths, scenes,
 * fonts and texts are written one after another on the calling thread; textures follow on several
 * worker threads. A failure is remembered while the remaining files are still written.
 */
#include "writer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "game/level_scene.h"
#include "resources/dds.h"
#include "resources/font.h"
#include "resources/model_file.h"

namespace bw::content {

std::filesystem::path DataFilePath(const std::filesystem::path& folder, const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    return folder / s;
}

namespace {

std::vector<std::uint8_t> ModelBytes(const Mesh& mesh) {
    MeshFile file;
    file.kind = mesh.kind;
    file.textureName = mesh.texture;
    file.placement = mesh.placement;
    file.frames = static_cast<std::uint32_t>(mesh.frames.size());
    file.vertsPerFrame = mesh.VertsPerFrame();
    // Shapes are built clockwise as seen from the front; the game culls clockwise faces on
    // screen, so its files hold the front faces counter-clockwise. Turn each triangle over here,
    // the one place where meshes become files.
    file.indices.reserve(mesh.indices.size());
    // Swapping the last two corners turns 0 1 2 into 0 2 1. Indices left over after the last full
    // triangle are dropped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        file.indices.push_back(mesh.indices[i]);
        file.indices.push_back(mesh.indices[i + 2]);
        file.indices.push_back(mesh.indices[i + 1]);
    }
    file.vertices.reserve(static_cast<std::size_t>(file.frames) * file.vertsPerFrame);
    // Frames are stored one after another, so each must hold vertsPerFrame vertices in the same
    // order for the shared indices to fit.
    for (const auto& frame : mesh.frames)
        for (const MeshVertex& v : frame) file.vertices.push_back({v.position, v.normal, v.u, v.v});
    return WriteModelFile(file);
}

std::vector<std::uint8_t> PathBytes(const std::vector<Vec3>& points) {
    PathFile file;
    file.points = points;
    return WritePathFile(file);
}

std::vector<std::uint8_t> SceneBytes(const Scene& scene) {
    std::vector<SceneObjectRecord> records;
    // The record is filled by position, so this order has to match the fields of
    // SceneObjectRecord.
    for (const SceneEntry& e : scene.objects)
        records.push_back({e.name, e.secondName, e.modelName, e.textureName, e.placement, e.keys});
    return WriteLevelScene(records);
}

// Textures are stored uncompressed (A8R8G8B8) with their full mip chain: the decals, glyphs and
// GUI pieces stay sharp, and the whole set is a few tens of megabytes.
std::vector<std::uint8_t> DdsBytes(const Image& image) {
    DdsImage dds;
    dds.width = static_cast<std::uint32_t>(image.width);
    dds.height = static_cast<std::uint32_t>(image.height);
    dds.format = Format::A8R8G8B8;
    for (const Image& level : MipChain(image)) {
        std::vector<std::uint8_t> bytes(level.rgba.size());
        // A8R8G8B8 lies in memory as blue, green, red, alpha, while the image holds red first.
        // Opaque red 255 0 0 255 therefore becomes 0 0 255 255.
        for (std::size_t i = 0; i < level.rgba.size(); i += 4) {
            bytes[i] = level.rgba[i + 2];
            bytes[i + 1] = level.rgba[i + 1];
            bytes[i + 2] = level.rgba[i];
            bytes[i + 3] = level.rgba[i + 3];
        }
        dds.levels.push_back(std::move(bytes));
    }
    return WriteDds(dds);
}

std::string FontText(const FontData& font) {
    FontFile file;
    file.charset = font.charset;
    file.textureName = font.textureName;
    for (const auto& g : font.glyphs) file.glyphs.push_back({g.left, g.top, g.width, g.height});
    return WriteFont(file);
}

bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file below
    // fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}
// An empty result is a writer's refusal: the record does not fit its format.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
    if (b.empty()) {
        std::fprintf(stderr, "content: %s does not fit its file format\n", path.string().c_str());
        return false;
    }
    return WriteBytes(path, b.data(), b.size());
}
// Text follows the same rule, so an empty text counts as a failure and leaves any existing file
// untouched.
bool WriteBytes(const std::filesystem::path& path, const std::string& s) {
    if (s.empty()) {
        std::fprintf(stderr, "content: %s does not fit its file format\n", path.string().c_str());
        return false;
    }
    return WriteBytes(path, s.data(), s.size());
}
}  // namespace

bool WriteContentSet(const ContentSet& set, const std::filesystem::path& folder) {
    bool ok = true;
    // The &= operator does not short-circuit, so the write runs even when ok is already false.
    for (const auto& [name, mesh] : set.models) ok &= WriteBytes(DataFilePath(folder, name + ".mdl"), ModelBytes(mesh));
    // Paths share the .mdl ending with models and are written later, so a path with a model's name
    // would replace that model's file.
    for (const auto& [name, points] : set.paths) ok &= WriteBytes(DataFilePath(folder, name + ".mdl"), PathBytes(points));
    for (const auto& [name, scene] : set.scenes) ok &= WriteBytes(DataFilePath(folder, name), SceneBytes(scene));
    for (const auto& [name, font] : set.fonts) ok &= WriteBytes(DataFilePath(folder, "Fonts\\" + name), FontText(font));
    for (const auto& [name, text] : set.textFiles) ok &= WriteBytes(DataFilePath(folder, name), text);

    // Textures take most of the time (mip chains, compression): spread them over the cores.
    std::vector<const std::pair<const std::string, Image>*> jobs;
    for (const auto& entry : set.textures) jobs.push_back(&entry);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> texturesOk{true};
    auto work = [&] {
        // The atomic counter hands each index to one worker only. With 3 jobs and 2 workers,
        // indices 0 to 2 are written, and drawing 3 and 4 ends the loops.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (!WriteBytes(DataFilePath(folder, "Textures\\" + jobs[i]->first), DdsBytes(jobs[i]->second)))
                texturesOk = false;
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence at least one worker; 16
    // cores still give 8.
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i) threads.emplace_back(work);
    // Joining comes before the result is read and before jobs and next, which the workers use by
    // reference, go out of scope.
    for (auto& t : threads) t.join();
    return ok && texturesOk;
}

}  // namespace bw::content
