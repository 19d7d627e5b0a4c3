// The lighting pass of the demo on a small fixture through the engine: the
// G-buffer, the light lists, the background and the overlay are written by
// the test, the pass turns them into the lit scene, and each pixel is
// compared with the material table and the lighting formulas computed here
// in double precision from the stored values.
#include "tests/gl/demo_lists.h"
#include "tests/support/egl_context.h"

#include "audio/playback_clock.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "resources/storage_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int32_t W = 32;
constexpr int32_t H = 18;
constexpr double Pi = 3.14159265358979323846;
const Vec3 LightColour = {0.88235, 0.41569, 0.12157};
const Vec3 Camera = {0.5, 1.5, 2.0};
const Vec3 Forward = {0.2, -0.15, -1.0};

// The lit scene is RGBA16F, whose writes truncate: 2^-10 relative; float32
// arithmetic on positions, normals and powers adds far less.
constexpr double Relative = 1.0 / 512.0;
constexpr double Absolute = 1e-6;

using Colour = std::array<double, 3>;

Vec3 Plus(const Vec3& a, const Vec3& b, double s = 1.0) {
    return {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]};
}

// What the G-buffer holds at a pixel, read back from its textures.
struct Stored {
    Colour base, emitted, lightMap;
    double azimuth, height;
    int32_t id;
    double roughness, lightFactor, metalness, specularBlend;
    double depth;
};

// What the G-buffer of w x h pixels holds.
std::vector<Stored> ReadGBuffer(int32_t w = W, int32_t h = H) {
    const std::vector<float> t0 = ReadTexture(Fbo23, 0);
    const std::vector<float> t1 = ReadTexture(Fbo23, 1);
    const std::vector<float> t2 = ReadTexture(Fbo23, 2);
    const std::vector<float> t3 = ReadTexture(Fbo23, 3);
    const std::vector<float> d = ReadTexture(Fbo23, 4);
    std::vector<Stored> s(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i].base = {t0[4 * i], t0[4 * i + 1], t0[4 * i + 2]};
        s[i].azimuth = t0[4 * i + 3];
        s[i].emitted = {t1[4 * i], t1[4 * i + 1], t1[4 * i + 2]};
        s[i].height = t1[4 * i + 3];
        s[i].lightMap = {t2[4 * i], t2[4 * i + 1], t2[4 * i + 2]};
        s[i].id = static_cast<int32_t>(std::lround(t2[4 * i + 3] * 255.0));
        s[i].roughness = t3[4 * i];
        s[i].lightFactor = t3[4 * i + 1];
        s[i].metalness = t3[4 * i + 2];
        s[i].specularBlend = t3[4 * i + 3];
        s[i].depth = d[i];
    }
    return s;
}

// The ray from the camera through the centre of pixel (x, y), unjittered.
Vec3 ViewRay(const Mat4& cameraToWorld, int32_t x, int32_t y, int32_t w = W, int32_t h = H) {
    const double aspect = static_cast<double>(w) / h;
    const double film[3] = {((x + 0.5) * 2.0 / w - 1.0) * aspect, (y + 0.5) * 2.0 / h - 1.0,
                            -1.0 / TanHalfFov()};
    Vec3 v{};
    for (int32_t r = 0; r < 3; ++r) {
        v[r] = cameraToWorld[r] * film[0] + cameraToWorld[4 + r] * film[1] + cameraToWorld[8 + r] * film[2];
    }
    return Normalized(v);
}

