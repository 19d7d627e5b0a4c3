// The fog passes of the demo on small fixture targets through the frame
// renderer: view distance, the half-size reductions, the march through the
// fog box, the depth-aware blurs and the composite over the lit scene, each
// against a CPU computation written from the fog's formulas.
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

// The full-size targets are 64 by 36, so the half-size fog buffers are 32 by 18.
constexpr int FullWidth = 64;
constexpr int FullHeight = 36;
constexpr int HalfWidth = FullWidth / 2;
constexpr int HalfHeight = FullHeight / 2;
// Lies inside the window [1536, 3456) in which March produces fog.
constexpr double FogTicks = 2000.0;

class Fog : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(FullWidth, FullHeight, {Fbo20, Fbo21, Fbo22, Fbo23, Fbo24, Fbo26, Fbo70, Fbo71},
                      {LinearDepthEffect, HalfGBufferEffect, HalfDepthEffect, FogMarchEffect,
                       FogBlurHorizontalEffect, FogBlurVerticalEffect, FogCompositeEffect});
    }
};

// --- CPU reference, from the formulas ---------------------------------------

double LinearDistance(double d) {
    // Turns window depth d in [0, 1] into view distance for near 0.1 and far 128 by first mapping
    // d to 2d - 1. For example, d = 0 gives 25.6 / 256 = 0.1 and d = 1 gives 25.6 / 0.2 = 128.
    const double n = 0.1;
    const double f = 128.0;
    return 2.0 * n * f / ((f + n) - (2.0 * d - 1.0) * (f - n));
}

bool KeepsNear(int x, int y) {
    // A checkerboard: pixels where x + y is even keep the nearer depth. So (0, 0) keeps near and
    // (1, 0) keeps far.
    return ((x ^ y) & 1) == 0;
}

// First component of the value noise of the hash.
float Value(F3 q) {
    // Trilinear interpolation of the hash's first component over the eight lattice corners around
    // q, with each fractional weight passed through Smooth first.
    const F3 c = {std::floor(q.x), std::floor(q.y), std::floor(q.z)};
    const float wx = Smooth(q.x - c.x);
    const float wy = Smooth(q.y - c.y);
    const float wz = Smooth(q.z - c.z);
    auto at = [&](float i, float j, float k) { return Hash({c.x + i, c.y + j, c.z + k}).x; };
    const float z0 = Mix(Mix(at(0, 0, 0), at(1, 0, 0), wx), Mix(at(0, 1, 0), at(1, 1, 0), wx), wy);
    const float z1 = Mix(Mix(at(0, 0, 1), at(1, 0, 1), wx), Mix(at(0, 1, 1), at(1, 1, 1), wx), wy);
    return Mix(z0, z1, wz);
}

float Fbm(F3 q) {
    // Columns of the rotation, applied as matrix times point.
    auto turn = [](F3 p, float scale) {
        return F3{(0.00f * p.x - 0.80f * p.y - 0.60f * p.z) * scale,
                  (0.80f * p.x + 0.36f * p.y - 0.48f * p.z) * scale,
                  (0.60f * p.x - 0.48f * p.y + 0.64f * p.z) * scale};
    };
    // Four octaves weighted 0.5, 0.25, 0.125 and 0.0625 sum to 0.9375, so dividing by it gives the
    // result the same range as a single Value. Between octaves the point is rotated and scaled by
    // about 2.
    float f = 0.5f * Value(q);
    q = turn(q, 2.03f);
    f += 0.25f * Value(q);
    q = turn(q, 2.02f);
    f += 0.125f * Value(q);
    q = turn(q, 2.01f);
    f += 0.0625f * Value(q);
    return f / 0.9375f;
}

double Ramp(double a, double b, double x) {
    // Smoothstep that also works when a > b, in which case it falls. For instance, Ramp(10, -100,
    // y) is 1 for y <= -100 and 0 for y >= 10.
    const double s = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return s * s * (3.0 - 2.0 * s);
}

