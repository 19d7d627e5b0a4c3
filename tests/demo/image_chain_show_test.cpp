// The image chain on the demo's own scene: a frame of the ride, loaded and
// played headless, with the steps of the chain saved side by side
// (demo_image_chain.png: fogged scene, circle of confusion, depth of field,
// glow, tone-mapped picture, final picture) and checked where the picture
// allows an exact statement.
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "resources/render_target.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "timeline/render_frame.h"

#include "app/display.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace demo;

constexpr int ViewWidth = 320;
constexpr int ViewHeight = 180;

std::vector<float> Read(RenderTargetIndex t, int k = 0, int level = 0) {
    const RenderTargetDesc& r = Content.renderTargets[t];
    std::vector<float> rgba(size_t(r.width >> level) * size_t(r.height >> level) * 4);
    glBindTexture(GL_TEXTURE_2D, r.textures[k]);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_FLOAT, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return rgba;
}

class ImageChainShow : public GlTest {};

TEST_F(ImageChainShow, TheRideShowsDepthOfFieldGlowAndTheToneCurve) {
    ResetFakePlatform();
    SetDefaultGlState();
    LoadDemoShow(ViewWidth, ViewHeight);
    // Two frames of one still moment: their projections are offset by an
    // eighth of a pixel in opposite directions.
    // A moment of the ride between two captions: nothing is drawn over it.
    const double ticks = 9490.0;
    std::vector<float> firstFinal;
    for (uint32_t frame = 0; frame < 2; ++frame) {
        PlaybackClock.seconds = ticks / 75.2;
        PlaybackClock.ticks = ticks;
        PlaybackClock.deltaSeconds = 1.0 / 30.0;
        PlaybackClock.frameCounter = frame;
        RenderFrame();
        if (frame == 0) {
            firstFinal = Read(Fbo2);
            const std::vector<float> previous = Read(Fbo5);
            EXPECT_EQ(*std::max_element(previous.begin(), previous.end()), 0.0f)
                << "the first frame's previous picture is black";
        }
    }
    {
        SCOPED_TRACE("the screen shows the average of both sub-pixel positions");
        const std::vector<float> secondFinal = Read(Fbo2);
        std::vector<unsigned char> screen(size_t(ViewWidth) * ViewHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadPixels(0, 0, ViewWidth, ViewHeight, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
        int differ = 0;
        for (size_t i = 0; i < screen.size(); ++i) {
            if (i % 4 == 3) {
                continue;
            }
            const double average = 0.5 * (firstFinal[i] + secondFinal[i]);
            // The window is 8-bit: half a step, and ties may go either way.
            ASSERT_NEAR(screen[i] / 255.0, average, 0.5 / 255 + 1e-6) << "component " << i;
            differ += firstFinal[i] != secondFinal[i];
        }
        EXPECT_GT(differ, 0) << "the two positions differ somewhere";
    }
    ASSERT_EQ(Content.renderTargets[Fbo203].width, ViewWidth);
    const std::vector<float> fogged = Read(Fbo26);
    const std::vector<float> coc = Read(Fbo200);
    const std::vector<float> dof = Read(Fbo203);
    const std::vector<float> glow = Read(Fbo7);
    const std::vector<float> toned = Read(Fbo3);
    const std::vector<float> aliased = Read(Fbo4);
    const std::vector<float> final = Read(Fbo2);

    // Six pictures in a row: the HDR ones scaled down, the CoC as red (near)
    // and blue (far) at one texel = 1/8.
    const int n = ViewWidth * ViewHeight;
    std::vector<unsigned char> strip(size_t(n) * 6 * 4);
    auto put = [&](int slot, int i, float r, float g, float b) {
        const int x = i % ViewWidth, y = i / ViewWidth;
        unsigned char* p = &strip[(size_t(y) * ViewWidth * 6 + size_t(slot * ViewWidth + x)) * 4];
        p[0] = (unsigned char)std::lround(std::clamp(r, 0.0f, 1.0f) * 255);
        p[1] = (unsigned char)std::lround(std::clamp(g, 0.0f, 1.0f) * 255);
        p[2] = (unsigned char)std::lround(std::clamp(b, 0.0f, 1.0f) * 255);
        p[3] = 255;
    };
    int sharp = 0, blurred = 0;
    double finalSum = 0, finalSquares = 0, glowSum = 0;
    for (int i = 0; i < n; ++i) {
        const float* f = &fogged[size_t(i) * 4];
        const float* d = &dof[size_t(i) * 4];
        const float c = coc[size_t(i) * 4 + 3] * ViewHeight; // in texels
        put(0, i, f[0] * 0.5f, f[1] * 0.5f, f[2] * 0.5f);
        put(1, i, -c / 8, 0, c / 8);
        put(2, i, d[0] * 0.5f, d[1] * 0.5f, d[2] * 0.5f);
        put(3, i, glow[size_t(i) * 4] * 0.1f, glow[size_t(i) * 4 + 1] * 0.1f, glow[size_t(i) * 4 + 2] * 0.1f);
        put(4, i, toned[size_t(i) * 4], toned[size_t(i) * 4 + 1], toned[size_t(i) * 4 + 2]);
        put(5, i, final[size_t(i) * 4], final[size_t(i) * 4 + 1], final[size_t(i) * 4 + 2]);
        // Below one texel of CoC the depth of field hands the scene on as is.
        if (std::fabs(c) < 1.0f) {
            ++sharp;
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(d[k], f[k]) << "pixel " << i;
            }
        } else if (std::fabs(c) > 2.0f) {
            ++blurred;
        }
        for (int k = 0; k < 3; ++k) {
            const float t = toned[size_t(i) * 4 + k];
            ASSERT_GE(t, 0.0f);
            ASSERT_LE(t, 1.0f);
            // Grain adds up to 1/64, the dither moves by under 1/1360, the
            // 8-bit target rounds by half a step.
            const float out = final[size_t(i) * 4 + k], in = aliased[size_t(i) * 4 + k];
            ASSERT_GE(out, std::min(1.0f, in) - 0.2f / 255 - 0.5f / 255) << "pixel " << i;
            ASSERT_LE(out, in + 1.0f / 64 + 0.2f / 255 + 0.5f / 255) << "pixel " << i;
            finalSum += out;
            finalSquares += double(out) * out;
            glowSum += glow[size_t(i) * 4 + k];
        }
    }
    SaveRgbaPng("demo_image_chain.png", ViewWidth * 6, ViewHeight, strip.data());
    std::printf("pixels sharp (CoC < 1 texel): %d, blurred (CoC > 2 texels): %d of %d\n", sharp, blurred, n);
    EXPECT_GT(sharp, 0);
    EXPECT_GT(glowSum, 0.0) << "the glow carries the scene's light";
    const double mean = finalSum / (3.0 * n);
    const double spread = std::sqrt(std::max(0.0, finalSquares / (3.0 * n) - mean * mean));
    EXPECT_GT(mean, 0.05) << "not black";
    EXPECT_GT(spread, 0.02) << "not flat";
}

} // namespace