class Lighting : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(W, H, {Fbo20, Fbo23, Fbo27, Fbo503, Fbo3600},
                      {TransparencyResetEffect, GBufferClearEffect, SparksEffect, LightingEffect});
        BuildListBuffers();
        cameraToWorld = PlaceCamera(Camera, Forward);
        StartLists();
        WriteTexture(Fbo503, 0, std::vector<float>(W * H * 4, 0.0f));
        SetLamps({});
        SetLanterns({}, 0);
    }

    // Lamps of the static list; `count` in the header, `lamps` in the buffer.
    static void SetLamps(const std::vector<Vec3>& lamps, int32_t count = -1) {
        WriteStaticLights(lamps, count < 0 ? static_cast<int32_t>(lamps.size()) : count);
    }

    // Lanterns of the placement list, as triples: two entries near the
    // surfaces that no light comes from, then the light.
    static void SetLanterns(const std::vector<Vec3>& lights, int32_t count) {
        std::vector<float> data(8 + 4 * 21, 0.0f);
        const int32_t header = 3 * count;
        std::memcpy(&data[3], &header, 4);
        for (size_t k = 0; k < lights.size(); ++k) {
            for (int32_t c = 0; c < 3; ++c) {
                data[8 + 12 * k + c] = static_cast<float>(Camera[c] + Forward[c] * 3.0);
                data[8 + 12 * k + 4 + c] = static_cast<float>(Camera[c] + Forward[c] * 4.0 + 0.5);
                data[8 + 12 * k + 8 + c] = static_cast<float>(lights[k][c]);
            }
        }
        WriteBuffer(Ssbo3511, 0, data.data(), static_cast<int64_t>(data.size() * 4));
    }

    Vec3 ViewRay(int32_t x, int32_t y) const { return ::ViewRay(cameraToWorld, x, y); }

    Mat4 cameraToWorld{};
};

Vec3 DecodedNormal(double azimuth, double height) {
    const double phi = (azimuth * 2.0 - 1.0) * Pi;
    const double z = height * 2.0 - 1.0;
    const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    return Normalized({std::cos(phi) * ring, std::sin(phi) * ring, z});
}

// The diffuse and microfacet terms of one light, written from the formulas:
// v is the view ray (away from the camera), as the lighting hands it over.
Colour LightTerm(const Vec3& n, const Vec3& v, const Colour& Dp, const Colour& Sp, double r, double f,
                 const Vec3& l, double w) {
    const Vec3 sum = Plus(v, l);
    const Vec3 h = std::sqrt(Dot(sum, sum)) < 1e-12 ? Vec3{0.0, 1.0, 0.0} : Normalized(sum);
    const double NdotL = std::clamp(Dot(n, l), 1e-5, 1.0);
    const double NdotV = std::clamp(Dot(n, v), 1e-5, 1.0);
    const double NdotH = std::clamp(Dot(n, h), 0.0, 1.0);
    const double VdotH = std::clamp(Dot(v, h), 0.0, 1.0);
    const double alpha = r * r;
    const double a2 = alpha * alpha;
    const double G = a2 / std::max(1e-6, Pi * std::pow((NdotH * a2 - NdotH) * NdotH + 1.0, 2.0));
    const double k = r * r * 0.5;
    const double Wv = 0.25 / ((NdotV * (1.0 - k) + k) * (NdotL * (1.0 - k) + k));
    Colour out{};
    for (int32_t c = 0; c < 3; ++c) {
        const double F = std::clamp(50.0 * Sp[1], 0.0, 1.0) * std::pow(1.0 - VdotH, 5.0) +
                         (1.0 - std::pow(1.0 - VdotH, 5.0)) * Sp[c];
        out[c] = (Dp[c] / Pi + F * G * Wv) * (f * NdotL * LightColour[c]) * w;
    }
    return out;
}

