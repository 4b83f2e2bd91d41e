/*
 * Reads and writes scene files, builds a level's objects from their records and moves those
 * objects over time. Loading parses the bytes into records, finds a model for each record, and
 * then either hands the model's points to the tracks or keeps the object in the scene. Each object
 * stores a fixed toWorld matrix and a pose that is recomputed from its keys on every animation
 * step; the two multiplied give its place in the world. Models are shared through the resource
 * cache, so their matrices are written under its lock.
 */
#include "game/level_scene.h"

#include <algorithm>
#include <cstdio>

#include "game/track.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/rand.h"
#include "resources/binary_io.h"
#include "resources/resource_cache.h"

namespace bw {


namespace {

void ShowLoading(LevelLoadingDisplay& display, int progress) {
    display.progress = progress;
    if (display.draw) display.draw(progress);
}

// A text shorter than the prefix gives a shorter substr and compares unequal, so no length check
// is needed.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The pose of a key list at time t. With one or two keys the first is used as it stands; a time
// before the first key or after the last holds that key, so keys out of order never read outside
// the list. Without keys the fallback is used.
PlacementKey KeyAt(const std::vector<PlacementKey>& keys, float t, const PlacementKey& fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() <= 2) return keys[0];
    // b becomes the first key later than t, which puts t between keys b − 1 and b; a key exactly
    // at t begins its own span.
    std::size_t b = 0;
    while (b < keys.size() && !(static_cast<float>(keys[b].time) > t)) ++b;
    if (b == 0) return keys[0];
    if (b == keys.size()) return keys.back();
    const PlacementKey& ka = keys[b - 1];
    const PlacementKey& kb = keys[b];
    // Here ka.time ≤ t < kb.time, so the divisor is positive and f runs from 0 to just under 1:
    // keys at 10 and 20 with t = 15 give 5 / 10.0001, about 0.5.
    const float f = (t - static_cast<float>(ka.time)) / (static_cast<float>(kb.time) - static_cast<float>(ka.time) + 0.0001f);
    PlacementKey k;
    k.time = static_cast<std::int32_t>(t);
    for (int i = 0; i < 3; ++i) k.scale[i] = ka.scale[i] + (kb.scale[i] - ka.scale[i]) * f;
    k.rotation = QuaternionSlerp(ka.rotation, kb.rotation, f);
    k.position = Lerp(ka.position, kb.position, f);
    return k;
}

}  // namespace

std::vector<std::uint8_t> WriteLevelScene(const std::vector<SceneObjectRecord>& objects) {
    ByteWriter w;
    w.U32(kSceneMagic);
    w.U32(static_cast<std::uint32_t>(objects.size()));
    for (const SceneObjectRecord& o : objects) {
        bool fits = w.FixedText(o.name, kSceneNameField) && w.FixedText(o.secondName, kSceneNameField) &&
                    w.FixedText(o.modelName, kSceneNameField) && w.FixedText(o.textureName, kSceneTextureField);
        // One name too long for its field gives up the whole file; an empty result therefore means
        // failure, as even a scene without objects has a magic and a count.
        if (!fits) return {};
        w.Key(o.placement);
        w.U32(static_cast<std::uint32_t>(o.keys.size()));
        for (const PlacementKey& k : o.keys) w.Key(k);
    }
    return w.Take();
}

bool ParseLevelScene(const std::uint8_t* data, std::size_t size, std::vector<SceneObjectRecord>& records) {
    records.clear();
    ByteReader r(data, size);
    const std::uint32_t magic = r.U32();
    const std::uint32_t count = r.U32();
    if (!r.ok() || magic != kSceneMagic) return false;
    // Every record takes at least kSceneRecordSize bytes: a count beyond that is a damaged file,
    // refused before anything is allocated for it.
    if (count > r.remaining() / kSceneRecordSize) return false;
    records.resize(count);
    for (SceneObjectRecord& o : records) {
        o.name = r.FixedText(kSceneNameField);
        o.secondName = r.FixedText(kSceneNameField);
        o.modelName = r.FixedText(kSceneNameField);
        o.textureName = r.FixedText(kSceneTextureField);
        o.placement = r.Key();
        const std::uint32_t keys = r.U32();
        // A key takes 44 bytes, so 100 remaining bytes admit at most two keys. Testing this before
        // the resize keeps a damaged count from causing a huge allocation.
        if (!r.ok() || keys > r.remaining() / 44) {
            records.clear();
            return false;
        }
        o.keys.resize(keys);
        for (PlacementKey& k : o.keys) k = r.Key();
    }
    // Clearing here as well means a false return never leaves partly read records behind.
    if (!r.ok()) records.clear();
    return r.ok();
}

