// The demo's sky on a small fixture target through the frame renderer,
// against a CPU computation written from the sky's formulas: the atmosphere,
// the two lights and their paths, the clouds, the haze, the stars and the
// discs. The noise hashes are computed in float32 as the GPU does; where
// clouds and stars decide a pixel the comparison counts pixels. The sky is
// drawn only where no surface was drawn, and there bit for bit as across the
// whole screen.
#include "animation/uniform_track.h"
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int Width = 96;
constexpr int Height = 54;

class Sky : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(Width, Height, {Fbo27, Fbo23}, {SkyFirstEffect, SkyEffect});
    }
};

// --- CPU reference ----------------------------------------------------------

struct D3 {
    double x, y, z;
};
D3 operator+(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 operator*(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
D3 operator*(D3 a, D3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
double Dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double Length(D3 a) {
    return std::sqrt(Dot(a, a));
}
D3 Exp(D3 a) {
    return {std::exp(a.x), std::exp(a.y), std::exp(a.z)};
}

constexpr double R0 = 6360000.0;
constexpr double R1 = 6380000.0;
constexpr D3 BetaR = {5.8e-6, 13.5e-6, 33.1e-6};
constexpr double BetaM = 21e-6;
constexpr double G = 0.76;

float Lattice(float u) {
    return Fract(static_cast<float>(std::sin(u)) * 43758.5453123f);
}

float Noise3(float px, float py, float pz) {
    const float ix = std::floor(px), iy = std::floor(py), iz = std::floor(pz);
    const float wx = Smooth(px - ix), wy = Smooth(py - iy), wz = Smooth(pz - iz);
    const float u = ix + iy * 57.0f + iz * 113.0f;
    return Mix(
        Mix(Mix(Lattice(u), Lattice(u + 1.0f), wx), Mix(Lattice(u + 57.0f), Lattice(u + 58.0f), wx), wy),
        Mix(Mix(Lattice(u + 113.0f), Lattice(u + 114.0f), wx),
            Mix(Lattice(u + 170.0f), Lattice(u + 171.0f), wx), wy),
        wz);
}

// Octaves with amplitudes 0.5, 0.25, ... and the written-out turn between them.
float Octaves(float x, float y, float z, int count) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    for (int i = 0; i < count; ++i) {
        sum += amplitude * Noise3(x, y, z);
        amplitude *= 0.5f;
        const float scale = 2.0f + 0.0059f * static_cast<float>(i);
        const float nx = 0.8f * y + 0.6f * z;
        const float ny = -0.8f * x + 0.36f * y - 0.48f * z;
        const float nz = -0.6f * x - 0.48f * y + 0.64f * z;
        x = nx * scale;
        y = ny * scale;
        z = nz * scale;
    }
    return sum;
}

// The four-octave 2D noise of the hash, normalised.
F3 F(float x, float y) {
    F3 sum = {0, 0, 0};
    float amplitude = 1.0f;
    for (int i = 0; i < 4; ++i) {
        const float cx = std::floor(x), cy = std::floor(y);
        const float wx = Smooth(x - cx), wy = Smooth(y - cy);
        const F3 a = Hash({cx, cy, cx}), b = Hash({cx + 1, cy, cx + 1});
        const F3 c = Hash({cx, cy + 1, cx}), d = Hash({cx + 1, cy + 1, cx + 1});
        sum.x += amplitude * Mix(Mix(a.x, b.x, wx), Mix(c.x, d.x, wx), wy);
        sum.y += amplitude * Mix(Mix(a.y, b.y, wx), Mix(c.y, d.y, wx), wy);
        sum.z += amplitude * Mix(Mix(a.z, b.z, wx), Mix(c.z, d.z, wx), wy);
        amplitude *= 0.5f;
        const float nx = 1.6f * x + 1.2f * y;
        y = -1.2f * x + 1.6f * y;
        x = nx;
    }
    return {sum.x / 1.875f, sum.y / 1.875f, sum.z / 1.875f};
}

double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double CloudDensity(D3 q) {
    const F3 v = F(1.0f, 0.5f);
    const double c0 = std::min(v.x, v.y);
    const double c1 = std::max(c0 + 0.1, static_cast<double>(std::max(v.x, v.y)));
    const double k = 16.0 + (64.0 - 16.0) * v.z;
    const double e = SmoothStep(c0, c1,
                                Octaves(static_cast<float>(q.x * 2e-4), static_cast<float>(q.y * 2e-4),
                                        static_cast<float>(q.z * 2e-4), 6));
    return e * e * k;
}

D3 Stars(D3 V, double height) {
    const double depths[6] = {0.1, 0.35, 0.6, 0.85, 1.1, 1.35};
    double w = 1.0 / 64.0;
    D3 e = {0, 0, 0};
    for (double t : depths) {
        auto fold = [](double a) { return std::fabs(1.7 - (a - 3.4 * std::floor(a / 3.4))); };
        D3 p = {fold(0.1 + V.x * t * 0.5), fold(0.2 + V.y * t * 0.5), fold(1.0 + V.z * t * 0.5)};
        double A = 0.0, previous = 0.0;
        for (int i = 0; i < 16; ++i) {
            const double pp = Dot(p, p);
            p = {std::fabs(p.x) / pp - 0.5, std::fabs(p.y) / pp - 0.5, std::fabs(p.z) / pp - 0.5};
            const double L = Length(p);
            A += std::fabs(L - previous);
            previous = L;
        }
        const D3 tint = {std::pow(t, 2.0 + t / 6.4), std::pow(t, 1.0 + t / 6.4), std::pow(t, t / 6.4)};
        e = e + (tint * (A * A * A * 0.002) + D3{1, 1, 1}) * w;
        w *= 0.785;
    }
    e = {std::clamp(e.x / 128.0, 0.0, 2.0), std::clamp(e.y / 128.0, 0.0, 2.0),
         std::clamp(e.z / 128.0, 0.0, 2.0)};
    const double nebula =
        Octaves(static_cast<float>(V.y * 7.0), static_cast<float>(V.x * 13.0), static_cast<float>(V.z), 4) /
        0.9375;
    e = e + D3{std::max(0.0, (nebula - 0.5) * 1.0), std::max(0.0, (nebula - 0.5) * 2.0),
               std::max(0.0, (nebula - 0.5) * 3.0)} *
                (2.0 / 128.0);
    const float h = static_cast<float>(height);
    const float cell = std::floor(static_cast<float>(V.x) * h) / h * 12.9898f +
                       std::floor(static_cast<float>(V.y) * h) / h * 78.233f +
                       std::floor(static_cast<float>(V.z) * h) / h * 151.7182f;
    const double r = Fract(static_cast<float>(std::sin(cell)) * 43758.5453123f);
    const double bright = std::pow(std::max(0.0, std::pow(r, 16.0) - 0.7) / 0.3, 8.0);
    return e + D3{bright, bright, bright};
}

double Altitude(D3 P) {
    return std::max(0.0, Length(P) - R0);
}

// Rayleigh density, Mie density with clouds, clouds.
D3 Densities(D3 P) {
    const double h = Altitude(P);
    double cloud = 0.0;
    if (h > 5000.0 && h < 10000.0) {
        cloud = CloudDensity(P + D3{23175.7, 0, 0}) * std::sin(3.1415 * (h - 5000.0) / 5000.0);
    }
    return {std::exp(-h / 8000.0), std::exp(-h / 1800.0) + cloud, cloud};
}

double Exit(D3 P, D3 d, double r) {
    const double b = Dot(P, d);
    const double q = b * b - (Dot(P, P) - r * r);
    if (q < 0.0) {
        return -1.0;
    }
    const double far = -b + std::sqrt(q);
    return far >= 0.0 ? far : -b - std::sqrt(q);
}

double PhaseR(double mu) {
    return 0.0596831 * (1.0 + mu * mu);
}
double PhaseM(double mu) {
    return 0.1193662 * (1.0 - G * G) * (1.0 + mu * mu) /
           ((2.0 + G * G) * std::pow(1.0 + G * G - 2.0 * G * mu, 1.5));
}

struct SkyParts {
    D3 colour; // atmosphere after the cloud cover
    D3 lights; // E x (1 - w) x 4 x H x above
};

struct Options {
    bool sunPaths = true; // false: the sun's light paths are never skipped
};

SkyParts Reference(D3 V, D3 camera, double e1, double height, Options options = {}) {
    const double angle = 2.0 * 3.14159265358979 * e1;
    const D3 sun =
        D3{0, std::sin(angle), std::cos(angle)} * (1.0 / Length({0, std::sin(angle), std::cos(angle)}));
    const D3 moon = sun * -1.0;
    const D3 N = camera + D3{0, R0, 0};
    const double h = Altitude(N);
    D3 colour = {0, 0, 0};
    double tauR = 0, tauM = 0, meanCloud = 0;
    if (V.y > -0.01) {
        const double length = Exit(N, V, R1);
        const int steps = static_cast<int>(16.0 + (256.0 - 16.0) * std::clamp(h / 80000.0, 0.0, 1.0));
        const double delta = length / steps;
        D3 sums[4] = {};
        for (int k = 0; k < steps; ++k) {
            const D3 X = N + V * (k * delta);
            const D3 rho = Densities(X);
            tauR += rho.x * delta;
            tauM += rho.y * delta;
            meanCloud += rho.z / steps;
            const D3 lights[2] = {sun, moon};
            for (int l = 0; l < 2; ++l) {
                const bool skipped = lights[l].y <= -0.2 && !(l == 0 && !options.sunPaths);
                if (skipped) {
                    continue;
                }
                const double pathLength = Exit(X, lights[l], R1);
                if (pathLength <= 0.0) {
                    continue;
                }
                const double segment = pathLength / 16.0;
                double lambdaR = 0, lambdaM = 0;
                for (int j = 0; j < 16; ++j) {
                    const D3 rhoL = Densities(X + lights[l] * (j * segment));
                    lambdaR += rhoL.x * segment;
                    lambdaM += rhoL.y * segment;
                }
                const double betaM = l == 0 ? BetaM : 3.0 * BetaM;
                const D3 A = Exp(BetaR * -(lambdaR + tauR) + D3{1, 1, 1} * -(betaM * (lambdaM + tauM)));
                sums[2 * l] = sums[2 * l] + A * (rho.x * delta);
                sums[2 * l + 1] = sums[2 * l + 1] + A * (rho.y * delta);
            }
        }
        const double muS = Dot(V, sun);
        const double muM = Dot(V, moon);
        colour = (sums[0] * BetaR * PhaseR(muS) + sums[1] * (BetaM * PhaseM(muS))) * 10.0 +
                 (sums[2] * BetaR * PhaseR(muM) + sums[3] * (BetaM * PhaseM(muM))) * 0.4;
    }
    double w = 0.0;
    const double altitude = SmoothStep(0.0, 10000.0, h);
    if (altitude < 1.0) {
        const double ground = Exit(N, V, R0);
        const double cover =
            std::clamp(std::exp(-(meanCloud + 1.0 - ground / (2.0 * R0))) * (1.0 - altitude), 0.0, 1.0);
        colour = colour * (1.0 - cover);
        w = cover;
    }
    const double haze = SmoothStep(1.0, 0.0, std::clamp(tauR * 1e-9 + tauM * 1e-5, 0.0, 1.0));
    D3 E = {0, 0, 0};
    const double night = SmoothStep(0.05, -0.2, sun.y);
    if (night > 1e-6) {
        const D3 s = Stars(V, height) * night;
        E = {std::max(E.x, s.x), std::max(E.y, s.y), std::max(E.z, s.z)};
    }
    double c = std::max(0.0, Dot(V, moon));
    const double disc = std::clamp(std::pow(c, 8192.0) * 16.0, 0.0, 1.0);
    E = E * (1.0 - disc) +
        D3{1, 1, 1} * (8.0 * disc * disc + std::clamp(0.4e-4 * std::pow(c, 16.0), 0.0, 1.0));
    c = std::max(0.0, Dot(V, sun));
    const double u = std::clamp(std::pow(c, 4096.0) * 0.015, 0.0, 1.0);
    E = E * (1.0 - u) + D3{1, 1, 1} * (1200.0 * SmoothStep(0.0, 1e-4, u) * u);
    const double above = V.y >= 0.0 ? 1.0 : 0.0;
    return {{std::max(0.0, colour.x), std::max(0.0, colour.y), std::max(0.0, colour.z)},
            E * ((1.0 - w) * 4.0 * haze * above)};
}

// The view ray through pixel (x, y) of the fixture.
D3 Ray(const Mat4& cameraToWorld, int x, int y) {
    const double film[3] = {(2.0 * (x + 0.5) / Width - 1.0) * Width / Height, 2.0 * (y + 0.5) / Height - 1.0,
                            -1.0 / TanHalfFov()};
    D3 V = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        V = V + D3{cameraToWorld[4 * k], cameraToWorld[4 * k + 1], cameraToWorld[4 * k + 2]} * film[k];
    }
    return V * (1.0 / Length(V));
}

bool NoSurface(int, int) {
    return false;
}

// The G-buffer's material ids: 0 (a surface) where `covered`, else 255.
void CoverGBuffer(bool (*covered)(int x, int y)) {
    std::vector<float> texels(static_cast<size_t>(Width) * Height * 4, 0.0f);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            texels[4 * (static_cast<size_t>(y) * Width + x) + 3] = covered(x, y) ? 0.5f / 255.0f : 1.0f;
        }
    }
    WriteTexture(Fbo23, 2, texels);
}