// A surface of id 1, 2 or 4 lit by `lights` with the id's gain and ambient.
// Lights whose weight is not above `least` are skipped.
Colour Lit(const Stored& s, const Vec3& n, const Vec3& P, const Vec3& v, const std::vector<Vec3>& lights,
           double least = 1e-6) {
    const double gain = s.id == 1 ? 1.0 : s.id == 2 ? 6.0 : 10.0;
    const double ambient = s.id == 1 ? 1.0 / 64.0 : 1.0 / 32.0;
    Colour D{}, Dp{}, Sp{};
    for (int32_t c = 0; c < 3; ++c) {
        D[c] = s.base[c] * (1.0 - s.metalness);
        const double S = 0.04 + (s.base[c] - 0.04) * s.metalness * s.specularBlend;
        Dp[c] = D[c] * Pi;
        Sp[c] = S * Pi;
    }
    Colour out{};
    for (int32_t c = 0; c < 3; ++c) {
        out[c] = D[c] * ambient * LightColour[c];
    }
    for (const Vec3& L : lights) {
        const Vec3 toLight = Plus(L, P, -1.0);
        const double dist2 = Dot(toLight, toLight);
        const double w = gain / dist2;
        if (w > least) {
            const Colour t = LightTerm(n, v, Dp, Sp, s.roughness, s.lightFactor, Normalized(toLight), w);
            for (int32_t c = 0; c < 3; ++c) {
                out[c] += t[c];
            }
        }
    }
    return out;
}

Colour At(const std::vector<float>& picture, int32_t x, int32_t y, int32_t w = W) {
    const size_t i = 4 * (static_cast<size_t>(y) * w + x);
    return {picture[i], picture[i + 1], picture[i + 2]};
}

void ExpectNear(const Colour& got, const Colour& expected, const std::string& what) {
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[c], expected[c], Relative * std::fabs(expected[c]) + Absolute)
            << what << ", channel " << c;
    }
}

std::string Pixel(int32_t x, int32_t y) {
    return "pixel " + std::to_string(x) + ", " + std::to_string(y);
}

// A spread of material values, different at every pixel.
float Spread(int32_t i, int32_t salt) {
    return static_cast<float>(((i * 37 + salt * 101) % 97) / 96.0);
}

TEST_F(Lighting, EachMaterialIdGivesItsColour) {
    const int32_t ids[] = {0, 3, 5, 6, 7, 8, 254, 255};
    std::vector<Texel> texels(W * H);
    std::vector<float> background(W * H * 4);
    for (int32_t i = 0; i < W * H; ++i) {
        texels[i] = {ids[i % 8],
                     {Spread(i, 1), Spread(i, 2), Spread(i, 3)},
                     {2.0f * Spread(i, 4), Spread(i, 5), Spread(i, 6)},
                     {Spread(i, 7), Spread(i, 8), Spread(i, 9)},
                     {0.5f, 0.5f, 0.5f, 0.5f},
                     Spread(i, 10),
                     Spread(i, 11),
                     ids[i % 8] == 255 ? 0.0 : 4.0};
        // Under a surface the sky is not drawn: a value there that reached
        // the picture would stand out.
        for (int32_t c = 0; c < 3; ++c) {
            background[4 * i + c] = ids[i % 8] == 255 ? Spread(i, 12 + c) : 1000.0f;
        }
        background[4 * i + 3] = 1.0f;
    }
    WriteGBuffer(texels);
    WriteTexture(Fbo27, 0, background);
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    const std::vector<Stored> stored = ReadGBuffer();
    const std::vector<float> picture = Light();
    SaveHdrPng("lighting_materials.png", W, H, picture);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const Stored& s = stored[y * W + x];
            ASSERT_EQ(s.id, ids[(y * W + x) % 8]) << "the id survives the 8-bit target";
            Colour expected{};
            for (int32_t c = 0; c < 3; ++c) {
                const double values[] = {s.base[c] * s.lightMap[c], s.base[c], s.emitted[c],
                                         s.base[c] * 0.25};
                expected[c] = s.id == 0     ? values[0]
                              : s.id == 3   ? values[1]
                              : s.id == 5   ? values[2]
                              : s.id == 6   ? values[3]
                              : s.id == 255 ? sky[4 * (y * W + x) + c]
                                            : 0.0;
            }
            ExpectNear(At(picture, x, y), expected, Pixel(x, y) + " id " + std::to_string(s.id));
        }
    }
}

