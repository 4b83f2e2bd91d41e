#include "writer.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "standin_formats.h"

namespace bw::content {

std::filesystem::path DataFilePath(const std::filesystem::path& folder, const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    return folder / s;
}

namespace {
bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(f);
}
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
    return WriteBytes(path, b.data(), b.size());
}
bool WriteBytes(const std::filesystem::path& path, const std::string& s) { return WriteBytes(path, s.data(), s.size()); }
}  // namespace

bool WriteContentSet(const ContentSet& set, const std::filesystem::path& folder) {
    bool ok = true;
    for (const auto& [name, mesh] : set.models) ok &= WriteBytes(DataFilePath(folder, name + ".mdl"), standin::ModelBytes(mesh));
    for (const auto& [name, points] : set.paths) ok &= WriteBytes(DataFilePath(folder, name + ".mdl"), standin::PathBytes(points));
    for (const auto& [name, scene] : set.scenes) ok &= WriteBytes(DataFilePath(folder, name), standin::SceneBytes(scene));
    for (const auto& [name, font] : set.fonts) ok &= WriteBytes(DataFilePath(folder, "Fonts\\" + name), standin::FontText(font));
    for (const auto& [name, text] : set.textFiles) ok &= WriteBytes(DataFilePath(folder, name), text);

    // Textures take most of the time (mip chains, compression): spread them over the cores.
    std::vector<const std::pair<const std::string, Image>*> jobs;
    for (const auto& entry : set.textures) jobs.push_back(&entry);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> texturesOk{true};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            if (!WriteBytes(DataFilePath(folder, "Textures\\" + jobs[i]->first), standin::DdsBytes(jobs[i]->second)))
                texturesOk = false;
        }
    };
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    return ok && texturesOk;
}

}  // namespace bw::content