void InitLevelScene(LevelScene& scene) {
    scene = LevelScene{};
    // The stamp must follow the assignment, which would otherwise wipe it.
    scene.createdTicks = GetTickCount();
}

std::string LevelFolderName(int level) {
    char text[32];
    // Tens and units are printed apart, so level 7 gives L07 and level 23 gives L23.
    std::snprintf(text, sizeof text, "L%d%d", level / 10, level % 10);
    return text;
}

// Levels 1 to 10 are episode 1 and 11 to 20 episode 2; subtracting 1 first keeps level 10 with the
// nine before it.
int LevelEpisode(int level) { return (level - 1) / 10 + 1; }

Model* FindLevelModel(int level, std::string_view name) {
    // Levels above 80 borrow the folders of the level 80 below them: 81 looks where level 1 does.
    if (level > 80) level -= 80;
    const std::string model(name);
    if (level > 0) {
        const std::string episode = "E" + std::to_string(LevelEpisode(level));
        // The first hit wins. Level 23 tries Levels\E3, then Models\E3\L23, then Models\E3, so a
        // model in an earlier folder hides one of the same name in a later folder.
        for (const std::string& path : {"Levels\\" + episode + "\\" + model,
                                        "Models\\" + episode + "\\" + LevelFolderName(level) + "\\" + model,
                                        "Models\\" + episode + "\\" + model})
            if (Model* m = ProbeModel(path)) return m;
    }
    return GetModel("Models\\Common\\" + model);
}

bool LoadSceneObject(SceneObject& object, const SceneObjectRecord& record, int level, RandomGenerator& random) {
    object.name = record.name;
    object.secondName = record.secondName;
    object.modelName = record.modelName;
    object.textureName = record.textureName;
    object.texture = GetTexture(record.textureName);
    object.placementKey = record.placement;
    object.placementMatrix = PlacementMatrix(record.placement);
    object.keys = record.keys;
    object.keyCount = static_cast<std::int32_t>(record.keys.size());
    object.lastKeyTime = record.keys.empty() ? 0 : record.keys.back().time;
    object.model = FindLevelModel(level, record.modelName);
    // The object is already partly filled at this point, so the caller must drop it on false.
    if (!object.model) return false;
    Model& model = *object.model;

    Mat4 placementInverse;
    {
        // The model is the cache's, shared by the games of every thread that load this level.
        const auto hold = LockResources();
        model.placementMatrix = PlacementMatrix(model.placement);
        if (!MatrixInverse(model.placementMatrix, &model.placementInverse)) model.placementInverse = Mat4{};
        // Copied out while the lock is held, so that toWorld below does not read a matrix another
        // thread may be rewriting.
        placementInverse = model.placementInverse;
    }
    // Without keys the pose is the model's own placement, which toWorld then cancels.
    object.currentKey = KeyAt(object.keys, 0, model.placement);
    object.startPose = object.pose = PlacementMatrix(object.currentKey);

    // The speed drives both key time and model frames. Names are matched by prefix, so numbered
    // variants of a name share its speed.
    object.animSpeed = 30;
    if (StartsWith(object.name, "Ray")) object.animSpeed = 20;
    else if (StartsWith(object.name, "Turtle")) object.animSpeed = 10;
    else if (StartsWith(object.name, "E2Star")) object.animSpeed = 20;
    else if (StartsWith(object.name, "E2Long")) object.animSpeed = 15;

    // Takes the model's own placement out and puts the record's in. When the pose equals the
    // model's placement, pose * toWorld comes down to placementMatrix.
    object.toWorld = placementInverse * object.placementMatrix;
    // A random starting frame keeps objects that share a model from moving in step; a draw of
    // 16384 with 10 frames starts at frame 5.
    object.frame = static_cast<float>(random.Next()) / 32768.0f * static_cast<float>(model.frames);
    object.flarePhase = 0;
    return true;
}