TEST_F(Lighting, NoSurfaceShowsTheBackgroundThenTheOverlayThenTheLists) {
    std::vector<float> background(W * H * 4);
    std::vector<float> overlay(W * H * 4);
    for (int32_t i = 0; i < W * H; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            background[4 * i + c] = 0.2f + Spread(i, c);
            overlay[4 * i + c] = Spread(i, 5 + c);
        }
        background[4 * i + 3] = 1.0f;
        // Some pixels without overlay, some covered, the rest partly.
        overlay[4 * i + 3] = i % 3 == 0 ? 0.0f : i % 3 == 1 ? 1.0f : Spread(i, 9);
    }
    WriteTexture(Fbo27, 0, background);
    WriteTexture(Fbo503, 0, overlay);
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    const std::vector<float> over = ReadTexture(Fbo503, 0);
    const std::array<uint8_t, 4> spark = {250, 200, 90, 160};
    FillSpriteLayer(0, spark);
    const int32_t sx = 20;
    const int32_t sy = 5;
    // Sparks live in a box around the rest stop; the camera goes there.
    const Vec3 restStop = {40.0, 3.0, -290.0};
    PlaceCamera(restStop, {0.0, 0.0, -1.0});
    WriteSprites({{OnPixelRay(restStop, sx, sy, 1.0), 0}}, Plus(restStop, {0.0, 0.0, 5.0}));
    DrawSparks();
    ASSERT_EQ(ListAt(sx, sy).size(), 1u);
    const std::vector<float> picture = Light();
    SaveHdrPng("lighting_background_overlay_lists.png", W, H, picture);
    // Below the horizon the clear drew the land beyond the far plane (id 3),
    // which shows its own colour; above it no surface, the background.
    const std::vector<Stored> stored = ReadGBuffer();
    int32_t open = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const size_t i = 4 * static_cast<size_t>(y * W + x);
            const Stored& s = stored[static_cast<size_t>(y * W + x)];
            ASSERT_TRUE(s.id == 255 || s.id == 3) << Pixel(x, y);
            open += s.id == 255 ? 1 : 0;
            Colour expected{};
            for (int32_t c = 0; c < 3; ++c) {
                const double under = s.id == 255 ? sky[i + c] : s.base[c];
                expected[c] = under * (1.0 - over[i + 3]) + over[i + c] * over[i + 3];
            }
            if (x == sx && y == sy) {
                const std::array<double, 4> s = SparkColour(spark);
                for (int32_t c = 0; c < 3; ++c) {
                    expected[c] = expected[c] * (1.0 - s[3]) + s[c] * s[3];
                }
            }
            ExpectNear(At(picture, x, y), expected, Pixel(x, y));
        }
    }
    EXPECT_GT(open, W * H / 50) << "the background is in view";
}

// Every pixel of id 1 in front of the camera, at its view distance.
std::vector<Texel> Surfaces(int32_t id, float azimuth, float height) {
    std::vector<Texel> texels(W * H);
    for (int32_t i = 0; i < W * H; ++i) {
        texels[i] = {id,
                     {0.2f + 0.8f * Spread(i, 1), 0.2f + 0.8f * Spread(i, 2), 0.2f + 0.8f * Spread(i, 3)},
                     {},
                     {},
                     {0.3f + 0.6f * Spread(i, 4), 0.5f + 0.5f * Spread(i, 5), Spread(i, 6), Spread(i, 7)},
                     azimuth,
                     height,
                     3.0 + 3.0 * Spread(i, 8)};
    }
    return texels;
}

