// The rest stop's sign (passes 11 to 17) through the frame renderer, on
// copies of its three targets at 256 x 256 instead of 2048 x 2048: the four
// panels drawn before playback, each in its quadrant, checked at texels
// against the shapes they are made of; the bulb band stepping on the beat;
// the neon lit by group and power; the glow from the lit neon's coarse
// mip levels; and the windows of the costly passes.
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include "animation/uniform_track.h"
#include "core/content_tables.h"
#include "core/timeline.h"
#include "resources/storage_buffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace demo;
using namespace demo_test;

constexpr int32_t N = 256;        // the canvas copies' size
constexpr int32_t Panel = 128;    // a quadrant's size
constexpr double Texel = 2.0 / N; // a texel in panel units
constexpr float Sentinel = -3.0f;

using Rgba = std::array<float, 4>;

struct Canvas {
    std::vector<float> texels;
    Rgba At(int32_t x, int32_t y) const {
        const float* t = &texels[4 * static_cast<size_t>(y * N + x)];
        return {t[0], t[1], t[2], t[3]};
    }
};

Canvas Read(RenderTargetIndex t) {
    return Canvas{ReadTexture(t, 0)};
}

void Fill(RenderTargetIndex t, float value) {
    WriteTexture(t, 0, std::vector<float>(static_cast<size_t>(N) * N * 4, value));
}

double SmoothStep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// How much of a tube of half width `w` covers a texel `d` from its axis:
// full inside, none outside, a smooth step over a texel either side.
double Cover(double d, double w) {
    return 1.0 - SmoothStep(w - Texel, w + Texel, d);
}

// The tube group a texel's alpha names, or -1 when the coverage lies too
// near the half-way mark to tell.
int32_t GroupFrom(double cover, int32_t group) {
    if (cover > 0.55) {
        return group;
    }
    return cover < 0.45 ? 0 : -1;
}

class Sign : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        for (RenderTargetIndex t : {Fbo50, Fbo51, Fbo52}) {
            RenderTargetTable[t].width = N;
            RenderTargetTable[t].height = N;
        }
        UseDemoTables(64, 36, {Fbo50, Fbo51, Fbo52, Fbo5100},
                      {SignValleyEffect, SignEmblemEffect, SignTitleEffect, SignTubesEffect, SignTickerEffect,
                       SignNeonEffect, SignGlowEffect});
    }
};

// --- The panels -----------------------------------------------------------

struct PanelPass {
    const char* name;
    PassIndex pass;
    int32_t qx, qy; // quadrant: column, row from the bottom
};
constexpr PanelPass Panels[] = {
    {"the valley", FieldPass0, 0, 0},
    {"the emblem", FieldPass1, 1, 0},
    {"the title", FieldPass2, 0, 1},
    {"the tubes", FieldPass3, 1, 1},
};

// The frame's colour, and its width in panel units.
constexpr Rgba Frame = {0.015f, 0.02f, 0.05f, 0.0f};
constexpr double FrameWidth = 0.06;

// Panel coordinates (0 ... 1) of texel (x, y)'s centre in quadrant (qx, qy).
std::array<double, 2> PanelPoint(int32_t x, int32_t y, int32_t qx, int32_t qy) {
    return {(x - qx * Panel + 0.5) / Panel, (y - qy * Panel + 0.5) / Panel};
}

bool InFrame(const std::array<double, 2>& p) {
    return std::min({p[0], p[1], 1.0 - p[0], 1.0 - p[1]}) < FrameWidth;
}

// Runs a panel's pass in the precomputation frame (its run-once memory
// cleared, so that the pass draws again).
Canvas Paint(PassIndex pass) {
    Content.runOnceMemory[pass] = nullptr;
    RunPass(pass, -1.0);
    return Read(Fbo50);
}

Canvas PaintAllPanels() {
    Fill(Fbo50, Sentinel);
    Canvas c;
    for (const PanelPass& p : Panels) {
        c = Paint(p.pass);
    }
    return c;
}