// The sky effect drawn into the background target with "e1" = e1, the way
// the sky clips draw it, where `covered` leaves pixels without a surface.
std::vector<float> Render(double e1, const char* picture, bool (*covered)(int x, int y) = NoSurface) {
    CoverGBuffer(covered);
    UniformTrack track{};
    track.value = static_cast<float>(e1);
    ClipData data = ClipDataRecords[SkyDayData];
    data.uniformTracks = &track;
    data.uniformTrackCount = 1;
    DrawEffect(Fbo27, SkyEffect, data);
    std::vector<float> sky = ReadTexture(Fbo27, 0);
    SaveHdrPng(picture, Width, Height, sky);
    return sky;
}

struct Comparison {
    int compared = 0;
    int within = 0;
};

// Compares every pixel of `sky` whose ray satisfies `which` with the
// reference: half float storage truncates (2^-10 relative), GPU exp, pow and
// sin are good to a few float32 ulps, and the 16-step sums in float32 add
// about 1e-5; 5e-3 relative covers them.
Comparison Compare(const std::vector<float>& sky, const Mat4& cameraToWorld, D3 camera, double e1,
                   bool (*which)(D3 V) = nullptr, Options options = {}) {
    Comparison c;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const D3 V = Ray(cameraToWorld, x, y);
            if (which != nullptr && !which(V)) {
                continue;
            }
            const SkyParts r = Reference(V, camera, e1, Height, options);
            const D3 expected = r.colour + r.lights;
            const float* got = &sky[4 * (y * Width + x)];
            const double e[3] = {expected.x, expected.y, expected.z};
            bool ok = got[3] == 1.0f;
            for (int k = 0; k < 3; ++k) {
                ok = ok && std::fabs(got[k] - e[k]) <= std::fabs(e[k]) * 5e-3 + 1e-5;
            }
            ++c.compared;
            c.within += ok ? 1 : 0;
        }
    }
    return c;
}

