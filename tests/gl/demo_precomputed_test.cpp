// The tables drawn once before playback: the street lamps' flicker (id 504),
// the near ground's detail maps (id 505) and the panorama the vehicle's
// lacquer mirrors (id 40), drawn by their passes at the precomputation
// frame's time on the real targets.
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

class Precomputed : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(64, 36, {Fbo40, Fbo504, Fbo505},
                      {FlickerTableEffect, DetailTexturesEffect, ProbeEffect});
    }
};

constexpr double BeforePlayback = -1.0;

TEST_F(Precomputed, TheFlickerTableStaysWithinItsRangeAndVaries) {
    RunPass(FlickerTablePass, BeforePlayback);
    const std::vector<float> table = ReadTexture(Fbo504, 0);
    ASSERT_EQ(table.size(), 8192u);
    const auto [low, high] = std::minmax_element(table.begin(), table.end());
    EXPECT_GE(*low, 0.35f);
    EXPECT_LE(*high, 1.0f);
    // Deep dips and steady stretches both occur.
    EXPECT_LT(*low, 0.5f);
    EXPECT_GT(*high, 0.9f);
}

// Each detail map averages one half (a surface keeps its tone from afar) and
// repeats: across its edges it changes no more than between neighbours
// inside.
TEST_F(Precomputed, TheDetailMapsAverageOneHalfAndTile) {
    RunPass(DetailTexturesPass, BeforePlayback);
    const int32_t n = Width(Fbo505);
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("texture " + std::to_string(k));
        const std::vector<float> t = ReadTexture(Fbo505, k);
        auto at = [&](int32_t x, int32_t y) {
            return static_cast<double>(t[4 * (static_cast<size_t>(y) * n + x)]);
        };
        double sum = 0.0;
        for (int32_t y = 0; y < n; y += 7) {
            for (int32_t x = 0; x < n; x += 7) {
                sum += at(x, y);
            }
        }
        const double samples = std::pow(std::ceil(n / 7.0), 2.0);
        EXPECT_NEAR(sum / samples, 0.5, 0.07);
        double acrossEdges = 0.0, inside = 0.0;
        for (int32_t i = 0; i < n; ++i) {
            acrossEdges += std::fabs(at(n - 1, i) - at(0, i)) + std::fabs(at(i, n - 1) - at(i, 0));
            inside += std::fabs(at(n / 2 - 1, i) - at(n / 2, i)) + std::fabs(at(i, n / 2 - 1) - at(i, n / 2));
        }
        EXPECT_LT(acrossEdges, 1.5 * inside + 1.0) << "a seam where the map repeats";
    }
}

// Longitude across, latitude up: the sky above the horizon row, brightest
// towards the sun (1, 1, 1) / sqrt(3), the dark slopes at the bottom.
TEST_F(Precomputed, ThePanoramaHasSkyAboveSlopesBelowAndTheSunWhereItShines) {
    RunPass(ProbePass, BeforePlayback);
    const int32_t w = Width(Fbo40), h = Height(Fbo40);
    const std::vector<float> p = ReadTexture(Fbo40, 0);
    SaveHdrPng("precomputed_panorama.png", w, h, p, 4.0f);
    auto luminance = [&](int32_t x, int32_t y) {
        const size_t i = 4 * (static_cast<size_t>(y) * w + x);
        return 0.2126 * p[i] + 0.7152 * p[i + 1] + 0.0722 * p[i + 2];
    };
    constexpr double Pi = 3.14159265358979323846;
    // The texel that looks at the sun: longitude atan(x, -z), latitude asin(y).
    const double longitude = std::atan2(1.0, -1.0);
    const double latitude = std::asin(1.0 / std::sqrt(3.0));
    const int32_t sx = static_cast<int32_t>((longitude / (2.0 * Pi) + 0.5) * w);
    const int32_t sy = static_cast<int32_t>((latitude / Pi + 0.5) * h);
    const double sun = luminance(sx, sy);
    const double zenith = luminance(w / 4, h - 1);
    const double ground = luminance(w / 4, h / 8);
    EXPECT_GT(sun, 2.0 * zenith);
    EXPECT_GT(zenith, 1.5 * ground);
    EXPECT_GT(ground, 0.0);
}

} // namespace
