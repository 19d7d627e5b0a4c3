// The light shafts and lamp halos of the demo (passes 53 to 56) on small
// fixture targets through the frame renderer: the sun mask from the G-buffer
// and the sky, the shafts streamed towards the sun, the halos of the street
// lamps against the G-buffer's depth, and their overlay, each compared with
// a CPU computation written here from the technique's formulas; then the
// lighting pass laying the overlay over the lit scene.
#include "tests/gl/demo_lists.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "animation/uniform_track.h"
#include "core/timeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int32_t W = 64;
constexpr int32_t H = 36;
constexpr int32_t HalfW = W / 2;
constexpr int32_t HalfH = H / 2;
constexpr double Pi = 3.14159265358979323846;
constexpr double Near = 0.1;
constexpr double Far = 128.0;

// The finale: the setting sun in view, the shafts and the halos running.
constexpr double SunsetTicks = 14000.0;
// The finale's night: the halos at full strength.
constexpr double NightTicks = 15300.0;
constexpr int32_t FinaleStart = 13056;

using Colour = std::array<double, 3>;

double Ramp(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The sky's sun for its time of day: rising in +z, overhead at a quarter,
// setting in -z.
Vec3 Sun(double timeOfDay) {
    const double a = 2.0 * Pi * timeOfDay;
    return {0.0, std::sin(a), std::cos(a)};
}

// The value a clip's track k gives at show tick `ticks`.
double TrackAt(ClipDataIndex data, int32_t k, int32_t clipStart, double ticks) {
    return EvaluateUniformTrack(&ClipDataRecords[data].uniformTracks[k], ticks - clipStart);
}

// Where the camera of PlaceCamera is and how it projects.
struct View {
    Vec3 position;
    Vec3 right, up, back; // the camera-to-world rotation's columns
    double aspect;

    Vec3 ToView(const Vec3& p, double w) const {
        const Vec3 d = {p[0] - w * position[0], p[1] - w * position[1], p[2] - w * position[2]};
        return {Dot(d, right), Dot(d, up), Dot(d, back)};
    }
    // The unit ray through pixel centre (px, py) of a picture of size x size.
    Vec3 Ray(double px, double py, int32_t width, int32_t height) const {
        const double fx = (2.0 * px / width - 1.0) * aspect;
        const double fy = 2.0 * py / height - 1.0;
        const double fz = -1.0 / TanHalfFov();
        Vec3 v{};
        for (int32_t r = 0; r < 3; ++r) {
            v[r] = right[r] * fx + up[r] * fy + back[r] * fz;
        }
        return Normalized(v);
    }
};

View Place(const Vec3& position, const Vec3& forward) {
    const Mat4 m = PlaceCamera(position, forward);
    return View{
        position, {m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}, static_cast<double>(W) / H};
}

double LinearDepth(double d) {
    return 2.0 * Near * Far / ((Far + Near) - (2.0 * d - 1.0) * (Far - Near));
}

double Luminance(const float* rgb) {
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

// A ClipData whose tracks hold fixed values, for drawing one effect directly.
struct FixedTracks {
    UniformTrack tracks[2] = {};
    ClipData data{};
    FixedTracks(double e1, double e2) {
        static constexpr int32_t Remap[] = {-1, 0, 1};
        tracks[0].value = static_cast<float>(e1);
        tracks[1].value = static_cast<float>(e2);
        data.uniformTracks = tracks;
        data.uniformTrackCount = 2;
        data.trackRemap = Remap;
        data.trackRemapCount = 3;
    }
};

class Shafts : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(W, H, {Fbo20, Fbo23, Fbo27, Fbo60, Fbo61, Fbo62, Fbo503, Fbo504, Fbo3600},
                      {TransparencyResetEffect, GBufferClearEffect, SparksEffect, LightingEffect,
                       SunMaskEffect, ShaftBlurEffect, LampHaloEffect, LampHaloNightEffect,
                       ShaftOverlayEffect});
        BuildListBuffers();
    }
};

// --- The sun mask and the shafts: fixtures and references -------------------

// Sky texels (255) everywhere but a pole of surface (id 0) right of the sun
// and a few single texels, so that some half-size texels are partly covered.
std::vector<int32_t> PoleIds() {
    std::vector<int32_t> ids(W * H, 255);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const bool pole = x >= 40 && x < 45 && y < 30;
            const bool speck = (x * 7 + y * 5) % 23 == 0 && x > 34;
            ids[y * W + x] = pole || speck ? 0 : 255;
        }
    }
    return ids;
}

// A sky brightening towards the top, with a disc far above the mask's cap
// around full-size pixel (cx, cy).
std::vector<float> SkyPicture(double cx, double cy) {
    std::vector<float> sky(W * H * 4);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const bool disc = std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 2.5;
            const float base = 0.4f + 0.9f * static_cast<float>(y) / H;
            float* t = &sky[4 * (y * W + x)];
            t[0] = disc ? 40.0f : base * 1.3f + 0.01f * static_cast<float>(x % 5);
            t[1] = disc ? 36.0f : base * 0.8f;
            t[2] = disc ? 30.0f : base * 0.5f;
            t[3] = 1.0f;
        }
    }
    return sky;
}

