// What one frame of the starter show costs on this machine's GL: RenderFrame
// followed by glFinish, at moments of several sections, at two render sizes.
#include "app/display.h"
#include "app/loading_screen.h"
#include "audio/playback_clock.h"
#include "core/gl_api.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_starter_show.h"
#include "timeline/render_frame.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// CPU seconds of all the process's threads, llvmpipe's workers included: a
// cost that other load on the machine does not inflate as much as wall time.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int LoadedWidth = 0;

// Arguments: viewport width, height, show tick.
void StarterFrame(benchmark::State& state) {
    if (!MakeHeadlessGlContextCurrent()) {
        state.SkipWithError("no headless OpenGL 4.3 context");
        return;
    }
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    if (LoadedWidth != width) {
        ResetFakePlatform();
        SetDefaultGlState();
        BuildLoadingBar();
        LoadStarterShow(width, height);
        LoadedWidth = width;
    }
    const double ticks = static_cast<double>(state.range(2));
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        PlaybackClock.ticks = ticks;
        PlaybackClock.seconds = ticks / 75.2;
        RenderFrame();
        glFinish();
    }
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter((ProcessCpuSeconds() - cpuStart) * 1e3 / static_cast<double>(state.iterations()));
}

// Opening, red fog, the ride, the night.
BENCHMARK(StarterFrame)
    ->ArgsProduct({{320}, {180}, {1000, 2400, 8400, 15500}})
    ->ArgsProduct({{640}, {360}, {1000, 2400, 8400, 15500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
