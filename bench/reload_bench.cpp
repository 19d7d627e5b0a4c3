// The cost of the player's live reload of one shader: the demo is loaded on
// the headless context and sought into the ride; then a copy of the sources
// is edited (a comment appended, so the text changes) and the effects that
// use the edited file are rebuilt, several times per file. Prints per file
// the effects rebuilt and, as median [min, max] ms:
//   reload   reading, expanding, compiling and linking (the player's pause)
//   frame+   the first frame after it, which pays the driver's code
//            generation for the new program, against
//   frame    the same frame with nothing reloaded.
//
//   reload_bench [WIDTH HEIGHT [RUNS]]   (default 320 180 5)
#include "app/display.h"
#include "app/frame_range.h"
#include "app/seek.h"
#include "audio/playback_clock.h"
#include "core/gl_api.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "timeline/render_frame.h"
#include "tools/player/live_reload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double FrameMs(int64_t frame, int32_t fps) {
    const auto start = Clock::now();
    SetClockToFrame(frame, fps);
    RenderFrame();
    glFinish();
    return MsSince(start);
}

struct Spread {
    double median;
    double min;
    double max;
};

Spread Of(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    const int32_t width = argc > 2 ? std::atoi(argv[1]) : 320;
    const int32_t height = argc > 2 ? std::atoi(argv[2]) : 180;
    const int32_t runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    constexpr int32_t Fps = 60;
    if (!MakeHeadlessGlContextCurrent()) {
        std::fprintf(stderr, "reload_bench: no headless GL context\n");
        return 1;
    }
    // The edits go to a copy, never to the sources themselves.
    const fs::path copy = fs::temp_directory_path() / ("reload_bench_" + std::to_string(getpid()));
    fs::create_directories(copy / "content");
    fs::copy(INTRO_CONTENT_SOURCES "/demo", copy / "content/demo", fs::copy_options::recursive);
    fs::copy(INTRO_CONTENT_SOURCES "/common", copy / "content/common", fs::copy_options::recursive);
    fs::copy(INTRO_CONTENT_STAGES, copy / "stages", fs::copy_options::recursive);

    ResetFakePlatform();
    SetDefaultGlState();
    LoadDemoShow(width, height);
    ResetClockForPlayback();
    ShowHistory history = StartShowHistory();
    const int64_t frame = FirstFrameAtOrAfter(9000.0, Fps);
    SeekToFrame(&history, frame, Fps);
    LiveReload reload;
    std::string reason;
    if (!StartLiveReload((copy / "content").string(), (copy / "stages").string(), INTRO_CONTENT_SHADER_LIST,
                         &reload, &reason) ||
        PollLiveReload(&reload) != 0) {
        std::fprintf(stderr, "reload_bench: %s\n", reason.c_str());
        return 1;
    }
    std::printf("%dx%d, tick 9000, %d edits per file; ms as median [min, max]\n", width, height, runs);
    std::printf("%-28s %7s %22s %22s %22s\n", "file", "effects", "reload", "frame+", "frame");
    // A small screen pass, the sky, the lighting, and a file many generated stages include.
    const char* const files[] = {"demo/output/grain.frag", "demo/sky/sky.frag", "demo/lighting/lighting.frag",
                                 "demo/gbuffer/light_mapped.glsl"};
    int32_t failures = 0;
    for (const char* file : files) {
        const std::string path = (copy / "content" / file).string();
        std::vector<double> reloadMs;
        std::vector<double> afterMs;
        std::vector<double> plainMs;
        int32_t effects = 0;
        for (int32_t r = 0; r < runs; ++r) {
            plainMs.push_back(FrameMs(frame, Fps));
            // A text never compiled before, so that no shader cache answers.
            std::ofstream(path, std::ios::app) << "// edit " << getpid() << "." << r << "\n";
            const auto start = Clock::now();
            effects = ReloadFiles(&reload, {path});
            glFinish();
            reloadMs.push_back(MsSince(start));
            afterMs.push_back(FrameMs(frame, Fps));
        }
        failures += reload.message.empty() ? 0 : 1;
        const Spread a = Of(reloadMs);
        const Spread b = Of(afterMs);
        const Spread c = Of(plainMs);
        std::printf("%-28s %7d %6.0f [%5.0f, %5.0f] %6.0f [%5.0f, %5.0f] %6.0f [%5.0f, %5.0f]\n", file,
                    effects, a.median, a.min, a.max, b.median, b.min, b.max, c.median, c.min, c.max);
        std::fflush(stdout);
    }
    fs::remove_all(copy);
    if (failures > 0) {
        std::fprintf(stderr, "reload_bench: a rebuild failed:\n%s", reload.message.c_str());
        return 1;
    }
    return 0;
}
