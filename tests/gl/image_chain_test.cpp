// The demo's image chain on small fixture targets through the real engine:
// depth of field, glow pyramid, hexagonal glare, lens and tone composite,
// anti-aliasing and grain. Each pass is fed fixture images (or the GPU's own
// output of the pass before it, read back) and compared with a CPU reference
// written here from the formulas. Every picture is saved under test-output/.
//
// Tolerances come from the formats, as llvmpipe stores them: RGBA16F writes
// truncate toward zero (relative error below 2^-10), RGBA8 writes round to
// nearest (half a step of 1/255), float textures filter with exact weights
// in float32 arithmetic.
#include "animation/uniform_track.h"
#include "app/display.h"
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "core/render_settings.h"
#include "core/timeline.h"
#include "effects/build_effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"
#include "tests/support/egl_context.h"
#include "timeline/render_frame.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace demo;

// Not a power of two at any level but the last, so that the glow's tent
// radius 0.5 + fract(log2(height)) stays clear of its jumps; tall enough for
// the bokeh's 32-texel reach.
constexpr int Width = 128;
constexpr int Height = 96;

constexpr double HalfWrite = 1.0 / 1024.0; // RGBA16F truncation, relative

using Vec4 = std::array<double, 4>;

Vec4 operator+(Vec4 a, const Vec4& b) {
    for (int i = 0; i < 4; ++i) {
        a[i] += b[i];
    }
    return a;
}
Vec4 operator*(Vec4 a, double s) {
    for (double& v : a) {
        v *= s;
    }
    return a;
}

struct Image {
    int w = 0;
    int h = 0;
    std::vector<Vec4> px; // rows bottom-up, as GL stores them

