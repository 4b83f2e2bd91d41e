// Placeholder bodies until the file formats exist: nothing can be loaded yet, so every request
// reports "not found".
#include "resources/resource_cache.h"

namespace bw {

namespace {
Device* cacheDevice = nullptr;
}

void SetResourceDevice(Device* device) { cacheDevice = device; }
Device* ResourceDevice() { return cacheDevice; }
Texture* GetTexture(std::string_view) { return nullptr; }
Model* GetModel(std::string_view) { return nullptr; }
void ReleaseResources() {}

}  // namespace bw