TEST_F(Lighting, NormalsDecodeFromAzimuthAndHeight) {
    struct Case {
        float azimuth, height;
        Vec3 normal;
    };
    const Case cases[] = {
        {0.0f, 1.0f, {0.0, 0.0, 1.0}},  {0.2f, 1.0f, {0.0, 0.0, 1.0}}, {0.5f, 1.0f, {0.0, 0.0, 1.0}},
        {0.77f, 1.0f, {0.0, 0.0, 1.0}}, {1.0f, 1.0f, {0.0, 0.0, 1.0}}, {0.5f, 0.5f, {1.0, 0.0, 0.0}},
    };
    const Vec3 centre = Plus(Camera, Normalized(Forward), 4.0);
    const std::vector<Vec3> lamps = {Plus(centre, {1.5, 0.5, 1.5})};
    SetLamps(lamps);
    for (const Case& k : cases) {
        SCOPED_TRACE("azimuth " + std::to_string(k.azimuth) + ", height " + std::to_string(k.height));
        WriteGBuffer(Surfaces(1, k.azimuth, k.height));
        const std::vector<Stored> stored = ReadGBuffer();
        const std::vector<float> picture = Light();
        if (k.height == 0.5f) {
            SaveHdrPng("lighting_normal_x.png", W, H, picture);
        }
        for (int32_t y = 0; y < H; y += 3) {
            for (int32_t x = 0; x < W; x += 3) {
                const Stored& s = stored[y * W + x];
                const Vec3 P = WorldPoint((x + 0.5) / W, (y + 0.5) / H, s.depth);
                ExpectNear(At(picture, x, y), Lit(s, k.normal, P, ViewRay(x, y), lamps), Pixel(x, y));
            }
        }
    }
}

TEST_F(Lighting, WithoutLampsId1GetsOnlyTheAmbientTerm) {
    WriteGBuffer(Surfaces(1, 0.3f, 0.8f));
    const std::vector<Stored> stored = ReadGBuffer();
    const std::vector<float> picture = Light();
    SaveHdrPng("lighting_ambient_only.png", W, H, picture, 16.0f);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const Stored& s = stored[y * W + x];
            Colour expected{};
            for (int32_t c = 0; c < 3; ++c) {
                expected[c] = s.base[c] * (1.0 - s.metalness) * LightColour[c] / 64.0;
            }
            ExpectNear(At(picture, x, y), expected, Pixel(x, y));
        }
    }
}

// A polished metal surface whose normal is its own view ray, with the lamp
// straight along that normal: the half vector meets the normal, so even a
// lamp 1000 units away would show. Beyond 1000 units its weight falls below
// 10^-6 and the lamp is skipped.
TEST_F(Lighting, LampsBeyondAThousandUnitsAreSkipped) {
    const int32_t x = 12;
    const int32_t y = 7;
    const Vec3 v = ViewRay(x, y);
    const float azimuth = static_cast<float>(std::atan2(v[1], v[0]) / (2.0 * Pi) + 0.5);
    const float height = static_cast<float>(v[2] * 0.5 + 0.5);
    std::vector<Texel> texels = Surfaces(1, azimuth, height);
    texels[y * W + x].base = {1.0f, 0.5f, 0.25f};
    texels[y * W + x].material = {0.154f, 1.0f, 1.0f, 1.0f};
    WriteGBuffer(texels);
    const Stored s = ReadGBuffer()[y * W + x];
    const Vec3 n = DecodedNormal(s.azimuth, s.height);
    const Vec3 P = WorldPoint((x + 0.5) / W, (y + 0.5) / H, s.depth);
    for (const double distance : {999.0, 1001.0}) {
        SCOPED_TRACE("lamp at " + std::to_string(distance));
        const Vec3 lamp = Plus(P, n, distance);
        SetLamps({lamp});
        const std::vector<float> picture = Light();
        const Colour counted = Lit(s, n, P, v, {lamp}, 0.0);
        const Colour ambient = Lit(s, n, P, v, {});
        ASSERT_GT(counted[0], 100.0 * (Relative * ambient[0] + Absolute)) << "the lamp would show if counted";
        ExpectNear(At(picture, x, y), distance < 1000.0 ? counted : ambient, Pixel(x, y));
    }
}