    Image() = default;
    Image(int width, int height, Vec4 fill = {0, 0, 0, 0})
        : w(width), h(height), px(size_t(width * height), fill) {}
    Vec4& at(int x, int y) { return px[size_t(y * w + x)]; }
    const Vec4& fetch(int x, int y) const {
        return px[size_t(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
    }
    // Bilinear with clamp to edge, at texture coordinate (u, v).
    Vec4 sample(double u, double v) const {
        const double x = u * w - 0.5;
        const double y = v * h - 0.5;
        const int x0 = int(std::floor(x));
        const int y0 = int(std::floor(y));
        const double fx = x - x0;
        const double fy = y - y0;
        return (fetch(x0, y0) * (1 - fx) + fetch(x0 + 1, y0) * fx) * (1 - fy) +
               (fetch(x0, y0 + 1) * (1 - fx) + fetch(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// --- The engine on the demo's tables, with a pass list of our own -----------

// Track values as bytes: "e1", "e2".
std::array<ScalarKey, 1> FadeKey = {ScalarKey{0, 0, Step, {0, 0}}};
std::array<ScalarKey, 1> FlashKey = {ScalarKey{0, 0, Step, {0, 0}}};
UniformTrack FadeTracks[] = {
    UniformTrack{0, 0, {}, FadeKey.data(), 1, 0.0f, 0.0, {}},
    UniformTrack{0, 0, {}, FlashKey.data(), 1, 0.0f, 0.0, {}},
};
constexpr int32_t Remap[] = {-1, 0, 1};

ClipData Runs(EffectIndex e, UniformTrack* tracks = nullptr, int32_t count = 0) {
    return ClipData{&Effects[e], {}, tracks, count, {}, Remap, count + 1, {}, nullptr};
}

enum FixturePass {
    CocStep,
    BokehFirstStep,
    BokehSecondStep,
    DofStep,
    GlowDownStep,
    GlowUpStep,
    GlareFirstStep,
    GlareSecondStep,
    ToneStep,
    AntiAliasStep,
    GrainStep,
    LensRampStep,
    LensTexturesStep,
    FadeLayerStep,
    DazzleResetStep, // compute passes
    DazzleCountStep,
    FadeOverlayStep, // screen passes from here on, each clearing the screen first
    ImageOverlayStep,
    BarOverlayStep,
    StepCount
};

ClipData StepData[StepCount] = {
    Runs(CircleOfConfusionEffect),
    Runs(BokehFirstEffect),
    Runs(BokehSecondEffect),
    Runs(DepthOfFieldEffect),
    Runs(GlowDownEffect),
    Runs(GlowUpEffect),
    Runs(GlareFirstEffect),
    Runs(GlareSecondEffect),
    Runs(ToneMapEffect),
    Runs(AntiAliasEffect),
    Runs(GrainEffect),
    Runs(LensRampEffect),
    Runs(LensTexturesEffect),
    Runs(FadeLayerEffect, FadeTracks, 2),
    Runs(DazzleResetEffect),
    Runs(DazzleCountEffect),
    Runs(FadeOverlayEffect, FadeTracks, 2),
    Runs(ImageOverlayEffect, FadeTracks, 1),
    Runs(BarOverlayEffect, FadeTracks, 1),
};
ClipDesc StepClips[StepCount];
PassDesc StepPasses[StepCount];
const ClipDesc* StepRunOnce[StepCount];
constexpr RenderTargetIndex StepTargets[DazzleResetStep] = {
    Fbo200, Fbo201, Fbo202, Fbo203, Fbo6, Fbo7, Fbo10, Fbo11, Fbo3, Fbo4, Fbo2, Fbo500, Fbo501, Fbo43};
constexpr EffectIndex UsedEffects[] = {
    CircleOfConfusionEffect, BokehFirstEffect,  BokehSecondEffect, DepthOfFieldEffect,
    GlowDownEffect,          GlowUpEffect,      GlareFirstEffect,  GlareSecondEffect,
    ToneMapEffect,           AntiAliasEffect,   GrainEffect,       LensRampEffect,
    LensTexturesEffect,      FadeLayerEffect,   FadeOverlayEffect, ImageOverlayEffect,
    BarOverlayEffect,        DazzleResetEffect, DazzleCountEffect,
};
constexpr RenderTargetIndex UsedTargets[] = {Fbo2,   Fbo3,   Fbo4,   Fbo6,   Fbo7,   Fbo10,
                                             Fbo11,  Fbo25,  Fbo26,  Fbo43,  Fbo70,  Fbo200,
                                             Fbo201, Fbo202, Fbo203, Fbo500, Fbo501, Fbo5001};

bool NoFrames(float, uint32_t, int32_t) {
    return false;
}

class ImageChain : public GlTest {
  protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        static bool loaded = false;
        if (loaded || !MakeHeadlessGlContextCurrent()) {
            return;
        }
        loaded = true;
        SetDefaultGlState();
        Settings = RenderSettings{Width, Height, 60, 0, 0, 0, Width, Height, Width, Height, 0};
        Content = DemoContent();
        for (int i = 0; i < StepCount; ++i) {
            StepClips[i] = ClipDesc{0, 1 << 20, {}, &StepData[i]};
            StepPasses[i] = i < DazzleResetStep   ? PassDesc{StepTargets[i] + 1, 0, &StepClips[i], 1, {}}
                            : i < FadeOverlayStep ? PassDesc{ComputeTarget, 0, &StepClips[i], 1, {}}
                                                  : PassDesc{ScreenTarget, 1, &StepClips[i], 1, {}};
        }
        Content.passes = StepPasses;
        Content.passCount = StepCount;
        Content.runOnceMemory = StepRunOnce;
        for (RenderTargetIndex t : UsedTargets) {
            BuildRenderTarget(t);
        }
        BuildStorageBuffer(Ssbo1);
        BuildStorageBuffer(Ssbo10);
        for (EffectIndex e : UsedEffects) {
            BuildEffect(e, NoFrames);
        }
        // The precomputed lens textures, as the precomputation frame draws them.
        PlaybackClock = PlaybackClockState{0.0, -1.0, 0.0, 0.0, 0};
        RenderOnePass(LensRampStep);
        RenderOnePass(LensTexturesStep);
        PlaybackClock = PlaybackClockState{1.0, 75.2, 1.0 / 30.0, 29.0 / 30.0, 1};
    }

    static void Run(FixturePass p) { RenderOnePass(p); }

    static const RenderTargetDesc& Target(RenderTargetIndex t) { return Content.renderTargets[t]; }

    static Image Read(RenderTargetIndex t, int k = 0, int level = 0) {
        const RenderTargetDesc& r = Target(t);
        Image image(std::max(1, r.width >> level), std::max(1, r.height >> level));
        std::vector<float> raw(image.px.size() * 4);
        glBindTexture(GL_TEXTURE_2D, r.textures[k]);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, raw.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        for (size_t i = 0; i < image.px.size(); ++i) {
            image.px[i] = {raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
        }
        return image;
    }

    static void Upload(RenderTargetIndex t, const Image& image, int k = 0, int level = 0) {
        std::vector<float> raw;
        for (const Vec4& p : image.px) {
            raw.insert(raw.end(), {float(p[0]), float(p[1]), float(p[2]), float(p[3])});
        }
        glBindTexture(GL_TEXTURE_2D, Target(t).textures[k]);
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, image.w, image.h, GL_RGBA, GL_FLOAT, raw.data());
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Every level of a level-by-level target set to `value`, so that a level
    // read before it is drawn shows.
    static void Poison(RenderTargetIndex t, double value) {
        const RenderTargetDesc& r = Target(t);
        for (int level = 0; level <= r.maxLevel; ++level) {
            Upload(t,
                   Image(std::max(1, r.width >> level), std::max(1, r.height >> level),
                         {value, value, value, 1}),
                   0, level);
        }
    }

    // The dazzle counters: bright texels and texels counted.
    static void SetCounters(int32_t bright, int32_t counted) {
        const int32_t counters[2] = {bright, counted};
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[Ssbo10].buffer);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof counters, counters);
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    }
    static std::array<int32_t, 2> Counters() {
        std::array<int32_t, 2> counters{};
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[Ssbo10].buffer);
        glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof counters, counters.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
        return counters;
    }

    // The camera block's camera-to-world matrix; the rest stays as it is.
    static void SetCamera(const std::array<float, 16>& cameraToWorld) {
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, Content.storageBuffers[Ssbo1].buffer);
        glBufferSubData(GL_SHADER_STORAGE_BUFFER, 0, sizeof cameraToWorld, cameraToWorld.data());
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, 0);
    }
};

// Saves an image for a person to look at, colours scaled by `scale` and clamped.
void Save(const std::string& name, const Image& image, double scale = 1.0) {
    std::vector<unsigned char> rgba;
    for (const Vec4& p : image.px) {
        for (int c = 0; c < 3; ++c) {
            rgba.push_back(
                static_cast<unsigned char>(std::lround(std::clamp(p[c] * scale, 0.0, 1.0) * 255.0)));
        }
        rgba.push_back(255);
    }
    SaveRgbaPng(("image_chain_" + name + ".png").c_str(), image.w, image.h, rgba.data());
}

// A 2048 x 2048 texture shown at 256 x 256.
Image Every8th(const Image& image) {
    Image small(image.w / 8, image.h / 8);
    for (int y = 0; y < small.h; ++y) {
        for (int x = 0; x < small.w; ++x) {
            small.at(x, y) = image.fetch(8 * x, 8 * y);
        }
    }
    return small;
}

// Saves the signed alpha as red (near) and blue (far).
void SaveCoc(const std::string& name, const Image& image, double scale) {
    Image shown(image.w, image.h);
    for (size_t i = 0; i < image.px.size(); ++i) {
        const double c = image.px[i][3] * scale;
        shown.px[i] = {std::max(0.0, -c), 0.0, std::max(0.0, c), 1};
    }
    Save(name, shown);
}

// --- Depth of field ------------------------------------------------------------

// A macro shot focused 10 cm away, so that both blurs reach several texels
// at this small size. Colours keep near (red), focused (green) and far
// (blue) apart by channel, so that any far colour in a near pixel shows.
constexpr double FocusMetres = 0.1;
constexpr double FarMetres = 20.0;
constexpr double NearMetres = 0.04;

bool InRect(int x, int y, int x0, int y0, int x1, int y1) {
    return x >= x0 && x < x1 && y >= y0 && y < y1;
}

void DofScene(Image* depth, Image* scene) {
    *depth = Image(Width, Height);
    *scene = Image(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            double z = FarMetres;
            Vec4 c = {0, 0, (x / 4) % 2 ? 1.0 : 0.25, 1}; // far: blue stripes
            if (InRect(x, y, 48, 32, 80, 64)) {           // the focus, at the centre
                z = FocusMetres;
                c = {0, ((x / 2 + y / 2) % 2) ? 1.0 : 0.5, 0, 1};
            } else if (InRect(x, y, 8, 16, 28, 80) || InRect(x, y, 96, 20, 104, 76) ||
                       InRect(x, y, 106, 20, 114, 76)) { // near bars, two of them 2 texels apart
                z = NearMetres;
                c = {(y / 3) % 2 ? 1.0 : 0.6, 0, 0, 1};
            } else if (x == 120 && y == 8) { // nearer than the focal length allows: clamped
                z = 0.001;
            }
            depth->at(x, y) = {z, 0, 0, 1};
            scene->at(x, y) = c;
        }
    }
}

double CircleOfConfusion(double z, double focus) {
    const double L = 30.0;
    const double A = L / 5.6;
    const double zm = z * 1000.0;
    const double fm = focus * 1000.0;
    return std::clamp(A * (L * (zm - fm)) / (zm * (fm - L)) / 24.0, -1.0, 1.0);
}

// The bokeh gather of one direction, with a note when a decision lies so
// close to its threshold that float32 on the GPU may decide otherwise.
struct Gathered {
    double sum[3] = {0, 0, 0};
    double weight = 0;
    double nearest;
    bool ambiguous = false;
    bool tookFar = false; // a sample with a positive CoC took part
};

constexpr double DecisionMargin = 1e-4;

void Gather(Gathered* g, const Vec4& s, double r, double centre, double heightTexels) {
    const double cs = s[3];
    g->ambiguous = g->ambiguous || std::fabs(std::fabs(cs) - r) < DecisionMargin;
    if (std::fabs(cs) > r && (cs < 0 || centre > 0)) {
        const double w = std::clamp((std::fabs(cs) - r) * heightTexels, 0.0, 1.0);
        for (int i = 0; i < 3; ++i) {
            g->sum[i] += s[i] * w;
        }
        g->weight += w;
        g->tookFar = g->tookFar || cs > 0;
        if (cs < 0) {
            if (g->nearest < 0) {
                g->nearest = std::min(g->nearest, cs);
            } else if (-cs > g->nearest) {
                g->nearest = cs;
            }
        }
    }
}