double Density(const Vec3& p, double seconds) {
    // The noise scrolls with time: x at 0.25 and z at 0.07 units per second, and y downward at 1
    // unit per second.
    const F3 q = {static_cast<float>(p[0] + seconds * 0.25), static_cast<float>(p[1] - seconds * 1.0),
                  static_cast<float>(p[2] + seconds * 0.07)};
    // Noise is thresholded between 0.4 and 0.6. The other ramps fade density to zero above y = 10,
    // outside x in [-20, 80] and above z = -260, and reach full strength 10 or 12 units further
    // in.
    return Ramp(0.4, 0.6, Fbm(q)) * Ramp(10, -100, p[1]) * Ramp(-20, -10, p[0]) * Ramp(80, 70, p[0]) *
           Ramp(-260, -272, p[2]);
}

constexpr int DitherMatrix[64] = {0,  48, 12, 60, 3,  51, 15, 63, 32, 16, 44, 28, 35, 19, 47, 31,
                                  8,  56, 4,  52, 11, 59, 7,  55, 40, 24, 36, 20, 43, 27, 39, 23,
                                  2,  50, 14, 62, 1,  49, 13, 61, 34, 18, 46, 30, 33, 17, 45, 29,
                                  10, 58, 6,  54, 9,  57, 5,  53, 42, 26, 38, 22, 41, 25, 37, 21};

struct FogSample {
    // S is in-scattered light per colour channel, Tr is transmittance, and span is the marched
    // length along the ray.
    double S[3];
    double Tr;
    double start; // where the march began, -1 without a march
    double span;
};

// The march of half-size pixel (x, y) for a camera at `camera` with rotation
// columns of `cameraToWorld`, surface depth d.
FogSample March(int x, int y, const Mat4& cameraToWorld, double d, double ticks) {
    // Defaults for a pixel without fog: no light, full transmittance and no march.
    FogSample out = {{0, 0, 0}, 1.0, -1.0, 0.0};
    // The two edges of this window are checked by the cases at ticks 1535 and 3456.
    if (ticks < 1536.0 || ticks >= 3456.0) {
        return out;
    }
    // Camera position is the translation column of the column-major matrix.
    const Vec3 camera = {cameraToWorld[12], cameraToWorld[13], cameraToWorld[14]};
    // Half-pixel centres in [0, 1], so the reference samples the same points as the half-size
    // pass.
    const double u = (x + 0.5) / HalfWidth;
    const double v = (y + 0.5) / HalfHeight;
    const Vec3 surface = WorldPoint(u, v, d);
    // Distance from the camera to the surface seen through this pixel; the march never goes past
    // it.
    const double k = std::hypot(surface[0] - camera[0], surface[1] - camera[1], surface[2] - camera[2]);
    const double aspect = static_cast<double>(HalfWidth) / HalfHeight;
    // Camera-space ray with -z forward, widened by the aspect ratio. The centre pixel gives (0, 0,
    // -1 / TanHalfFov()).
    const double film[3] = {(2.0 * u - 1.0) * aspect, 2.0 * v - 1.0, -1.0 / TanHalfFov()};
    Vec3 V{};
    for (int r = 0; r < 3; ++r) {
        // Rotates the film ray into world space using the first three columns of the matrix.
        V[r] = cameraToWorld[r] * film[0] + cameraToWorld[4 + r] * film[1] + cameraToWorld[8 + r] * film[2];
    }
    const double length = std::hypot(V[0], V[1], V[2]);
    const Vec3 boxMin = {-20, -50, -400};
    const Vec3 boxMax = {80, 50, -260};
    // Slab test against the fog box: t0 ends as the latest entry over the three axes and t1 as the
    // earliest exit.
    double t0 = -1e30;
    double t1 = 1e30;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        V[a] /= length;
        const double ta = (boxMin[a] - camera[a]) / V[a];
        const double tb = (boxMax[a] - camera[a]) / V[a];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
        inside = inside && camera[a] > boxMin[a] && camera[a] < boxMax[a];
    }
    if (inside) {
        // With the camera inside the box the march begins at the camera, and the exit is kept no
        // earlier than the entry.
        t1 = std::max(t0, t1);
        t0 = 0.0;
    }
    // Returns clear when the box lies behind the ray, is missed, or begins beyond the surface. The
    // surface_in_front_of_the_box case relies on that last condition.
    if (!(t1 >= 0.0 && t0 <= t1 && t0 < k)) {
        return out;
    }
    const double start = std::max(0.0, t0);
    // The march ends at whichever comes first, the box exit or the surface, so fog behind the
    // surface never counts.
    const double span = std::max(0.0, std::min(k, t1) - start);
    out.start = start;
    out.span = span;
    if (span <= 0.0) {
        return out;
    }
    // Eight equal steps. The start is shifted by a fraction of a step taken from the dither table
    // at (x & 3) + 8 * (y & 3), so neighbouring pixels sample at staggered depths.
    const double delta = span / 8.0;
    double t = start + DitherMatrix[(x & 3) + 8 * (y & 3)] / 64.0 * delta;
    double S = 0.0;
    for (int i = 0; i < 8; ++i, t += delta) {
        const Vec3 p = {camera[0] + V[0] * t, camera[1] + V[1] * t, camera[2] + V[2] * t};
        const double rho = Density(p, ticks / 75.2);
        // Extinction is floored above zero so the division below stays finite where density is 0.
        // In that limit, (1 - absorbed) / sigma tends to delta.
        const double sigma = std::max(1e-10, 0.255 * rho);
        const double absorbed = std::exp(-sigma * delta);
        // Light scattered in this step is attenuated by the transmittance accumulated before it,
        // and only then is transmittance reduced.
        S += rho * ((1.0 - absorbed) / sigma) * out.Tr;
        out.Tr *= absorbed;
    }
    // Tints the fog: red gets 1/8 of the integral, and green and blue get 1/32 each.
    out.S[0] = S * 0.125;
    out.S[1] = S * 0.03125;
    out.S[2] = S * 0.03125;
    return out;
}

