// The cost of an exact seek as the player makes it, section by section, on
// the headless context: the demo is loaded once, then each section is sought
// to several times (from a late tick, so that every seek starts from a state
// playback left, and what loading left is put back from the player's
// copies), each seek followed by a glFinish so that its time includes the
// drawing.
// Prints per section the frames a seek renders and the median, minimum and
// maximum wall time, and the frames a replay from tick 0 would render.
//
//   seek_bench [WIDTH HEIGHT [FPS [RUNS]]]   (default 320 180 60 5)
#include "app/display.h"
#include "app/frame_range.h"
#include "app/seek.h"
#include "audio/playback_clock.h"
#include "content/common/show_sections.h"
#include "core/gl_api.h"
#include "tests/support/egl_context.h"
#include "tests/support/fake_platform.h"
#include "tests/support/load_demo_show.h"
#include "timeline/render_frame.h"
#include "tools/player/loaded_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double SeekMs(ShowHistory* history, int64_t frame, int32_t fps, SeekResult* result) {
    const auto start = std::chrono::steady_clock::now();
    PutBackLoadedState(history, frame, fps);
    *result = SeekToFrame(history, frame, fps);
    SetClockToFrame(frame, fps);
    NoteFrameWrites(history, PlaybackClock.ticks);
    RenderFrame();
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int32_t width = argc > 2 ? std::atoi(argv[1]) : 320;
    const int32_t height = argc > 2 ? std::atoi(argv[2]) : 180;
    const int32_t fps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 60;
    const int32_t runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    if (!MakeHeadlessGlContextCurrent()) {
        std::fprintf(stderr, "seek_bench: no headless GL context\n");
        return 1;
    }
    ResetFakePlatform();
    SetDefaultGlState();
    LoadDemoShow(width, height);
    ResetClockForPlayback();
    ShowHistory history = StartShowHistory();
    KeepLoadedState(history);
    std::printf("%dx%d, history at %d fps, %d seeks per section (each from tick 15000), seek + its frame + "
                "glFinish\n",
                width, height, fps, runs);
    std::printf("%-8s %6s %7s %11s %12s %9s %9s %9s %8s\n", "section", "tick", "frames", "precomputed",
                "replay would", "median ms", "min ms", "max ms", "dry run ms");
    const int64_t away = FirstFrameAtOrAfter(15000.0, fps);
    for (const ShowSection& section : ShowSections) {
        // Half a bar into the section, where its own state has begun.
        const double ticks = section.startTick + TicksPerBar / 2;
        const int64_t frame = std::min(FirstFrameAtOrAfter(ticks, fps), ShowFrameCount(fps) - 1);
        std::vector<double> ms;
        SeekResult result{0, false};
        for (int32_t r = 0; r < runs; ++r) {
            SeekResult ignored{0, false};
            SeekMs(&history, away, fps, &ignored);
            ms.push_back(SeekMs(&history, frame, fps, &result));
        }
        std::sort(ms.begin(), ms.end());
        // The dry run alone: the timeline walked over every earlier frame.
        const auto planStart = std::chrono::steady_clock::now();
        const size_t planned = SeekFrames(history, frame, fps).size();
        const double planMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - planStart).count();
        std::printf("%-8s %6.0f %7zu %11s %12lld %9.0f %9.0f %9.0f %8.0f\n", section.name, ticks, planned,
                    result.precomputed ? "yes" : "no", static_cast<long long>(frame), ms[ms.size() / 2],
                    ms.front(), ms.back(), planMs);
        std::fflush(stdout);
    }
    return 0;
}
