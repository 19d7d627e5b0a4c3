// The transparency lists of the demo on a small fixture through the engine:
// pass 18 empties them, pass 19 clears their heads with the G-buffer, the
// sparks effect appends its fragments, the lighting pass composites them.
// Each result is compared with over-compositing written here from the rule
// (nearest fragment on top, straight alpha, the opaque surface as the limit).
#include "tests/gl/demo_lists.h"
#include "tests/support/egl_context.h"

#include "audio/playback_clock.h"
#include "core/render_settings.h"
#include "core/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int32_t W = 32;
constexpr int32_t H = 18;
constexpr int32_t CX = 16; // the pixel the fragments are stacked on
constexpr int32_t CY = 9;
const Vec3 Camera = {40.0, 3.0, -290.0};
const Vec3 Parked = {40.0, 3.0, -285.0}; // behind the camera
constexpr double OpaqueDistance = 10.0;

// Nodes hold half floats and the lit scene is RGBA16F, whose writes truncate:
// 2^-10 relative for each of the two, and a little for the float32 blending.
constexpr double Tolerance = 1.0 / 256.0;

const std::array<uint8_t, 4> Red = {230, 40, 30, 128};
const std::array<uint8_t, 4> Green = {40, 220, 60, 128};
const std::array<uint8_t, 4> Blue = {30, 60, 240, 128};
const std::array<uint8_t, 4> Clear = {255, 255, 255, 0};

class Transparency : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(W, H, {Fbo20, Fbo23, Fbo27, Fbo503, Fbo3600},
                      {TransparencyResetEffect, GBufferClearEffect, SparksEffect, LightingEffect});
        BuildListBuffers();
        PlaceCamera(Camera, {0.0, 0.0, -1.0});
        WriteTexture(Fbo503, 0, std::vector<float>(W * H * 4, 0.0f));
        FillSpriteLayer(0, Red);
        FillSpriteLayer(1, Green);
        FillSpriteLayer(2, Blue);
        FillSpriteLayer(3, Clear);
    }

    // Empty lists over opaque surfaces at distance `distance` whose colour
    // varies by pixel, black at the pixel the fragments go to.
    void Start(double distance = OpaqueDistance) {
        StartLists();
        WriteGBuffer(Surfaces(distance));
    }

    static std::vector<Texel> Surfaces(double distance) {
        std::vector<Texel> texels(W * H);
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const bool centre = x == CX && y == CY;
                const float r = centre ? 0.0f : 0.25f + 0.5f * static_cast<float>(x) / W;
                const float g = centre ? 0.0f : 0.25f + 0.5f * static_cast<float>(y) / H;
                texels[y * W + x] = {3, {r, g, centre ? 0.0f : 0.3f}, {}, {}, {}, 0.5f, 1.0f, distance};
            }
        }
        return texels;
    }

    static void Draw(double distance, int32_t layer) {
        WriteSprites({{OnPixelRay(Camera, CX, CY, distance), layer}}, Parked);
        DrawSparks();
    }
};

std::array<double, 3> At(const std::vector<float>& picture, int32_t x, int32_t y) {
    const size_t i = 4 * (static_cast<size_t>(y) * W + x);
    return {picture[i], picture[i + 1], picture[i + 2]};
}

void ExpectColour(const std::array<double, 3>& got, const std::array<double, 3>& expected, const char* what) {
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], expected[k], Tolerance * std::max(1.0, std::fabs(expected[k])))
            << what << ", channel " << k;
    }
}

// Straight-alpha "over": the fragment's colour weighted by its alpha, what
// lies behind by the rest.
std::array<double, 3> Over(const std::array<double, 3>& behind, const std::array<double, 4>& front) {
    std::array<double, 3> c{};
    for (int32_t k = 0; k < 3; ++k) {
        c[k] = behind[k] * (1.0 - front[3]) + front[k] * front[3];
    }
    return c;
}