Vec4 Mean(const Gathered& g, const Vec4& fallback) {
    if (g.weight > 0) {
        return {g.sum[0] / g.weight, g.sum[1] / g.weight, g.sum[2] / g.weight, g.nearest};
    }
    return {fallback[0], fallback[1], fallback[2], g.nearest};
}

// Half-float truncation plus float32 arithmetic on values up to `scale`.
void ExpectNear(const Vec4& gpu, const Vec4& ref, double scale, const std::string& where, int channels = 4) {
    for (int c = 0; c < channels; ++c) {
        const double tolerance = HalfWrite * std::fabs(ref[c]) + 1e-5 * scale;
        EXPECT_NEAR(gpu[c], ref[c], tolerance) << where << " channel " << c;
    }
}

// The four depth-of-field passes on the fixture scene, and what each wrote.
struct DofRun {
    Image depth, z, colour, coc, vertical, diagonal, hexagon, result;
};

class DepthOfField : public ImageChain {
  protected:
    static DofRun Render() {
        DofRun run;
        Image scene;
        DofScene(&run.depth, &scene);
        Upload(Fbo70, run.depth);
        Upload(Fbo26, scene);
        Run(CocStep);
        Run(BokehFirstStep);
        Run(BokehSecondStep);
        Run(DofStep);
        run.z = Read(Fbo70);
        run.colour = Read(Fbo26);
        run.coc = Read(Fbo200);
        run.vertical = Read(Fbo201, 0);
        run.diagonal = Read(Fbo201, 1);
        run.hexagon = Read(Fbo202);
        run.result = Read(Fbo203);
        return run;
    }
};

TEST_F(DepthOfField, PassesMatchTheirReferences) {
    const DofRun run = Render();
    const Image &z = run.z, &colour = run.colour, &coc = run.coc, &vertical = run.vertical;
    const Image &diagonal = run.diagonal, &hexagon = run.hexagon, &result = run.result;
    Save("dof_scene", colour);
    SaveCoc("dof_coc", coc, 8.0);
    Save("dof_vertical", vertical);
    Save("dof_diagonal", diagonal, 0.5);
    Save("dof_hexagon", hexagon);
    Save("dof_result", result);

    // Circle of confusion: focus from the centre of the depth, every pixel.
    const double focus = z.sample(0.5, 0.5)[0];
    ASSERT_EQ(focus, double(float(FocusMetres)));
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const Vec4 ref = {colour.fetch(x, y)[0], colour.fetch(x, y)[1], colour.fetch(x, y)[2],
                              CircleOfConfusion(z.fetch(x, y)[0], focus)};
            ExpectNear(coc.fetch(x, y), ref, 1.0, "coc at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    const double farLimit = (30.0 / 5.6) * 30.0 / ((1000.0 * focus - 30.0) * 24.0);
    EXPECT_EQ(coc.fetch(64, 48)[3], 0.0) << "the focus itself is sharp";
    EXPECT_GT(coc.fetch(2, 2)[3], 0.0);
    EXPECT_LT(coc.fetch(2, 2)[3], farLimit);
    EXPECT_NEAR(coc.fetch(2, 2)[3], farLimit, farLimit * 0.01) << "20 m is nearly infinitely far";
    EXPECT_LT(coc.fetch(10, 40)[3], 0.0);
    EXPECT_EQ(coc.fetch(120, 8)[3], -1.0) << "clamped";

    // First blur, every pixel, from the CoC target as the GPU stored it.
    const double w = 1.0 / Width;
    const double h = 1.0 / Height;
    int ambiguous = 0;
    Image refVertical(Width, Height), refDiagonal(Width, Height);
    std::vector<bool> skip(size_t(Width * Height), false);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double u = (x + 0.5) * w;
            const double v = (y + 0.5) * h;
            const Vec4 t = coc.fetch(x, y);
            Gathered a, b;
            a.nearest = b.nearest = t[3];
            for (int k = 0; k < 32; ++k) {
                const double r = (k + 0.5) * h;
                Gather(&a, coc.sample(u, v + r), r, t[3], Height);
                Gather(&b, coc.sample(u + 0.866 * w / h * r, v - 0.5 * r), r, t[3], Height);
            }
            Vec4 av = Mean(a, t);
            Vec4 bv = Mean(b, t);
            for (int c = 0; c < 3; ++c) {
                bv[c] += av[c];
            }
            if (std::fabs(av[3]) > std::fabs(bv[3])) {
                bv[3] = av[3];
            }
            refVertical.at(x, y) = av;
            refDiagonal.at(x, y) = bv;
            const bool unsure = a.ambiguous || b.ambiguous;
            skip[size_t(y * Width + x)] = unsure;
            ambiguous += unsure;
            if (!unsure) {
                const std::string where = std::to_string(x) + "," + std::to_string(y);
                ExpectNear(vertical.fetch(x, y), av, 2.0, "vertical at " + where);
                ExpectNear(diagonal.fetch(x, y), bv, 2.0, "diagonal at " + where);
            }
            // A near pixel never takes colour from far samples in this pass.
            if (t[3] < 0) {
                EXPECT_FALSE(a.tookFar || b.tookFar);
            }
        }
    }
    EXPECT_LT(ambiguous, Width * Height / 50) << "pixels too close to a decision to compare";

    // Second blur from the first as the GPU stored it.
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double u = (x + 0.5) * w;
            const double v = (y + 0.5) * h;
            const Vec4 t = diagonal.fetch(x, y);
            Gathered c, d;
            c.nearest = d.nearest = t[3];
            for (int k = 0; k < 32; ++k) {
                const double r = (k + 0.5) * h;
                Gather(&c, vertical.sample(u + 0.866 * w / h * r, v - 0.5 * r), r, t[3], Height);
                Gather(&d, diagonal.sample(u - 0.866 * w / h * r, v - 0.5 * r), r, t[3], Height);
            }
            const Vec4 cv = Mean(c, t * 0.5);
            const Vec4 dv = Mean(d, t);
            const Vec4 ref = {(cv[0] + dv[0]) / 3, (cv[1] + dv[1]) / 3, (cv[2] + dv[2]) / 3,
                              std::fabs(cv[3]) < std::fabs(dv[3]) ? dv[3] : cv[3]};
            if (!c.ambiguous && !d.ambiguous) {
                ExpectNear(hexagon.fetch(x, y), ref, 2.0,
                           "hexagon at " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }

    // Composite from the CoC target and the hexagonal blur.
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double u = (x + 0.5) * w;
            const double v = (y + 0.5) * h;
            const Vec4 t = coc.fetch(x, y);
            const double a = std::fabs(t[3]);
            const double o = std::clamp(a * Height, 0.0, 1.0) * 0.7;
            const double red = hexagon.sample(u, v + o * h)[0];
            const double green = hexagon.sample(u - 0.866 * o * w, v - 0.5 * o * h)[1];
            const double blue = hexagon.sample(u + 0.866 * o * w, v - 0.5 * o * h)[2];
            const double e = std::clamp((a - h) / h, 0.0, 1.0);
            const double s = e * e * (3 - 2 * e);
            const Vec4 ref = {t[0] + (red - t[0]) * s, t[1] + (green - t[1]) * s, t[2] + (blue - t[2]) * s,
                              1};
            ExpectNear(result.fetch(x, y), ref, 2.0,
                       "result at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
}

// Cases named by what they show, each at one pixel of the fixture.
TEST_F(DepthOfField, Cases) {
    const DofRun run = Render();
    const Image &depth = run.depth, &coc = run.coc, &vertical = run.vertical;
    const Image &diagonal = run.diagonal, &hexagon = run.hexagon, &result = run.result;

    {
        SCOPED_TRACE("a pixel at the focus distance stays sharp");
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(result.fetch(64, 48)[c], coc.fetch(64, 48)[c]);
        }
    }
    {
        SCOPED_TRACE("a focused pixel with no contributing samples keeps its colour, then half of it");
        const Vec4 t = coc.fetch(60, 40);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(vertical.fetch(60, 40)[c], t[c]);
            EXPECT_EQ(diagonal.fetch(60, 40)[c], 2 * t[c]);
            // (half of the two-axis colour + the two-axis colour) / 3 = the colour
            EXPECT_NEAR(hexagon.fetch(60, 40)[c], t[c], HalfWrite * t[c]);
        }
    }
    {
        SCOPED_TRACE("a far pixel between blurred near pixels takes their colour");
        const Vec4 gap = result.fetch(104, 48);
        EXPECT_GT(gap[0], 0.5) << "red of the near bars";
        EXPECT_LT(gap[2], 0.5 * coc.fetch(104, 48)[2]) << "less than half of its own blue";
    }
    // How far does far colour leak into near pixels of the finished picture?
    // The taps at (k + 0.5) texels fall between texels, so a tap across a
    // near/far boundary mixes both colours with a CoC between both; and the
    // second pass starts from the first pass's nearest CoC, which the near
    // blur spread over far pixels around the bars, colour mixed. Both carry
    // far colour at most as far as the near blur reaches.
    const double nearReach = std::fabs(coc.fetch(10, 40)[3]) * Height;
    int reach = 0;
    double worst = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (depth.fetch(x, y)[0] != NearMetres || result.fetch(x, y)[2] <= 1e-3) {
                continue;
            }
            int distance = 99;
            for (int dy = -40; dy <= 40; ++dy) {
                for (int dx = -40; dx <= 40; ++dx) {
                    if (depth.fetch(x + dx, y + dy)[0] == FarMetres) {
                        distance = std::min(distance, std::max(std::abs(dx), std::abs(dy)));
                    }
                }
            }
            reach = std::max(reach, distance);
            worst = std::max(worst, result.fetch(x, y)[2] / std::max(result.fetch(x, y)[0], 1e-6));
        }
    }
    std::printf("far colour in near pixels: up to %d texels from the boundary, blue/red at most %.3f\n",
                reach, worst);
    RecordProperty("far_leak_texels", reach);
    EXPECT_LE(reach, std::ceil(nearReach)) << "no further than the near blur reaches";
}