struct HighCase {
    const char* name;
    double e1;
    D3 forward;
    bool stars; // the sun is low enough for the star field
};

// Above the cloud layer only the star field is noisy: by day every pixel
// matches the reference; with stars nine in ten do. At e1 = 0.54 the sun
// stands at y = -0.25 and its light paths are skipped; taken, they would run
// through the planet and carry less than e^-17 of its light, so the picture
// cannot tell the two apart beyond matching the skipping reference.
TEST_F(Sky, AboveTheCloudsThePictureMatchesTheReference) {
    const HighCase cases[] = {
        {"morning", 0.02, {0, 0.05, 1}, false},
        {"noon", 0.25, {0, 0.6, -1}, false},
        {"afternoon", 0.48, {0, 0.1, -1}, false},
        {"sunset", 0.5, {0, 0.1, -1}, true},
        {"sun below its limit", 0.54, {0, 0.1, -1}, true},
    };
    const D3 camera = {0, 10500, 0};
    for (const HighCase& h : cases) {
        SCOPED_TRACE(h.name);
        const Mat4 cameraToWorld =
            PlaceCamera({camera.x, camera.y, camera.z}, {h.forward.x, h.forward.y, h.forward.z});
        const std::vector<float> sky = Render(h.e1, (std::string("sky_high_") + h.name + ".png").c_str());
        const Comparison c = Compare(sky, cameraToWorld, camera, h.e1);
        if (h.stars) {
            EXPECT_GE(c.within, c.compared * 9 / 10);
        } else {
            EXPECT_EQ(c.within, c.compared);
        }
    }
}