// --- Fixtures -------------------------------------------------------------------

// A depth for every full-size pixel: a ramp with a step, so that reductions
// and edges have something to choose from.
std::vector<float> SteppedDepth() {
    // The left half sits near 0.90 and the right half near 0.999, each plus up to 0.004 from (7x +
    // 3y) mod 11. For example, pixel (1, 0) gets 0.90 + 0.0004 * 7 = 0.9028.
    std::vector<float> d(FullWidth * FullHeight);
    for (int y = 0; y < FullHeight; ++y) {
        for (int x = 0; x < FullWidth; ++x) {
            const float base = x < FullWidth / 2 ? 0.90f : 0.999f;
            d[y * FullWidth + x] = base + 0.0004f * static_cast<float>((x * 7 + y * 3) % 11);
        }
    }
    return d;
}

TEST_F(Fog, TheViewDistanceInvertsTheProjectionsDepth) {
    WriteTexture(Fbo23, 4, SteppedDepth());
    // Reads back what the depth target actually stored, so the reference works from the quantised
    // values and not the requested ones.
    const std::vector<float> stored = ReadTexture(Fbo23, 4);
    RunPass(LinearDepthPass, 100.0);
    const std::vector<float> distance = ReadTexture(Fbo70, 0);
    for (size_t i = 0; i < distance.size(); ++i) {
        const double expected = LinearDistance(stored[i]);
        // R32F result; float32 arithmetic near d = 1 loses about 2^-23 / (1 - d) relatively.
        ASSERT_NEAR(distance[i], expected, expected * 2e-4) << "texel " << i;
    }
    // Adds an absolute check at the first texel on top of the relative one in the loop.
    EXPECT_NEAR(distance[0], LinearDistance(stored[0]), 1e-3);
}

