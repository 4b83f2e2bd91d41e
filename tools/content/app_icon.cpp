#include "app_icon.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "textures.h"

namespace bw::content {

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes{16, 32, 48, 64, 128, 256};
    return sizes;
}

Image AppIcon(int size) {
    const auto n = static_cast<float>(size);
    // The tile fills the square with a one-pixel margin from 32 up; its corners are rounded by a
    // fifth of its side, with an edge one pixel soft.
    const float margin = size >= 32 ? 1.0f : 0.0f, corner = n * 0.2f;
    Image im(size, size);
    im.Paint([&](float u, float v) {
        const float px = u * n, py = v * n;
        const float dx = std::max({margin + corner - px, px - (n - margin - corner), 0.0f});
        const float dy = std::max({margin + corner - py, py - (n - margin - corner), 0.0f});
        Colour c = LogoSea(u, v);
        // A lighter rim round the tile, like a porthole's glass, from 48 pixels up.
        const float edge = std::min({px - margin, py - margin, n - margin - px, n - margin - py});
        if (size >= 48) c = Mix(Rgb(0x9FE3EE), c, std::clamp(edge / (n * 0.035f), 0.0f, 1.0f));
        c.a = std::clamp(corner - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
        return c;
    });
    // The ball over the sea, a little low and left, with bubbles rising to its upper right on the
    // larger sizes (they would be single pixels on the small ones).
    const int ball = static_cast<int>(std::lround(n * 0.74f));
    const Image picture = BallPicture(ball);
    const int bx = static_cast<int>(std::lround(n * 0.08f)), by = static_cast<int>(std::lround(n * 0.18f));
    for (int y = 0; y < ball; ++y)
        for (int x = 0; x < ball; ++x) {
            const Colour top = picture.Get(x, y);
            if (top.a <= 0) continue;
            const Colour under = im.Get(bx + x, by + y);
            Colour c = Mix(under, top, top.a);
            c.a = under.a;  // the ball lies inside the tile
            im.Set(bx + x, by + y, c);
        }
    if (size >= 48) {
        const Colour bubble{0.85f, 0.97f, 1, 0.7f};
        im.Disc(n * 0.80f, n * 0.30f, n * 0.07f, bubble, 1);
        im.Disc(n * 0.88f, n * 0.15f, n * 0.045f, bubble, 1);
        im.Disc(n * 0.70f, n * 0.12f, n * 0.03f, bubble, 1);
    }
    return im;
}

bool WriteAppIcons(const std::filesystem::path& folder, const std::string& name) {
    for (int size : AppIconSizes()) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path apps = folder / (edge + "x" + edge) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(apps, ec);
        if (ec || !WritePng(AppIcon(size), apps / (name + ".png"), true)) return false;
    }
    return true;
}

}  // namespace bw::content