TEST_F(Sign, EachPanelPaintsItsQuadrantOnlyAndOnlyBeforePlayback) {
    Fill(Fbo50, Sentinel);
    Canvas before = Read(Fbo50);
    for (const PanelPass& panel : Panels) {
        SCOPED_TRACE(panel.name);
        const Canvas after = Paint(panel.pass);
        int32_t mismatches = 0;
        for (int32_t y = 0; y < N && mismatches < 5; ++y) {
            for (int32_t x = 0; x < N && mismatches < 5; ++x) {
                const bool inside = x / Panel == panel.qx && y / Panel == panel.qy;
                const Rgba got = after.At(x, y);
                if (!inside) {
                    mismatches += got != before.At(x, y);
                    EXPECT_EQ(got, before.At(x, y)) << "outside the quadrant at " << x << ", " << y;
                    continue;
                }
                const bool written =
                    std::all_of(got.begin(), got.end(), [](float v) { return v != Sentinel; });
                mismatches += !written;
                EXPECT_TRUE(written) << "texel " << x << ", " << y << " left unpainted";
                if (InFrame(PanelPoint(x, y, panel.qx, panel.qy))) {
                    mismatches += got != Frame;
                    EXPECT_EQ(got, Frame) << "the frame at " << x << ", " << y;
                }
            }
        }
        before = after;
    }
    SaveHdrPng("sign_canvas.png", N, N, before.texels);

    // In playback the panels' clips draw nothing, whatever the tick.
    for (const PanelPass& panel : Panels) {
        Content.runOnceMemory[panel.pass] = nullptr;
        RunPass(panel.pass, 48.0);
    }
    EXPECT_EQ(Read(Fbo50).texels, before.texels);
}

// The tube panel: rings at radius 0.08 + 0.085 k (k = 0 ... 4) around the
// panel's centre, half a width 0.018, in group k mod 4 + 1 and its colour at
// 0.3 of the lit brightness.
TEST_F(Sign, TheTubePanelsRingsCarryTheirGroups) {
    const Canvas c = PaintAllPanels();
    const std::array<std::array<float, 3>, 4> colours = {
        {{1.0f, 0.2f, 0.6f}, {0.1f, 0.8f, 1.0f}, {1.0f, 0.55f, 0.1f}, {0.3f, 1.0f, 0.35f}}};
    std::array<int32_t, 5> full{};
    for (int32_t y = Panel; y < N; ++y) {
        for (int32_t x = Panel; x < N; ++x) {
            const std::array<double, 2> p = PanelPoint(x, y, 1, 1);
            if (InFrame(p)) {
                continue;
            }
            const double r = std::hypot(p[0] - 0.5, p[1] - 0.5);
            int32_t ring = 0;
            for (int32_t k = 1; k < 5; ++k) {
                if (std::abs(r - 0.08 - 0.085 * k) < std::abs(r - 0.08 - 0.085 * ring)) {
                    ring = k;
                }
            }
            const double cover = Cover(std::abs(r - 0.08 - 0.085 * ring), 0.018);
            const int32_t group = GroupFrom(cover, ring % 4 + 1);
            const Rgba got = c.At(x, y);
            if (group >= 0) {
                ASSERT_EQ(got[3], group / 4.0f) << "texel " << x << ", " << y;
            }
            if (cover == 1.0) {
                ++full[static_cast<size_t>(ring)];
                for (int32_t ch = 0; ch < 3; ++ch) {
                    ASSERT_NEAR(got[ch],
                                colours[static_cast<size_t>(ring % 4)][static_cast<size_t>(ch)] * 0.3, 1e-6)
                        << "texel " << x << ", " << y;
                }
            }
        }
    }
    for (int32_t count : full) {
        EXPECT_GT(count, 10) << "every ring has texels wholly inside its tube";
    }
}