TEST_F(Fog, HalfSizeReductionsKeepNearDepthOnEvenAndFarOnOddPixels) {
    const std::vector<float> depth = SteppedDepth();
    WriteTexture(Fbo23, 4, depth);
    std::vector<float> colour(FullWidth * FullHeight * 4);
    for (size_t i = 0; i < colour.size(); ++i) {
        colour[i] = static_cast<float>((i * 37) % 64) / 64.0f;
    }
    // The same colour goes into attachments 0 to 3, and attachment 2 is the one compared below.
    for (int k = 0; k < 4; ++k) {
        WriteTexture(Fbo23, k, colour);
    }
    const std::vector<float> storedDepth = ReadTexture(Fbo23, 4);
    const std::vector<float> storedColour = ReadTexture(Fbo23, 2);
    RunPass(LinearDepthPass, FogTicks);
    RunPass(HalfGBufferPass, FogTicks);
    RunPass(HalfLinearDepthPass, FogTicks);
    const std::vector<float> full = ReadTexture(Fbo70, 0);
    const std::vector<float> halfDepth = ReadTexture(Fbo24, 4);
    const std::vector<float> halfDistance = ReadTexture(Fbo71, 0);
    const std::vector<float> halfColour = ReadTexture(Fbo24, 2);
    int near = 0;
    int far = 0;
    for (int y = 0; y < HalfHeight; ++y) {
        for (int x = 0; x < HalfWidth; ++x) {
            SCOPED_TRACE("half pixel " + std::to_string(x) + ", " + std::to_string(y));
            double dMin = 2.0, dMax = -1.0, zMin = 1e9, zMax = -1e9;
            double sum[4] = {};
            for (int k = 0; k < 4; ++k) {
                // k walks the 2x2 block in the order (2x, 2y), (2x + 1, 2y), (2x, 2y + 1), (2x +
                // 1, 2y + 1).
                const int i = (2 * y + (k >> 1)) * FullWidth + 2 * x + (k & 1);
                dMin = std::min<double>(dMin, storedDepth[i]);
                dMax = std::max<double>(dMax, storedDepth[i]);
                zMin = std::min<double>(zMin, full[i]);
                zMax = std::max<double>(zMax, full[i]);
                for (int c = 0; c < 4; ++c) {
                    sum[c] += storedColour[4 * i + c];
                }
            }
            const int h = y * HalfWidth + x;
            const bool keepsNear = KeepsNear(x, y);
            (keepsNear ? near : far)++;
            // 24-bit depth: one step is 2^-24.
            EXPECT_NEAR(halfDepth[h], keepsNear ? dMin : dMax, 1.0 / (1 << 23));
            // Exact equality holds because the half-size distance is one of the four full-size
            // values picked as is, not a new computation.
            EXPECT_EQ(halfDistance[h], static_cast<float>(keepsNear ? zMin : zMax));
            for (int c = 0; c < 4; ++c) {
                // RGBA8: the average rounds to the nearest of 255 steps.
                EXPECT_NEAR(halfColour[4 * h + c], sum[c] / 4.0, 0.5 / 255.0 + 1e-6);
            }
        }
    }
    // Both parity classes must occur, or half of the rule would go unchecked.
    EXPECT_GT(near, 0);
    EXPECT_GT(far, 0);
}

struct MarchCase {
    const char* name;
    Vec3 camera;
    Vec3 forward;
    float depth; // of every half-size pixel
    double ticks;
    bool expectFog;
};

