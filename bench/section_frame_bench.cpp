// Frame time of the show, section by section, on the headless context: the
// demo is loaded once, then each section plays a few seconds from its start at
// a fixed frame rate with every pass bracketed by glFinish. Prints per section
// the median, minimum and maximum frame time, the frames per second of the
// median, the share of the screen that shows the sky (no surface drawn), the
// sky pass's mean time, and the three costliest passes.
//
//   section_frame_bench [WIDTH HEIGHT [FRAMES [FPS]]]   (default 320 180 24 12)
#include "app/display.h"
#include "audio/playback_clock.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "tools/capture/pass_profile.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

namespace {

struct Section {
    const char* name;
    int32_t startTick;
};

// The sections of the show, as the music and the camera cut them; the
// opening from its second bar, after the frames that draw the dawn sky.
constexpr Section Sections[] = {
    {"opening", 96}, {"red fog", 1536}, {"still view", 3456}, {"impact", 5376},  {"climb", 5664},
    {"wide", 6048},  {"ride", 7675},    {"ride (bob)", 9600}, {"finale", 13056},
};
constexpr size_t RideSection = 6;

constexpr double TicksPerSecond = 75.2;

// The share of the G-buffer's pixels that no surface covered (material 255),
// which the lighting fills with the sky.
double SkyShare() {
    const RenderTargetDesc& gbuffer = Content.renderTargets[demo::Fbo23];
    std::vector<unsigned char> texels(static_cast<size_t>(gbuffer.width) * gbuffer.height * 4);
    glBindTexture(GL_TEXTURE_2D, gbuffer.textures[2]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    size_t open = 0;
    for (size_t i = 3; i < texels.size(); i += 4) {
        open += texels[i] == 255 ? 1 : 0;
    }
    return static_cast<double>(open) / static_cast<double>(texels.size() / 4);
}

} // namespace

int main(int argc, char** argv) {
    const int32_t width = argc > 2 ? std::atoi(argv[1]) : 320;
    const int32_t height = argc > 2 ? std::atoi(argv[2]) : 180;
    const int32_t frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 24;
    const int32_t fps = argc > 4 ? std::max(1, std::atoi(argv[4])) : 12;
    if (!MakeHeadlessGlContextCurrent()) {
        std::fprintf(stderr, "section_frame_bench: no headless GL context\n");
        return 1;
    }
    ResetFakePlatform();
    SetDefaultGlState();
    LoadDemoShow(width, height);
    std::printf("%dx%d, %d frames per section at %d fps, glFinish after every pass\n", width, height, frames,
                fps);
    std::printf("%-11s %9s %9s %9s %7s %6s %7s  %s\n", "section", "median ms", "min ms", "max ms", "fps",
                "sky %", "sky ms", "costliest passes (mean ms)");
    std::vector<double> medians;
    for (const Section& section : Sections) {
        PassTimes times;
        std::vector<double> frameMs;
        double share = 0.0;
        for (int32_t n = 0; n < frames; ++n) {
            const double ticks = section.startTick + n * TicksPerSecond / fps;
            PlaybackClock.ticks = ticks;
            PlaybackClock.seconds = ticks / TicksPerSecond;
            PlaybackClock.deltaSeconds = 1.0 / fps;
            const double before = times.frameSumMs;
            RenderFrameProfiled(&times);
            frameMs.push_back(times.frameSumMs - before);
            share += SkyShare();
        }
        std::sort(frameMs.begin(), frameMs.end());
        const double median = frameMs[frameMs.size() / 2];
        medians.push_back(median);
        std::vector<int32_t> order(times.sumMs.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
            return times.sumMs[static_cast<size_t>(a)] > times.sumMs[static_cast<size_t>(b)];
        });
        std::printf("%-11s %9.1f %9.1f %9.1f %7.1f %6.1f %7.1f ", section.name, median, frameMs.front(),
                    frameMs.back(), 1000.0 / median, 100.0 * share / frames,
                    times.sumMs[demo::SkyPass] / static_cast<double>(frames));
        for (size_t k = 0; k < 3 && k < order.size(); ++k) {
            const size_t p = static_cast<size_t>(order[k]);
            std::printf(" pass %zu %.1f", p, times.sumMs[p] / static_cast<double>(frames));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    // Each section's median against the ride's (the first "ride" row).
    std::printf("median / ride median:");
    for (size_t k = 0; k < medians.size(); ++k) {
        std::printf(" %s %.2f", Sections[k].name, medians[k] / medians[RideSection]);
    }
    std::printf("\n");
    return 0;
}