void WriteSurfaces(const std::vector<int32_t>& ids, const std::vector<double>& distances) {
    std::vector<float> c(W * H * 4, 0.3f);
    std::vector<float> depth(W * H, 1.0f);
    for (int32_t i = 0; i < W * H; ++i) {
        c[4 * i + 3] = static_cast<float>(ids[i]) / 255.0f;
        if (ids[i] != 255 && distances[i] > 0.0) {
            depth[i] = static_cast<float>(DepthAt(distances[i]));
        }
    }
    std::vector<float> other(W * H * 4, 0.5f);
    WriteTexture(Fbo23, 0, other);
    WriteTexture(Fbo23, 1, other);
    WriteTexture(Fbo23, 2, c);
    WriteTexture(Fbo23, 3, other);
    WriteTexture(Fbo23, 4, depth);
}

// The mask from what the G-buffer and the sky target hold: each half-size
// texel a quarter of its four sky texels' luminance (at most 4), times
// cos(angle to the sun)^32 of its own view ray.
std::vector<double> MaskReference(const View& view, const Vec3& sun) {
    const std::vector<float> g = ReadTexture(Fbo23, 2);
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    std::vector<double> mask(HalfW * HalfH);
    for (int32_t y = 0; y < HalfH; ++y) {
        for (int32_t x = 0; x < HalfW; ++x) {
            double sum = 0.0;
            for (int32_t k = 0; k < 4; ++k) {
                const int32_t i = (2 * y + k / 2) * W + 2 * x + k % 2;
                if (std::lround(g[4 * i + 3] * 255.0) == 255) {
                    sum += std::min(Luminance(&sky[4 * i]), 4.0);
                }
            }
            const Vec3 v = view.Ray(x + 0.5, y + 0.5, HalfW, HalfH);
            mask[y * HalfW + x] = 0.25 * sum * std::pow(std::max(0.0, Dot(v, sun)), 32.0);
        }
    }
    return mask;
}

// The sun's place on the half-size picture, and how much it faces the
// camera (the clip-space w of its direction).
struct SunOnScreen {
    double x, y, w;
};

SunOnScreen Project(const View& view, const Vec3& sun) {
    const Vec3 s = view.ToView(sun, 0.0);
    const double w = -s[2];
    const double focal = 1.0 / TanHalfFov();
    return {(focal / view.aspect * s[0] / w * 0.5 + 0.5) * HalfW, (focal * s[1] / w * 0.5 + 0.5) * HalfH, w};
}