TEST_F(Fog, TheMarchMatchesTheReferenceAndLeavesUnfoggedRaysClear) {
    const MarchCase cases[] = {
        {"looking_into_the_box", {30, 0, -200}, {0, 0, -1}, 1.0f, 2000.0, true},
        {"camera_inside_the_box", {30, -5, -300}, {0.3, 0.1, -1}, 1.0f, 2000.0, true},
        {"surface_inside_the_box", {30, -5, -300}, {0.3, 0.1, -1}, 0.995f, 2000.0, true},
        {"before_the_fog_window", {30, -5, -300}, {0, 0, -1}, 1.0f, 1535.0, false},
        {"after_the_fog_window", {30, -5, -300}, {0, 0, -1}, 1.0f, 3456.0, false},
        {"rays_away_from_the_box", {30, 0, -200}, {0, 0, 1}, 1.0f, 2000.0, false},
        {"surface_in_front_of_the_box", {30, 0, -200}, {0, 0, -1}, 0.9f, 2000.0, false},
    };
    for (const MarchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 cameraToWorld = PlaceCamera(c.camera, c.forward);
        // Every half-size pixel gets the same depth. Reading it back gives the quantised value
        // that the reference must use.
        WriteTexture(Fbo24, 4, std::vector<float>(HalfWidth * HalfHeight, c.depth));
        const float d = ReadTexture(Fbo24, 4)[0];
        RunPass(FogMarchPass, c.ticks);
        const std::vector<float> S = ReadTexture(Fbo21, 0);
        const std::vector<float> Tr = ReadTexture(Fbo21, 1);
        const std::string file = std::string("fog_march_") + c.name + ".png";
        // Writes the in-scattered light to an image for inspection, scaled by 8.
        SaveHdrPng(file.c_str(), HalfWidth, HalfHeight, S, 8.0f);
        int within = 0;
        double most = 0.0;
        for (int y = 0; y < HalfHeight; ++y) {
            for (int x = 0; x < HalfWidth; ++x) {
                const FogSample r = March(x, y, cameraToWorld, d, c.ticks);
                const int i = y * HalfWidth + x;
                most = std::max(most, r.S[0]);
                if (!c.expectFog) {
                    // Nothing marched: exactly no light and full transmittance.
                    ASSERT_EQ(S[4 * i], 0.0f);
                    ASSERT_EQ(S[4 * i + 1], 0.0f);
                    ASSERT_EQ(Tr[4 * i], 1.0f);
                    continue;
                }
                // Half floats truncate (2^-10 relative); RGBA8 rounds (half a step). The
                // noise's smooth thresholds magnify float32 differences a little more.
                bool ok = Tr[4 * i + 3] == 0.0f && S[4 * i + 3] == 0.0f;
                for (int ch = 0; ch < 3; ++ch) {
                    ok = ok && std::fabs(S[4 * i + ch] - r.S[ch]) <= r.S[ch] * 2e-3 + 1e-4;
                    ok = ok && std::fabs(Tr[4 * i + ch] - r.Tr) <= 0.5 / 255.0 + 2e-3;
                }
                within += ok ? 1 : 0;
            }
        }
        if (c.expectFog) {
            EXPECT_GT(most, 0.01) << "the fixture must see fog";
            // At least 97 percent of pixels must fall within tolerance; the noise thresholds can
            // push a few over.
            EXPECT_GE(within, HalfWidth * HalfHeight * 97 / 100);
        }
    }
}

TEST_F(Fog, ASurfaceInsideTheBoxEndsTheMarchAtItsDistance) {
    // Places the camera inside the box, so the march starts at 0. Depth 0.99 puts the surface
    // inside the box, while 1.0 is the far plane.
    const Mat4 cameraToWorld = PlaceCamera({30, -5, -300}, {0.3, 0.1, -1});
    std::vector<float> S[2];
    const float depths[2] = {0.99f, 1.0f};
    for (int k = 0; k < 2; ++k) {
        WriteTexture(Fbo24, 4, std::vector<float>(HalfWidth * HalfHeight, depths[k]));
        RunPass(FogMarchPass, FogTicks);
        S[k] = ReadTexture(Fbo21, 0);
    }
    const int x = HalfWidth / 2;
    const int y = HalfHeight / 2;
    const FogSample nearSurface = March(x, y, cameraToWorld, depths[0], FogTicks);
    const FogSample farSurface = March(x, y, cameraToWorld, depths[1], FogTicks);
    // The march starts at the camera and ends at the surface's distance.
    EXPECT_EQ(nearSurface.start, 0.0);
    const Vec3 surface = WorldPoint((x + 0.5) / HalfWidth, (y + 0.5) / HalfHeight, depths[0]);
    EXPECT_NEAR(nearSurface.span, std::hypot(surface[0] - 30, surface[1] + 5, surface[2] + 300), 1e-6);
    EXPECT_LT(nearSurface.span, farSurface.span);
    // Fog behind the surface does not count.
    const int i = y * HalfWidth + x;
    // Less fog reaches the shorter march, so the pass also stops at the surface.
    EXPECT_LT(S[0][4 * i], S[1][4 * i]);
}