TEST_F(Lighting, LitPixelsOfIds1And2And4MatchTheFormulas) {
    const Vec3 centre = Plus(Camera, Normalized(Forward), 4.5);
    // Three lamps near the surfaces, the rest too far to count; the header
    // names more than the 80 that are used (those beyond read as zero, a lamp
    // at the origin that would show).
    std::vector<Vec3> lamps = {Plus(centre, {-2.0, 1.0, 1.0}), Plus(centre, {2.5, 0.5, 2.0}),
                               Plus(centre, {0.0, -1.5, 3.0})};
    while (lamps.size() < 80) {
        lamps.push_back({5000.0, 0.0, static_cast<double>(lamps.size())});
    }
    SetLamps(lamps, 120);
    std::vector<Vec3> lanterns;
    for (int32_t k = 0; k < 7; ++k) {
        const double a = 2.0 * Pi * k / 7.0;
        lanterns.push_back(Plus(centre, {2.0 * std::cos(a), 0.8 + 0.3 * (k % 3), 1.5 + 2.0 * std::sin(a)}));
    }
    SetLanterns(lanterns, 9);
    for (const int32_t id : {1, 2, 4}) {
        SCOPED_TRACE("id " + std::to_string(id));
        std::vector<Texel> texels = Surfaces(id, 0.0f, 0.0f);
        for (int32_t i = 0; i < W * H; ++i) {
            texels[i].azimuth = Spread(i, 20);
            texels[i].height = 0.55f + 0.45f * Spread(i, 21);
        }
        WriteGBuffer(texels);
        const std::vector<Stored> stored = ReadGBuffer();
        const std::vector<float> picture = Light();
        SaveHdrPng(("lighting_id" + std::to_string(id) + ".png").c_str(), W, H, picture, 4.0f);
        const std::vector<Vec3>& lights = id == 1 ? lamps : lanterns;
        double brightest = 0.0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const Stored& s = stored[y * W + x];
                const Vec3 P = WorldPoint((x + 0.5) / W, (y + 0.5) / H, s.depth);
                const Colour expected = Lit(s, DecodedNormal(s.azimuth, s.height), P, ViewRay(x, y), lights);
                brightest = std::max(brightest, expected[0]);
                ExpectNear(At(picture, x, y), expected, Pixel(x, y));
            }
        }
        EXPECT_GT(brightest, 0.05) << "the lights must reach the surfaces";
    }
}

// The demo's own meshes at the rest stop, lit by its own lamps and lanterns,
// with its smoke, sparks and glass: every pixel against the material table
// and the formulas, from what the G-buffer and the light lists hold.
constexpr int32_t SceneW = 64;
constexpr int32_t SceneH = 36;

class LitRestStop : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(SceneW, SceneH, {Fbo20,   Fbo23,   Fbo27,   Fbo503,  Fbo3600, Fbo3850, Fbo1100, Fbo1101,
                                       Fbo1102, Fbo1103, Fbo1104, Fbo1200, Fbo1201, Fbo1202, Fbo1203, Fbo1204,
                                       Fbo1500, Fbo1501, Fbo1502, Fbo1503, Fbo1504, Fbo1510, Fbo3500},
                      {TransparencyResetEffect, GBufferClearEffect, Lit1100Effect, Lit1200Effect,
                       BikeBodyEffect, BikeWheelsEffect, LanternsEffect, SmokeEffect, SparksEffect,
                       GlassEffect, LightingEffect});
        for (StorageBufferIndex b : {Ssbo1100, Ssbo1101, Ssbo1200, Ssbo1201, Ssbo1500, Ssbo1501, Ssbo1600,
                                     Ssbo1601, Ssbo1604, Ssbo3500, Ssbo3501}) {
            BuildStorageBuffer(b);
        }
        BuildListBuffers();
        // The light lists as the demo packs them, whatever fixtures wrote.
        BuildStorageBuffer(Ssbo901);
        BuildStorageBuffer(Ssbo3511);
        RestoreSprites();
    }
};

