/*
 * Keeps one self-overwriting progress line on stdout. StartProgress records the stage, the total,
 * the start time and whether stdout is a terminal. ShowProgress redraws the line with a carriage
 * return and an erase-to-end, and EndProgress moves past it.
 */
#include "tools/capture/progress.h"

#include <cstdio>
#include <unistd.h>

namespace {

void PrintDuration(double seconds) {
    // Rounds to whole seconds; e.g. 125.6 s becomes 126, printed as 2:06.
    const int64_t whole = static_cast<int64_t>(seconds + 0.5);
    std::printf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

} // namespace

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Progress StartProgress(const char* stage, int64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // lastShown starts a second in the past, so the first ShowProgress call passes the 250 ms gate
    // and draws at once.
    return Progress{stage, total, isatty(STDOUT_FILENO) != 0, now, now - std::chrono::seconds(1)};
}

void ShowProgress(Progress* p, int64_t done) {
    if (!p->shown) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (done < p->total && now - p->lastShown < std::chrono::milliseconds(250)) {
        return;
    }
    p->lastShown = now;
    const double elapsed = SecondsSince(p->start);
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    std::printf("\r%s: frame %lld of %lld, %.1f fps, elapsed ", p->stage, static_cast<long long>(done),
                static_cast<long long>(p->total), rate);
    PrintDuration(elapsed);
    std::printf(", remaining ");
    if (rate > 0.0) {
        // Assumes the average rate so far holds; e.g. 300 of 1200 frames in 60 s is 5 fps, leaving
        // 180 s, shown as 3:00.
        PrintDuration(static_cast<double>(p->total - done) / rate);
    } else {
        std::printf("-:--");
    }
    std::printf("\033[K");
    std::fflush(stdout);
}

void EndProgress(const Progress& p) {
    if (p.shown) {
        std::printf("\n");
        std::fflush(stdout);
    }
}