// A near pixel never takes colour from far samples: with a far CoC larger
// than the near one, a vertical tap that straddles the boundary has a
// positive CoC and counts as far, so the vertical blur of every near pixel
// holds no far colour at all (the diagonal taps, mixing up to four texels,
// can still carry a little).
TEST_F(ImageChain, TheVerticalBlurKeepsFarColourOutOfNearPixels) {
    Image depth(Width, Height), scene(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool focus = InRect(x, y, 56, 40, 72, 56);
            const bool nearBar = InRect(x, y, 20, 10, 40, 86) || InRect(x, y, 84, 30, 110, 40);
            depth.at(x, y) = {focus ? FocusMetres : nearBar ? 0.075 : 5.0, 0, 0, 1};
            scene.at(x, y) = focus ? Vec4{0, 1, 0, 1} : nearBar ? Vec4{1, 0, 0, 1} : Vec4{0, 0, 1, 1};
        }
    }
    Upload(Fbo70, depth);
    Upload(Fbo26, scene);
    Run(CocStep);
    Run(BokehFirstStep);
    const Image coc = Read(Fbo200);
    const Image vertical = Read(Fbo201, 0);
    Save("near_far_vertical", vertical);
    ASSERT_GT(coc.fetch(0, 0)[3], -coc.fetch(30, 50)[3]) << "the far CoC outweighs the near one";
    int nearPixels = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (coc.fetch(x, y)[3] < 0) {
                ++nearPixels;
                EXPECT_EQ(vertical.fetch(x, y)[2], 0.0) << x << "," << y;
            }
        }
    }
    EXPECT_GT(nearPixels, 1000);
}

// --- Glow and glare ------------------------------------------------------------

double Luma(const Vec4& c) {
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

double Median3(double a, double b, double c) {
    return a + b + c - std::min({a, b, c}) - std::max({a, b, c});
}

// A smooth HDR picture with a bright 3 x 3 lamp and one lone hot pixel.
Image GlowScene() {
    Image image(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            image.at(x, y) = {0.2 + 0.3 * x / Width, 0.1 + 0.2 * y / Height, 0.15, 1};
            if (std::abs(x - 40) <= 1 && std::abs(y - 50) <= 1) {
                image.at(x, y) = {40, 30, 12, 1};
            }
        }
    }
    image.at(96, 24) = {200, 200, 200, 1};
    return image;
}