constexpr int32_t Taps = 32;
constexpr double Reach = 0.85;
constexpr double Decay = 0.95;
constexpr double Gain = 0.1;
constexpr int32_t Dither[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// The shafts at half-size pixel (x, y) from a mask: 32 taps along the way
// to the sun, starting at the pixel's dither fraction of a step, each weighed
// 0.95^k, outside taps counting nothing, a tenth of their mean taken; the
// light's colour by the sun's height. `clean` is false when a tap lies too
// near a texel edge for float arithmetic to pick the same texel.
struct Shaft {
    Colour light;
    bool clean;
};

Colour ShaftColour(const Vec3& sun) {
    const double t = Ramp(0.0, 0.5, sun[1]);
    return {1.0, 0.6 + 0.3 * t, 0.3 + 0.45 * t};
}

Shaft ShaftAt(int32_t x, int32_t y, const std::vector<double>& mask, const SunOnScreen& s, const Vec3& sun,
              double strength) {
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double sx = (s.x - px) * Reach / Taps;
    const double sy = (s.y - py) * Reach / Taps;
    const double start = Dither[(x & 3) + 4 * (y & 3)] / 16.0;
    double sum = 0.0;
    bool clean = true;
    for (int32_t k = 0; k < Taps; ++k) {
        const double qx = px + sx * (k + start);
        const double qy = py + sy * (k + start);
        for (double q : {qx, qy}) {
            const double f = q - std::floor(q);
            clean = clean && f > 1e-3 && f < 1.0 - 1e-3;
        }
        const int32_t tx = static_cast<int32_t>(std::floor(qx));
        const int32_t ty = static_cast<int32_t>(std::floor(qy));
        if (tx >= 0 && ty >= 0 && tx < HalfW && ty < HalfH) {
            sum += mask[ty * HalfW + tx] * std::pow(Decay, k);
        }
    }
    const Colour tint = ShaftColour(sun);
    const double a = strength * Gain * sum / Taps;
    return {{tint[0] * a, tint[1] * a, tint[2] * a}, clean};
}

// The shafts' strength: the track's, fading in as the sun comes round in
// front of the camera and as it rises over the horizon.
double ShaftStrength(double e2, const SunOnScreen& s, const Vec3& sun) {
    return e2 * Ramp(0.05, 0.3, s.w) * Ramp(-0.03, 0.02, sun[1]);
}

// Compares the shafts target with the reference at every pixel whose taps
// are clean; returns how many were compared.
int32_t ExpectShafts(const std::vector<float>& got, const std::vector<double>& mask, const SunOnScreen& s,
                     const Vec3& sun, double strength) {
    int32_t compared = 0;
    for (int32_t y = 0; y < HalfH; ++y) {
        for (int32_t x = 0; x < HalfW; ++x) {
            const Shaft r = ShaftAt(x, y, mask, s, sun, strength);
            if (!r.clean) {
                continue;
            }
            ++compared;
            for (int32_t c = 0; c < 3; ++c) {
                // Half float writes truncate: 2^-10 relative; float32 sums add far less.
                EXPECT_NEAR(got[4 * (y * HalfW + x) + c], r.light[c], r.light[c] / 1024.0 + 1e-6)
                    << "pixel " << x << ", " << y << " channel " << c;
            }
            if (::testing::Test::HasFailure()) {
                return compared;
            }
        }
    }
    return compared;
}

std::vector<float> Widened(const std::vector<double>& mask) {
    std::vector<float> rgba;
    for (double m : mask) {
        rgba.insert(rgba.end(), {static_cast<float>(m), static_cast<float>(m), static_cast<float>(m), 1.0f});
    }
    return rgba;
}

// The finale's sunset: the camera turned from the sun a little to the right
// and down, so that the sun stands left of and above the picture's centre.
struct Sunset {
    Vec3 sun;
    double timeOfDay;
    double strength;
    View view;
};

Sunset LookAtSunset() {
    const double day = TrackAt(SunMaskFinaleData, 0, FinaleStart, SunsetTicks);
    const Vec3 sun = Sun(day);
    const Vec3 forward = Normalized({sun[0] + 0.3, sun[1] - 0.12, sun[2]});
    return {sun, day, TrackAt(ShaftBlurFinaleData, 1, FinaleStart, SunsetTicks),
            Place({0.0, 3.0, 0.0}, forward)};
}

TEST_F(Shafts, TheSunMaskIsTheSkyNearTheSunWhereNoSurfaceHidesIt) {
    const Sunset s = LookAtSunset();
    const SunOnScreen onScreen = Project(s.view, s.sun);
    WriteSurfaces(PoleIds(), std::vector<double>(W * H, 30.0));
    WriteTexture(Fbo27, 0, SkyPicture(2.0 * onScreen.x, 2.0 * onScreen.y));
    RunPass(SunMaskPass, SunsetTicks);
    EXPECT_NEAR(ClipDataRecords[SunMaskFinaleData].uniformTracks[0].value, s.timeOfDay, 1e-6)
        << "the pass ran the finale's clip";

    const std::vector<double> expected = MaskReference(s.view, s.sun);
    const std::vector<float> mask = ReadTexture(Fbo61, 0);
    SaveHdrPng("shafts_sun_mask.png", HalfW, HalfH, Widened(expected), 0.5f);
    for (int32_t y = 0; y < HalfH; ++y) {
        for (int32_t x = 0; x < HalfW; ++x) {
            const double e = expected[y * HalfW + x];
            // R32F; cos^32 multiplies float32's 2^-24 by about 32.
            ASSERT_NEAR(mask[y * HalfW + x], e, e * 1e-4 + 1e-7) << "half-size pixel " << x << ", " << y;
        }
    }
    // The pole's own texels hold nothing; the sky beside the sun a good deal.
    EXPECT_EQ(mask[10 * HalfW + 21], 0.0f);
    const int32_t sx = static_cast<int32_t>(onScreen.x);
    const int32_t sy = static_cast<int32_t>(onScreen.y);
    EXPECT_GT(expected[sy * HalfW + sx], 1.0) << "the disc counts at the cap";
    EXPECT_LT(expected[0], 0.1 * expected[sy * HalfW + sx]) << "far from the sun the mask falls away";
}

TEST_F(Shafts, TheShaftsGatherTheMaskTowardsTheSun) {
    const Sunset s = LookAtSunset();
    const SunOnScreen onScreen = Project(s.view, s.sun);
    ASSERT_GT(onScreen.x, 2.0);
    ASSERT_LT(onScreen.y, HalfH - 2.0) << "the sun is in the picture";
    // A mask of rings around the sun with gaps, and bright specks.
    std::vector<double> mask(HalfW * HalfH);
    for (int32_t y = 0; y < HalfH; ++y) {
        for (int32_t x = 0; x < HalfW; ++x) {
            const double r = std::hypot(x + 0.5 - onScreen.x, y + 0.5 - onScreen.y);
            const bool gap = static_cast<int32_t>(r) % 4 == 3 || (x == 20 && y > 4);
            mask[y * HalfW + x] =
                gap ? 0.0 : 3.0 / (1.0 + 0.1 * r * r) + ((x * 13 + y * 7) % 17 == 0 ? 1.5 : 0.0);
        }
    }
    std::vector<float> stored(mask.begin(), mask.end());
    WriteTexture(Fbo61, 0, stored);
    const std::vector<float> back = ReadTexture(Fbo61, 0);
    const std::vector<double> held(back.begin(), back.end());
    RunPass(ShaftBlurPass, SunsetTicks);
    EXPECT_NEAR(ClipDataRecords[ShaftBlurFinaleData].uniformTracks[1].value, s.strength, 1e-6);
    ASSERT_GT(s.strength, 0.5) << "the finale's shafts are up at this tick";

    const std::vector<float> shafts = ReadTexture(Fbo60, 0);
    SaveHdrPng("shafts_gathered.png", HalfW, HalfH, shafts, 10.0f);
    const double strength = ShaftStrength(s.strength, onScreen, s.sun);
    EXPECT_GT(strength, 0.5 * s.strength) << "the sun faces the camera and stands above the horizon";
    const int32_t compared = ExpectShafts(shafts, held, onScreen, s.sun, strength);
    EXPECT_GT(compared, HalfW * HalfH / 2) << "most pixels' taps are clean of texel edges";
    const Shaft atSun = ShaftAt(static_cast<int32_t>(onScreen.x), static_cast<int32_t>(onScreen.y), held,
                                onScreen, s.sun, strength);
    EXPECT_GT(atSun.light[0], 0.1) << "the shafts are bright at the sun";
}

TEST_F(Shafts, ASurfaceBetweenThePixelAndTheSunShadowsItsShaft) {
    const Sunset s = LookAtSunset();
    const SunOnScreen onScreen = Project(s.view, s.sun);
    // Two pixels about as far from the sun, one below it and one to its
    // right, under an even sky; then a block of surface between the lower
    // one and the sun.
    const int32_t sunX = static_cast<int32_t>(onScreen.x);
    const int32_t sunY = static_cast<int32_t>(onScreen.y);
    const std::array<int32_t, 2> shadowed = {sunX, sunY - 8};
    const std::array<int32_t, 2> clear = {sunX + 8, sunY};
    ASSERT_GE(shadowed[1], 0);
    ASSERT_LT(clear[0], HalfW);
    WriteTexture(Fbo27, 0, std::vector<float>(W * H * 4, 1.0f));
    auto shaftsOver = [](const std::vector<int32_t>& ids) {
        WriteSurfaces(ids, std::vector<double>(W * H, 20.0));
        RunPass(SunMaskPass, SunsetTicks);
        RunPass(ShaftBlurPass, SunsetTicks);
        return ReadTexture(Fbo60, 0);
    };
    std::vector<int32_t> ids(W * H, 255);
    const std::vector<float> before = shaftsOver(ids);
    for (int32_t y = 2 * (shadowed[1] + 1); y < 2 * (sunY - 1); ++y) {
        for (int32_t x = 2 * (sunX - 2); x < 2 * (sunX + 3); ++x) {
            ids[y * W + x] = 0;
        }
    }
    const std::vector<float> after = shaftsOver(ids);
    SaveHdrPng("shafts_behind_a_block.png", HalfW, HalfH, after, 10.0f);

    // The mask on the GPU is R32F: its float32 error is far below the
    // shafts' half-float tolerance.
    const std::vector<double> mask = MaskReference(s.view, s.sun);
    const double strength = ShaftStrength(s.strength, onScreen, s.sun);
    EXPECT_GT(ExpectShafts(after, mask, onScreen, s.sun, strength), HalfW * HalfH / 2);
    const size_t below = 4 * static_cast<size_t>(shadowed[1] * HalfW + shadowed[0]);
    const size_t beside = 4 * static_cast<size_t>(clear[1] * HalfW + clear[0]);
    EXPECT_GT(before[below], 0.01f);
    EXPECT_LT(after[below], 0.5f * before[below]) << "the block hides the sun from the lower pixel";
    EXPECT_EQ(after[beside], before[beside]) << "the pixel beside keeps its shaft";
}

TEST_F(Shafts, NoShaftsWithoutASunInFrontAboveTheHorizon) {
    struct Case {
        const char* name;
        double timeOfDay;
        bool facing; // camera towards the sun, or away from it
        bool shafts;
    };
    const Case cases[] = {
        {"the setting sun ahead", 0.46, true, true},
        {"the setting sun behind the camera", 0.46, false, false},
        {"the sun under the horizon", 0.55, true, false},
        {"the moonlit night", 0.75, true, false},
    };
    std::vector<float> bright(HalfW * HalfH, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 sun = Sun(c.timeOfDay);
        const Vec3 forward =
            c.facing ? Normalized({0.2, sun[1] < 0.0 ? 0.1 : sun[1], -1.0}) : Vec3{0.0, 0.1, 1.0};
        Place({0.0, 3.0, 0.0}, forward);
        WriteTexture(Fbo61, 0, bright);
        const FixedTracks tracks(c.timeOfDay, 1.0);
        DrawEffect(Fbo60, ShaftBlurEffect, tracks.data);
        const std::vector<float> shafts = ReadTexture(Fbo60, 0);
        const float most = *std::max_element(shafts.begin(), shafts.end());
        if (c.shafts) {
            EXPECT_GT(most, 0.05f);
        } else {
            EXPECT_EQ(most, 0.0f);
        }
    }
}

// --- The halos ----------------------------------------------------------------

const Colour Sodium = {0.88235, 0.41569, 0.12157};

// The halos at full-size pixel (x, y): for each listed lamp in front of the
// camera and farther than its halo, a camera-facing disc of radius
// max(1.2 m, 0.035 x its depth) at its depth, 0.4 (1 - r^2)^2 + 0.6 e^(-20 r^2)
// across it, dimmed by 1 / (1 + (depth / 40)^2), and hidden as a surface
// comes 0.8 m nearer than the lamp; at night with a streak added.
Colour HalosAt(int32_t x, int32_t y, const View& view, const std::vector<Vec3>& lamps, int32_t count,
               const std::vector<float>& depth, double strength, bool night) {
    // Each halo covers by its alpha over the ones before it: the sodium
    // colour times the union of the coverages.
    double uncovered = 1.0;
    const double surface = LinearDepth(depth[y * W + x]);
    const double focal = 1.0 / TanHalfFov();
    const double nx = (x + 0.5) / W * 2.0 - 1.0;
    const double ny = (y + 0.5) / H * 2.0 - 1.0;
    for (int32_t k = 0; k < std::min<int32_t>(count, static_cast<int32_t>(lamps.size())); ++k) {
        const Vec3 l = view.ToView(lamps[k], 1.0);
        const double z = -l[2];
        const double radius = std::max(1.2, 0.035 * z);
        if (z < radius + Near || z > Far) {
            continue;
        }
        const double cx = (nx * z * view.aspect / focal - l[0]) / radius;
        const double cy = (ny * z / focal - l[1]) / radius;
        const double r2 = cx * cx + cy * cy;
        if (r2 >= 1.0) {
            continue;
        }
        const double seen = std::clamp((surface - z + 0.8) / 0.8, 0.0, 1.0);
        double glow = 0.4 * (1.0 - r2) * (1.0 - r2) + 0.6 * std::exp(-20.0 * r2);
        if (night) {
            // A thin horizontal streak through the lamp, the coverage at most one.
            glow += 0.5 * std::exp(-cy * cy / 0.0036) * (1.0 - cx * cx);
        }
        const double a = std::min(1.0, strength * seen * glow / (1.0 + (z / 40.0) * (z / 40.0)));
        uncovered *= 1.0 - a;
    }
    Colour halo{};
    for (int32_t c = 0; c < 3; ++c) {
        halo[c] = Sodium[c] * (1.0 - uncovered);
    }
    return halo;
}

// Full-size pixel of a world point.
std::array<int32_t, 2> PixelOf(const View& view, const Vec3& p) {
    const Vec3 l = view.ToView(p, 1.0);
    const double focal = 1.0 / TanHalfFov();
    return {static_cast<int32_t>((focal / view.aspect * l[0] / -l[2] * 0.5 + 0.5) * W),
            static_cast<int32_t>((focal * l[1] / -l[2] * 0.5 + 0.5) * H)};
}

TEST_F(Shafts, EachLampGetsAHaloThatNearerSurfacesHide) {
    const View view = Place({0.0, 2.0, 0.0}, {0.0, -0.05, -1.0});
    // Lamps: two overlapping in the open, one behind a wall, one with a
    // surface just in front of it, one behind the camera, one too close;
    // the last beyond the list's count.
    const std::vector<Vec3> lamps = {
        {-2.5, 3.5, -8.0}, {-1.5, 3.2, -9.0}, {5.0, 3.0, -14.0},  {1.0, 1.5, -12.0},
        {0.0, 3.0, 10.0},  {0.3, 2.0, -1.0},  {-4.5, 1.0, -12.0},
    };
    const int32_t count = 6;
    // A wall at 10 m over the right part of the picture; a surface 0.4 m in
    // front of the fourth lamp around it; far elsewhere.
    const std::array<int32_t, 2> fourth = PixelOf(view, lamps[3]);
    const double fourthDepth = -view.ToView(lamps[3], 1.0)[2];
    std::vector<int32_t> ids(W * H, 255);
    std::vector<double> distances(W * H, 0.0);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            if (x >= 40) {
                ids[y * W + x] = 0;
                distances[y * W + x] = 10.0;
            } else if (std::abs(x - fourth[0]) <= 1 && std::abs(y - fourth[1]) <= 1) {
                ids[y * W + x] = 0;
                distances[y * W + x] = fourthDepth - 0.4;
            }
        }
    }
    WriteSurfaces(ids, distances);
    WriteStaticLights(lamps, count);
    RunPass(LampHaloPass, NightTicks);
    const double strength = TrackAt(LampHaloFinaleData, 0, FinaleStart, NightTicks);
    ASSERT_NEAR(strength, 1.0, 1e-6) << "the night's halos are at full strength";

    const std::vector<float> depth = ReadTexture(Fbo23, 4);
    const std::vector<float> halos = ReadTexture(Fbo62, 0);
    SaveHdrPng("shafts_lamp_halos.png", W, H, halos, 4.0f);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const Colour e = HalosAt(x, y, view, lamps, count, depth, strength, true);
            for (int32_t c = 0; c < 3; ++c) {
                // Each blended half-float write truncates (2^-10 relative, two
                // lamps overlap); the depth's linearisation in float32 moves
                // the partly hidden lamp's share by a few 1e-4.
                ASSERT_NEAR(halos[4 * (y * W + x) + c], e[c], e[c] * 2.0 / 1024.0 + 5e-4)
                    << "pixel " << x << ", " << y << " channel " << c;
            }
        }
    }
    struct Seen {
        const char* name;
        Vec3 lamp;
        bool glows;
    };
    const Seen seen[] = {
        {"a lamp in the open", lamps[0], true},
        {"a lamp behind the wall", lamps[2], false},
        {"a lamp just behind a surface", lamps[3], true},
        {"a lamp beyond the list's count", lamps[6], false},
    };
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.name);
        const std::array<int32_t, 2> p = PixelOf(view, s.lamp);
        ASSERT_GE(p[0], 0);
        ASSERT_LT(p[0], W);
        const float red = halos[4 * (p[1] * W + p[0])];
        if (s.glows) {
            EXPECT_GT(red, 0.05f);
        } else {
            EXPECT_EQ(red, 0.0f);
        }
    }
    const float partly = halos[4 * (fourth[1] * W + fourth[0])];
    const double open =
        HalosAt(fourth[0], fourth[1], view, {lamps[3]}, 1, std::vector<float>(W * H, 1.0f), 1.0, true)[0];
    EXPECT_NEAR(partly, 0.5 * open, 0.02 * open) << "a surface 0.4 m in front hides half the lamp";
}