// Half-size fog with a depth edge down the middle: near on the left, far on
// the right, and different fog on each side.
void WriteEdgeFixture() {
    // Left of half-size column 16: depth about 5, faint glow 0.05 and transmittance 0.9. Right of
    // it: depth about 60, glow from 2 to 3 and transmittance from 0.2 to 0.35.
    std::vector<float> z(HalfWidth * HalfHeight);
    std::vector<float> S(HalfWidth * HalfHeight * 4);
    std::vector<float> Tr(HalfWidth * HalfHeight * 4);
    for (int y = 0; y < HalfHeight; ++y) {
        for (int x = 0; x < HalfWidth; ++x) {
            const int i = y * HalfWidth + x;
            const bool left = x < HalfWidth / 2;
            z[i] = left ? 5.0f + 0.1f * static_cast<float>(y % 3) : 60.0f + 0.2f * static_cast<float>(x % 4);
            const float glow = left ? 0.05f : 2.0f + 0.25f * static_cast<float>((x + y) % 5);
            S[4 * i] = glow;
            S[4 * i + 1] = glow * 0.25f;
            S[4 * i + 2] = glow * 0.125f;
            const float t = left ? 0.9f : 0.2f + 0.05f * static_cast<float>((x * 3 + y) % 4);
            Tr[4 * i] = Tr[4 * i + 1] = Tr[4 * i + 2] = t;
        }
    }
    WriteTexture(Fbo71, 0, z);
    WriteTexture(Fbo21, 0, S);
    WriteTexture(Fbo21, 1, Tr);
}

// One blur pass of the formulas along `axis` (0 rows, 1 columns).
std::vector<double> Blur(const std::vector<float>& image, const std::vector<float>& z, int axis) {
    std::vector<double> out(image.size());
    for (int y = 0; y < HalfHeight; ++y) {
        for (int x = 0; x < HalfWidth; ++x) {
            const double z0 = z[y * HalfWidth + x];
            double sum[4] = {};
            double weights = 0.0;
            // Nine taps along the axis, with reads clamped at the image border. The weight
            // 2^-(0.08 j^2 + dz^2) gives a same-depth tap at j = 4 about 0.41, while across the
            // edge dz is about 55, so a tap there weighs essentially nothing.
            for (int j = -4; j <= 4; ++j) {
                const int tx = std::clamp(x + (axis == 0 ? j : 0), 0, HalfWidth - 1);
                const int ty = std::clamp(y + (axis == 1 ? j : 0), 0, HalfHeight - 1);
                const int t = ty * HalfWidth + tx;
                const double dz = z[t] - z0;
                const double w = std::exp2(-(j * j * 0.08) - dz * dz);
                weights += w;
                for (int c = 0; c < 4; ++c) {
                    sum[c] += image[4 * t + c] * w;
                }
            }
            for (int c = 0; c < 4; ++c) {
                out[4 * (y * HalfWidth + x) + c] = sum[c] / weights;
            }
        }
    }
    return out;
}

TEST_F(Fog, TheBlursWeighDepthAndDoNotBleedAcrossAnEdge) {
    WriteEdgeFixture();
    const std::vector<float> z = ReadTexture(Fbo71, 0);
    const std::vector<float> S = ReadTexture(Fbo21, 0);
    const std::vector<float> Tr = ReadTexture(Fbo21, 1);
    RunPass(FogBlurHorizontalPass, FogTicks);
    const std::vector<float> rowS = ReadTexture(Fbo22, 0);
    const std::vector<float> rowTr = ReadTexture(Fbo22, 1);
    RunPass(FogBlurVerticalPass, FogTicks);
    const std::vector<float> S2 = ReadTexture(Fbo21, 0);
    const std::vector<float> Tr2 = ReadTexture(Fbo21, 1);
    SaveHdrPng("fog_blur_edge_before.png", HalfWidth, HalfHeight, S);
    SaveHdrPng("fog_blur_edge_after.png", HalfWidth, HalfHeight, S2);

    const std::vector<double> refRowS = Blur(S, z, 0);
    const std::vector<double> refRowTr = Blur(Tr, z, 0);
    // The second pass reads what the first stored.
    const std::vector<double> refS = Blur(rowS, z, 1);
    const std::vector<double> refTr = Blur(rowTr, z, 1);
    for (size_t i = 0; i < S.size(); ++i) {
        SCOPED_TRACE("channel " + std::to_string(i));
        // Half float: truncation, 2^-10 relative; RGBA8: half a step.
        EXPECT_NEAR(rowS[i], refRowS[i], std::fabs(refRowS[i]) * 1.5e-3 + 1e-6);
        EXPECT_NEAR(S2[i], refS[i], std::fabs(refS[i]) * 1.5e-3 + 1e-6);
        EXPECT_NEAR(rowTr[i], refRowTr[i], 0.5 / 255.0 + 1e-5);
        EXPECT_NEAR(Tr2[i], refTr[i], 0.5 / 255.0 + 1e-5);
    }
    // Beside the edge the near side keeps its own faint fog.
    const int y = HalfHeight / 2;
    const int nearX = HalfWidth / 2 - 1;
    // Column 15 is the last near column; its fog stays close to its own 0.05, while column 16
    // keeps the bright far fog.
    EXPECT_LT(S2[4 * (y * HalfWidth + nearX)], 0.06f);
    EXPECT_GT(S2[4 * (y * HalfWidth + nearX + 1)], 1.5f);
}