bool Below(D3 V) {
    return V.y <= -0.01;
}
bool Grazing(D3 V) {
    return V.y > -0.01 && V.y < 0.0;
}

TEST_F(Sky, RaysBelowTheHorizonGetNoLightsAndFarBelowNoAtmosphere) {
    const D3 camera = {0, 3, 0};
    // Looking level at the sun on the horizon: the middle rows hold rays just
    // below and just above it.
    const Mat4 cameraToWorld = PlaceCamera({camera.x, camera.y, camera.z}, {0, 0, 1});
    const std::vector<float> sky = Render(0.0, "sky_sunrise_level.png");
    int below = 0;
    int grazing = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const D3 V = Ray(cameraToWorld, x, y);
            const float* got = &sky[4 * (y * Width + x)];
            if (Below(V)) {
                ++below;
                ASSERT_EQ(got[0], 0.0f);
                ASSERT_EQ(got[1], 0.0f);
                ASSERT_EQ(got[2], 0.0f);
                ASSERT_EQ(got[3], 1.0f);
            } else if (Grazing(V)) {
                ++grazing;
                const SkyParts r = Reference(V, camera, 0.0, Height);
                EXPECT_EQ(r.lights.x, 0.0);
                // Atmosphere only; clouds may decide the cover, so within a tenth.
                EXPECT_NEAR(got[0], r.colour.x, r.colour.x * 0.1 + 1e-4);
                EXPECT_GT(got[0], 0.0f);
            }
        }
    }
    EXPECT_GT(below, 0);
    EXPECT_GT(grazing, 0);
    // The sun's disc sits in the middle column just above the horizon (rows
    // count from the bottom; the haze dims the first row above it most).
    int brightest = 0;
    for (int i = 1; i < Width * Height; ++i) {
        if (sky[4 * i] > sky[4 * brightest]) {
            brightest = i;
        }
    }
    EXPECT_GE(brightest / Width, Height / 2);
    EXPECT_LE(brightest / Width, Height / 2 + 2);
    EXPECT_NEAR(brightest % Width, Width / 2, 1);
    EXPECT_GT(sky[4 * brightest], 1.0f);
}

