// The riding motorbike by day (pass 57) on a small fixture through the frame
// renderer: G-buffer texels of every material with normals all round, over
// an overlay that already holds something, compared with the sun and sky
// light written here from the light maps' bake settings and the mirrored
// panorama.
#include "tests/gl/demo_lists.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#include "animation/uniform_track.h"
#include "core/timeline.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int32_t W = 32;
constexpr int32_t H = 18;
constexpr double Pi = 3.14159265358979323846;

// The sun and sky the light maps are baked with (tools/demo_assets/world_bake.cpp).
const Vec3 SunDirection = Normalized({1.0, 1.0, 1.0});
constexpr Vec3 Sun = {0.72, 0.65, 0.54};
constexpr Vec3 SkyZenith = {0.06, 0.09, 0.15};
constexpr Vec3 SkyHorizon = {0.1, 0.11, 0.12};

// What the overlay holds before the pass: the shafts of pass 56, say.
constexpr float Before[4] = {0.2f, 0.4f, 0.6f, 0.5f};

class VehicleDaylight : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(W, H, {Fbo23, Fbo40, Fbo503}, {VehicleDaylightEffect});
    }
};

// Pixel i's material: the riding vehicle mostly, and every other kind.
int32_t MaterialOf(int32_t i) {
    constexpr int32_t Others[] = {0, 2, 4, 5, 255};
    return i % 4 == 3 ? Others[(i / 4) % 5] : 1;
}

// Pixel i's normal: up, down, towards and away from the sun, the four sides.
Vec3 NormalOf(int32_t i) {
    const Vec3 normals[] = {{0, 1, 0},  {0, -1, 0}, {1, 1, 1},  {-1, -1, -1},    {1, 0, 0},
                            {-1, 0, 0}, {0, 0, 1},  {0, 0, -1}, {0.3, 0.8, -0.5}};
    return Normalized(normals[i % 9]);
}

// The panorama: one colour above the horizon, another below (exact in half
// floats), so that a mirrored ray's side decides what the lacquer shows.
constexpr float Above[3] = {0.25f, 0.5f, 0.75f};
constexpr float Below[3] = {0.125f, 0.0625f, 0.03125f};

void WritePanorama() {
    const int32_t w = Width(Fbo40), h = Height(Fbo40);
    std::vector<float> texels(static_cast<size_t>(w) * h * 4, 1.0f);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                texels[4 * (static_cast<size_t>(y) * w + x) + c] = y >= h / 2 ? Above[c] : Below[c];
            }
        }
    }
    WriteTexture(Fbo40, 0, texels);
}

void WriteGBuffer() {
    std::vector<float> base(W * H * 4), emitted(W * H * 4), lightMap(W * H * 4, 0.25f);
    for (int32_t i = 0; i < W * H; ++i) {
        const Vec3 n = NormalOf(i);
        base[4 * i + 0] = 0.2f + 0.7f * static_cast<float>(i % 5) / 4.0f;
        base[4 * i + 1] = 0.1f + 0.1f * static_cast<float>(i % 3);
        base[4 * i + 2] = 0.6f;
        base[4 * i + 3] = static_cast<float>((std::atan2(n[1], n[0]) / Pi + 1.0) / 2.0);
        emitted[4 * i + 3] = static_cast<float>((n[2] + 1.0) / 2.0);
        lightMap[4 * i + 3] = static_cast<float>(MaterialOf(i)) / 255.0f;
    }
    WriteTexture(Fbo23, 0, base);
    WriteTexture(Fbo23, 1, emitted);
    WriteTexture(Fbo23, 2, lightMap);
    std::vector<float> overlay(W * H * 4);
    for (int32_t i = 0; i < W * H * 4; ++i) {
        overlay[i] = Before[i % 4];
    }
    WriteTexture(Fbo503, 0, overlay);
}

TEST_F(VehicleDaylight, TheSunAndSkyLightTheRidingVehicleAndNothingElse) {
    const UniformTrack& daylight = ClipDataRecords[VehicleDaylightData].uniformTracks[0];
    const Vec3 camera = {0.0, 0.0, 0.0};
    PlaceCamera(camera, {0.0, 0.0, -1.0});
    WritePanorama();
    // The dawn, the fog's dim light and full day.
    for (const double ticks : {0.0, 2400.0, 6048.0}) {
        SCOPED_TRACE("ticks " + std::to_string(ticks));
        WriteGBuffer();
        RunPass(VehicleDaylightPass, ticks);
        const double e1 = EvaluateUniformTrack(&daylight, ticks);
        const std::vector<float> g0 = ReadTexture(Fbo23, 0);
        const std::vector<float> g1 = ReadTexture(Fbo23, 1);
        const std::vector<float> out = ReadTexture(Fbo503, 0);
        for (int32_t i = 0; i < W * H; ++i) {
            SCOPED_TRACE("pixel " + std::to_string(i));
            double expected[4] = {Before[0], Before[1], Before[2], Before[3]};
            if (MaterialOf(i) == 1) {
                // The normal as the G-buffer's half floats hold it.
                const double phi = (2.0 * g0[4 * i + 3] - 1.0) * Pi;
                const double z = 2.0 * g1[4 * i + 3] - 1.0;
                const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
                const Vec3 n = {std::cos(phi) * ring, std::sin(phi) * ring, z};
                const double up = 0.5 + 0.5 * n[1];
                const double a = std::min(1.0, 2.0 * e1);
                // The mirrored panorama, weighted by Schlick's Fresnel term.
                const Vec3 v = Normalized(OnPixelRay(camera, i % W, i / W, 1.0));
                const double vn = Dot(v, n);
                const double ry = v[1] - 2.0 * vn * n[1];
                if (std::fabs(ry) < 0.05) {
                    continue; // the horizon's filtered seam
                }
                const double fresnel = 0.04 + 0.96 * std::pow(1.0 - std::clamp(-vn, 0.0, 1.0), 5.0);
                for (int32_t c = 0; c < 3; ++c) {
                    const double sky = Pi * (SkyHorizon[c] + (SkyZenith[c] - SkyHorizon[c]) * up) * up;
                    const double light = Sun[c] * std::max(0.0, Dot(n, SunDirection)) + sky;
                    const double mirrored = fresnel * (ry > 0.0 ? Above[c] : Below[c]);
                    const double lit = std::min(1.0, (g0[4 * i + c] * light + mirrored) * e1);
                    // Blended over what was there by its alpha.
                    expected[c] = lit * a + Before[c] * (1.0 - a);
                }
                expected[3] = a * a + Before[3] * (1.0 - a);
            }
            for (int32_t c = 0; c < 4; ++c) {
                // 8-bit target: the source and the blend each round to 1/255.
                EXPECT_NEAR(out[4 * i + c], expected[c], 1.5 / 255.0) << "channel " << c;
            }
        }
    }
}

} // namespace