TEST_F(ImageChain, GlowLevelsAreVisitedInTheirFlagsOrderAndMatchTheReference) {
    Upload(Fbo203, GlowScene());
    const Image source = Read(Fbo203);
    // A level read before it was drawn would carry this.
    Poison(Fbo6, 1000.0);
    Poison(Fbo7, 1000.0);
    Run(GlowDownStep);
    Run(GlowUpStep);
    const int top = Target(Fbo6).maxLevel;
    ASSERT_EQ(top, 6);
    std::vector<Image> down, up;
    for (int level = 0; level <= top; ++level) {
        down.push_back(Read(Fbo6, 0, level));
        up.push_back(Read(Fbo7, 0, level));
    }
    for (int level = 0; level <= top; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Image& out = down[size_t(level)];
        const Image& in = level == 0 ? source : down[size_t(level - 1)];
        const double sx = 1.0 / in.w;
        const double sy = 1.0 / in.h;
        for (int y = 0; y < out.h; ++y) {
            for (int x = 0; x < out.w; ++x) {
                const double u = (x + 0.5) / out.w;
                const double v = (y + 0.5) / out.h;
                auto tap = [&](double dx, double dy) { return in.sample(u + dx * sx, v + dy * sy); };
                Vec4 ref = {0, 0, 0, 1};
                if (level == 0) {
                    for (int c = 0; c < 3; ++c) {
                        ref[c] = Median3(Median3(tap(0, 0)[c], tap(-1, 0)[c], tap(1, 0)[c]), tap(0, -1)[c],
                                         tap(0, 1)[c]);
                    }
                } else if (level == 1) {
                    auto box = [&](std::array<std::array<double, 2>, 4> at) {
                        Vec4 sum = {0, 0, 0, 0};
                        double weights = 0;
                        for (const auto& o : at) {
                            const Vec4 t = tap(o[0], o[1]);
                            const double wgt = 1.0 / (1.0 + Luma(t));
                            sum = sum + t * wgt;
                            weights += wgt;
                        }
                        return sum * (1.0 / weights);
                    };
                    const Vec4 r =
                        box({{{-1, 1}, {1, 1}, {-1, -1}, {1, -1}}}) * 0.5 +
                        (box({{{-2, 2}, {0, 2}, {-2, 0}, {0, 0}}}) + box({{{0, 2}, {2, 2}, {0, 0}, {2, 0}}}) +
                         box({{{-2, 0}, {0, 0}, {-2, -2}, {0, -2}}}) +
                         box({{{0, 0}, {2, 0}, {0, -2}, {2, -2}}})) *
                            0.125;
                    ref = {r[0], r[1], r[2], 1};
                } else {
                    Vec4 r = (tap(-2, -2) + tap(2, -2) + tap(-2, 2) + tap(2, 2)) +
                             (tap(0, -2) + tap(0, 2) + tap(-2, 0) + tap(2, 0)) * 2.0 +
                             (tap(-1, -1) + tap(1, -1) + tap(-1, 1) + tap(1, 1) + tap(0, 0)) * 4.0;
                    r = r * (1.0 / 32.0);
                    ref = {r[0], r[1], r[2], 1};
                }
                ExpectNear(out.fetch(x, y), ref, 200.0, "down " + std::to_string(x) + "," + std::to_string(y),
                           3);
            }
        }
    }
    // Coming up: from the top level down, each adds the tent of the coarser
    // one just drawn; the top level is the going-down level alone.
    for (int level = top; level >= 0; --level) {
        SCOPED_TRACE("up level " + std::to_string(level));
        const Image& out = up[size_t(level)];
        const double radius = 0.5 + std::fmod(std::log2(double(out.h)), 1.0);
        for (int y = 0; y < out.h; ++y) {
            for (int x = 0; x < out.w; ++x) {
                const double u = (x + 0.5) / out.w;
                const double v = (y + 0.5) / out.h;
                Vec4 ref = down[size_t(level)].sample(u, v);
                if (level < top) {
                    const Image& coarse = up[size_t(level + 1)];
                    const double rx = radius / coarse.w;
                    const double ry = radius / coarse.h;
                    const Vec4 tent = (coarse.sample(u - rx, v - ry) + coarse.sample(u + rx, v - ry) +
                                       coarse.sample(u - rx, v + ry) + coarse.sample(u + rx, v + ry)) *
                                          (1.0 / 16) +
                                      (coarse.sample(u - rx, v) + coarse.sample(u + rx, v) +
                                       coarse.sample(u, v - ry) + coarse.sample(u, v + ry)) *
                                          (1.0 / 8) +
                                      coarse.sample(u, v) * 0.25;
                    ref = ref + tent;
                }
                ExpectNear(out.fetch(x, y), ref, 400.0, "up " + std::to_string(x) + "," + std::to_string(y),
                           3);
            }
        }
    }
    Save("glow_source", source, 0.5);
    Save("glow_down_level1", down[1], 0.5);
    Save("glow_up_level0", up[0], 0.25);
    // The lone hot pixel does not start a glow; the lamp does.
    EXPECT_LT(down[0].fetch(96, 24)[0], 1.0);
    EXPECT_GT(down[0].fetch(40, 50)[0], 10.0);
}

TEST_F(ImageChain, GlareMatchesItsReference) {
    Upload(Fbo203, GlowScene());
    Run(GlowDownStep);
    Run(GlareFirstStep);
    Run(GlareSecondStep);
    const Image level2 = Read(Fbo6, 0, 2);
    const Image first0 = Read(Fbo10, 0);
    const Image first1 = Read(Fbo10, 1);
    const Image glare = Read(Fbo11);
    ASSERT_EQ(first0.w, level2.w);
    ASSERT_EQ(first0.h, level2.h);
    Save("glare", glare, 0.5);
    const double sx = 1.0 / first0.w;
    const double sy = 1.0 / first0.h;
    for (int y = 0; y < first0.h; ++y) {
        for (int x = 0; x < first0.w; ++x) {
            const double u = (x + 0.5) * sx;
            const double v = (y + 0.5) * sy;
            Vec4 a = {0, 0, 0, 0}, b = {0, 0, 0, 0}, second = {0, 0, 0, 0};
            for (int k = 0; k < 8; ++k) {
                const double r = (k + 0.5) * sy;
                a = a + level2.sample(u, v + r);
                b = b + level2.sample(u + 0.866 * sx / sy * r, v - 0.5 * r);
                second = second + first0.sample(u + 0.866 * sx / sy * r, v - 0.5 * r) +
                         first1.sample(u - 0.866 * sx / sy * r, v - 0.5 * r);
            }
            a = a * (1.0 / 8);
            b = b * (1.0 / 8) + a;
            second = second * (1.0 / 24);
            const std::string where = std::to_string(x) + "," + std::to_string(y);
            ExpectNear(first0.fetch(x, y), a, 50.0, "up " + where, 3);
            ExpectNear(first1.fetch(x, y), b, 50.0, "down-right " + where, 3);
            ExpectNear(glare.fetch(x, y), second, 50.0, "glare " + where, 3);
        }
    }
}

// --- Lens, exposure, vignette, fade and tone curve ----------------------------

constexpr double Pi = 3.141592653;
constexpr double Corner = 0.70710678118654752;

double Tone(double x) {
    x = std::clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return std::pow(x, 1 / 2.2);
}

double EdgeWeight(double u, double v) {
    return std::max(0.0, 1.0 - std::hypot(u - 0.5, v - 0.5) / Corner);
}

struct ToneInputs {
    Image dof, glow, glare, ramp;
    const Image* starburst; // 2048 x 2048: read once
    const Image* dust;
    Image fade;
    std::array<float, 16> camera;
};

