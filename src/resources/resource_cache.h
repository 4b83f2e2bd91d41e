// The resource cache: every texture and model of the run, loaded on first request by name and
// kept until ReleaseResources at program end. Returned pointers stay valid until then; callers
// never free them. A failed load caches nothing, so a later request tries the file again.
#pragma once

#include <string_view>

#include "platform/device.h"
#include "resources/model.h"

namespace bw {

// The device both caches create their resources on (not owned). Set once the device exists;
// nullptr until then (requests then fail).
void SetResourceDevice(Device* device);
Device* ResourceDevice();

// The texture named `name` (a bare file name or a model's texture name; folders are stripped
// and the extension becomes .dds under Textures\); nullptr when it cannot be loaded.
Texture* GetTexture(std::string_view name);

// The model at `path` (no extension, for example "Models\Common\Ship"); nullptr when it cannot
// be loaded.
Model* GetModel(std::string_view path);

// Frees every cached texture and model.
void ReleaseResources();

}  // namespace bw