// The emblem: a ring of group 1 at radius 0.42 around the panel's centre,
// two wheels of group 3 (radius 0.12 around (0.3, 0.38) and (0.7, 0.38)),
// tubes of half width 0.02; the badge's red inside radius 0.4.
TEST_F(Sign, TheEmblemsRingAndWheelsAreTubes) {
    const Canvas c = PaintAllPanels();
    int32_t ringTexels = 0;
    int32_t wheelTexels = 0;
    for (int32_t y = 0; y < Panel; ++y) {
        for (int32_t x = Panel; x < N; ++x) {
            const std::array<double, 2> p = PanelPoint(x, y, 1, 0);
            if (InFrame(p)) {
                continue;
            }
            const double ring = Cover(std::abs(std::hypot(p[0] - 0.5, p[1] - 0.5) - 0.42), 0.02);
            const double wheel = Cover(std::min(std::abs(std::hypot(p[0] - 0.3, p[1] - 0.38) - 0.12),
                                                std::abs(std::hypot(p[0] - 0.7, p[1] - 0.38) - 0.12)),
                                       0.02);
            int32_t group = GroupFrom(ring, 1);
            if (group == 0) {
                group = GroupFrom(wheel, 3);
            }
            if (group < 0) {
                continue;
            }
            ASSERT_EQ(c.At(x, y)[3], group / 4.0f) << "texel " << x << ", " << y;
            ringTexels += group == 1;
            wheelTexels += group == 3;
        }
    }
    EXPECT_GT(ringTexels, 100);
    EXPECT_GT(wheelTexels, 50);
    // Inside the badge, clear of the machine: the badge's red.
    const Rgba badge = c.At(Panel + 64, 64 - 30);
    EXPECT_EQ(badge, (Rgba{0.35f, 0.02f, 0.03f, 0.0f}));
}

// The valley: the sky's top band above 0.855 of the panel; below the
// horizon (0.42) the road's kerbs, tubes of group 4 at 0.3 (1 - y / 0.42)
// either side of the middle, their half width 0.004 + 0.016 of that depth.
TEST_F(Sign, TheValleysSkyAndKerbs) {
    const Canvas c = PaintAllPanels();
    int32_t kerbTexels = 0;
    for (int32_t y = 0; y < Panel; ++y) {
        for (int32_t x = 0; x < Panel; ++x) {
            const std::array<double, 2> p = PanelPoint(x, y, 0, 0);
            if (InFrame(p)) {
                continue;
            }
            const Rgba got = c.At(x, y);
            if (p[1] > 0.86) {
                ASSERT_EQ(got, (Rgba{0.05f, 0.03f, 0.15f, 0.0f})) << "texel " << x << ", " << y;
            }
            if (p[1] >= 0.42) {
                ASSERT_EQ(got[3], 0.0f) << "no tube above the horizon at " << x << ", " << y;
                continue;
            }
            const double depth = (0.42 - p[1]) / 0.42;
            const double cover = Cover(std::abs(std::abs(p[0] - 0.5) - 0.3 * depth), 0.004 + 0.016 * depth);
            const int32_t group = GroupFrom(cover, 4);
            if (group >= 0) {
                ASSERT_EQ(got[3], group / 4.0f) << "texel " << x << ", " << y;
                kerbTexels += group == 4;
            }
            if (cover == 1.0) {
                ASSERT_NEAR(got[0], 0.3, 1e-6);
                ASSERT_NEAR(got[1], 0.55 * 0.3, 1e-6);
                ASSERT_NEAR(got[2], 0.1 * 0.3, 1e-6);
            }
        }
    }
    EXPECT_GT(kerbTexels, 100);
}

// The title: rectangles of the title card (5100) shown on rectangles of the
// panel, the name's two words as tubes of group 2 where the card's alpha,
// filtered at level 0, passes 0.85 (its wash stays below).
struct CardLine {
    std::array<double, 4> to;   // panel x, y, width, height
    std::array<double, 4> from; // card u0, v0, u1, v1
    bool tube;
};
constexpr CardLine TitleLines[] = {
    {{0.12, 0.58, 0.76, 0.157}, {0.125, 0.465, 0.53, 0.615}, true},   // AMBER
    {{0.2325, 0.4, 0.535, 0.157}, {0.59, 0.465, 0.875, 0.615}, true}, // PASS
    {{0.2325, 0.25, 0.535, 0.046}, {0.23, 0.296, 0.765, 0.378}, false},
};