// The composite at (u, v); `unvignetted` receives the colour before the
// vignette and the fade.
Vec4 ToneReference(const ToneInputs& in, double u, double v, Vec4* unvignetted = nullptr) {
    const double px = 1 - u, py = 1 - v;
    const double ox = (u - 0.5) * 0.3, oy = (v - 0.5) * 0.3;
    double ux = ox, uy = oy * 9.0 / 16.0;
    const double len = std::hypot(ux, uy);
    ux = len > 0 ? ux / len : 0;
    uy = len > 0 ? uy / len * 16.0 / 9.0 : 0;
    const double split = 1.5 / in.glare.w;
    auto tap = [&](double qx, double qy) -> Vec4 {
        if (qx < 0 || qy < 0 || qx > 1 || qy > 1) {
            return {0, 0, 0, 0};
        }
        const double weight = std::pow(EdgeWeight(qx, qy), 10.0);
        return Vec4{in.glare.sample(qx - ux * split, qy - uy * split)[0], in.glare.sample(qx, qy)[1],
                    in.glare.sample(qx + ux * split, qy + uy * split)[2], 0} *
               weight;
    };
    Vec4 ghosts = {0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        ghosts = ghosts + tap(px + ox * k, py + oy * k);
    }
    const double fx = 1 - ((u - 0.5) + 0.5), fy = 1 - ((v - 0.5) * 9.0 / 16.0 + 0.5);
    const Vec4 tint = in.ramp.sample(std::hypot(0.5 - fx, 0.5 - fy) / Corner, 0.5);
    Vec4 lens = tap(px + ux * 0.5, py + uy * 0.5);
    for (int c = 0; c < 3; ++c) {
        lens[c] += ghosts[c] * tint[c];
    }
    const std::array<float, 16>& m = in.camera;
    const double a = (double(m[0]) + m[5] + m[10]) * Pi / 3;
    const double cx = (u - 0.5) * 16.0 / 9.0 * 0.5, cy = (v - 0.5) * 0.5;
    const Vec4 star = in.starburst->sample(cx * std::cos(a) + cy * std::sin(a) + 0.5,
                                           -cx * std::sin(a) + cy * std::cos(a) + 0.5);
    const Vec4 dust = in.dust->sample(u, v);
    const Vec4 glow = in.glow.sample(u, v);
    const Vec4 scene = in.dof.sample(u, v);
    const Vec4 fade = in.fade.sample(u, v);
    const double exposure = (100.0 / 30.0) * 5.6 / (4 * Pi) * std::pow(EdgeWeight(u, v), 0.125);
    Vec4 out = {0, 0, 0, 1};
    for (int c = 0; c < 3; ++c) {
        const double lensed = lens[c] * (1 + 0.5 * star[c]);
        const double glowing = (glow[c] * 0.9 + 0.5 * lensed * 0.1) * (0.75 + 0.25 * dust[c]);
        double x = (scene[c] * 0.9 + glowing * 0.1) * exposure;
        if (unvignetted != nullptr) {
            (*unvignetted)[c] = (scene[c] * 0.9 + glowing * 0.1) * (100.0 / 30.0) * 5.6 / (4 * Pi);
        }
        x = x * (1 - fade[3]) + fade[c] * fade[3];
        out[c] = Tone(x);
    }
    return out;
}

class ToneComposite : public ImageChain {
  protected:
    // Runs the glow and glare from `scene` and the composite with `fade`.
    static ToneInputs Render(const Image& scene, const Image& fade, const std::array<float, 16>& camera) {
        Upload(Fbo203, scene);
        Upload(Fbo43, fade);
        SetCamera(camera);
        Run(GlowDownStep);
        Run(GlowUpStep);
        Run(GlareFirstStep);
        Run(GlareSecondStep);
        Run(ToneStep);
        static const Image starburst = Read(Fbo501, 0);
        static const Image dust = Read(Fbo501, 1);
        return ToneInputs{Read(Fbo203), Read(Fbo7), Read(Fbo11), Read(Fbo500),
                          &starburst,   &dust,      Read(Fbo43), camera};
    }
};

// A camera turned a little about its view axis.
constexpr std::array<float, 16> TurnedCamera = {0.8f, 0.6f, 0, 0, -0.6f, 0.8f, 0, 0, 0, 0, 1, 0, 3, 2, 1, 1};

TEST_F(ToneComposite, MatchesItsReference) {
    Image scene = GlowScene();
    const ToneInputs in = Render(scene, Image(Width, Height), TurnedCamera);
    const Image out = Read(Fbo3);
    Save("tone", out);
    Save("lens_ramp", in.ramp);
    Save("lens_starburst", Every8th(*in.starburst));
    Save("lens_dust", Every8th(*in.dust));
    double largest = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const Vec4 ref = ToneReference(in, (x + 0.5) / Width, (y + 0.5) / Height);
            // The output is near 1: half floats truncate by up to 2^-11 there;
            // the tone curve's slope turns float32 input error into ~1e-5.
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(out.fetch(x, y)[c], ref[c], HalfWrite * ref[c] + 2e-5)
                    << x << "," << y << " channel " << c;
                largest = std::max(largest, out.fetch(x, y)[c]);
            }
        }
    }
    EXPECT_EQ(largest, 1.0) << "the lamp saturates";
}

TEST_F(ToneComposite, Cases) {
    {
        SCOPED_TRACE("a black scene with an empty fade layer stays black");
        Render(Image(Width, Height, {0, 0, 0, 1}), Image(Width, Height), TurnedCamera);
        const Image out = Read(Fbo3);
        for (const Vec4& p : out.px) {
            ASSERT_EQ(p[0] + p[1] + p[2], 0.0);
        }
    }
    {
        SCOPED_TRACE("a fade layer of alpha 1 replaces the picture before the tone curve");
        Render(GlowScene(), Image(Width, Height, {0.5, 0.25, 2.0, 1.0}), TurnedCamera);
        const Image out = Read(Fbo3);
        for (const Vec4& p : out.px) {
            ASSERT_NEAR(p[0], Tone(0.5), HalfWrite);
            ASSERT_NEAR(p[1], Tone(0.25), HalfWrite);
            ASSERT_NEAR(p[2], Tone(2.0), HalfWrite);
        }
    }
    {
        SCOPED_TRACE("the vignette: 1 at the centre, falling to 0 at the picture's corners");
        const double grey = 0.3;
        const ToneInputs in =
            Render(Image(Width, Height, {grey, grey, grey, 1}), Image(Width, Height), TurnedCamera);
        const Image out = Read(Fbo3);
        // The factor the GPU applied: its output back through the tone curve
        // (by bisection) over the colour before the vignette.
        auto vignette = [&](int x, int y) {
            double lo = 0, hi = 10;
            for (int i = 0; i < 60; ++i) {
                const double mid = 0.5 * (lo + hi);
                (Tone(mid) < out.fetch(x, y)[1] ? lo : hi) = mid;
            }
            Vec4 before{};
            ToneReference(in, (x + 0.5) / Width, (y + 0.5) / Height, &before);
            return lo / before[1];
        };
        // Half-float output near 0.6 (2^-11) through the curve's inverse slope.
        EXPECT_NEAR(vignette(64, 48), std::pow(EdgeWeight(64.5 / Width, 48.5 / Height), 0.125), 5e-3);
        EXPECT_GT(vignette(64, 48), 0.95);
        EXPECT_NEAR(vignette(0, 0), std::pow(EdgeWeight(0.5 / Width, 0.5 / Height), 0.125), 5e-3);
        EXPECT_LT(vignette(0, 0), 0.6)
            << "about 0.56 at this corner pixel (0.43 at 1280 x 720), 0 at the corner";
        EXPECT_LT(vignette(0, 0), vignette(16, 12));
        EXPECT_LT(vignette(16, 12), vignette(32, 24));
        EXPECT_EQ(std::pow(EdgeWeight(0, 0), 0.125), 0.0);
    }
}

// --- Output stage ------------------------------------------------------------