TEST_F(LitRestStop, EveryPixelFollowsItsMaterial) {
    const Vec3 eye = {35.0, 1.8, -289.0};
    const Mat4 cameraToWorld = PlaceCamera(eye, {5.0, -1.7, -6.9});
    std::vector<float> sky(SceneW * SceneH * 4);
    for (int32_t i = 0; i < SceneW * SceneH; ++i) {
        const float t = static_cast<float>(i / SceneW) / SceneH;
        const float values[4] = {0.05f + 0.05f * t, 0.05f + 0.08f * t, 0.1f + 0.2f * t, 1.0f};
        std::copy(values, values + 4, &sky[4 * i]);
    }
    WriteTexture(Fbo27, 0, sky);
    WriteTexture(Fbo503, 0, std::vector<float>(SceneW * SceneH * 4, 0.0f));
    StartLists();
    PlaybackClock.seconds = 3.0;
    for (EffectIndex e : {Lit1100Effect, Lit1200Effect, BikeBodyEffect, BikeWheelsEffect, LanternsEffect,
                          SmokeEffect, SparksEffect, GlassEffect}) {
        DrawEffect(Fbo23, e, ClipData{});
    }
    const std::vector<Stored> stored = ReadGBuffer(SceneW, SceneH);
    const std::vector<float> picture = Light();
    SaveHdrPng("lighting_rest_stop.png", SceneW, SceneH, picture);

    int32_t header[4] = {};
    ReadBuffer(Ssbo901, 0, header, sizeof header);
    std::vector<float> entries(4 * 80);
    ReadBuffer(Ssbo901, 32, entries.data(), static_cast<int64_t>(entries.size() * 4));
    std::vector<Vec3> lamps;
    for (int32_t k = 0; k < std::min(header[3], 80); ++k) {
        lamps.push_back({entries[4 * k], entries[4 * k + 1], entries[4 * k + 2]});
    }
    ReadBuffer(Ssbo3511, 0, header, sizeof header);
    ReadBuffer(Ssbo3511, 32, entries.data(), 4 * 4 * 21);
    std::vector<Vec3> lanterns;
    for (int32_t k = 0; k < std::min(header[3] / 3, 7); ++k) {
        lanterns.push_back(
            {entries[4 * (3 * k + 2)], entries[4 * (3 * k + 2) + 1], entries[4 * (3 * k + 2) + 2]});
    }
    ASSERT_EQ(lamps.size(), 80u);
    ASSERT_EQ(lanterns.size(), 7u);

    int32_t lit = 0;
    int32_t compared = 0;
    for (int32_t y = 0; y < SceneH; ++y) {
        for (int32_t x = 0; x < SceneW; ++x) {
            if (HeadAt(x, y) != -1) {
                continue; // the lists' own tests cover compositing
            }
            const Stored& s = stored[y * SceneW + x];
            Colour expected{};
            if (s.id == 1 || s.id == 2 || s.id == 4) {
                const Vec3 P = WorldPoint((x + 0.5) / SceneW, (y + 0.5) / SceneH, s.depth);
                expected = Lit(s, DecodedNormal(s.azimuth, s.height), P,
                               ViewRay(cameraToWorld, x, y, SceneW, SceneH), s.id == 1 ? lamps : lanterns);
                ++lit;
            } else if (s.id == 0) {
                expected = {s.base[0] * s.lightMap[0], s.base[1] * s.lightMap[1], s.base[2] * s.lightMap[2]};
            } else if (s.id == 255) {
                const size_t i = 4 * static_cast<size_t>(y * SceneW + x);
                expected = {sky[i], sky[i + 1], sky[i + 2]};
            } else if (s.id == 3) {
                expected = s.base; // the land beyond the far plane, shaded by the clear
            } else {
                ADD_FAILURE() << "id " << s.id << " at " << Pixel(x, y);
            }
            ExpectNear(At(picture, x, y, SceneW), expected, Pixel(x, y) + " id " + std::to_string(s.id));
            ++compared;
        }
    }
    EXPECT_GT(lit, 20) << "the motorbike and the lanterns are in view";
    EXPECT_GT(compared, SceneW * SceneH / 2);
}

} // namespace