// The dawn's halos are the plain glow: no streak through the lamp (the
// flicker table held at one, so that no lamp flickers).
TEST_F(Shafts, TheDawnHalosHaveNoStreak) {
    const View view = Place({0.0, 2.0, 0.0}, {0.0, -0.05, -1.0});
    const std::vector<Vec3> lamps = {{-6.0, 3.0, -10.0}, {6.0, 3.0, -10.0}};
    WriteSurfaces(std::vector<int32_t>(W * H, 255), std::vector<double>(W * H, 0.0));
    WriteStaticLights(lamps, 2);
    WriteTexture(Fbo504, 0, std::vector<float>(8192, 1.0f));
    RunPass(LampHaloPass, 0.0);
    const double strength = TrackAt(LampHaloDawnData, 0, 0, 0.0);
    ASSERT_GT(strength, 0.5);
    const std::vector<float> depth = ReadTexture(Fbo23, 4);
    const std::vector<float> halos = ReadTexture(Fbo62, 0);
    double streakSeen = 0.0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const Colour plain = HalosAt(x, y, view, lamps, 2, depth, strength, false);
            const Colour night = HalosAt(x, y, view, lamps, 2, depth, strength, true);
            streakSeen = std::max(streakSeen, night[0] - plain[0]);
            ASSERT_NEAR(halos[4 * (y * W + x)], plain[0], plain[0] * 2.0 / 1024.0 + 5e-4)
                << "pixel " << x << ", " << y;
        }
    }
    EXPECT_GT(streakSeen, 0.05) << "the night's streak would show here";
}