TEST_F(ImageChain, AntiAliasingMatchesItsReferenceAndLeavesFlatAreas) {
    // A flat field with a slanted bright edge and a thin line.
    Image picture(Width, Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const bool edge = x * 3 + y * 2 > 200;
            const bool line = std::abs(y - x / 3 - 10) == 0;
            picture.at(x, y) = edge   ? Vec4{0.9, 0.8, 0.6, 1}
                               : line ? Vec4{0.1, 0.9, 0.2, 1}
                                      : Vec4{0.3, 0.3, 0.35, 1};
        }
    }
    Upload(Fbo3, picture);
    const Image in = Read(Fbo3);
    Run(AntiAliasStep);
    const Image out = Read(Fbo4);
    Save("antialias_in", in);
    Save("antialias_out", out);
    const double sx = 1.0 / Width, sy = 1.0 / Height;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double u = (x + 0.5) * sx, v = (y + 0.5) * sy;
            const double cu = u - sx * 0.75, cv = v - sy * 0.75;
            const double nw = Luma(in.sample(cu, cv)), ne = Luma(in.sample(cu + sx, cv));
            const double sw = Luma(in.sample(cu, cv + sy)), se = Luma(in.sample(cu + sx, cv + sy));
            const double m = Luma(in.sample(u, v));
            const double lmin = std::min({nw, ne, sw, se, m}), lmax = std::max({nw, ne, sw, se, m});
            double dx = -((nw + ne) - (sw + se)), dy = (nw + sw) - (ne + se);
            const double reduce = std::max((nw + ne + sw + se) * 0.25 / 8, 1.0 / 128);
            const double scale = 1 / (std::min(std::fabs(dx), std::fabs(dy)) + reduce);
            dx = std::clamp(dx * scale, -8.0, 8.0) * sx;
            dy = std::clamp(dy * scale, -8.0, 8.0) * sy;
            const Vec4 a = (in.sample(u + dx * (1.0 / 3 - 0.5), v + dy * (1.0 / 3 - 0.5)) +
                            in.sample(u + dx * (2.0 / 3 - 0.5), v + dy * (2.0 / 3 - 0.5))) *
                           0.5;
            const Vec4 b =
                a * 0.5 +
                (in.sample(u - 0.5 * dx, v - 0.5 * dy) + in.sample(u + 0.5 * dx, v + 0.5 * dy)) * 0.25;
            const double lb = Luma(b);
            const Vec4 ref = (lb < lmin || lb > lmax) ? a : b;
            const bool branchClose = std::fabs(lb - lmin) < 1e-5 || std::fabs(lb - lmax) < 1e-5;
            if (!branchClose) {
                ExpectNear(out.fetch(x, y), ref, 1.0, std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
    // Far from the edge and the line the field is flat and passes unchanged.
    for (int y = 40; y < 56; ++y) {
        for (int x = 2; x < 10; ++x) {
            ASSERT_EQ(out.fetch(x, y)[0], in.fetch(x, y)[0]);
            ASSERT_EQ(out.fetch(x, y)[2], in.fetch(x, y)[2]);
        }
    }
}

std::array<double, 3> GrainHash(double px, double py, double pz) {
    // In float32, as the shader computes it: the hash amplifies rounding.
    float q[3] = {float(px) * 443.8975f, float(py) * 397.2973f, float(pz) * 491.1871f};
    for (float& c : q) {
        c = c - std::floor(c);
    }
    const float d = q[0] * (q[1] + 19.19f) + q[1] * (q[0] + 19.19f) + q[2] * (q[2] + 19.19f);
    for (float& c : q) {
        c += d;
    }
    const float r[3] = {(q[0] + q[1]) * q[2], (q[0] + q[2]) * q[1], (q[1] + q[2]) * q[0]};
    return {r[0] - std::floor(r[0]), r[1] - std::floor(r[1]), r[2] - std::floor(r[2])};
}

double Dither(double x, double y, double seconds, int channel) {
    const double period[3] = {103, 71, 97};
    const double shift = (seconds / 4 - std::floor(seconds / 4)) * 256;
    const double n = 171 * (x + shift) + 231 * (y + shift);
    const double f = n / period[channel];
    return (f - std::floor(f) - 0.5) / 255 * 0.375;
}

TEST_F(ImageChain, GrainAndDitherMatchTheirReferenceAndMeans) {
    const double grey = 0.5;
    Upload(Fbo4, Image(Width, Height, {grey, grey, grey, 0.75}));
    const double seconds = PlaybackClock.seconds;
    const double clipTicks = PlaybackClock.ticks; // the fixture clip starts at tick 0
    Run(GrainStep);
    const Image out = Read(Fbo2);
    Save("grain", Image(out), 1.0);
    double gpuMean[3] = {0, 0, 0}, grainMean[3] = {0, 0, 0};
    int mismatches = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double fx = x + 0.5, fy = y + 0.5;
            const double pz = float(clipTicks) / 65536.0f;
            const auto g = GrainHash(fx / Width, fy / Height, pz - std::floor(pz));
            for (int c = 0; c < 3; ++c) {
                const double exact = grey + g[size_t(c)] / 64 + Dither(fx, fy, seconds, c);
                const double stored = std::nearbyint(exact * 255) / 255;
                // 8-bit rounding: a value near a rounding boundary may go either way.
                if (std::fabs(out.fetch(x, y)[c] - stored) > 1e-6) {
                    ++mismatches;
                    EXPECT_NEAR(out.fetch(x, y)[c], exact, 0.5 / 255 + 1e-4);
                }
                gpuMean[c] += out.fetch(x, y)[c] - grey;
                grainMean[c] += g[size_t(c)] / 64;
            }
            EXPECT_NEAR(out.fetch(x, y)[3], 0.75, 0.5 / 255) << "alpha carried";
        }
    }
    EXPECT_LT(mismatches, Width * Height * 3 / 100);
    const double n = Width * Height;
    for (int c = 0; c < 3; ++c) {
        // Grain uniform on [0, 1/64): the mean of n samples lies within
        // 4 standard deviations (1/64 / sqrt(12 n)) of 1/128.
        EXPECT_NEAR(grainMean[c] / n, 1.0 / 128, 4 * (1.0 / 64) / std::sqrt(12 * n)) << "channel " << c;
        // Quantised with the dither, the picture's mean moves by the grain's.
        EXPECT_NEAR(gpuMean[c] / n, 1.0 / 128, 0.1 / 255) << "channel " << c;
    }
    // The dither's mean is zero: over whole periods of all three channels
    // (103 x 71 x 97 pixels along a row) it lies within one step of the
    // coarsest period (1/71 of its range) of zero.
    const int periods = 103 * 71 * 97;
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (double y : {0.5, 37.5, 80.5}) {
            for (int x = 0; x < periods; ++x) {
                sum += Dither(x + 0.5, y, 7.3, c);
            }
        }
        EXPECT_NEAR(sum / (3.0 * periods), 0.0, 0.375 / 255 / 71) << "channel " << c;
    }
}

