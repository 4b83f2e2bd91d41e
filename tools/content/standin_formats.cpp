/*
 * Serialises meshes, point paths, scenes, images and fonts into memory. Each binary writer fills a
 * local Out from front to back and returns its buffer, so the order of the calls is the file
 * layout, and moving one shifts everything after it. Binary counts go ahead of the data they
 * describe.
 */
#include "standin_formats.h"

#include <cstring>

namespace bw::content::standin {

namespace {
// Append-only little-endian buffer; bytes are taken by shifting, so the host's byte order doesn't
// matter.
struct Out {
    std::vector<std::uint8_t> b;
    void U32(std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void F(float f) { std::uint32_t v; std::memcpy(&v, &f, 4); U32(v); }
    void U16(std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); }
    // Writes exactly size bytes, the last one zero: "abcd" in a field of 4 becomes a, b, c, 0.
    // Shorter text is padded with zeros.
    void Text(const std::string& s, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) b.push_back(i < s.size() && i + 1 < size ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void Key(const PlacementKey& k) {
        I32(k.time);
        for (float s : k.scale) F(s);
        F(k.rotation.x); F(k.rotation.y); F(k.rotation.z); F(k.rotation.w);
        F(k.position.x); F(k.position.y); F(k.position.z);
    }
};
}  // namespace

std::vector<std::uint8_t> ModelBytes(const Mesh& mesh) {
    Out o;
    o.U32(0x00622535);
    o.I32(mesh.kind);
    o.Text(mesh.texture, 260);
    o.Key(mesh.placement);
    o.U32(static_cast<std::uint32_t>(mesh.frames.size()));
    o.U32(mesh.VertsPerFrame());
    o.U32(mesh.Triangles());
    // The indices are written once for all frames, so each frame needs the same vertex count and
    // order.
    for (auto i : mesh.indices) o.U16(i);
    for (const auto& f : mesh.frames)
        for (const auto& v : f) {
            o.F(v.position.x); o.F(v.position.y); o.F(v.position.z);
            o.F(v.normal.x); o.F(v.normal.y); o.F(v.normal.z);
            o.F(v.u); o.F(v.v);
        }
    return o.b;
}

std::vector<std::uint8_t> PathBytes(const std::vector<Vec3>& points) {
    Out o;
    o.U32(0x00622535);
    o.I32(100);
    o.Text("", 260);
    o.Key(PlacementKey{});
    // A path shares the model's leading fields; zero stands where a model has its frame count, and
    // the point count follows.
    o.I32(0);
    o.I32(static_cast<std::int32_t>(points.size()));
    for (const auto& p : points) { o.F(p.x); o.F(p.y); o.F(p.z); }
    return o.b;
}

std::vector<std::uint8_t> SceneBytes(const Scene& scene) {
    Out o;
    o.U32(0x02229222);
    o.U32(static_cast<std::uint32_t>(scene.objects.size()));
    for (const auto& e : scene.objects) {
        o.Text(e.name, 64);
        o.Text(e.secondName, 64);
        o.Text(e.modelName, 64);
        o.Text(e.textureName, 260);
        o.Key(e.placement);
        o.U32(static_cast<std::uint32_t>(e.keys.size()));
        for (const auto& k : e.keys) o.Key(k);
    }
    return o.b;
}

std::vector<std::uint8_t> DdsBytes(const Image& image) {
    const auto chain = MipChain(image);
    Out o;
    // The header is 32 words, 128 bytes: the magic plus the 124 bytes that the next word declares.
    o.U32(0x20534444);
    o.U32(124);
    o.U32(0x1 | 0x2 | 0x4 | 0x1000 | 0x20000 | 0x8);
    o.U32(static_cast<std::uint32_t>(image.height));
    o.U32(static_cast<std::uint32_t>(image.width));
    o.U32(static_cast<std::uint32_t>(image.width * 4));
    o.U32(0);
    o.U32(static_cast<std::uint32_t>(chain.size()));
    for (int i = 0; i < 11; ++i) o.U32(0);
    o.U32(32); o.U32(0x41); o.U32(0); o.U32(32);
    o.U32(0x00FF0000); o.U32(0x0000FF00); o.U32(0x000000FF); o.U32(0xFF000000);
    o.U32(0x1000 | 0x8 | 0x400000); o.U32(0); o.U32(0); o.U32(0); o.U32(0);
    for (const auto& m : chain)
        for (std::size_t i = 0; i < m.rgba.size(); i += 4) {
            // The masks above put blue in the lowest byte, so RGBA is reordered to B, G, R, A.
            o.b.push_back(m.rgba[i + 2]); o.b.push_back(m.rgba[i + 1]);
            o.b.push_back(m.rgba[i]); o.b.push_back(m.rgba[i + 3]);
        }
    return o.b;
}

// No glyph count is written; the lines follow the order of font.glyphs.
std::string FontText(const FontData& font) {
    std::string s = font.charset + "\n" + font.textureName + "\n";
    for (const auto& g : font.glyphs)
        s += std::to_string(g.left) + " " + std::to_string(g.top) + " " + std::to_string(g.width) + " " +
             std::to_string(g.height) + "\n";
    return s;
}

}  // namespace bw::content::standin