// While the halos come up at nightfall each lamp flickers by its own entry of
// the flicker table: lamp i reads entry (811 i + int(2 x clip ticks)) mod
// 8192 and its strength s becomes s mix(1, entry, 4 s (1 - s)).
TEST_F(Shafts, WhileTheHalosComeUpEachLampFlickersByItsOwnEntry) {
    const View view = Place({0.0, 2.0, 0.0}, {0.0, -0.05, -1.0});
    // Two lamps in the open, far enough apart that their halos do not meet.
    const std::vector<Vec3> lamps = {{-6.0, 3.0, -10.0}, {6.0, 3.0, -10.0}};
    WriteSurfaces(std::vector<int32_t>(W * H, 255), std::vector<double>(W * H, 0.0));
    WriteStaticLights(lamps, 2);
    std::vector<float> table(8192);
    for (size_t y = 0; y < table.size(); ++y) {
        table[y] = 0.35f + 0.65f * static_cast<float>((y * 37) % 100) / 99.0f;
    }
    WriteTexture(Fbo504, 0, table);
    const double ticks = FinaleStart + 1450.0;
    RunPass(LampHaloPass, ticks);
    const double strength = TrackAt(LampHaloFinaleData, 0, FinaleStart, ticks);
    ASSERT_GT(strength, 0.2);
    ASSERT_LT(strength, 0.8);
    const std::vector<float> depth = ReadTexture(Fbo23, 4);
    const std::vector<float> halos = ReadTexture(Fbo62, 0);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("lamp " + std::to_string(i));
        const int32_t entry = (811 * i + static_cast<int32_t>(2.0 * (ticks - FinaleStart))) % 8192;
        const double flickered = strength * (1.0 + (table[entry] - 1.0) * 4.0 * strength * (1.0 - strength));
        const std::array<int32_t, 2> p = PixelOf(view, lamps[static_cast<size_t>(i)]);
        const Colour e =
            HalosAt(p[0], p[1], view, {lamps[static_cast<size_t>(i)]}, 1, depth, flickered, true);
        const Colour steady =
            HalosAt(p[0], p[1], view, {lamps[static_cast<size_t>(i)]}, 1, depth, strength, true);
        ASSERT_GT(std::fabs(e[0] - steady[0]), 0.02) << "the table's entry must show";
        // A half-float write truncates (2^-10 relative).
        EXPECT_NEAR(halos[4 * (p[1] * W + p[0])], e[0], e[0] * 2.0 / 1024.0 + 5e-4);
    }
}

