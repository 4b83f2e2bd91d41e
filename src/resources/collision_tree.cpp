/*
 * Sorts a mesh's triangles into a binary tree of bounding boxes and uses two such trees to find
 * out whether two placed models touch. BuildCollisionTree reorders its own copy of the triangles
 * so that each leaf is a run of neighbours in one array. ModelsTouch forms the matrix from one
 * model's space to the other's, and TreeOverlap walks pairs of nodes from both roots, dropping
 * pairs whose boxes are apart. Pairs of leaves go to TrianglesIntersect, and the walk ends at the
 * first contact that counts.
 */
#include "resources/collision_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace bw {

namespace {

float Axis(const Vec3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

struct BuildTask {
    int lo, hi;
    std::int32_t node;
};

}  // namespace

void BuildCollisionTree(CollisionTree& tree, const std::vector<CollisionTriangle>& input) {
    tree.nodes.clear();
    tree.triangles = input;
    // Runs parallel to tree.triangles: centroid[t] belongs to triangle t, so every step that moves
    // a triangle must move its centroid too.
    std::vector<Vec3> centroid(input.size());
    for (std::size_t t = 0; t < input.size(); ++t)
        centroid[t] = (input[t].v[0] + input[t].v[1] + input[t].v[2]) * 0.33333f;

    // An explicit work list instead of recursion: a degenerate mesh (many triangles with one
    // centroid) splits one triangle off per level, which would otherwise overflow the stack.
    tree.nodes.emplace_back();
    // Each task covers the triangles lo to hi inclusive. An empty mesh gives lo 0 and hi -1, which
    // falls into the leaf case below with a leafCount of 0.
    std::vector<BuildTask> work{{0, static_cast<int>(input.size()) - 1, 0}};
    auto& tris = tree.triangles;
    while (!work.empty()) {
        const BuildTask task = work.back();
        work.pop_back();
        const int lo = task.lo, hi = task.hi;
        Vec3 boxMin{999999, 999999, 999999}, boxMax{-999999, -999999, -999999};
        for (int t = lo; t <= hi; ++t)
            for (const Vec3& v : tris[t].v) {
                boxMin = {std::min(boxMin.x, v.x), std::min(boxMin.y, v.y), std::min(boxMin.z, v.z)};
                boxMax = {std::max(boxMax.x, v.x), std::max(boxMax.y, v.y), std::max(boxMax.z, v.z)};
            }
        // The node is looked up by index each time because adding the children below can move the
        // whole array, which would leave a kept reference dangling.
        tree.nodes[task.node].boxMin = boxMin;
        tree.nodes[task.node].boxMax = boxMax;
        if (hi - lo < 2) {
            tree.nodes[task.node].leafCount = hi - lo + 1;
            tree.nodes[task.node].firstTriangle = lo;
            continue;
        }
        const Vec3 c = (boxMin + boxMax) * 0.5f;
        // For each axis, counts centroids above the box centre as +1 and the others as -1. The sum
        // nearest zero marks the most even split: of 10 triangles, 5 above and 5 below give 0,
        // while 9 and 1 give 8.
        int score[3] = {0, 0, 0};
        for (int t = lo; t <= hi; ++t)
            for (int a = 0; a < 3; ++a) score[a] += Axis(centroid[t], a) > Axis(c, a) ? 1 : -1;
        const int sx = std::abs(score[0]), sy = std::abs(score[1]), sz = std::abs(score[2]);
        // Takes the axis with the smallest score; on a tie the later axis wins.
        const int axis = sx < sy ? (sx < sz ? 0 : 2) : (sz <= sy ? 2 : 1);
        const float split = Axis(c, axis);

        // Swaps centroids above the split toward the end. With split 3, the values 5, 1, 4, 2
        // become 2, 1, 4, 5, and the search below then finds s = lo + 2.
        int i = lo, j = hi;
        while (i < j) {
            if (Axis(centroid[i], axis) > split) {
                while (j > i && !(Axis(centroid[j], axis) < split)) --j;
                if (j > i) {
                    std::swap(tris[i], tris[j]);
                    std::swap(centroid[i], centroid[j]);
                }
            }
            ++i;
        }
        // First triangle of the right half. Searching from lo + 1 and falling back to hi leaves at
        // least one triangle on each side, so every child is smaller than its parent and the loop
        // ends.
        int s = hi;
        for (int k = lo + 1; k <= hi; ++k)
            if (Axis(centroid[k], axis) > split) {
                s = k;
                break;
            }
        // A split that peels off only a few triangles (many centroids on one spot) would make the
        // tree as deep as the mesh is large and its build quadratic: split at the median instead.
        const int count = hi - lo + 1;
        // True when the smaller side holds less than an eighth of the triangles: 2 of 17 gives 16
        // < 17 and is split again, 1 of 8 gives 8 < 8 and stays.
        if (std::min(s - lo, hi - s + 1) * 8 < count) {
            std::vector<int> order(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k) order[static_cast<std::size_t>(k)] = lo + k;
            auto middle = order.begin() + count / 2;
            // Orders indices, not the triangles, because the comparison reads centroid at its old
            // positions. The triangles and centroids are then copied out in that one order, which
            // keeps them parallel.
            std::nth_element(order.begin(), middle, order.end(),
                             [&](int x, int y) { return Axis(centroid[x], axis) < Axis(centroid[y], axis); });
            std::vector<CollisionTriangle> t2(static_cast<std::size_t>(count));
            std::vector<Vec3> c2(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k) {
                t2[static_cast<std::size_t>(k)] = tris[order[static_cast<std::size_t>(k)]];
                c2[static_cast<std::size_t>(k)] = centroid[order[static_cast<std::size_t>(k)]];
            }
            std::copy(t2.begin(), t2.end(), tris.begin() + lo);
            std::copy(c2.begin(), c2.end(), centroid.begin() + lo);
            s = lo + count / 2;
        }
        const auto left = static_cast<std::int32_t>(tree.nodes.size());
        tree.nodes.emplace_back();
        tree.nodes.emplace_back();
        tree.nodes[task.node].left = left;
        tree.nodes[task.node].right = left + 1;
        // The right half is pushed first, so the left one is popped and built first.
        work.push_back({s, hi, left + 1});
        work.push_back({lo, s - 1, left});
    }
}

bool TrianglesIntersect(const CollisionTriangle& p, const CollisionTriangle& q) {
    const Vec3 n1 = Normalize(Cross(p.v[1] - p.v[0], p.v[2] - p.v[0]));
    float dq[3];
    // Signed distances of q's corners from p's plane. If all three are strictly on one side, the
    // triangles cannot meet; a corner exactly on the plane (0) does not rule out contact.
    for (int k = 0; k < 3; ++k) dq[k] = Dot(n1, q.v[k] - p.v[0]);
    if ((dq[0] > 0 && dq[1] > 0 && dq[2] > 0) || (dq[0] < 0 && dq[1] < 0 && dq[2] < 0)) return false;
    // Triangles in one plane never count as touching.
    if (dq[0] == 0 && dq[1] == 0 && dq[2] == 0) return false;

    const Vec3 n2 = Normalize(Cross(q.v[1] - q.v[0], q.v[2] - q.v[0]));
    float dp[3];
    for (int k = 0; k < 3; ++k) dp[k] = Dot(n2, p.v[k] - q.v[0]);
    if ((dp[0] > 0 && dp[1] > 0 && dp[2] > 0) || (dp[0] < 0 && dp[1] < 0 && dp[2] < 0)) return false;
    if (dp[0] == 0 && dp[1] == 0 && dp[2] == 0) return false;

    // Direction of the line in which the two planes cut. Comparing positions along its largest
    // component alone is enough to tell whether the intervals overlap, and saves projecting each
    // point onto the line.
    const Vec3 d = Cross(n1, n2);
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int axis = 0;
    float best = ax;
    if (ay >= best) axis = 1, best = ay;
    if (az >= best) axis = 2;

    // The interval of one triangle on the line, from the vertex alone on its side of the other
    // plane and the two edges leaving it. False when the cut is undefined (zero distances).
    auto interval = [axis](const CollisionTriangle& t, const float dist[3], float& lo, float& hi) {
        // Distances 1, 2, -3 make corner 2 the one alone. The cuts then lie 3/4 of the way from it
        // to corner 0 (-3 / -4) and 3/5 of the way to corner 1 (-3 / -5).
        int alone = 0;
        if ((dist[0] > 0 && dist[1] > 0) || (dist[0] < 0 && dist[1] < 0)) alone = 2;
        else if ((dist[0] > 0 && dist[2] > 0) || (dist[0] < 0 && dist[2] < 0)) alone = 1;
        const int o1 = (alone + 1) % 3, o2 = (alone + 2) % 3;
        const float va = Axis(t.v[alone], axis);
        const float den1 = dist[alone] - dist[o1], den2 = dist[alone] - dist[o2];
        if (den1 == 0 || den2 == 0) return false;
        const float i1 = va + (Axis(t.v[o1], axis) - va) * dist[alone] / den1;
        const float i2 = va + (Axis(t.v[o2], axis) - va) * dist[alone] / den2;
        lo = std::min(i1, i2);
        hi = std::max(i1, i2);
        return std::isfinite(lo) && std::isfinite(hi);
    };
    float pLo, pHi, qLo, qHi;
    if (!interval(p, dp, pLo, pHi) || !interval(q, dq, qLo, qHi)) return false;
    // Both comparisons include equality, so intervals that share just an end point count as
    // touching.
    return pHi >= qLo && qHi >= pLo;
}

namespace {

// The pairs of nodes still to test. The pointer test runs every frame and must not allocate:
// the pairs live on the call's own stack, and only a tree far deeper than a balanced one of any
// model spills into the heap.
class PairStack {
public:
    bool empty() const { return size_ == 0; }
    void emplace_back(std::int32_t a, std::int32_t b) {
        // Entries 0 to 255 are held inline and later ones in spill_, while size_ counts both. The
        // 257th push goes to spill_; once it is popped, size_ is 256 again and back() reads
        // inline_[255]. back() and pop_back() need a stack that is not empty.
        if (size_ < kInline) {
            inline_[size_] = {a, b};
        } else {
            spill_.emplace_back(a, b);
        }
        ++size_;
    }
    std::pair<std::int32_t, std::int32_t> back() const { return size_ <= kInline ? inline_[size_ - 1] : spill_.back(); }
    void pop_back() {
        if (size_ > kInline) spill_.pop_back();
        --size_;
    }

private:
    static constexpr std::size_t kInline = 256;
    std::array<std::pair<std::int32_t, std::int32_t>, kInline> inline_;
    std::vector<std::pair<std::int32_t, std::int32_t>> spill_;
    std::size_t size_ = 0;
};

}  // namespace

bool TreeOverlap(const CollisionTree& a, const CollisionTree& b, const Mat4& aToB, const Mat4& bToWorld) {
    if (a.empty() || b.empty()) return false;
    PairStack stack;
    stack.emplace_back(0, 0);
    while (!stack.empty()) {
        const auto [ia, ib] = stack.back();
        stack.pop_back();
        const CollisionNode& na = a.nodes[ia];
        const CollisionNode& nb = b.nodes[ib];
        const bool aLeaf = na.left < 0, bLeaf = nb.left < 0;
        if (aLeaf && bLeaf) {
            for (int i = 0; i < na.leafCount; ++i) {
                const CollisionTriangle& src = a.triangles[na.firstTriangle + i];
                CollisionTriangle pa;
                // Each triangle of a is carried into b's space once, then tested against every
                // triangle of the other leaf.
                for (int k = 0; k < 3; ++k) pa.v[k] = TransformCoord(src.v[k], aToB);
                for (int j = 0; j < nb.leafCount; ++j) {
                    const CollisionTriangle& qb = b.triangles[nb.firstTriangle + j];
                    if (!TrianglesIntersect(pa, qb)) continue;
                    // The slope is judged in world space, since b itself may be placed tilted. A
                    // contact with a face whose normal is within about 16 degrees of vertical is
                    // passed over, and the search goes on with the remaining pairs.
                    const Vec3 n = Normalize(TransformNormal(Cross(qb.v[1] - qb.v[0], qb.v[2] - qb.v[0]), bToWorld));
                    if (std::fabs(n.y) < 0.96f) return true;
                }
            }
            continue;
        }
        Vec3 lo{}, hi{};
        // A turned box no longer lies along b's axes, so its eight corners are transformed and a
        // new box is drawn around them. That box may be larger than needed, which costs extra
        // tests but loses no contact. The bits of corner choose the sides: 5 (binary 101) takes
        // max x, min y and max z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p{(corner & 1) ? na.boxMax.x : na.boxMin.x, (corner & 2) ? na.boxMax.y : na.boxMin.y,
                         (corner & 4) ? na.boxMax.z : na.boxMin.z};
            const Vec3 t = TransformCoord(p, aToB);
            if (corner == 0) {
                lo = hi = t;
            } else {
                lo = {std::min(lo.x, t.x), std::min(lo.y, t.y), std::min(lo.z, t.z)};
                hi = {std::max(hi.x, t.x), std::max(hi.y, t.y), std::max(hi.z, t.z)};
            }
        }
        if (!(hi.x >= nb.boxMin.x && lo.x <= nb.boxMax.x && hi.y >= nb.boxMin.y && lo.y <= nb.boxMax.y &&
              hi.z >= nb.boxMin.z && lo.z <= nb.boxMax.z))
            continue;
        // Pushed in reverse so that pairs are tried in the order left-left, left-right, ...
        if (!aLeaf && !bLeaf) {
            stack.emplace_back(na.right, nb.right);
            stack.emplace_back(na.right, nb.left);
            stack.emplace_back(na.left, nb.right);
            stack.emplace_back(na.left, nb.left);
        } else if (!aLeaf) {
            // With one leaf in the pair, only the other tree descends, until both sides are
            // leaves.
            stack.emplace_back(na.right, ib);
            stack.emplace_back(na.left, ib);
        } else {
            stack.emplace_back(ia, nb.right);
            stack.emplace_back(ia, nb.left);
        }
    }
    return false;
}

bool ModelsTouch(const Model& modelA, const Mat4& worldA, const Model& modelB, const Mat4& worldB) {
    if (!modelA.collision || !modelB.collision) return false;
    Mat4 inverseB;
    if (!MatrixInverse(worldB, &inverseB)) return false;
    // Matrices apply from left to right: a's model space to the world, then the world to b's model
    // space.
    return TreeOverlap(*modelA.collision, *modelB.collision, worldA * inverseB, worldB);
}

}  // namespace bw
