// The resource cache: every texture and model of the run, loaded on first request by name and
// kept until ReleaseResources at program end. Returned pointers stay valid until then; callers
// never free them. A failed load caches nothing, so a later request tries the file again.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"
#include "resources/font.h"
#include "resources/model.h"

namespace tinyxml2 {
class XMLDocument;
}

namespace bw {

// The device both caches create their resources on (not owned). Set once the device exists;
// nullptr until then (requests then fail).
void SetResourceDevice(Device* device);
Device* ResourceDevice();

// The cache path of a texture name: the part after the last backslash, its extension (after the
// last dot at index 1 or more) replaced by dds (a name without one gets "dds" appended), under
// Textures\. Levels\E1\Rock.TGA → Textures\Rock.dds. Empty for an empty name.
std::string TexturePath(std::string_view name);

// The texture named `name` (a bare file name or a model's texture name; folders are stripped
// and the extension becomes .dds under Textures\); nullptr when it cannot be loaded.
Texture* GetTexture(std::string_view name);

// The model at `path` (no extension, for example "Models\Common\Ship"); nullptr when it cannot
// be loaded (the file is then named on stderr). A track path model carries its points
// (Model::pathPoints); making a track of them is the caller's business.
Model* GetModel(std::string_view path);
// The same for one of several places a model may be: a missing file is not named.
Model* ProbeModel(std::string_view path);

// The triangles of a model the cache loaded, read again from its file (the device's buffers are
// the drawing's): frame 0's vertex positions and the index list, three per triangle. False, with
// both emptied, for a model the cache did not load, a path model, or a file now missing or
// damaged.
bool ReadModelTriangles(const Model* model, std::vector<Vec3>& positions, std::vector<std::uint16_t>& indices);

// Frees every cached texture and model (and resets the counters below), after calling every
// function given to ForgetOnRelease.
void ReleaseResources();

// Adds forget to what ReleaseResources calls first, for owner (a later call for the same owner
// replaces its function): state that keeps pointers from the caches beyond one call drops them
// there, so that none outlives what it points to, whoever releases the caches. The owner calls
// StopForgetting before it goes (its destructor), so several games' states can each register.
void ForgetOnRelease(const void* owner, std::function<void()> forget);
void StopForgetting(const void* owner);

// What the caches hold and how often they went to a file (tests and diagnostics).
int CachedTextureCount();
int CachedModelCount();
int TextureFileReads();
int ModelFileReads();

// The cache's lock: the games of a process on several threads share the cache, so every look-up
// and load holds it (it may be taken again by the thread that holds it).
std::unique_lock<std::recursive_mutex> LockResources();

// The fonts read so far (resources/font.h), kept with the cache; hold LockResources while using it.
FontTable& CachedFonts();

// The data set's level list (game/level_list.h reads it), kept with the cache: every game of the
// process plays the same levels. Null when none is open; hold LockResources while replacing it.
std::unique_ptr<tinyxml2::XMLDocument>& CachedLevelList();

}  // namespace bw