// Pixels whose list is empty show the opaque surface unchanged.
void ExpectOpaqueWhereNoList(const std::vector<float>& picture, const std::vector<Texel>& surfaces) {
    int32_t checked = 0;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            if (HeadAt(x, y) == -1) {
                const Texel& t = surfaces[y * W + x];
                const std::array<double, 3> got = At(picture, x, y);
                for (int32_t k = 0; k < 3; ++k) {
                    ASSERT_NEAR(got[k], t.base[k], Tolerance) << "pixel " << x << ", " << y;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, W * H / 2);
}

TEST_F(Transparency, ThreeFragmentsCompositeNearestOnTopWhateverTheirDrawOrder) {
    const double distances[3] = {1.0, 2.0, 3.0};
    const std::array<uint8_t, 4> colours[3] = {Red, Green, Blue};
    int32_t order[3] = {0, 1, 2};
    // Over black: a c1 + a (1 - a) c2 + a (1 - a)^2 c3, that is 0.5 c1 +
    // 0.25 c2 + 0.125 c3 for a = 0.5 (here 128/255, the nearest 8-bit alpha).
    std::array<double, 3> expected{};
    double weight = 1.0;
    for (int32_t k = 0; k < 3; ++k) {
        const std::array<double, 4> c = SparkColour(colours[k]);
        for (int32_t ch = 0; ch < 3; ++ch) {
            expected[ch] += weight * c[3] * c[ch];
        }
        weight *= 1.0 - c[3];
    }
    int32_t orders = 0;
    do {
        SCOPED_TRACE("draw order " + std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        Start();
        for (int32_t k : order) {
            Draw(distances[k], k);
        }
        ASSERT_EQ(ListAt(CX, CY).size(), 3u);
        const std::vector<float> picture = Light();
        if (orders++ == 0) {
            SaveHdrPng("transparency_three_fragments.png", W, H, picture);
        }
        ExpectColour(At(picture, CX, CY), expected, "stacked pixel");
        ExpectOpaqueWhereNoList(picture, Surfaces(OpaqueDistance));
    } while (std::next_permutation(order, order + 3));
    EXPECT_EQ(orders, 6);
}

TEST_F(Transparency, FragmentsBehindTheOpaqueSurfaceNeverArriveAndStoredOnesAreSkipped) {
    Start(2.0);
    Draw(3.0, 0);
    EXPECT_EQ(ReadListHeader().nodeCount, 0) << "the depth test runs before the fragment stage";
    Draw(1.0, 1);
    EXPECT_EQ(ReadListHeader().nodeCount, 1);

    // A node that was in front when it was appended but lies behind the
    // surface the lighting sees is left out.
    Start(OpaqueDistance);
    Draw(3.0, 0);
    ASSERT_EQ(ListAt(CX, CY).size(), 1u);
    std::vector<Texel> nearer = Surfaces(2.0);
    nearer[CY * W + CX].base = {0.5f, 0.25f, 0.125f};
    WriteGBuffer(nearer);
    const std::vector<float> picture = Light();
    SaveHdrPng("transparency_behind_surface.png", W, H, picture);
    ExpectColour(At(picture, CX, CY), {0.5, 0.25, 0.125}, "node behind the surface");
}

TEST_F(Transparency, OfMoreThan64FragmentsTheLast64AppendedAreComposited) {
    Start();
    // First six red ones in front, then 64 green ones further away: the red
    // ones are the nearest but were appended first.
    std::vector<Sprite> first;
    for (int32_t k = 0; k < 6; ++k) {
        first.push_back({OnPixelRay(Camera, CX, CY, 1.0 + 0.1 * k), 0});
    }
    WriteSprites(first, Parked);
    DrawSparks();
    std::vector<Sprite> last;
    for (int32_t k = 0; k < 64; ++k) {
        last.push_back({OnPixelRay(Camera, CX, CY, 2.0 + 0.1 * k), 1});
    }
    WriteSprites(last, Parked);
    DrawSparks();
    ASSERT_EQ(ListAt(CX, CY).size(), 70u);
    const std::vector<float> picture = Light();
    SaveHdrPng("transparency_seventy_fragments.png", W, H, picture);

    std::array<double, 3> kept = {0.0, 0.0, 0.0};
    for (int32_t k = 0; k < 64; ++k) {
        kept = Over(kept, SparkColour(Green));
    }
    std::array<double, 3> nearest = kept;
    for (int32_t k = 0; k < 6; ++k) {
        nearest = Over(nearest, SparkColour(Red));
    }
    ASSERT_GT(std::fabs(nearest[0] - kept[0]), 0.5) << "the two choices must differ visibly";
    ExpectColour(At(picture, CX, CY), kept, "seventy fragments");
}

TEST_F(Transparency, FragmentsWithoutAlphaAreNeverAppended) {
    Start();
    Draw(1.0, 3);
    EXPECT_EQ(ReadListHeader().nodeCount, 0);
    const std::vector<float> picture = Light();
    SaveHdrPng("transparency_alpha_zero.png", W, H, picture);
    ExpectColour(At(picture, CX, CY), {0.0, 0.0, 0.0}, "alpha 0");
}

TEST_F(Transparency, PastTheNodeCapacityFragmentsAreDropped) {
    Start();
    // The test sets the counter two below the capacity of the real 512 MiB
    // node buffer, so that its last two nodes are handed out and the limit
    // is reached within a few fragments.
    WriteNodeCount(NodeCapacity - 2);
    Draw(1.5, 0);
    Draw(2.5, 1);
    Draw(1.0, 2); // dropped, though nearest
    Draw(3.0, 2); // dropped
    EXPECT_EQ(ReadListHeader().nodeCount, NodeCapacity + 2);
    const std::vector<ListEntry> list = ListAt(CX, CY);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].index, NodeCapacity - 1);
    EXPECT_EQ(list[1].index, NodeCapacity - 2);
    const std::vector<float> picture = Light();
    SaveHdrPng("transparency_capacity.png", W, H, picture);
    ExpectColour(At(picture, CX, CY), Over(Over({0.0, 0.0, 0.0}, SparkColour(Green)), SparkColour(Red)),
                 "the two nodes below the capacity");
}

