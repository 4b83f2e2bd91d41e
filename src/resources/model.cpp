/*
 * Builds placement matrices, empties models and draws them, choosing an animation frame by moving
 * the base vertex within one buffer that holds the frames one after another.
 */
#include "resources/model.h"

#include <algorithm>

namespace bw {


Mat4 PlacementMatrix(const PlacementKey& key) {
    // A scale of {1, 2, 3} stretches y by 3 and z by 2, before the rotation.
    Mat4 m = MatrixScaling(key.scale[0], key.scale[2], key.scale[1]) * MatrixRotationQuaternion(key.rotation);
    m.m[3][0] = key.position.x;
    m.m[3][1] = key.position.y;
    m.m[3][2] = key.position.z;
    return m;
}

void InitModel(Model& model) { model = Model{}; }

void FreeModel(Model& model) { model = Model{}; }

void DrawModel(Device& device, const Mat4& world, const Model* model, int frame) {
    if (!model || !model->vertexBuffer || !model->indexBuffer) return;
    int frames = static_cast<int>(model->frames);
    // The upper limit comes first, so a model with 0 frames goes to -1 and then back to 0.
    if (frame >= frames) frame = frames - 1;
    if (frame < 0) frame = 0;
    device.SetTransform(TransformState::World, world);
    device.SetStreamSource(model->vertexBuffer.get(), 32);
    // With 100 vertices per frame, frame 3 starts at vertex 300, and the same index list serves
    // every frame.
    device.SetIndices(model->indexBuffer.get(), model->vertsPerFrame * static_cast<std::uint32_t>(frame));
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, model->vertsPerFrame, 0, model->triangles);
}

void DrawModelInstances(Device& device, const Mat4* worlds, std::uint32_t count, const Model* model, int frame) {
    if (!model || !model->vertexBuffer || !model->indexBuffer || count == 0) return;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    frame = std::clamp(frame, 0, std::max(static_cast<int>(model->frames) - 1, 0));
    device.SetStreamSource(model->vertexBuffer.get(), 32);
    device.SetIndices(model->indexBuffer.get(), model->vertsPerFrame * static_cast<std::uint32_t>(frame));
    device.DrawIndexedInstances(PrimitiveType::TriangleList, 0, model->vertsPerFrame, 0, model->triangles, worlds, count);
}

}  // namespace bw