TEST_F(Sign, TheTitleIsTheCardsNameAsATube) {
    const RenderTargetDesc& card = Content.renderTargets[Fbo5100];
    const int32_t cw = card.width;
    const int32_t ch = card.height;
    std::vector<uint8_t> bytes(static_cast<size_t>(cw) * ch * 4);
    glBindTexture(GL_TEXTURE_2D, card.textures[0]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    auto alpha = [&](int32_t x, int32_t y) {
        x = std::clamp(x, 0, cw - 1);
        y = std::clamp(y, 0, ch - 1);
        return bytes[4 * (static_cast<size_t>(y) * cw + x) + 3] / 255.0;
    };
    auto bilinear = [&](double u, double v) {
        const double fx = u * cw - 0.5;
        const double fy = v * ch - 0.5;
        const int32_t x0 = static_cast<int32_t>(std::floor(fx));
        const int32_t y0 = static_cast<int32_t>(std::floor(fy));
        const double ax = fx - x0;
        const double ay = fy - y0;
        return (alpha(x0, y0) * (1 - ax) + alpha(x0 + 1, y0) * ax) * (1 - ay) +
               (alpha(x0, y0 + 1) * (1 - ax) + alpha(x0 + 1, y0 + 1) * ax) * ay;
    };

    const Canvas c = PaintAllPanels();
    int32_t lit = 0;
    for (int32_t y = Panel; y < N; ++y) {
        for (int32_t x = 0; x < Panel; ++x) {
            const std::array<double, 2> p = PanelPoint(x, y, 0, 1);
            if (InFrame(p)) {
                continue;
            }
            double name = 0.0;
            for (const CardLine& line : TitleLines) {
                const double tx = (p[0] - line.to[0]) / line.to[2];
                const double ty = (p[1] - line.to[1]) / line.to[3];
                if (line.tube && tx >= 0.0 && tx < 1.0 && ty >= 0.0 && ty < 1.0) {
                    name = bilinear(line.from[0] + (line.from[2] - line.from[0]) * tx,
                                    line.from[1] + (line.from[3] - line.from[1]) * ty);
                }
            }
            // RGBA8 filtering weighs with 8 bits: skip alphas within 0.02 of the mark.
            if (std::abs(name - 0.85) < 0.02) {
                continue;
            }
            ASSERT_EQ(c.At(x, y)[3], name > 0.85 ? 0.5f : 0.0f) << "texel " << x << ", " << y;
            lit += name > 0.85;
        }
    }
    EXPECT_GT(lit, 100) << "the name shows";
}

// --- The bulb band ----------------------------------------------------------

// Rows 0.47 ... 0.53 of the canvas: 32 bulbs of radius 0.35 / 32 along the
// middle, lit where (bulb - beat) mod 4 is 0, between gold rails beyond
// 0.025 from the middle.
constexpr Rgba LitBulb = {3.0f, 1.9f, 0.7f, 0.0f};
constexpr Rgba DarkBulb = {0.22f, 0.16f, 0.07f, 0.0f};
constexpr Rgba Rail = {0.5f, 0.35f, 0.1f, 0.0f};

bool InBand(int32_t y) {
    const double v = (y + 0.5) / N;
    return v >= 0.47 && v <= 0.53;
}

TEST_F(Sign, TheBulbBandStepsOnTheBeatAndTouchesNothingElse) {
    const Canvas painted = PaintAllPanels();
    const struct {
        const char* name;
        double ticks;
        bool draws;
    } cases[] = {
        {"the still view's first beat", 3456.0, true},
        {"a beat later, mid-beat", 3492.0, true},
        {"two beats on", 3510.0, true},
        {"the last beat of the still view", 5370.0, true},
        {"before the still view", 3400.0, false},
        {"after it", 5376.0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        WriteTexture(Fbo50, 0, painted.texels);
        RunPass(ShadowMapPass, k.ticks);
        const Canvas c = Read(Fbo50);
        if (!k.draws) {
            EXPECT_EQ(c.texels, painted.texels);
            continue;
        }
        for (int32_t y = 0; y < N; ++y) {
            if (!InBand(y)) {
                for (int32_t x = 0; x < N; ++x) {
                    ASSERT_EQ(c.At(x, y), painted.At(x, y)) << "outside the band at " << x << ", " << y;
                }
                continue;
            }
            const double v = (y + 0.5) / N;
            if (std::abs(v - 0.5) > 0.026) {
                ASSERT_EQ(c.At(0, y), Rail) << "row " << y;
            }
        }
        const int32_t beat = static_cast<int32_t>(std::floor(k.ticks / 24.0));
        for (int32_t bulb = 0; bulb < 32; ++bulb) {
            // The texel nearest the bulb's centre lies well inside it.
            const bool lit = ((bulb - beat) % 4 + 4) % 4 == 0;
            const Rgba got = c.At(bulb * N / 32 + N / 64, N / 2);
            for (size_t ch = 0; ch < 4; ++ch) {
                // A mix of float32 values with weight 1: float32 rounding.
                EXPECT_NEAR(got[ch], (lit ? LitBulb : DarkBulb)[ch], 1e-6) << "bulb " << bulb;
            }
        }
        if (k.ticks == 3456.0) {
            SaveHdrPng("sign_bulb_band.png", N, N, c.texels);
        }
    }
}

// --- The neon and its glow ----------------------------------------------------

constexpr int32_t NeonStart = 13824;

double Power(double ticks) {
    return EvaluateUniformTrack(&ClipDataRecords[SignNeonData].uniformTracks[0], ticks - NeonStart);
}

// A canvas of every group in stripes, with colours that vary by texel.
std::vector<float> StripedCanvas() {
    std::vector<float> t(static_cast<size_t>(N) * N * 4);
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            float* p = &t[4 * static_cast<size_t>(y * N + x)];
            p[0] = 0.1f + 0.003f * static_cast<float>(x);
            p[1] = 0.2f + 0.002f * static_cast<float>(y);
            p[2] = 0.05f * static_cast<float>((x + y) % 7);
            p[3] = static_cast<float>((x / 8 + y / 16) % 5) / 4.0f;
        }
    }
    return t;
}

