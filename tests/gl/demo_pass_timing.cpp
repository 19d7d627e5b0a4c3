// Times the fog and sky passes of the demo at one render size on the
// headless context: each pass drawn repeatedly through the frame renderer,
// bracketed by glFinish, with the median and the spread of the runs.
//   demo_pass_timing WIDTH HEIGHT [RUNS]
#include "tests/gl/demo_passes.h"
#include "tests/support/egl_context.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace demo;
using namespace demo_test;

namespace {

struct Timed {
    const char* name;
    PassIndex pass;
    double ticks;
};

void Time(const Timed& t, int runs) {
    std::vector<double> ms;
    RunPass(t.pass, t.ticks); // warm-up
    for (int i = 0; i < runs; ++i) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        RunPass(t.pass, t.ticks);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s  median %9.2f ms  min %9.2f  max %9.2f  (%d runs)\n", t.name, ms[ms.size() / 2],
                ms.front(), ms.back(), runs);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !MakeHeadlessGlContextCurrent()) {
        std::fprintf(stderr, "usage: demo_pass_timing WIDTH HEIGHT [RUNS] (needs a GL 4.3 context)\n");
        return 1;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    UseDemoTables(width, height, {Fbo20, Fbo21, Fbo22, Fbo23, Fbo24, Fbo26, Fbo27, Fbo70, Fbo71},
                  {LinearDepthEffect, HalfGBufferEffect, HalfDepthEffect, SkyEffect, FogMarchEffect,
                   FogBlurHorizontalEffect, FogBlurVerticalEffect, FogCompositeEffect});
    // Inside the fog box looking through it, with surfaces far away: every
    // half-size pixel marches its 8 steps. The sky from the valley floor.
    PlaceCamera({30, -5, -300}, {0.3, 0.1, -1});
    std::printf("%dx%d\n", width, height);
    const Timed passes[] = {
        {"48 view distance", LinearDepthPass, 2000.0},
        {"49 half G-buffer", HalfGBufferPass, 2000.0},
        {"50 half view distance", HalfLinearDepthPass, 2000.0},
        {"63 fog march (fog window)", FogMarchPass, 2000.0},
        {"63 fog march (outside the window)", FogMarchPass, 6000.0},
        {"64 fog blur rows", FogBlurHorizontalPass, 2000.0},
        {"65 fog blur columns", FogBlurVerticalPass, 2000.0},
        {"66 fog composite", FogCompositePass, 2000.0},
    };
    for (const Timed& t : passes) {
        Time(t, runs);
    }
    PlaceCamera({0, 9, -660}, {0, 0.3, -1});
    const Timed sky[] = {
        {"51 sky (still view, e1 ~ 0.05)", SkyPass, 4500.0},
        {"51 sky (finale, e1 ~ 0.5)", SkyPass, 14500.0},
    };
    for (const Timed& t : sky) {
        Time(t, std::max(3, runs / 2));
    }
    return 0;
}
