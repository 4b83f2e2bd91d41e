#include "resources/resource_cache.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "resources/dds.h"
#include "resources/model_file.h"

namespace bw {

namespace {

// The Texture sits on the heap, so pointers returned by GetTexture stay good when the vector moves
// its records.
struct TextureRecord {
    std::unique_ptr<Texture> texture;
    std::string path;  // the resolved name, for example Textures\BonusSlow.dds; the lookup key
};

struct CachedModel {
    std::unique_ptr<Model> model;  // heap-held so that handed-out pointers survive list growth
    std::string key;               // the path it was requested by
};

// The process has one cache: textures live on the one device, and models and fonts read once
// are shared by every game the process runs.
struct ResourceCacheState {
    std::recursive_mutex lock;
    Device* device = nullptr;
    std::vector<TextureRecord> textures;  // in order of first successful load
    std::vector<CachedModel> models;
    struct Forgetter {
        const void* owner;
        std::function<void()> forget;
    };
    std::vector<Forgetter> forgetters;  // in order of first registration
    int textureFileReads = 0;
    int modelFileReads = 0;
    // Allocated once: the records are large, and pointers to them are handed out for the run.
    std::unique_ptr<FontTable> fonts = std::make_unique<FontTable>();
    std::unique_ptr<tinyxml2::XMLDocument> levelList;
};
ResourceCacheState cache;

}  // namespace

std::unique_lock<std::recursive_mutex> LockResources() { return std::unique_lock(cache.lock); }
FontTable& CachedFonts() { return *cache.fonts; }
std::unique_ptr<tinyxml2::XMLDocument>& CachedLevelList() { return cache.levelList; }

void SetResourceDevice(Device* device) {
    const auto hold = LockResources();
    cache.device = device;
}
Device* ResourceDevice() { return cache.device; }

std::string TexturePath(std::string_view name) {
    if (name.empty()) return {};
    std::string base(BaseName(name));
    // Only a dot after the first character starts an extension.
    const std::size_t dot = base.rfind('.');
    // Keeping the dot lets one append serve both cases: "Rock.TGA" becomes "Rock." and then
    // "Rock.dds", while "Rock" becomes "Rockdds".
    if (dot != std::string::npos && dot >= 1) base.resize(dot + 1);
    base += "dds";
    return "Textures\\" + base;
}

Texture* GetTexture(std::string_view name) {
    const std::string path = TexturePath(name);
    if (path.empty()) return nullptr;
    const auto hold = LockResources();
    for (const TextureRecord& r : cache.textures)
        if (EqualsIgnoreCase(r.path, path)) return r.texture.get();
    if (!cache.device) return nullptr;
    std::vector<std::uint8_t> bytes;
    ++cache.textureFileReads;
    if (ReadDataFile(path, bytes) != FileResult::Ok) {
        ReportUnusableDataFile(path, false);
        return nullptr;
    }
    std::unique_ptr<Texture> texture = CreateTextureFromDds(*cache.device, bytes.data(), bytes.size());
    if (!texture) {
        ReportUnusableDataFile(path, true);
        return nullptr;
    }
    cache.textures.push_back({std::move(texture), path});
    return cache.textures.back().texture.get();
}

namespace {

Model* LoadModel(std::string_view path, bool reportMissing) {
    const auto hold = LockResources();
    for (const CachedModel& m : cache.models)
        if (EqualsIgnoreCase(m.key, path)) return m.model.get();
    if (!cache.device) return nullptr;
    auto model = std::make_unique<Model>();
    InitModel(*model);
    ++cache.modelFileReads;
    if (!LoadModelFile(path, *model, *cache.device)) {
        FreeModel(*model);
        const std::string file = std::string(path) + ".mdl";
        const bool damaged = DataFileExists(file);
        if (damaged || reportMissing) ReportUnusableDataFile(file, damaged);
        return nullptr;
    }
    cache.models.push_back({std::move(model), std::string(path)});
    return cache.models.back().model.get();
}

}  // namespace

Model* GetModel(std::string_view path) { return LoadModel(path, true); }

bool ReadModelTriangles(const Model* model, std::vector<Vec3>& positions, std::vector<std::uint16_t>& indices) {
    positions.clear();
    indices.clear();
    std::string key;
    {
        const auto hold = LockResources();
        for (const CachedModel& m : cache.models)
            if (m.model.get() == model) key = m.key;
    }
    if (key.empty()) return false;
    std::vector<std::uint8_t> bytes;
    ModelFileView view;
    if (ReadDataFile(key + ".mdl", bytes) != FileResult::Ok ||
        !ParseModelFile(bytes.data(), bytes.size(), BaseName(key), view) || view.isPath)
        return false;
    // The view's counts are checked against the bytes; the values are little-endian.
    indices.resize(static_cast<std::size_t>(view.triangles) * 3);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<std::uint16_t>(view.indices[2 * i] | view.indices[2 * i + 1] << 8);
    positions.resize(view.vertsPerFrame);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        float xyz[3];
        std::memcpy(xyz, view.vertices + i * sizeof(ModelVertex), sizeof xyz);
        positions[i] = {xyz[0], xyz[1], xyz[2]};
    }
    return true;
}
Model* ProbeModel(std::string_view path) { return LoadModel(path, false); }

void ForgetOnRelease(const void* owner, std::function<void()> forget) {
    const auto hold = LockResources();
    for (auto& f : cache.forgetters)
        if (f.owner == owner) {
            f.forget = std::move(forget);
            return;
        }
    cache.forgetters.push_back({owner, std::move(forget)});
}

void StopForgetting(const void* owner) {
    const auto hold = LockResources();
    std::erase_if(cache.forgetters, [owner](const auto& f) { return f.owner == owner; });
}

void ReleaseResources() {
    const auto hold = LockResources();
    // A function may end its owner's registration; the ones after it still run.
    const auto forgetters = cache.forgetters;
    for (const auto& f : forgetters) f.forget();
    for (CachedModel& m : cache.models) FreeModel(*m.model);
    cache.models.clear();
    cache.textures.clear();
    cache.textureFileReads = 0;
    cache.modelFileReads = 0;
}

int CachedTextureCount() { return static_cast<int>(cache.textures.size()); }
int CachedModelCount() { return static_cast<int>(cache.models.size()); }
int TextureFileReads() { return cache.textureFileReads; }
int ModelFileReads() { return cache.modelFileReads; }

}  // namespace bw
