// Collision trees: a bounding-box tree over a model's triangles (frame 0), and the contact test
// that descends two trees together so that only triangle pairs whose boxes overlap are tested
// exactly. 3D pointing (menu buttons, map checkpoints) asks whether the pointer model touches.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "resources/model.h"

namespace bw {

struct CollisionTriangle {
    Vec3 v[3];
};

// A node of a tree; children and triangles are indices into the tree's arrays.
struct CollisionNode {
    std::int32_t left = -1;   // first child; −1 in a leaf
    std::int32_t right = -1;  // second child; −1 in a leaf
    Vec3 boxMin{}, boxMax{};  // encloses every vertex of every triangle below
    std::int32_t leafCount = 0;      // triangles of a leaf (1 or 2); 0 marks an inner node
    std::int32_t firstTriangle = 0;  // a leaf's first triangle in `triangles`
};

// Nodes live in one array (the root is nodes[0]) so a tree is two allocations, not one per node.
struct CollisionTree {
    std::vector<CollisionNode> nodes;
    std::vector<CollisionTriangle> triangles;  // copies of the mesh's triangles, grouped by leaf
    bool empty() const { return nodes.empty(); }
};

// Builds tree over triangles (replacing what it held). A mesh without triangles gets a leaf
// root with leafCount 0.
void BuildCollisionTree(CollisionTree& tree, const std::vector<CollisionTriangle>& triangles);

// True when a triangle of a, carried into b's model space by aToB, intersects a triangle of b
// whose normal, rotated by bToWorld, is not within |n.y| ≥ 0.96 of vertical. False when either
// tree is empty. Coplanar pairs do not intersect.
bool TreeOverlap(const CollisionTree& a, const CollisionTree& b, const Mat4& aToB, const Mat4& bToWorld);
// Whether modelA placed by worldA touches modelB placed by worldB; false when either model has
// no collision tree or worldB cannot be inverted.
bool ModelsTouch(const Model& modelA, const Mat4& worldA, const Model& modelB, const Mat4& worldB);

// The exact triangle test (interval overlap on the planes' common line, no tolerance).
bool TrianglesIntersect(const CollisionTriangle& p, const CollisionTriangle& q);

}  // namespace bw