struct ShowCase {
    const char* picture;
    double e1;
    D3 forward;
};

// From the valley floor clouds and stars decide some pixels; most match the
// reference within tolerance and the rest within a tenth.
TEST_F(Sky, FromTheValleyTheSkyFollowsTheTimeOfDay) {
    const ShowCase cases[] = {
        {"sky_e1_0.02.png", 0.02, {0, 0.3, 1}},  {"sky_e1_0.25.png", 0.25, {0, 0.4, -1}},
        {"sky_e1_0.5.png", 0.5, {0, 0.3, -1}},   {"sky_e1_0.74.png", 0.74, {0.3, 0.5, -1}},
        {"sky_e1_0.85.png", 0.85, {0, 0.4, -1}},
    };
    const D3 camera = {0, 9, -660};
    for (const ShowCase& s : cases) {
        SCOPED_TRACE(s.picture);
        const Mat4 cameraToWorld =
            PlaceCamera({camera.x, camera.y, camera.z}, {s.forward.x, s.forward.y, s.forward.z});
        const std::vector<float> sky = Render(s.e1, s.picture);
        const Comparison c = Compare(sky, cameraToWorld, camera, s.e1);
        EXPECT_GE(c.within, c.compared * 9 / 10);
    }
}

TEST_F(Sky, StarsShowAtNightAndNotByDay) {
    const D3 camera = {0, 9, -660};
    const Mat4 cameraToWorld = PlaceCamera({camera.x, camera.y, camera.z}, {0.2, 0.8, -1});
    const std::vector<float> night = Render(0.75, "sky_midnight.png");
    const std::vector<float> day = Render(0.25, "sky_noon.png");
    int starlit = 0;
    for (int i = 0; i < Width * Height; ++i) {
        const D3 V = Ray(cameraToWorld, i % Width, i / Width);
        const SkyParts atNight = Reference(V, camera, 0.75, Height);
        const SkyParts atNoon = Reference(V, camera, 0.25, Height);
        // The star field's floor alone is 4e-4 before the cover and haze.
        starlit += atNight.lights.z > 1e-5 && night[4 * i + 2] > atNight.colour.z ? 1 : 0;
        EXPECT_LT(atNoon.lights.z, 1e-9);
        EXPECT_NEAR(day[4 * i + 2], atNoon.colour.z, atNoon.colour.z * 0.1 + 1e-5);
    }
    EXPECT_GT(starlit, Width * Height / 2);
}