TEST_F(Fog, TheCompositeLaysFogOverTheSceneAndPrefersNeighboursAtItsOwnDepth) {
    WriteEdgeFixture();
    std::vector<float> scene(FullWidth * FullHeight * 4);
    std::vector<float> z(FullWidth * FullHeight);
    for (int y = 0; y < FullHeight; ++y) {
        for (int x = 0; x < FullWidth; ++x) {
            const int i = y * FullWidth + x;
            const bool left = x < FullWidth / 2;
            // Full-size depth repeats each half-size texel's value over its 2x2 block, so depths
            // disagree only where bilinear filtering reaches across the edge.
            z[i] = left ? 5.0f + 0.1f * static_cast<float>((y / 2) % 3)
                        : 60.0f + 0.2f * static_cast<float>((x / 2) % 4);
            scene[4 * i] = 0.2f + 0.01f * static_cast<float>(x);
            scene[4 * i + 1] = 0.5f;
            scene[4 * i + 2] = 0.1f + 0.02f * static_cast<float>(y);
            scene[4 * i + 3] = 1.0f;
        }
    }
    WriteTexture(Fbo20, 0, scene);
    WriteTexture(Fbo70, 0, z);
    const std::vector<float> storedScene = ReadTexture(Fbo20, 0);
    const std::vector<float> half = ReadTexture(Fbo71, 0);
    const std::vector<float> S = ReadTexture(Fbo21, 0);
    const std::vector<float> Tr = ReadTexture(Fbo21, 1);
    RunPass(FogCompositePass, FogTicks);
    const std::vector<float> out = ReadTexture(Fbo26, 0);
    SaveHdrPng("fog_composite_edge.png", FullWidth, FullHeight, out);

    int weighted = 0;
    for (int y = 0; y < FullHeight; ++y) {
        for (int x = 0; x < FullWidth; ++x) {
            const int i = y * FullWidth + x;
            // The four half-size texels that bilinear filtering uses, and their weights.
            const double hx = (x + 0.5) / 2.0 - 0.5;
            const double hy = (y + 0.5) / 2.0 - 0.5;
            const int x0 = static_cast<int>(std::floor(hx));
            const int y0 = static_cast<int>(std::floor(hy));
            const double fx = hx - x0;
            const double fy = hy - y0;
            int texel[4];
            double bilinear[4];
            double g[4];
            bool agree = true;
            for (int k = 0; k < 4; ++k) {
                const int tx = std::clamp(x0 + (k & 1), 0, HalfWidth - 1);
                const int ty = std::clamp(y0 + (k >> 1), 0, HalfHeight - 1);
                texel[k] = ty * HalfWidth + tx;
                bilinear[k] = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                g[k] = half[texel[k]];
                // All four texels count as agreeing only when each lies within 1 unit of this
                // pixel's distance.
                agree = agree && std::fabs(g[k] - z[i]) < 1.0;
            }
            double w[4];
            double total = 0.0;
            for (int k = 0; k < 4; ++k) {
                // Where depths disagree, plain bilinear weights give way to 1 / (1 + 10 |dz|),
                // which favours texels at the pixel's own depth.
                w[k] = agree ? bilinear[k] : 1.0 / (1.0 + 10.0 * std::fabs(g[k] - z[i]));
                total += w[k];
            }
            weighted += agree ? 0 : 1;
            for (int c = 0; c < 4; ++c) {
                double s = 0.0;
                double t = 0.0;
                for (int k = 0; k < 4; ++k) {
                    s += S[4 * texel[k] + c] * w[k] / total;
                    t += Tr[4 * texel[k] + c] * w[k] / total;
                }
                // Fog is laid over the scene as in-scattered light plus transmittance times scene
                // colour.
                const double expected = s + t * storedScene[4 * i + c];
                // Half float result (2^-10 relative); RGBA8 transmittance filtered with 8-bit weights.
                EXPECT_NEAR(out[4 * i + c], expected, std::fabs(expected) * 2e-3 + 4e-3)
                    << x << ", " << y << " channel " << c;
            }
        }
    }
    EXPECT_GT(weighted, 0) << "the fixture must have pixels at a depth edge";
}

