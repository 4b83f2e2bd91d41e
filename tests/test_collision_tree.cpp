#include <gtest/gtest.h>

#include <functional>

#include "resources/collision_tree.h"

namespace bw {
namespace {

CollisionTriangle Tri(Vec3 a, Vec3 b, Vec3 c) { return {{a, b, c}}; }

// A vertical square of side 10 in the plane z = 0, centred at the origin (two triangles).
std::vector<CollisionTriangle> Wall() {
    return {Tri({-5, -5, 0}, {5, -5, 0}, {5, 5, 0}), Tri({-5, -5, 0}, {5, 5, 0}, {-5, 5, 0})};
}
// A horizontal square of side 10 in the plane y = 0.
std::vector<CollisionTriangle> Floor() {
    return {Tri({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}), Tri({-5, 0, -5}, {5, 0, 5}, {-5, 0, 5})};
}

Model WithTree(const std::vector<CollisionTriangle>& triangles) {
    Model m;
    m.collision = std::make_shared<CollisionTree>();
    BuildCollisionTree(*m.collision, triangles);
    return m;
}

// Checks the invariants of every node: inner nodes have two children, leaves one or two
// triangles, and boxes enclose everything below; returns the number of triangles covered.
int CheckNode(const CollisionTree& tree, int index) {
    const CollisionNode& n = tree.nodes[static_cast<std::size_t>(index)];
    if (n.left < 0) {
        EXPECT_GE(n.leafCount, 1);
        EXPECT_LE(n.leafCount, 2);
        for (int i = 0; i < n.leafCount; ++i)
            for (const Vec3& v : tree.triangles[static_cast<std::size_t>(n.firstTriangle + i)].v) {
                EXPECT_TRUE(v.x >= n.boxMin.x && v.y >= n.boxMin.y && v.z >= n.boxMin.z);
                EXPECT_TRUE(v.x <= n.boxMax.x && v.y <= n.boxMax.y && v.z <= n.boxMax.z);
            }
        return n.leafCount;
    }
    EXPECT_EQ(n.leafCount, 0);
    for (int child : {n.left, n.right}) {
        const CollisionNode& c = tree.nodes[static_cast<std::size_t>(child)];
        EXPECT_TRUE(c.boxMin.x >= n.boxMin.x && c.boxMax.x <= n.boxMax.x && c.boxMin.y >= n.boxMin.y &&
                    c.boxMax.y <= n.boxMax.y && c.boxMin.z >= n.boxMin.z && c.boxMax.z <= n.boxMax.z);
    }
    return CheckNode(tree, n.left) + CheckNode(tree, n.right);
}

TEST(CollisionTree, ShapeAndInvariants) {
    CollisionTree one;
    BuildCollisionTree(one, {Wall()[0]});
    ASSERT_EQ(one.nodes.size(), 1u);
    EXPECT_EQ(one.nodes[0].leafCount, 1);

    CollisionTree three;
    BuildCollisionTree(three, {Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Tri({10, 0, 0}, {11, 0, 0}, {10, 1, 0}),
                               Tri({20, 0, 0}, {21, 0, 0}, {20, 1, 0})});
    ASSERT_EQ(three.nodes.size(), 3u);
    const int l = three.nodes[static_cast<std::size_t>(three.nodes[0].left)].leafCount;
    const int r = three.nodes[static_cast<std::size_t>(three.nodes[0].right)].leafCount;
    EXPECT_TRUE((l == 1 && r == 2) || (l == 2 && r == 1));

    CollisionTree empty;
    BuildCollisionTree(empty, {});
    ASSERT_EQ(empty.nodes.size(), 1u);
    EXPECT_EQ(empty.nodes[0].leafCount, 0);

    // 21845 triangles on a grid, and as many identical ones (the degenerate split that would
    // recurse once per triangle): both trees cover every triangle.
    std::vector<CollisionTriangle> grid, same;
    for (int i = 0; i < 21845; ++i) {
        const float x = static_cast<float>(i % 150), z = static_cast<float>(i / 150);
        grid.push_back(Tri({x, 0, z}, {x + 1, 0, z}, {x, 1, z}));
        same.push_back(Wall()[0]);
    }
    CollisionTree big, degenerate;
    BuildCollisionTree(big, grid);
    BuildCollisionTree(degenerate, same);
    EXPECT_EQ(CheckNode(big, 0), 21845);
    EXPECT_EQ(CheckNode(degenerate, 0), 21845);
    // The wall turned into the plane x = 10.5 crosses the grid's triangles there.
    EXPECT_TRUE(TreeOverlap(degenerate, big, MatrixRotationY(kPi / 2) * MatrixTranslation(10.5f, 0, 10), Mat4{}));
}

TEST(CollisionTree, TriangleTestCases) {
    const CollisionTriangle wall = Wall()[0];
    struct Case {
        const char* what;
        CollisionTriangle other;
        bool hit;
    } cases[] = {
        {"crossing", Tri({0, -1, -5}, {0, -1, 5}, {0, 4, 0}), true},
        {"in front", Tri({0, -1, 1}, {0, -1, 5}, {0, 4, 3}), false},
        {"coplanar overlapping", Tri({-1, -1, 0}, {3, -1, 0}, {3, 3, 0}), false},
        {"plane crossed beside it", Tri({20, -1, -5}, {20, -1, 5}, {20, 4, 0}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrianglesIntersect(c.other, wall), c.hit) << c.what;
        EXPECT_EQ(TrianglesIntersect(wall, c.other), c.hit) << c.what;
    }
}

TEST(CollisionTree, ModelsTouchOnlyThroughFacesThatAreNotHorizontal) {
    const Model wall = WithTree(Wall());
    const Model floor = WithTree(Floor());
    const Model pointer = WithTree({Tri({0, -1, -5}, {0, -1, 5}, {0, 4, 0})});
    const Mat4 at = MatrixTranslation(100, 40, 200);
    // The pointer stuck through the wall touches it.
    EXPECT_TRUE(ModelsTouch(pointer, at, wall, at));
    // Through the floor, the faces hit are horizontal: no contact.
    const Model stick = WithTree({Tri({0, -5, -1}, {0, 5, -1}, {0, 0, 4})});
    EXPECT_FALSE(ModelsTouch(stick, at, floor, at));
    // The floor turned upright by its world matrix faces sideways and counts.
    const Mat4 upright = MatrixRotationX(kPi / 2) * at;
    EXPECT_TRUE(ModelsTouch(stick, MatrixRotationX(kPi / 2) * at, floor, upright));
    // The pointer lying flat in the wall's plane (coplanar) does not touch.
    const Model flat = WithTree({Tri({-1, -1, 0}, {3, -1, 0}, {3, 3, 0})});
    EXPECT_FALSE(ModelsTouch(flat, at, wall, at));
    // Moved away so that the boxes separate on one axis.
    EXPECT_FALSE(ModelsTouch(pointer, MatrixTranslation(0, 0, 20) * at, wall, at));
    // A model without tree touches nothing.
    EXPECT_FALSE(ModelsTouch(Model{}, at, wall, at));
}

}  // namespace
}  // namespace bw
