/*
 * Writes meshes and paths to bytes, reads them back through ReadModelFile and compares the result,
 * then checks that damaged or oversized data is refused. MakeMesh and Points derive their values
 * from loop counters, so the expected sizes, centre and radius can be worked out by hand. Several
 * tests overwrite bytes at fixed offsets of a written file and therefore depend on its layout. The
 * path passed to the reader matters as much as the bytes, since it decides kind marks, path points
 * and collision trees. NullDevice supplies the buffers and counts those still alive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/files.h"
#include "platform/null_device.h"
#include "resources/collision_tree.h"
#include "resources/model_file.h"
#include "temp_folder.h"

namespace bw {
namespace {

// Index k of triangle t is (t + k) % verts, so the indices stay below verts and wrap round: 4
// vertices and 2 triangles give 0 1 2, 1 2 3. The modulo needs verts above zero as soon as a
// triangle is asked for.
MeshFile MakeMesh(std::uint32_t frames, std::uint32_t verts, std::uint32_t triangles) {
    MeshFile mesh;
    mesh.kind = 2;
    mesh.textureName = "Levels\\E1\\Rock.tga";
    mesh.placement.time = 7;
    mesh.placement.scale[0] = 2;
    mesh.placement.position = {1, 2, 3};
    mesh.placement.rotation = {0, 0.6f, 0, 0.8f};
    mesh.frames = frames;
    mesh.vertsPerFrame = verts;
    for (std::uint32_t t = 0; t < triangles; ++t)
        for (std::uint32_t k = 0; k < 3; ++k) mesh.indices.push_back(static_cast<std::uint16_t>((t + k) % verts));
    for (std::uint32_t f = 0; f < frames; ++f)
        for (std::uint32_t v = 0; v < verts; ++v) {
            // With z = x * y, frame 0 is a straight line on the x axis and later frames lean away
            // from it, so frames that were swapped or dropped would show.
            const float x = static_cast<float>(v), y = static_cast<float>(f);
            mesh.vertices.push_back({{x, y, x * y}, {0, 1, 0}, x / 100, y / 10});
        }
    return mesh;
}

std::vector<Vec3> Points(int n) {
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) points.push_back({static_cast<float>(i * 10), 40, static_cast<float>(i)});
    return points;
}

class ModelFileTest : public ::testing::Test {
protected:
    NullDevice device;
};

TEST_F(ModelFileTest, MeshRoundTripsFieldForField) {
    const MeshFile mesh = MakeMesh(3, 100, 50);
    const std::vector<std::uint8_t> bytes = WriteModelFile(mesh);
    // After the header come three 4-byte counts, 50 triangles of three 16-bit indices and 300
    // vertices of 32 bytes.
    ASSERT_EQ(bytes.size(), kModelHeaderSize + 12 + 50 * 6 + 3 * 100 * 32);

    Model model;
    ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), "Levels\\E1\\Rock", model, device));
    EXPECT_EQ(model.name, "Rock");
    EXPECT_EQ(model.kind, 2);
    EXPECT_EQ(model.textureName, mesh.textureName);
    EXPECT_EQ(model.placement.time, 7);
    EXPECT_EQ(model.placement.scale[0], 2);
    EXPECT_EQ(model.placement.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(model.placement.rotation, mesh.placement.rotation);
    EXPECT_EQ(model.frames, 3u);
    EXPECT_EQ(model.vertsPerFrame, 100u);
    EXPECT_EQ(model.triangles, 50u);
    // Three frames of 100 vertices: one buffer of 300 vertices; indices stay within one frame.
    ASSERT_TRUE(model.vertexBuffer && model.indexBuffer);
    EXPECT_EQ(model.vertexBuffer->size(), 9600u);
    EXPECT_EQ(model.vertexBuffer->fvf(), Fvf::Model);
    // This size is in bytes, 150 indices of 2 bytes each; that it equals the vertex count is
    // chance.
    EXPECT_EQ(model.indexBuffer->size(), 300u);
    EXPECT_EQ(std::memcmp(model.vertexBuffer->Lock(), mesh.vertices.data(), 9600), 0);
    EXPECT_EQ(std::memcmp(model.indexBuffer->Lock(), mesh.indices.data(), 300), 0);
    EXPECT_FALSE(model.collision);
    // The centre comes from frame 0 alone: x runs from 0 to 99, so its middle is 49.5, while y and
    // z are 0 there. Frame 2 would otherwise pull z far from 0.
    EXPECT_EQ(model.centre, (Vec3{49.5f, 0, 0}));
    // The bounding sphere holds the later frames too: frame 2's last vertex is (99, 2, 198).
    EXPECT_NEAR(model.radius, Length(Vec3{49.5f, 2, 198}), 1e-3);
}

TEST_F(ModelFileTest, WritersRefuseWhatTheFormatCannotHold) {
    // Each case starts again from a valid mesh, so that a single fault explains the refusal.
    MeshFile mesh = MakeMesh(1, 4, 2);
    mesh.indices[3] = 4;  // not below vertsPerFrame
    EXPECT_TRUE(WriteModelFile(mesh).empty());
    mesh = MakeMesh(1, 4, 2);
    // The name field is 260 bytes long, so 260 characters leave no room for the terminating zero.
    mesh.textureName.assign(260, 'x');
    EXPECT_TRUE(WriteModelFile(mesh).empty());
    mesh = MakeMesh(2, 4, 2);
    // Two frames of 4 vertices need 8; this leaves 7.
    mesh.vertices.pop_back();
    EXPECT_TRUE(WriteModelFile(mesh).empty());
    // One point is too few and 6141 is one above the largest count, 6140.
    EXPECT_TRUE(WritePathFile({"", {}, Points(1)}).empty());
    EXPECT_TRUE(WritePathFile({"", {}, Points(6141)}).empty());
}

// The mark found in the name is combined with the kind stored in the file: "Shadow" adds 4 to a
// stored 2 and gives 6, "fishbubble" adds 0x10 to 1 and gives 0x11.
TEST_F(ModelFileTest, KindMarksFromTheName) {
    struct Case {
        const char* name;
        std::int32_t fileKind, kind;
    } cases[] = {{"Flare", 0, 0x20},      {"flare", 0, 0x20},   {"Shadow", 2, 6},       {"shadow", 0, 4},
                 {"SHADOW", 0, 0},        {"RayBig", 0, 8},     {"ray", 0, 0},          {"fishbubble", 1, 0x11},
                 {"E2LongGrass", 0, 0x80}, {"E2LongGra", 0, 0}, {"Rock", 3, 3}};
    for (const Case& c : cases) {
        MeshFile mesh = MakeMesh(1, 3, 1);
        mesh.kind = c.fileKind;
        const auto bytes = WriteModelFile(mesh);
        Model model;
        ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), std::string("Models\\Common\\") + c.name, model, device)) << c.name;
        EXPECT_EQ(model.kind, c.kind) << c.name;
    }
}

// A path file carries its points to whoever asked for it and gets no buffers; only Path1 and
// Path2 have points, whatever the letter case.
TEST_F(ModelFileTest, PathFilesCarryTheirPointsAndNoBuffers) {
    const std::vector<Vec3> points = Points(10);
    const auto path = WritePathFile({"", {}, points});
    Model a, b;
    ASSERT_TRUE(ReadModelFile(path.data(), path.size(), "Levels\\L01\\PATH2", a, device));
    EXPECT_EQ(a.kind, ModelKind::Path);
    EXPECT_FALSE(a.vertexBuffer);
    EXPECT_EQ(a.pathPoints, points);
    // Only the header is handed over here. That is enough because a path file named Path3 is not
    // asked for its points.
    ASSERT_TRUE(ReadModelFile(path.data(), kModelHeaderSize, "Levels\\L01\\Path3", b, device));
    EXPECT_EQ(b.kind, ModelKind::Path);
    EXPECT_TRUE(b.pathPoints.empty());
    EXPECT_EQ(device.liveResources(), 0);
}

TEST_F(ModelFileTest, InteractiveModelsGetACollisionTree) {
    // The same bytes serve every name below, so the path alone decides whether a tree is built.
    const auto bytes = WriteModelFile(MakeMesh(2, 8, 6));
    for (const char* path : {"Models\\Common\\UIMenuBut", "Models\\Common\\OKButton", "Picker", "Stamp1", "Editbox",
                             "Models\\Common\\CheckPoint"}) {
        Model model;
        ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), path, model, device));
        ASSERT_TRUE(model.collision) << path;
        EXPECT_FALSE(model.collision->empty());
    }
    Model plain;
    ASSERT_TRUE(ReadModelFile(bytes.data(), bytes.size(), "Models\\Common\\ui", plain, device));  // case-sensitive
    EXPECT_FALSE(plain.collision);
}

// Every damaged variant is refused and the model stays empty.
TEST_F(ModelFileTest, DamagedFilesAreRefused) {
    const auto mesh = WriteModelFile(MakeMesh(2, 10, 4));
    const auto path = WritePathFile({"", {}, Points(10)});
    // Takes the bytes by value, so each case damages its own copy and the good file stays usable
    // for the next one.
    auto patched = [](std::vector<std::uint8_t> b, std::size_t at, std::uint32_t v) {
        if (at + 4 <= b.size()) std::memcpy(&b[at], &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* name;
    };
    std::vector<std::uint8_t> noTerminator = mesh;
    std::memset(noTerminator.data() + 8, 'a', 260);
    std::vector<std::uint8_t> badIndex = mesh;
    // Changes the first index from 0 to 10, one past the last of the 10 vertices in a frame.
    badIndex[kModelHeaderSize + 12] = 10;
    // A mesh keeps its frame, vertex and triangle counts at 312, 316 and 320. A path keeps its
    // point count at 316 and its points from 320 on, 12 bytes each, so 320 + 12 * 3 + 4 is the y
    // of point 3 and 320 + 12 * 9 the x of the last point.
    const Case cases[] = {
        {"empty", {}, "Rock"},
        {"magic only", {mesh.begin(), mesh.begin() + 4}, "Rock"},
        {"wrong magic", patched(mesh, 0, 0x00622536), "Rock"},
        {"header cut", {mesh.begin(), mesh.begin() + 300}, "Rock"},
        {"texture without terminator", noTerminator, "Rock"},
        {"vertices cut", {mesh.begin(), mesh.end() - 1}, "Rock"},
        {"zero frames", patched(mesh, 312, 0), "Rock"},
        {"huge frames", patched(mesh, 312, 0xffffffff), "Rock"},
        {"too many vertices per frame", patched(mesh, 316, 65537), "Rock"},
        {"huge triangle count", patched(mesh, 320, 0x7fffffff), "Rock"},
        {"index out of range", badIndex, "Rock"},
        {"path count above 6140", patched(path, 316, 6141), "Path1"},
        {"path count 1", patched(path, 316, 1), "Path1"},
        {"negative path count", patched(path, 316, 0xfffffff0), "Path1"},
        {"path points cut", {path.begin(), path.end() - 4}, "Path1"},
        {"path point not a number", patched(path, 320 + 12 * 3 + 4, 0x7fc00000), "Path1"},
        {"path point at infinity", patched(path, 320 + 12 * 9, 0xff800000), "Path2"},
    };
    for (const Case& c : cases) {
        Model model;
        EXPECT_FALSE(ReadModelFile(c.bytes.data(), c.bytes.size(), c.name, model, device)) << c.what;
        EXPECT_FALSE(model.vertexBuffer) << c.what;
        EXPECT_TRUE(model.pathPoints.empty()) << c.what;
    }
    // Each case's model is out of scope by now, so a buffer still counted here would have been
    // leaked by a refused read.
    EXPECT_EQ(device.liveResources(), 0);
}

TEST_F(ModelFileTest, LoadModelFileReadsPathPlusExtensionAndFailsOnMissingFiles) {
    TempFolder folder;
    SetDataFolder(folder.path());
    const auto bytes = WriteModelFile(MakeMesh(1, 3, 1));
    folder.Write("Models/Common/Ship.mdl", std::string(bytes.begin(), bytes.end()));
    Model model;
    // The request differs from the stored file in letter case and separators and has no extension;
    // the model is then named after the request, not after the file.
    EXPECT_TRUE(LoadModelFile("Models\\common\\ship", model, device));
    EXPECT_EQ(model.name, "ship");
    // The model still holds the ship from the load above, so the next check shows that a failed
    // load empties it.
    EXPECT_FALSE(LoadModelFile("Models\\Common\\Nothing", model, device));
    EXPECT_FALSE(model.vertexBuffer);
    // The folder setting outlives this test. The checks above are all EXPECT, which carry on after
    // a failure, so this reset is still reached.
    SetDataFolder({});
}

}  // namespace
}  // namespace bw