// --- The overlay and the lit scene ----------------------------------------------

// The shafts filtered up from half size at the centre of full-size pixel
// (x, y): between the four nearest texels with weights 1/4 and 3/4.
Colour Upsampled(const std::vector<float>& half, int32_t x, int32_t y) {
    const double u = (x + 0.5) / 2.0 - 0.5;
    const double v = (y + 0.5) / 2.0 - 0.5;
    const int32_t x0 = static_cast<int32_t>(std::floor(u));
    const int32_t y0 = static_cast<int32_t>(std::floor(v));
    const double fu = u - x0;
    const double fv = v - y0;
    Colour out{};
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 2; ++i) {
            const int32_t tx = std::clamp(x0 + i, 0, HalfW - 1);
            const int32_t ty = std::clamp(y0 + j, 0, HalfH - 1);
            const double w = (i == 0 ? 1.0 - fu : fu) * (j == 0 ? 1.0 - fv : fv);
            for (int32_t c = 0; c < 3; ++c) {
                out[c] += w * half[4 * (ty * HalfW + tx) + c];
            }
        }
    }
    return out;
}

// The overlay of shafts plus halos: the light's hue at full brightness and
// its brightest channel as alpha, at most 0.85; nothing without light.
std::array<double, 4> OverlayOf(const Colour& light) {
    const double peak = std::max({light[0], light[1], light[2]});
    if (peak <= 0.0) {
        return {0.0, 0.0, 0.0, 0.0};
    }
    return {light[0] / peak, light[1] / peak, light[2] / peak, std::min(peak, 0.85)};
}

