/*
 * Checks how DeriveRenderSettings turns a window size, refresh rate, full-screen flag,
 * synchronisation setting and quality into the display mode, a centred 16:9 viewport, a render
 * size and a swap interval.
 */
#include "core/render_settings.h"

#include <gtest/gtest.h>

namespace {

struct ViewportCase {
    int32_t width, height;
    int32_t x, y, viewportWidth, viewportHeight;
};

// The larger window side sets the viewport, the other side follows at 16:9, and the result is
// centred: 1024 × 768 gives 576 high at y = (768 − 576) / 2 = 96, while 800 × 300 needs 450 and so
// overhangs by 75 at each edge. A 1 × 1 window rounds down to zero height.
TEST(DeriveRenderSettings, FitsA16By9ViewportToTheLargerDimension) {
    const ViewportCase cases[] = {
        {1920, 1080, 0, 0, 1920, 1080}, {1920, 1200, 0, 60, 1920, 1080},
        {1024, 768, 0, 96, 1024, 576},  {1366, 768, 0, 0, 1366, 768},
        {800, 300, 0, -75, 800, 450},   {300, 400, -206, 0, 711, 400},
        {1280, 720, 0, 0, 1280, 720},   {1, 1, 0, 0, 1, 0},
    };
    for (const ViewportCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const RenderSettings s = DeriveRenderSettings({c.width, c.height, 60, false, 1, 4});
        EXPECT_EQ(s.viewportX, c.x);
        EXPECT_EQ(s.viewportY, c.y);
        EXPECT_EQ(s.viewportWidth, c.viewportWidth);
        EXPECT_EQ(s.viewportHeight, c.viewportHeight);
        EXPECT_EQ(s.renderWidth, c.viewportWidth);
        EXPECT_EQ(s.renderHeight, c.viewportHeight);
    }
}

// Quality 4 renders at the viewport size, and each step scales the area by two, so each side by
// √2, truncated: 1280 × √2 ≈ 1810.2 gives 1810 at quality 5, and quality 0 is a quarter, 320 ×
// 180.
TEST(DeriveRenderSettings, ScalesTheRenderSizeBySquareRootOfTheQualityFactor) {
    struct QualityCase {
        int32_t quality, renderWidth, renderHeight;
    };
    const QualityCase cases[] = {
        {0, 320, 180},   {1, 452, 254},   {2, 640, 360},   {3, 905, 509},   {4, 1280, 720},
        {5, 1810, 1018}, {6, 2560, 1440}, {7, 3620, 2036}, {8, 5120, 2880},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality);
        const RenderSettings s = DeriveRenderSettings({1280, 720, 60, true, 0, c.quality});
        EXPECT_EQ(s.renderWidth, c.renderWidth);
        EXPECT_EQ(s.renderHeight, c.renderHeight);
        EXPECT_EQ(s.viewportWidth, 1280);
        EXPECT_EQ(s.viewportHeight, 720);
    }
}

// In these cases the fifth field 0, 1 and 2 gives swap intervals −1, 0 and 1, and the mode's size,
// rate and full-screen flag pass through as given.
TEST(DeriveRenderSettings, CarriesTheModeAndMapsSynchronisationToSwapInterval) {
    const RenderSettings defaults = DeriveRenderSettings({1280, 720, 60, true, 0, 4});
    EXPECT_EQ(defaults.modeWidth, 1280);
    EXPECT_EQ(defaults.modeHeight, 720);
    EXPECT_EQ(defaults.modeRefreshRate, 60);
    EXPECT_EQ(defaults.fullScreen, 1);
    EXPECT_EQ(defaults.swapInterval, -1);

    const RenderSettings off = DeriveRenderSettings({640, 360, 0, false, 1, 4});
    EXPECT_EQ(off.fullScreen, 0);
    EXPECT_EQ(off.modeRefreshRate, 0);
    EXPECT_EQ(off.swapInterval, 0);
    EXPECT_EQ(DeriveRenderSettings({640, 360, 75, false, 2, 4}).swapInterval, 1);
}

} // namespace