TEST_F(Fog, OutsideTheFogsStretchTheCompositeReturnsTheLitScene) {
    // The returned matrix is unused; the call matters only for the camera it sets for the passes.
    PlaceCamera({30, -5, -300}, {0, 0, -1});
    std::vector<float> scene(FullWidth * FullHeight * 4);
    for (size_t i = 0; i < scene.size(); ++i) {
        scene[i] = static_cast<float>(i % 97) / 32.0f;
    }
    WriteTexture(Fbo20, 0, scene);
    WriteTexture(Fbo23, 4, SteppedDepth());
    const std::vector<float> stored = ReadTexture(Fbo20, 0);
    for (const PassIndex p : {LinearDepthPass, HalfGBufferPass, HalfLinearDepthPass, FogMarchPass,
                              FogBlurHorizontalPass, FogBlurVerticalPass, FogCompositePass}) {
        // Tick 1000 lies before the fog window, so the march yields no light and transmittance 1,
        // and the composite must reproduce the scene exactly.
        RunPass(p, 1000.0);
    }
    const std::vector<float> out = ReadTexture(Fbo26, 0);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % 4 == 3) {
            continue; // the fog textures carry alpha 0
        }
        ASSERT_EQ(out[i], stored[i]) << "channel " << i;
    }
}

} // namespace

namespace {

std::string InfoLog(GLuint object, bool program) {
    // The reported length includes the terminating null. Building the string from c_str() drops
    // that null, so an empty log compares equal to "".
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.c_str();
}

// Every fog and sky program builds without a word from the compiler, and
// every binding of theirs finds its name.
TEST_F(Fog, TheFogAndSkyProgramsBuildCleanlyAndBindEveryName) {
    // Rebuilds the tables with the two sky effects added to the fog effects set up by the fixture.
    UseDemoTables(FullWidth, FullHeight, {}, {SkyFirstEffect, SkyEffect});
    for (const EffectIndex i :
         {LinearDepthEffect, HalfGBufferEffect, HalfDepthEffect, SkyFirstEffect, SkyEffect, FogMarchEffect,
          FogBlurHorizontalEffect, FogBlurVerticalEffect, FogCompositeEffect}) {
        const EffectDesc& e = Effects[i];
        SCOPED_TRACE("effect " + std::to_string(i));
        // An empty compile log also means no warnings, not just no errors.
        EXPECT_EQ(InfoLog(e.fragmentShader, false), "");
        GLint linked = 0;
        glGetProgramiv(e.program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << InfoLog(e.program, true);
        for (int32_t k = 0; k < e.samplerBindingCount; ++k) {
            EXPECT_GE(e.samplerBindings[k].samplerLocation, 0) << k;
        }
        for (int32_t k = 0; k < e.uniformBindingCount; ++k) {
            EXPECT_GE(e.uniformBindings[k].uniformLocation, 0) << k;
        }
        for (int32_t k = 0; k < e.storageBlockBindingCount; ++k) {
            // Binding points equal k only when every block in the table was found and numbered in
            // order.
            EXPECT_EQ(e.storageBlockBindings[k].bindingPoint, k);
        }
    }
}

} // namespace
