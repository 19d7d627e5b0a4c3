/*
 * Times each render pass of one frame and prints the totals as a table. RenderFrameProfiled calls
 * glFinish before the frame and after each pass, so the CPU clock covers only that pass's GPU
 * work. It adds each duration to a PassTimes that the caller keeps across frames. PrintPassTimes
 * later divides the sums by the frame count to get means, and names each pass's destination
 * through PassTargetName.
 */
#include "tools/capture/pass_profile.h"

#include "animation/animate_pass.h"
#include "audio/playback_clock.h"
#include "core/content_tables.h"
#include "core/gl_api.h"
#include "core/timeline.h"
#include "resources/render_target.h"
#include "timeline/render_frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

void RenderFrameProfiled(PassTimes* times) {
    // The same steps as RenderFrame, with each pass bracketed.
    const size_t passes = static_cast<size_t>(Content.passCount);
    // resize keeps the sums already stored, so one PassTimes can collect totals over many frames;
    // only new entries start at zero.
    times->sumMs.resize(passes, 0.0);
    times->maxMs.resize(passes, 0.0);
    // Drains work queued before this frame, so that work is not counted in pass 0.
    glFinish();
    const auto frameStart = std::chrono::steady_clock::now();
    ResetTrackValues(ClipDataList{Content.clipDataList, Content.clipDataCount});
    for (int32_t p = 0; p < Content.passCount; ++p) {
        const auto start = std::chrono::steady_clock::now();
        RenderOnePass(p);
        glFinish();
        const double ms = MsSince(start);
        times->sumMs[static_cast<size_t>(p)] += ms;
        times->maxMs[static_cast<size_t>(p)] = std::max(times->maxMs[static_cast<size_t>(p)], ms);
    }
    PlaybackClock.frameCounter = NextFrameCounter(PlaybackClock.frameCounter);
    // The frame time also covers the track reset and every glFinish wait, so it can exceed the sum
    // of the pass times.
    const double frameMs = MsSince(frameStart);
    times->frameSumMs += frameMs;
    times->frameMaxMs = std::max(times->frameMaxMs, frameMs);
    ++times->frames;
}

std::string PassTargetName(int32_t p) {
    const int32_t target = Content.passes[p].target;
    if (target == ScreenTarget) {
        return "screen";
    }
    if (target == ComputeTarget) {
        return "compute";
    }
    if (target == AnimationOnlyTarget) {
        return "animation";
    }
    // A target of 1 or more is a 1-based index into renderTargets; e.g. target 2 prints the id of
    // renderTargets[1].
    if (target >= 1 && target <= Content.renderTargetCount) {
        return "target " + std::to_string(Content.renderTargets[target - 1].id);
    }
    return "none";
}

void PrintPassTimes(const PassTimes& t) {
    // With no frames timed, nothing is printed, and the divisions below never see a zero count.
    if (t.frames == 0) {
        return;
    }
    const double frames = static_cast<double>(t.frames);
    std::printf("per-pass time over %lld frames (glFinish brackets)\n", static_cast<long long>(t.frames));
    std::printf("%5s  %-10s  %5s  %9s  %9s\n", "pass", "target", "clips", "mean ms", "max ms");
    for (size_t p = 0; p < t.sumMs.size(); ++p) {
        const PassDesc& pass = Content.passes[p];
        std::printf("%5zu  %-10s  %5d  %9.3f  %9.3f\n", p, PassTargetName(static_cast<int32_t>(p)).c_str(),
                    pass.clipCount, t.sumMs[p] / frames, t.maxMs[p]);
    }
    std::printf("frame: mean %.3f ms, max %.3f ms\n", t.frameSumMs / frames, t.frameMaxMs);
}
