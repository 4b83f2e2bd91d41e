// Where the shadow pass says its silhouettes may have fallen: marks, the filter's margin, the
// light's box, and what counts as covered when nothing is known.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "features/shadow_coverage.h"

namespace bw {
namespace {

TEST(ShadowCoverage, AMarkCoversItsPlaceAndTheMarginAroundItOnly) {
    ShadowCoverage c;
    EXPECT_TRUE(c.Touches({0, 0, 0, 0})) << "before any pass everything counts as covered";
    c.Reset(Mat4::Identity(), 500, 400, 4);
    EXPECT_FALSE(c.Touches({-500, -400, 500, 400})) << "a new pass starts empty";
    c.Mark(100, 50, 10);
    struct Case {
        LightRect r;
        bool touched;
    };
    const float cell = 1000.0f / ShadowCoverage::kColumns;
    for (const Case k : {Case{{100, 50, 100, 50}, true}, Case{{113, 50, 113, 50}, true},  // within radius + margin
                         Case{{95, 45, 105, 55}, true}, Case{{100 + 14 + cell, 50, 100 + 14 + cell, 50}, false},
                         Case{{-400, -300, -300, -200}, false}, Case{{-500, -400, 500, 400}, true},
                         Case{{600, 50, 700, 60}, false}}) {  // beyond the light's box
        SCOPED_TRACE(testing::Message() << k.r.x0 << "," << k.r.y0 << " … " << k.r.x1 << "," << k.r.y1);
        EXPECT_EQ(c.Touches(k.r), k.touched);
    }
}

TEST(ShadowCoverage, MarksOutsideTheBoxAreDroppedAndUnknownPlacesCoverEverything) {
    ShadowCoverage c;
    c.Reset(Mat4::Identity(), 500, 400, 2);
    c.Mark(900, 0, 20);  // the silhouette falls outside the texture
    EXPECT_EQ(c.cells.count(), 0u);
    c.Mark(LightRect{-450, -20, 450, 20});  // a long rectangle: a band of cells, not the box
    EXPECT_TRUE(c.Touches({-440, 0, -440, 0}));
    EXPECT_FALSE(c.Touches({0, 200, 0, 200}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(c.Touches({nan, 0, 0, 0})) << "a place that cannot be told is never left out";
    c.Mark(nan, 0, 1);
    EXPECT_TRUE(c.everywhere);
    EXPECT_TRUE(c.Touches({0, 300, 0, 300}));
}

TEST(ShadowCoverage, ALightRectHoldsTheWholeTurnedBox) {
    const Mat4 turn = MatrixRotationZ(0.5f) * MatrixTranslation(10, 20, 30);
    const LightRect r = LightRectOf({-1, -2, -3}, {4, 5, 6}, turn);
    for (int k = 0; k < 8; ++k) {
        const Vec3 p = TransformCoord({(k & 1) ? 4.0f : -1.0f, (k & 2) ? 5.0f : -2.0f, (k & 4) ? 6.0f : -3.0f}, turn);
        EXPECT_TRUE(p.x >= r.x0 - 1e-4f && p.x <= r.x1 + 1e-4f && p.y >= r.y0 - 1e-4f && p.y <= r.y1 + 1e-4f);
    }
}

}  // namespace
}  // namespace bw
