/*
 * Draws thumbnails of a content set into one large image and saves it as a PNG, using a small
 * software rasteriser. WriteContactSheet picks the models, sizes the sheet from their number and
 * that of the textures, then fills the model grid and, below it, the texture grid. For each model
 * it paints a backdrop and hands DrawMesh a Canvas: a window onto the shared sheet with a depth
 * buffer of its own. The set is only read.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

#include "text_raster.h"

namespace bw::content {

namespace {

// ---- a small rasteriser: z-buffered, textured, lit triangles -----------------------------

struct Canvas {
    Image& image;
    int x0, y0, w, h;
    // One value per pixel of the cell, indexed from the cell's own corner rather than the sheet's;
    // smaller means nearer to the viewer.
    std::vector<float> depth;
};

// Nearest-texel lookup. Coordinates outside 0 to 1 repeat the texture because Get wraps: with a
// width of 64, u = 1.25 gives column 80, which reads column 16. The grey fallback also keeps a
// zero width away from the modulo in Get.
Colour Sample(const Image* tex, float u, float v) {
    if (!tex || tex->width == 0) return {0.8f, 0.8f, 0.8f, 1};
    const int x = static_cast<int>(std::floor(u * static_cast<float>(tex->width)));
    const int y = static_cast<int>(std::floor(v * static_cast<float>(tex->height)));
    return tex->Get(x, y);
}

// frame must be a valid index into mesh.frames, and the mesh's indices must lie within that
// frame's vertices.
void DrawMesh(Canvas& c, const Mesh& mesh, const Image* tex, int frame) {
    const auto& verts = mesh.frames[static_cast<std::size_t>(frame)];
    // Fit the model's bounds into the cell, seen from the front, above and a little to the side.
    Vec3 mn{1e9f, 1e9f, 1e9f}, mx{-1e9f, -1e9f, -1e9f};
    for (const auto& v : verts) {
        mn = {std::min(mn.x, v.position.x), std::min(mn.y, v.position.y), std::min(mn.z, v.position.z)};
        mx = {std::max(mx.x, v.position.x), std::max(mx.y, v.position.y), std::max(mx.z, v.position.z)};
    }
    const Vec3 centre = (mn + mx) * 0.5f;
    // Half the diagonal of the bounds reaches every vertex from the centre, however the model is
    // turned. The lower limit keeps a mesh collapsed to a point from dividing by zero in the
    // scale.
    const float radius = std::max(1e-3f, Length(mx - mn) * 0.5f);
    const Mat4 view = MatrixRotationY(0.6f) * MatrixRotationX(0.45f);
    // In a 124-pixel cell the radius becomes about 57 pixels, inside the 62 available on each
    // side.
    const float scale = static_cast<float>(std::min(c.w, c.h)) * 0.46f / radius;
    const Vec3 light = Normalize(Vec3{-0.4f, 0.8f, -0.5f});
    struct P { float x, y, z; Vec3 n; float u, v; };
    std::vector<P> pts(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Vec3 p = TransformNormal(verts[i].position - centre, view);
        // There is no division by depth, so linear blending across a triangle is exact. y is
        // subtracted because image rows run downwards.
        pts[i] = {static_cast<float>(c.x0) + static_cast<float>(c.w) / 2 + p.x * scale,
                  static_cast<float>(c.y0) + static_cast<float>(c.h) / 2 - p.y * scale, p.z,
                  Normalize(TransformNormal(verts[i].normal, view)), verts[i].u, verts[i].v};
    }
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const P& a = pts[mesh.indices[t]];
        const P& b = pts[mesh.indices[t + 1]];
        const P& d = pts[mesh.indices[t + 2]];
        // Twice the signed area. Dividing the weights by it cancels the sign, so triangles of
        // either winding are filled.
        const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        const int minX = std::max(c.x0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}))));
        const int maxX = std::min(c.x0 + c.w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}))));
        const int minY = std::max(c.y0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}))));
        const int maxY = std::min(c.y0 + c.h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
        for (int y = minY; y <= maxY; ++y)
            for (int x = minX; x <= maxX; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Barycentric weights at the pixel centre. For a (0,0), b (4,0), d (0,4) the area
                // is 16, and pixel 0,0 gets w0 = 0.75, w1 = 0.125 and w2 = 0.125.
                const float w0 = ((b.x - px) * (d.y - py) - (b.y - py) * (d.x - px)) / area;
                const float w1 = ((d.x - px) * (a.y - py) - (d.y - py) * (a.x - px)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = a.z * w0 + b.z * w1 + d.z * w2;
                float& dz = c.depth[static_cast<std::size_t>((y - c.y0) * c.w + (x - c.x0))];
                if (z >= dz) continue;
                const Colour tc = Sample(tex, a.u * w0 + b.u * w1 + d.u * w2, a.v * w0 + b.v * w1 + d.v * w2);
                // Tested before the depth is stored, so that a nearly transparent texel does not
                // hide what lies behind it.
                if (tc.a < 0.06f) continue;
                dz = z;
                Vec3 n = Normalize(a.n * w0 + b.n * w1 + d.n * w2);
                if (n.z > 0) n = -n;  // two-sided for the sheet
                const float lit = 0.35f + 0.65f * std::max(0.0f, Dot(n, -light) * -1 + 0.0f);
                const float diffuse = 0.35f + 0.75f * std::max(0.0f, Dot(n, light));
                // Highlight from the half vector between the light and the viewer, who sits
                // towards negative z. Sums above 1 are clamped by Set.
                const float spec = std::pow(std::max(0.0f, Dot(Normalize(light + Vec3{0, 0, -1}), n)), 24.0f) * 0.35f;
                (void)lit;
                Colour out{tc.r * diffuse + spec, tc.g * diffuse + spec, tc.b * diffuse + spec, 1};
                c.image.Set(x, y, out);
            }
    }
}

// Matches the whole name, extension included, ignoring case. The pointer refers into the set and
// is valid only while that texture stays there.
const Image* FindTexture(const ContentSet& set, const std::string& name) {
    std::string key = name;
    for (const auto& [n, im] : set.textures) {
        if (n.size() == key.size() && std::equal(n.begin(), n.end(), key.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return &im;
    }
    return nullptr;
}

}  // namespace

bool WriteContactSheet(const ContentSet& set, const std::filesystem::path& path) {
    const int cell = 128, label = 14, cols = 16;
    std::vector<std::pair<std::string, const Mesh*>> models;
    for (const auto& [name, mesh] : set.models) {
        if (name.find("\\L") != std::string::npos && name.rfind("Levels\\", 0) != 0) continue;  // per-level canals
        // Keeps the part after the last backslash; without one, npos + 1 wraps to 0 and the whole
        // name stays.
        models.push_back({name.substr(name.rfind('\\') + 1), &mesh});
    }
    // Rounds up: 17 models need (17 + 15) / 16 = 2 rows. Textures are half as wide, so twice as
    // many fit in a row.
    const int modelRows = (static_cast<int>(models.size()) + cols - 1) / cols;
    const int texRows = (static_cast<int>(set.textures.size()) + cols * 2 - 1) / (cols * 2);
    Image sheet(cols * cell, modelRows * (cell + label) + texRows * (cell / 2 + label) + 10, Rgb(0x203040));
    int i = 0;
    for (const auto& [name, mesh] : models) {
        const int x = (i % cols) * cell, y = (i / cols) * (cell + label);
        // Depth starts at the largest float, so the first fragment at a pixel passes the test.
        Canvas c{sheet, x + 2, y + 2, cell - 4, cell - 4, std::vector<float>(static_cast<std::size_t>((cell - 4) * (cell - 4)), std::numeric_limits<float>::max())};
        for (int yy = c.y0; yy < c.y0 + c.h; ++yy)
            for (int xx = c.x0; xx < c.x0 + c.w; ++xx) sheet.Set(xx, yy, Mix(Rgb(0x3A6A88), Rgb(0x16304A), static_cast<float>(yy - c.y0) / static_cast<float>(c.h)));
        // Shows the middle frame of an animation: index 2 of 5, or 0 for a still model.
        DrawMesh(c, *mesh, FindTexture(set, mesh->texture), static_cast<int>(mesh->frames.size() / 2));
        char text[80];
        std::snprintf(text, sizeof text, "%s %u/%zu", name.c_str(), mesh->Triangles(), mesh->frames.size());
        DrawTextLine(sheet, text, x + 3, y + cell + label - 3, 10, Colour{1, 1, 1, 1}, false);
        ++i;
    }
    const int top = modelRows * (cell + label) + 10;
    int k = 0;
    const int tc = cell / 2;
    for (const auto& [name, im] : set.textures) {
        const int x = (k % (cols * 2)) * tc, y = top + (k / (cols * 2)) * (tc + label);
        Image thumb(tc - 2, tc - 2);
        thumb.Blit(im, 0, 0, tc - 2, tc - 2);
        for (int yy = 0; yy < tc - 2; ++yy)
            for (int xx = 0; xx < tc - 2; ++xx) {
                const bool check = ((xx / 8) + (yy / 8)) % 2 == 0;
                const Colour bg = check ? Rgb(0x808080) : Rgb(0x5A5A5A);
                const Colour fg = thumb.Get(xx, yy);
                // The texture's alpha decides how much of the checkerboard shows through.
                sheet.Set(x + 1 + xx, y + 1 + yy, Mix(bg, fg, fg.a));
            }
        DrawTextLine(sheet, name.substr(0, 12), x + 1, y + tc + label - 4, 8, Colour{1, 1, 1, 1}, false);
        ++k;
    }
    return WritePng(sheet, path);
}

}  // namespace bw::content