// The lit neon: tube texels at 12 times their paint, by "e1", the group
// whose turn it is (beat mod 4 = group - 1) whole, the others at 0.45.
TEST_F(Sign, TheNeonLightsEachGroupInTurnByItsPower) {
    const std::vector<float> canvas = StripedCanvas();
    WriteTexture(Fbo50, 0, canvas);
    const struct {
        const char* name;
        double ticks;
        bool draws;
    } cases[] = {
        {"before the finale's dusk", 13800.0, false}, {"dark at first", 13850.0, true},
        {"stuttering on", 13824.0 + 152.0, true},     {"on, group 1's turn", 14400.0, true},
        {"on, group 3's turn", 14448.0 + 5.0, true},  {"the last frame", 16127.0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Fill(Fbo51, Sentinel);
        RunPass(ReflectionPass, k.ticks);
        const Canvas lit = Read(Fbo51);
        if (!k.draws) {
            EXPECT_EQ(lit.At(3, 3)[0], Sentinel);
            continue;
        }
        const double power = Power(k.ticks);
        EXPECT_NEAR(ClipDataRecords[SignNeonData].uniformTracks[0].value, power, 1e-6)
            << "the pass ran its clip";
        const int32_t turn = static_cast<int32_t>(std::floor(k.ticks / 24.0)) % 4;
        for (int32_t i = 0; i < N * N; ++i) {
            const int32_t group = static_cast<int32_t>(std::lround(canvas[4 * i + 3] * 4.0f));
            const double level = group == 0 ? 0.0 : (group - 1 == turn ? 1.0 : 0.45);
            for (int32_t ch = 0; ch < 3; ++ch) {
                const double expected = canvas[4 * i + ch] * 12.0 * level * power;
                // Float32 products: a few units of 2^-24.
                ASSERT_NEAR(lit.texels[4 * i + ch], expected, expected * 1e-6 + 1e-7) << "texel " << i;
            }
            ASSERT_EQ(lit.texels[4 * i + 3], 1.0f);
        }
    }
    EXPECT_EQ(Power(13850.0), 0.0);
    EXPECT_EQ(Power(14400.0), 1.0);
}

// Mip level k of a square RGBA texture: each texel the mean of the four
// below it (power-of-two sizes).
std::vector<std::vector<double>> Pyramid(const std::vector<float>& level0, int32_t size) {
    std::vector<std::vector<double>> levels(1, std::vector<double>(level0.begin(), level0.end()));
    for (int32_t s = size / 2; s >= 1; s /= 2) {
        const std::vector<double>& below = levels.back();
        std::vector<double> next(static_cast<size_t>(s) * s * 4);
        for (int32_t y = 0; y < s; ++y) {
            for (int32_t x = 0; x < s; ++x) {
                for (int32_t ch = 0; ch < 4; ++ch) {
                    double sum = 0.0;
                    for (int32_t k = 0; k < 4; ++k) {
                        sum += below[4 * static_cast<size_t>((2 * y + k / 2) * 2 * s + 2 * x + k % 2) + ch];
                    }
                    next[4 * static_cast<size_t>(y * s + x) + ch] = sum / 4.0;
                }
            }
        }
        levels.push_back(next);
    }
    return levels;
}

// Bilinear filtering of one level at (u, v), clamped to its edges.
double Sample(const std::vector<double>& level, int32_t size, double u, double v, int32_t ch) {
    auto at = [&](int32_t x, int32_t y) {
        x = std::clamp(x, 0, size - 1);
        y = std::clamp(y, 0, size - 1);
        return level[4 * static_cast<size_t>(y * size + x) + ch];
    };
    const double fx = u * size - 0.5;
    const double fy = v * size - 0.5;
    const int32_t x0 = static_cast<int32_t>(std::floor(fx));
    const int32_t y0 = static_cast<int32_t>(std::floor(fy));
    const double ax = fx - x0;
    const double ay = fy - y0;
    return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
           (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
}

// The glow: 0.5, 0.3 and 0.2 of mip levels 4, 5 and 6 of the lit neon,
// each filtered at the texel's centre.
TEST_F(Sign, TheGlowBlendsCoarseLevelsOfTheLitNeon) {
    // A few bright tubes on black: short bars of different colours.
    std::vector<float> neon(static_cast<size_t>(N) * N * 4, 0.0f);
    const struct {
        int32_t x, y, w, h;
        float r, g, b;
    } bars[] = {{40, 60, 50, 4, 8.0f, 2.0f, 0.5f},
                {150, 200, 6, 40, 0.5f, 6.0f, 9.0f},
                {0, 0, 3, 3, 20.0f, 20.0f, 20.0f}};
    for (const auto& b : bars) {
        for (int32_t y = b.y; y < b.y + b.h; ++y) {
            for (int32_t x = b.x; x < b.x + b.w; ++x) {
                float* p = &neon[4 * static_cast<size_t>(y * N + x)];
                p[0] = b.r;
                p[1] = b.g;
                p[2] = b.b;
                p[3] = 1.0f;
            }
        }
    }
    WriteTexture(Fbo51, 0, neon);
    glBindTexture(GL_TEXTURE_2D, Content.renderTargets[Fbo51].textures[0]);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    Fill(Fbo52, Sentinel);
    RunPass(ReflectionBlurPass, 14400.0);
    const Canvas glow = Read(Fbo52);
    SaveHdrPng("sign_glow.png", N, N, glow.texels);

    const std::vector<std::vector<double>> levels = Pyramid(neon, N);
    const double weights[] = {0.5, 0.3, 0.2};
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            const double u = (x + 0.5) / N;
            const double v = (y + 0.5) / N;
            for (int32_t ch = 0; ch < 3; ++ch) {
                double expected = 0.0;
                for (int32_t k = 0; k < 3; ++k) {
                    expected +=
                        weights[k] * Sample(levels[static_cast<size_t>(4 + k)], N >> (4 + k), u, v, ch);
                }
                // RGBA32F with exact filter weights: float32 rounding only.
                ASSERT_NEAR(glow.At(x, y)[static_cast<size_t>(ch)], expected, expected * 1e-5 + 1e-6)
                    << "texel " << x << ", " << y << " channel " << ch;
            }
        }
    }
    // The glow reaches well beyond the bars: 20 texels below the first.
    EXPECT_GT(glow.At(60, 40)[0], 0.05f);
}