// Shafts over the left half with a dark gap, halos on two spots, some of
// them strong enough to reach the cap, nothing over the right quarter.
void WriteLight() {
    std::vector<float> shafts(HalfW * HalfH * 4, 0.0f);
    for (int32_t y = 0; y < HalfH; ++y) {
        for (int32_t x = 0; x < HalfW / 2; ++x) {
            const float a = x == 6 ? 0.0f : 0.05f * static_cast<float>((x + 2 * y) % 13);
            float* t = &shafts[4 * (y * HalfW + x)];
            t[0] = a;
            t[1] = 0.7f * a;
            t[2] = 0.4f * a;
            t[3] = 1.0f;
        }
    }
    std::vector<float> halos(W * H * 4, 0.0f);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const double r = std::min(std::hypot(x - 20.0, y - 10.0), std::hypot(x - 38.0, y - 25.0));
            const float a = r < 6.0 ? static_cast<float>(1.2 * (1.0 - r / 6.0)) : 0.0f;
            float* t = &halos[4 * (y * W + x)];
            t[0] = 0.88f * a;
            t[1] = 0.42f * a;
            t[2] = 0.12f * a;
            t[3] = a;
        }
    }
    WriteTexture(Fbo60, 0, shafts);
    WriteTexture(Fbo62, 0, halos);
}

TEST_F(Shafts, TheOverlayCarriesTheLightsHueAndBrightness) {
    WriteLight();
    const std::vector<float> half = ReadTexture(Fbo60, 0);
    const std::vector<float> halos = ReadTexture(Fbo62, 0);
    RunPass(ShaftOverlayPass, SunsetTicks);
    const std::vector<float> overlay = ReadTexture(Fbo503, 0);
    SaveHdrPng("shafts_overlay.png", W, H, overlay);
    int32_t capped = 0;
    int32_t empty = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const Colour s = Upsampled(half, x, y);
            const Colour light = {s[0] + halos[4 * (y * W + x)], s[1] + halos[4 * (y * W + x) + 1],
                                  s[2] + halos[4 * (y * W + x) + 2]};
            const std::array<double, 4> e = OverlayOf(light);
            capped += e[3] == 0.85 ? 1 : 0;
            empty += e[3] == 0.0 ? 1 : 0;
            for (int32_t c = 0; c < 4; ++c) {
                // RGBA8: rounded to the nearest 1/255.
                ASSERT_NEAR(overlay[4 * (y * W + x) + c], e[c], 0.51 / 255.0 + 1e-6)
                    << "pixel " << x << ", " << y << " channel " << c;
            }
        }
    }
    EXPECT_GT(capped, 0) << "some light reaches the cap";
    EXPECT_GT(empty, W * H / 8) << "no light, no overlay";
}