TEST_F(ImageChain, TheFadeLayerFoldsFadeFlashAndDazzleIntoOneLayer) {
    const struct {
        const char* name;
        uint8_t fade, flash;
        int32_t bright, counted; // the dazzle counters
    } cases[] = {{"full picture", 255, 0, 0, 100},
                 {"black", 0, 0, 0, 100},
                 {"half faded", 128, 0, 0, 100},
                 {"flash", 255, 200, 0, 100},
                 {"flash while fading", 100, 90, 0, 100},
                 {"nothing counted yet", 255, 0, 0, 0},
                 {"a little bright: no dazzle", 255, 0, 4, 100},
                 {"a tenth bright", 255, 0, 10, 100},
                 {"mostly bright: full dazzle", 255, 0, 60, 100},
                 {"dazzle under a flash, fading", 150, 100, 15, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FadeKey[0].value = c.fade;
        FlashKey[0].value = c.flash;
        FadeTracks[0].preValue = c.fade;
        FadeTracks[1].preValue = c.flash;
        SetCounters(c.bright, c.counted);
        Run(FadeLayerStep);
        const Vec4 layer = Read(Fbo43).fetch(10, 10);
        const double e1 = c.fade * double(ByteScale), e2 = c.flash * double(ByteScale);
        // The dazzle rises smoothly from 5 % to 40 % bright, up to 0.03 of the
        // way to white, and the animated flash comes on top of it.
        const double fraction = c.counted > 0 ? double(c.bright) / c.counted : 0.0;
        const double s = std::clamp((fraction - 0.05) / 0.35, 0.0, 1.0);
        const double dazzle = 0.03 * s * s * (3 - 2 * s);
        const double flash = 1 - (1 - e2) * (1 - dazzle);
        const double picture = 0.37;
        const double white = 6.0; // red of the flash colour
        const double shown = picture * (1 - layer[3]) + layer[0] * layer[3];
        EXPECT_NEAR(shown, e1 * (picture + (white - picture) * flash), 4 * HalfWrite * white);
    }
    SetCounters(0, 0);
}

TEST_F(ImageChain, TheDazzleCountsTheTexelsBrighterThanNinetyPercent) {
    // A pattern of known luminances across the bright-parts target; the
    // count covers exactly the target's texels whatever the fixed grid.
    const RenderTargetDesc& r = Target(Fbo25);
    Image image(r.width, r.height, {0, 0, 0, 1});
    int32_t expected = 0;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const double value = ((x * 7 + y * 3) % 10) * 0.1 + 0.05; // 0.05 ... 0.95
            image.px[size_t(y * r.width + x)][0] = value;
            expected += value > 0.9 ? 1 : 0;
        }
    }
    Upload(Fbo25, image);
    SetCounters(12345, 678);
    Run(DazzleResetStep);
    EXPECT_EQ(Counters(), (std::array<int32_t, 2>{0, 0}));
    Run(DazzleCountStep);
    EXPECT_EQ(Counters(), (std::array<int32_t, 2>{expected, r.width * r.height}));
    SetCounters(0, 0);
}

// --- Screen overlays ---------------------------------------------------------

class Overlays : public ImageChain {
  protected:
    // Draws one overlay over a cleared screen with "e1" and "e2" as bytes,
    // and reads the 16:9 viewport back.
    static Image Draw(FixturePass p, uint8_t e1, uint8_t e2) {
        FadeKey[0].value = e1;
        FlashKey[0].value = e2;
        FadeTracks[0].preValue = e1;
        FadeTracks[1].preValue = e2;
        Run(p);
        Image screen(Width, Height);
        std::vector<float> raw(size_t(Width * Height * 4));
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_FLOAT, raw.data());
        for (size_t i = 0; i < screen.px.size(); ++i) {
            screen.px[i] = {raw[4 * i], raw[4 * i + 1], raw[4 * i + 2], raw[4 * i + 3]};
        }
        return screen;
    }
};

TEST_F(Overlays, FadesCoverThePictureByE1) {
    const struct {
        const char* name;
        uint8_t e1, e2;
        double grey;
    } cases[] = {
        {"no fade", 0, 0, 0.0}, {"half white", 128, 255, 128 / 255.0}, {"full white", 255, 255, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image screen = Draw(FadeOverlayStep, c.e1, c.e2);
        // Blended over black into the 8-bit window: half a step.
        EXPECT_NEAR(screen.fetch(5, 7)[0], c.grey, 0.5 / 255 + 1e-6);
        EXPECT_NEAR(screen.fetch(100, 90)[2], c.grey, 0.5 / 255 + 1e-6);
    }
}

TEST_F(Overlays, TheImageOverlayShowsLayerRoundE1Times255) {
    const RenderTargetDesc& images = Target(Fbo5001);
    const size_t layerTexels = size_t(images.width) * size_t(images.height);
    std::vector<unsigned char> texels(layerTexels * 4 * size_t(images.depth));
    glBindTexture(GL_TEXTURE_2D_ARRAY, images.textures[0]);
    glGetTexImage(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    for (int layer : {0, 3, 23}) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        // e1 = layer x ByteScale, so e1 x 255 lies within 1e-4 of the layer.
        const Image screen = Draw(ImageOverlayStep, uint8_t(layer), 0);
        Save("image_overlay_layer" + std::to_string(layer), screen);
        int differs = 0;
        for (int y = 0; y < Height; y += 7) {
            for (int x = 0; x < Width; x += 5) {
                // Nearest texel of the layer under the pixel centre.
                const int tx = int((x + 0.5) / Width * images.width);
                const int ty = int((y + 0.5) / Height * images.height);
                const unsigned char* t =
                    &texels[(size_t(layer) * layerTexels + size_t(ty * images.width + tx)) * 4];
                const double alpha = t[3] / 255.0;
                // 32 blends over black: colour x (1 - (1 - alpha)^32).
                const double built = 1 - std::pow(1 - alpha, 32);
                // Each of the 32 blends into the 8-bit window rounds; an
                // opaque texel replaces the screen at the first.
                const double tolerance = t[3] == 255 ? 0.5 / 255 : 16.0 / 255;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(screen.fetch(x, y)[c], t[c] / 255.0 * built, tolerance) << x << "," << y;
                }
                // Against the neighbouring layers, which differ.
                const unsigned char* next = &texels[(size_t((layer + 1) % images.depth) * layerTexels +
                                                     size_t(ty * images.width + tx)) *
                                                    4];
                differs += next[0] != t[0] || next[1] != t[1] || next[2] != t[2];
            }
        }
        EXPECT_GT(differs, 100) << "the next layer would not show the same picture";
    }
}

// The loading bar's geometry at the picture's aspect: the frame between the
// boxes of half-size (0.8, 0.06) and (0.79, 0.05), and the fill of half-size
// (0.78 l, 0.04) from the left, in units where the picture spans -1 ... 1
// across.
double BarDistance(double u, double v, double progress, double aspect) {
    auto box = [](double px, double py, double bx, double by) {
        const double dx = std::fabs(px) - bx, dy = std::fabs(py) - by;
        return std::min(std::max(dx, dy), 0.0) + std::hypot(std::max(dx, 0.0), std::max(dy, 0.0));
    };
    const double px = (u - 0.5) * 2, py = (v - 0.5) * aspect * 2;
    const double l = std::clamp(progress, 0.0, 1.0);
    const double frame = std::max(box(px, py, 0.8, 0.06), -box(px, py, 0.79, 0.05));
    return std::min(frame, box(px - 0.78 * (l - 1), py, 0.78 * l, 0.04));
}

TEST_F(Overlays, TheBarHasTheLoadingBarsShapeAtThePicturesAspect) {
    const uint8_t progress = 102; // 0.4
    const Image screen = Draw(BarOverlayStep, progress, 0);
    Save("bar_overlay", screen);
    int white = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const double d = BarDistance((x + 0.5) / Width, (y + 0.5) / Height, progress * double(ByteScale),
                                         double(Height) / Width);
            if (std::fabs(d) < 1e-4) {
                continue; // on the outline itself, float32 may go either way
            }
            EXPECT_EQ(screen.fetch(x, y)[0], d <= 0 ? 1.0 : 0.0) << x << "," << y;
            white += d <= 0;
        }
    }
    EXPECT_GT(white, 100);
}

} // namespace