// --- The board in the world ----------------------------------------------------

// The board: a square 5.2 m across centred at (48, 3.6, -285), facing -x,
// the canvas's u running along +z and v up; it emits 0.8 of the paint, the
// lit neon and 1.5 times the glow, as material 5 with its normal along -x.
constexpr int32_t ViewW = 64;
constexpr int32_t ViewH = 36;

class SignBoard : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        for (RenderTargetIndex t : {Fbo50, Fbo51, Fbo52}) {
            RenderTargetTable[t].width = N;
            RenderTargetTable[t].height = N;
        }
        UseDemoTables(ViewW, ViewH, {Fbo23, Fbo50, Fbo51, Fbo52}, {SignBoardEffect});
        static bool built = false;
        if (!built) {
            BuildStorageBuffer(Ssbo1610);
            BuildStorageBuffer(Ssbo1611);
            built = true;
        }
    }
};

// Level 0 of target t filled by quadrant, its mip levels generated.
void FillQuadrants(RenderTargetIndex t, const std::array<Rgba, 4>& quadrants) {
    std::vector<float> texels(static_cast<size_t>(N) * N * 4);
    for (int32_t y = 0; y < N; ++y) {
        for (int32_t x = 0; x < N; ++x) {
            const Rgba& q = quadrants[static_cast<size_t>(x / Panel + 2 * (y / Panel))];
            std::copy(q.begin(), q.end(), texels.begin() + 4 * (static_cast<ptrdiff_t>(y) * N + x));
        }
    }
    WriteTexture(t, 0, texels);
    glBindTexture(GL_TEXTURE_2D, Content.renderTargets[t].textures[0]);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void DrawBoardAndCompare(float power) {
    const std::array<Rgba, 4> paint = {{{0.2f, 0.1f, 0.05f, 0.0f},
                                        {0.05f, 0.3f, 0.1f, 0.25f},
                                        {0.1f, 0.1f, 0.4f, 0.5f},
                                        {0.5f, 0.4f, 0.3f, 0.0f}}};
    const std::array<Rgba, 4> neon = {{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {1.0f, 0.5f, 0.25f, 1}}};
    const std::array<Rgba, 4> glow = {
        {{0.2f, 0.2f, 0.2f, 1}, {0.1f, 0.0f, 0.3f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.0f, 0.6f, 0.0f, 1}}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rgba unlit = {nan, nan, nan, nan};
    const bool lit = power > 0.0f;
    FillQuadrants(Fbo50, paint);
    FillQuadrants(Fbo51, lit ? neon : std::array<Rgba, 4>{unlit, unlit, unlit, unlit});
    FillQuadrants(Fbo52, lit ? glow : std::array<Rgba, 4>{unlit, unlit, unlit, unlit});
    SignPowerTracks[0].value = power;
    WriteTexture(Fbo23, 4, std::vector<float>(ViewW * ViewH, 1.0f));
    std::vector<float> none(ViewW * ViewH * 4, 0.0f);
    for (int32_t i = 0; i < ViewW * ViewH; ++i) {
        none[4 * i + 3] = 1.0f; // material 255: no surface
    }
    WriteTexture(Fbo23, 1, none);
    WriteTexture(Fbo23, 2, none);
    // From 6 m in front of the board, level with its centre.
    PlaceCamera({42.0, 3.6, -285.0}, {1.0, 0.0, 0.0});
    ClipData data{};
    data.effect = &Effects[SignBoardEffect];
    DrawEffect(Fbo23, SignBoardEffect, data);
    const std::vector<float> emitted = ReadTexture(Fbo23, 1);
    const std::vector<float> ids = ReadTexture(Fbo23, 2);
    SaveHdrPng(lit ? "sign_board_emitted.png" : "sign_board_emitted_unlit.png", ViewW, ViewH, emitted);

    int32_t compared = 0;
    for (int32_t y = 0; y < ViewH; ++y) {
        for (int32_t x = 0; x < ViewW; ++x) {
            const double u = (x + 0.5) / ViewW;
            const double v = (y + 0.5) / ViewH;
            const Vec3 a = WorldPoint(u, v, 0.0);
            const Vec3 b = WorldPoint(u, v, 1.0);
            const double t = (48.0 - a[0]) / (b[0] - a[0]);
            const double cu = (a[2] + (b[2] - a[2]) * t + 285.0) / 5.2 + 0.5;
            const double cv = (a[1] + (b[1] - a[1]) * t - 3.6) / 5.2 + 0.5;
            const size_t i = static_cast<size_t>(y * ViewW + x);
            const bool onBoard = cu > 0.0 && cu < 1.0 && cv > 0.0 && cv < 1.0;
            const int32_t id = static_cast<int32_t>(std::lround(ids[4 * i + 3] * 255.0f));
            // Pixels whose centre lies within a pixel of the board's edge may go either way.
            const double edge = 6.0 * 2.0 * TanHalfFov() / ViewH / 5.2;
            if (std::min({cu, cv, 1.0 - cu, 1.0 - cv}) < edge &&
                std::max({-cu, -cv, cu - 1.0, cv - 1.0}) < edge) {
                continue;
            }
            ASSERT_EQ(id, onBoard ? 5 : 255) << "pixel " << x << ", " << y;
            // Away from the quadrants' borders every mip level holds the quadrant's value.
            if (!onBoard || std::abs(cu - 0.5) < 0.1 || std::abs(cv - 0.5) < 0.1 ||
                std::min({cu, cv, 1.0 - cu, 1.0 - cv}) < 0.1) {
                continue;
            }
            const size_t q = static_cast<size_t>((cu > 0.5 ? 1 : 0) + (cv > 0.5 ? 2 : 0));
            for (size_t ch = 0; ch < 3; ++ch) {
                const double expected = 0.8 * paint[q][ch] + (lit ? neon[q][ch] + 1.5 * glow[q][ch] : 0.0);
                // Half float writes truncate: 2^-10 relative.
                ASSERT_NEAR(emitted[4 * i + ch], expected, expected / 1024.0 + 1e-6)
                    << "pixel " << x << ", " << y << " channel " << ch;
            }
            // The normal along -x: no z component.
            ASSERT_NEAR(emitted[4 * i + 3], 0.5, 1e-3);
            ++compared;
        }
    }
    EXPECT_GT(compared, 150) << "the board fills much of the view";
}

// With the neon's power on the board emits paint, neon and glow; with it
// off, the paint alone, whatever the neon's targets hold (they are never
// drawn before the finale: here they hold NaN).
TEST_F(SignBoard, TheBoardEmitsPaintNeonAndGlowWhereItStands) {
    struct Case {
        const char* name;
        float power;
    };
    for (const Case& c : {Case{"power on", 1.0f}, Case{"power off", 0.0f}}) {
        SCOPED_TRACE(c.name);
        DrawBoardAndCompare(c.power);
    }
}

// --- The windows ------------------------------------------------------------

// The passes that draw a whole 2048 x 2048 float target (and regenerate its
// mipmaps) run once each, only where the sky is drawn every frame anyway:
// the still view (3456-5376) and the finale (13056-16128).
TEST(SignWindows, TheCostlyPassesRunOnceInsideTheStillViewOrTheFinale) {
    for (const PassIndex p : {ShadowMapPass, ReflectionPass, ReflectionBlurPass}) {
        SCOPED_TRACE("pass " + std::to_string(p));
        const PassDesc& pass = PassTable[p];
        ASSERT_EQ(pass.clipCount, 1);
        const ClipDesc& clip = pass.clips[0];
        const int32_t end = clip.startTick + clip.durationTicks;
        EXPECT_GE(clip.durationTicks, 96);
        const bool still = clip.startTick >= 3456 && end <= 5376;
        const bool finale = clip.startTick >= 13056 && end <= 16128;
        EXPECT_TRUE(still || finale) << "clip " << clip.startTick << " + " << clip.durationTicks;
        EXPECT_EQ(pass.clearTarget, 0);
    }
    for (const PanelPass& panel : Panels) {
        SCOPED_TRACE(panel.name);
        const PassDesc& pass = PassTable[panel.pass];
        ASSERT_EQ(pass.clipCount, 1);
        const uint32_t flags = pass.clips[0].clipData->effect->stateFlags;
        EXPECT_NE(flags & EffectFlags::PrecomputeOnly, 0u);
        EXPECT_NE(flags & EffectFlags::RunOnce, 0u);
    }
}

} // namespace