TEST_F(Shafts, TheLitSceneBrightensUnderTheLightAndIsUntouchedElsewhere) {
    Place({0.0, 2.0, 0.0}, {0.0, 0.0, -1.0});
    StartLists();
    // Sky over the top half, a surface (base x light map) below.
    std::vector<Texel> texels(W * H);
    std::vector<float> background(W * H * 4);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const int32_t i = y * W + x;
            const float shade = 0.1f + 0.6f * static_cast<float>((x * 3 + y) % 16) / 16.0f;
            texels[i] = {y >= H / 2 ? 255 : 0,
                         {shade, 0.8f * shade, 0.6f * shade},
                         {0.0f, 0.0f, 0.0f},
                         {0.7f, 0.7f, 0.7f},
                         {0.5f, 0.5f, 0.0f, 0.0f},
                         0.5f,
                         1.0f,
                         y >= H / 2 ? 0.0 : 15.0};
            for (int32_t c = 0; c < 3; ++c) {
                background[4 * i + c] = shade * (1.0f + 0.5f * static_cast<float>(c));
            }
            background[4 * i + 3] = 1.0f;
        }
    }
    WriteGBuffer(texels);
    WriteTexture(Fbo27, 0, background);
    WriteLight();
    RunPass(ShaftOverlayPass, SunsetTicks);
    const std::vector<float> overlay = ReadTexture(Fbo503, 0);
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    const std::vector<float> g0 = ReadTexture(Fbo23, 0);
    const std::vector<float> g2 = ReadTexture(Fbo23, 2);
    const std::vector<float> lit = Light();
    SaveHdrPng("shafts_lit_scene.png", W, H, lit);
    int32_t brightened = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const int32_t i = y * W + x;
            const double a = overlay[4 * i + 3];
            for (int32_t c = 0; c < 3; ++c) {
                const double plain =
                    y >= H / 2 ? sky[4 * i + c] : static_cast<double>(g0[4 * i + c]) * g2[4 * i + c];
                const double expected = plain + a * (overlay[4 * i + c] - plain);
                // The lit scene is RGBA16F: writes truncate, 2^-10 relative.
                ASSERT_NEAR(lit[4 * i + c], expected, expected / 1024.0 + 1e-6)
                    << "pixel " << x << ", " << y << " channel " << c;
                if (a == 0.0 && y >= H / 2) {
                    ASSERT_EQ(lit[4 * i + c], sky[4 * i + c]) << "no light leaves the sky as it was";
                }
            }
            const double plainRed = y >= H / 2 ? sky[4 * i] : static_cast<double>(g0[4 * i]) * g2[4 * i];
            if (a > 0.05 && plainRed < 0.5) {
                EXPECT_GT(lit[4 * i], plainRed) << "pixel " << x << ", " << y;
                ++brightened;
            }
        }
    }
    EXPECT_GT(brightened, W * H / 8);
}

// --- The timeline ---------------------------------------------------------------

TEST(ShaftTimeline, TheShaftsSunIsWhereTheSkyDrawsIt) {
    // Through the finale's shafts the sky is drawn every frame; both passes
    // of the shafts take its time of day at every tick.
    const UniformTrack& sky = ClipDataRecords[SkyFinaleData].uniformTracks[0];
    for (int32_t t = FinaleStart; t < FinaleStart + 1440; t += 37) {
        const double day = EvaluateUniformTrack(&sky, t - FinaleStart);
        EXPECT_EQ(TrackAt(SunMaskFinaleData, 0, FinaleStart, t), day) << "tick " << t;
        EXPECT_EQ(TrackAt(ShaftBlurFinaleData, 0, FinaleStart, t), day) << "tick " << t;
    }
    // The shafts run until the sun has set.
    EXPECT_LT(Sun(TrackAt(SunMaskFinaleData, 0, FinaleStart, FinaleStart + 1439))[1], -0.01);
}

// --- Cost -------------------------------------------------------------------------

TEST_F(Shafts, TheFourPassesCostLittleAtTheShowsSize) {
    // 320 x 180, the size the show is measured at: sky over the upper half
    // with the setting sun in view, 80 lamps in two rows ahead, every pass's
    // clip running.
    UseDemoTables(320, 180, {Fbo23, Fbo27, Fbo60, Fbo61, Fbo62, Fbo503}, {});
    const int32_t w = Width(Fbo23);
    const int32_t h = Height(Fbo23);
    std::vector<float> c(static_cast<size_t>(w) * h * 4, 0.5f);
    std::vector<float> depth(static_cast<size_t>(w) * h, 1.0f);
    for (int32_t i = 0; i < w * h / 2; ++i) {
        c[4 * i + 3] = 0.0f;
        depth[i] = 0.999f;
    }
    WriteTexture(Fbo23, 2, c);
    WriteTexture(Fbo23, 4, depth);
    WriteTexture(Fbo27, 0, std::vector<float>(static_cast<size_t>(w) * h * 4, 1.0f));
    std::vector<Vec3> lamps;
    for (int32_t k = 0; k < 80; ++k) {
        lamps.push_back({k % 2 == 0 ? -6.0 : 6.0, 6.0, -4.0 - 1.5 * k});
    }
    WriteStaticLights(lamps, 80);
    LookAtSunset();
    const PassIndex passes[] = {SunMaskPass, ShaftBlurPass, LampHaloPass, ShaftOverlayPass};
    double total = 0.0;
    for (PassIndex p : passes) {
        std::vector<double> ms;
        RunPass(p, SunsetTicks);
        for (int32_t i = 0; i < 7; ++i) {
            glFinish();
            const auto start = std::chrono::steady_clock::now();
            RunPass(p, SunsetTicks);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("pass %d: median %.2f ms\n", static_cast<int>(p), ms[3]);
        total += ms[3];
    }
    std::printf("passes 53-56 together: %.2f ms at 320 x 180\n", total);
    // The budget is 4 ms; a busy shared machine runs slower, a wrong loop far more.
    EXPECT_LT(total, 16.0);
}

} // namespace