bool LoadLevelScene(Tracks& tracks, RandomGenerator& random, LevelLoadingDisplay& display, LevelScene& scene,
                    std::string_view path, int level) {
    // Cleared before the file is read, so after a failed load the count is 0 and the caller has to
    // restore the old tracks.
    tracks.pathsLoaded = 0;
    // The display gets the number as asked for, before 80 is taken off for the model folders.
    display.level = level;
    ShowLoading(display, 8);
    if (level > 80) level -= 80;
    std::vector<std::uint8_t> bytes;
    std::vector<SceneObjectRecord> records;
    if (ReadDataFile(path, bytes) != FileResult::Ok) {
        ReportUnusableDataFile(path, false);
        return false;
    }
    if (!ParseLevelScene(bytes.data(), bytes.size(), records)) {
        ReportUnusableDataFile(path, true);
        return false;
    }

    const std::size_t n = records.size();
    for (std::size_t i = 1; i <= n; ++i) {
        // Four records show 23, 46, 69 and 92; an empty scene skips the loop, so n is never a zero
        // divisor.
        ShowLoading(display, static_cast<int>(std::min<std::size_t>(99, i * 92 / n)));
        auto object = std::make_unique<SceneObject>();
        // An object whose model cannot be found is left out and the rest of the level still loads.
        if (!LoadSceneObject(*object, records[i - 1], level, random)) continue;
        if (object->model->kind == ModelKind::Path) {
            // A path is not drawn: its points become the next track of the level.
            const Model& p = *object->model;
            // A path that is turned down is reported but does not fail the load; LoadLevelContent
            // refuses the level if no track at all came through.
            if (!p.pathPoints.empty() && !AcceptPathFile(tracks, p.pathPoints.data(), static_cast<int>(p.pathPoints.size()),
                                                         EqualsIgnoreCase(p.name, "Path1")))
                ReportUnusableDataFile(records[i - 1].modelName, true);
            continue;
        }
        scene.objects.push_back(std::move(object));
    }
    return true;
}

void AnimateSceneObject(SceneObject& object, float dt) {
    if (!object.model) return;
    const Model& model = *object.model;
    // The centre is taken from startPose, not from the current pose, so it stays put while the
    // keys move the object.
    object.centreMatrix = MatrixTranslation(TransformCoord(model.centre, object.startPose));
    object.animTime += static_cast<float>(object.animSpeed) * dt;
    // Subtracting the length instead of setting 0 keeps the overshoot: with a last key at 100, a
    // time of 103 becomes 3. Objects whose last key time is 0 never wrap.
    if (object.lastKeyTime > 0 && object.animTime >= static_cast<float>(object.lastKeyTime))
        object.animTime -= static_cast<float>(object.lastKeyTime);
    object.frame += static_cast<float>(object.animSpeed) * dt;
    if (model.frames > 0 && object.frame >= static_cast<float>(model.frames)) object.frame -= static_cast<float>(model.frames);
    object.currentKey = KeyAt(object.keys, object.animTime, model.placement);
    object.pose = PlacementMatrix(object.currentKey);
}

// The order matters: the pose is applied first, and then toWorld carries the result to the
// object's place in the level.
Mat4 SceneObjectWorld(const SceneObject& object) { return object.pose * object.toWorld; }

// KeyAt keeps the first of one or two keys, and DrawModel clamps the frame to the model's.
bool SceneObjectStill(const SceneObject& object) {
    // An object without a model is reported as not still.
    return object.model && object.keys.size() <= 2 && object.model->frames <= 1;
}

}  // namespace bw
