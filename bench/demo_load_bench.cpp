// What loading the demo costs beyond its unavoidable parts: the whole
// loading sequence as `intro` runs it, loading bar included, on the headless
// context. The overhead is the time spent presenting bar frames, plus the
// three of each effect's four warm-up frames that the first does not need
// (costed as bar frames); decoding, upload, compiling (which llvmpipe does at
// the first warm-up draw) and the precomputation are the unavoidable parts.
// Each run is a fresh process with Mesa's shader cache off, as on a first
// start. Prints every run and the median, minimum and maximum ratio.
//
//   demo_load_bench [RUNS]
#include "app/display.h"
#include "app/loading_screen.h"
#include "core/content_tables.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double BarSeconds = 0.0;
int32_t BarFrames = 0;
int32_t WarmupFrames = 0;

bool TimedLoadingFrames(float progress, uint32_t warmupProgram, int32_t frames) {
    const Clock::time_point start = Clock::now();
    const bool stop = ShowLoadingFrames(progress, warmupProgram, frames);
    glFinish();
    if (warmupProgram != 0) {
        WarmupFrames += frames;
    } else {
        BarSeconds += Since(start);
        BarFrames += frames;
    }
    return stop;
}

// Loads once; writes total seconds and the overhead ratio to `out`.
int LoadOnce(int out) {
    if (!MakeHeadlessGlContextCurrent()) {
        return 1;
    }
    ResetFakePlatform();
    SetDefaultGlState();
    BuildLoadingBar();
    const Clock::time_point start = Clock::now();
    LoadDemoShow(640, 360, TimedLoadingFrames);
    glFinish();
    const double total = Since(start);
    const double frameCost = BarSeconds / BarFrames;
    const double overhead = BarSeconds + (WarmupFrames - Content.effectCount) * frameCost;
    const double result[2] = {total, total / (total - overhead)};
    return write(out, result, sizeof result) == sizeof result ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    std::vector<double> ratios;
    for (int r = 0; r < runs; ++r) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            return 1;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipe[0]);
            _exit(LoadOnce(pipe[1]));
        }
        close(pipe[1]);
        double result[2] = {};
        const bool read = ::read(pipe[0], result, sizeof result) == sizeof result;
        close(pipe[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!read || status != 0) {
            std::fprintf(stderr, "run %d failed\n", r);
            return 1;
        }
        std::printf("run %d: loading %.2f s, %.3f x its unavoidable parts\n", r, result[0], result[1]);
        ratios.push_back(result[1]);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("overhead ratio: median %.3f, min %.3f, max %.3f over %d runs\n", ratios[ratios.size() / 2],
                ratios.front(), ratios.back(), runs);
    return 0;
}