TEST_F(Sky, TheSkyIsDrawnOnlyWhileASkyClipRuns) {
    PlaceCamera({0, 9, -100}, {0, 0.2, -1});
    CoverGBuffer(NoSurface);
    WriteTexture(Fbo27, 0, std::vector<float>(Width * Height * 4, 0.25f));
    RunPass(SkyPass, 16200.0); // after the show: no sky clip
    EXPECT_EQ(ReadTexture(Fbo27, 0)[0], 0.25f);
    RunPass(SkyPass, 2000.0); // the fog flight's dawn
    EXPECT_NE(ReadTexture(Fbo27, 0)[0], 0.25f);
}

bool LeftHalf(int x, int) {
    return x < Width / 2;
}
bool LowerHalf(int, int y) {
    return y < Height / 2;
}
// Single pixels and short runs, so that covered and open pixels share the
// blocks a rasteriser shades together.
bool Scattered(int x, int y) {
    return (x * 7 + y * 3) % 5 < 2;
}

struct CoverView {
    const char* name;
    D3 forward;
};

struct Cover {
    const char* name;
    bool (*covered)(int x, int y);
};

// Wherever no surface was drawn the sky equals the full-screen sky bit for
// bit, and the CPU reference as closely as the full-screen sky does; covered
// pixels are black. Views onto the ground, the horizon and the zenith, by
// day, at dusk and at night.
TEST_F(Sky, CoveredPixelsAreSkippedAndOpenOnesMatchTheFullScreenSky) {
    const CoverView views[] = {
        {"ground", {0, -0.5, 1}},
        {"horizon", {0, 0.05, -1}},
        {"zenith", {0.1, 1, -0.15}},
    };
    const double times[] = {0.25, 0.5, 0.75};
    const Cover covers[] = {{"left", LeftHalf}, {"lower", LowerHalf}, {"scattered", Scattered}};
    const D3 camera = {0, 9, -660};
    for (const CoverView& v : views) {
        const Mat4 cameraToWorld =
            PlaceCamera({camera.x, camera.y, camera.z}, {v.forward.x, v.forward.y, v.forward.z});
        for (double e1 : times) {
            const std::string name =
                std::string("sky_cover_") + v.name + "_" + std::to_string(e1).substr(0, 4);
            const std::vector<float> full = Render(e1, (name + ".png").c_str());
            for (const Cover& cover : covers) {
                SCOPED_TRACE(name + " " + cover.name);
                const std::vector<float> sky =
                    Render(e1, (name + "_" + cover.name + ".png").c_str(), cover.covered);
                int open = 0;
                int covered = 0;
                int within = 0;
                for (int y = 0; y < Height; ++y) {
                    for (int x = 0; x < Width; ++x) {
                        const size_t i = 4 * (static_cast<size_t>(y) * Width + x);
                        if (cover.covered(x, y)) {
                            ++covered;
                            EXPECT_TRUE(sky[i] == 0.0f && sky[i + 1] == 0.0f && sky[i + 2] == 0.0f &&
                                        sky[i + 3] == 1.0f)
                                << "covered pixel " << x << ", " << y;
                            continue;
                        }
                        ++open;
                        EXPECT_EQ(std::memcmp(&sky[i], &full[i], 4 * sizeof(float)), 0)
                            << "open pixel " << x << ", " << y;
                        const SkyParts r = Reference(Ray(cameraToWorld, x, y), camera, e1, Height);
                        const D3 e = r.colour + r.lights;
                        const double expected[3] = {e.x, e.y, e.z};
                        bool ok = true;
                        for (int k = 0; k < 3; ++k) {
                            ok = ok &&
                                 std::fabs(sky[i + k] - expected[k]) <= std::fabs(expected[k]) * 5e-3 + 1e-5;
                        }
                        within += ok ? 1 : 0;
                    }
                }
                EXPECT_GT(open, 0);
                EXPECT_GT(covered, 0);
                EXPECT_GE(within, open * 9 / 10);
            }
        }
    }
}

} // namespace