// The compute pass that sizes the head image sees the 16:9 viewport, which
// differs from the render size at other qualities; the lists follow the
// G-buffer all the same.
TEST_F(Transparency, TheHeadImageHasTheGBuffersSizeWhateverTheViewport) {
    const int32_t viewports[][2] = {{16, 9}, {64, 36}, {W, H}};
    const int32_t px = 27;
    const int32_t py = 14;
    for (const auto& v : viewports) {
        SCOPED_TRACE("viewport " + std::to_string(v[0]) + " x " + std::to_string(v[1]));
        Settings.viewportWidth = v[0];
        Settings.viewportHeight = v[1];
        Start();
        Settings.viewportWidth = W;
        Settings.viewportHeight = H;
        const ListHeader header = ReadListHeader();
        EXPECT_EQ(header.width, static_cast<uint32_t>(W));
        EXPECT_EQ(header.height, static_cast<uint32_t>(H));
        for (int32_t y = 0; y < H; y += H - 1) {
            for (int32_t x = 0; x < W; x += W - 1) {
                EXPECT_EQ(HeadAt(x, y), -1) << "corner " << x << ", " << y;
            }
        }
        WriteSprites({{OnPixelRay(Camera, px, py, 1.0), 1}}, Parked);
        DrawSparks();
        const std::vector<float> picture = Light();
        if (v[0] == 16) {
            SaveHdrPng("transparency_small_viewport.png", W, H, picture);
        }
        const std::vector<Texel> surfaces = Surfaces(OpaqueDistance);
        const Texel& t = surfaces[py * W + px];
        ExpectColour(At(picture, px, py), Over({t.base[0], t.base[1], t.base[2]}, SparkColour(Green)),
                     "a pixel outside the viewport's size");
    }
}

// The demo's own transparent effects at the rest stop, from its own sprite
// list and textures: smoke from a chimney, sparks and the glass screen.
constexpr int32_t SceneW = 64;
constexpr int32_t SceneH = 36;
const Vec3 Viewer = {36.0, 1.5, -288.0};
const Vec3 Looking = {20.0, 2.5, -18.0};
const Vec3 Chimney = {66.2, 6.0, -308.4};

class TransparentEffects : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        UseDemoTables(SceneW, SceneH, {Fbo20, Fbo23, Fbo27, Fbo503, Fbo3600, Fbo3850},
                      {TransparencyResetEffect, GBufferClearEffect, SmokeEffect, SparksEffect, GlassEffect,
                       LightingEffect});
        BuildListBuffers();
        RestoreSprites();
        cameraToWorld = PlaceCamera(Viewer, Looking);
        WriteTexture(Fbo503, 0, std::vector<float>(SceneW * SceneH * 4, 0.0f));
        // A dusk sky behind everything.
        std::vector<float> sky(SceneW * SceneH * 4);
        for (int32_t y = 0; y < SceneH; ++y) {
            for (int32_t x = 0; x < SceneW; ++x) {
                const float t = static_cast<float>(y) / SceneH;
                const float values[4] = {0.35f - 0.2f * t, 0.3f - 0.1f * t, 0.3f + 0.2f * t, 1.0f};
                std::copy(values, values + 4, &sky[4 * (y * SceneW + x)]);
            }
        }
        WriteTexture(Fbo27, 0, sky);
        StartLists();
    }

    // View distance and pixel of a world point.
    std::array<double, 3> Project(const Vec3& p) const {
        double view[3] = {};
        for (int32_t r = 0; r < 3; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                view[r] += cameraToWorld[4 * r + c] * (p[c] - cameraToWorld[12 + c]);
            }
        }
        const double aspect = static_cast<double>(SceneW) / SceneH;
        const double u = view[0] / (-view[2] * TanHalfFov() * aspect) * 0.5 + 0.5;
        const double v = view[1] / (-view[2] * TanHalfFov()) * 0.5 + 0.5;
        return {-view[2], std::floor(u * SceneW), std::floor(v * SceneH)};
    }

    // The view distance at which the ray through pixel (x, y) meets the
    // plane x = 46.5 of the glass.
    double GlassDistance(int32_t x, int32_t y) const {
        const double aspect = static_cast<double>(SceneW) / SceneH;
        const double film[3] = {((x + 0.5) * 2.0 / SceneW - 1.0) * aspect * TanHalfFov(),
                                ((y + 0.5) * 2.0 / SceneH - 1.0) * TanHalfFov(), -1.0};
        double dx = 0.0;
        for (int32_t c = 0; c < 3; ++c) {
            dx += cameraToWorld[4 * c] * film[c];
        }
        return (46.5 - Viewer[0]) / dx;
    }

    Mat4 cameraToWorld{};
};

float Distance(const Node& n) {
    float d;
    std::memcpy(&d, &n[2], 4);
    return d;
}

float Alpha(const Node& n) {
    const uint32_t bits = static_cast<uint32_t>(n[1]) >> 16;
    const int32_t exponent = static_cast<int32_t>((bits >> 10) & 31);
    const double mantissa = exponent == 0 ? (bits & 1023) / 1024.0 : 1.0 + (bits & 1023) / 1024.0;
    return static_cast<float>(std::ldexp(mantissa, exponent == 0 ? -14 : exponent - 15));
}

TEST_F(TransparentEffects, SmokeSparksAndGlassLeaveTheirFragmentsWhereTheyStand) {
    PlaybackClock.seconds = 3.0;
    DrawEffect(Fbo23, SmokeEffect, ClipData{});
    const int32_t smoke = ReadListHeader().nodeCount;
    EXPECT_GT(smoke, 50) << "the plume is in view";
    const double chimneyDistance = Project(Chimney)[0];
    int32_t checked = 0;
    for (int32_t y = 0; y < SceneH; ++y) {
        for (int32_t x = 0; x < SceneW; ++x) {
            for (const ListEntry& e : ListAt(x, y)) {
                // The plume rises and drifts less than 12 m within its life.
                EXPECT_NEAR(Distance(e.node), chimneyDistance, 12.0) << "pixel " << x << ", " << y;
                EXPECT_GT(Alpha(e.node), 0.0f);
                EXPECT_LE(Alpha(e.node), 1.0f);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, smoke);

    DrawSparks();
    EXPECT_GT(ReadListHeader().nodeCount, smoke) << "sparks around the rest stop";
    const int32_t sparks = ReadListHeader().nodeCount;

    DrawEffect(Fbo23, GlassEffect, ClipData{});
    const std::array<double, 3> pane = Project({46.5, 0.6, -300.5});
    const int32_t gx = static_cast<int32_t>(pane[1]);
    const int32_t gy = static_cast<int32_t>(pane[2]);
    ASSERT_TRUE(gx >= 0 && gx < SceneW && gy >= 0 && gy < SceneH) << "the pane is in view";
    const std::vector<ListEntry> list = ListAt(gx, gy);
    ASSERT_FALSE(list.empty());
    EXPECT_GE(list.front().index, sparks) << "the glass was drawn last";
    // float32 interpolation of -z across the pane.
    EXPECT_NEAR(Distance(list.front().node), GlassDistance(gx, gy), 1e-4 * GlassDistance(gx, gy));

    const std::vector<float> picture = Light();
    SaveHdrPng("transparency_rest_stop.png", SceneW, SceneH, picture);
    const std::vector<float> sky = ReadTexture(Fbo27, 0);
    // Without a list a pixel shows the background, or below the horizon the
    // land beyond the far plane that the clear drew (id 3, its own colour).
    const std::vector<float> base = ReadTexture(Fbo23, 0);
    const std::vector<float> ids = ReadTexture(Fbo23, 2);
    for (int32_t y = 0; y < SceneH; ++y) {
        for (int32_t x = 0; x < SceneW; ++x) {
            if (HeadAt(x, y) == -1) {
                const size_t i = 4 * static_cast<size_t>(y * SceneW + x);
                const bool land = std::lround(ids[i + 3] * 255.0f) == 3;
                for (int32_t c = 0; c < 3; ++c) {
                    ASSERT_FLOAT_EQ(picture[i + c], land ? base[i + c] : sky[i + c]);
                }
            }
        }
    }
}

} // namespace
