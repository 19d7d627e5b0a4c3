/*
 * Checks that seeking reproduces what continuous playback showed. CheckSeeksAgainstWholeRun
 * renders every frame from 0 up to the last requested one and keeps the pixels at each tick's
 * frame. Then, for each settle count, it seeks to every tick in an alternating late and early
 * order, renders, counts the differing pixels and saves PNGs. All rendering goes through
 * RenderTrackedFrame, so the shared ShowHistory records every frame drawn, whether by playback or
 * by a seek.
 */
#include "tests/support/seek_check.h"

#include "app/frame_range.h"
#include "app/seek.h"
#include "audio/playback_clock.h"
#include "tests/support/egl_context.h"
#include "tests/support/offscreen_target.h"
#include "timeline/render_frame.h"

#include <algorithm>
#include <map>

namespace {

void RenderTrackedFrame(ShowHistory* history, int64_t frame, int32_t fps) {
    SetClockToFrame(frame, fps);
    NoteFrameWrites(history, PlaybackClock.ticks);
    RenderFrame();
}

int64_t PixelsDiffering(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int64_t differing = 0;
    // Only RGB is compared and alpha is ignored. A pixel counts once however many channels differ,
    // and only as far as the shorter buffer reaches.
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    }
    return differing;
}

// Seeks to the check's frame, renders it and compares it with the whole run's.
void CheckSeek(ShowHistory* history, int32_t fps, int32_t width, int32_t height, const std::string& pngPrefix,
               const std::vector<unsigned char>& whole, SeekCheck* check) {
    check->framesRendered = SeekToFrame(history, check->frame, fps, check->settleFrames).framesRendered;
    RenderTrackedFrame(history, check->frame, fps);
    const std::vector<unsigned char> seeked = ReadRgba(width, height);
    check->pixelsDiffering = PixelsDiffering(seeked, whole);
    const std::string name = pngPrefix + "_" + std::to_string(static_cast<int64_t>(check->ticks));
    SaveRgbaPng((name + "_seek.png").c_str(), width, height, seeked.data());
    // The whole-run frame is saved only on a mismatch, to set beside the seek's PNG.
    if (check->pixelsDiffering != 0) {
        SaveRgbaPng((name + "_whole.png").c_str(), width, height, whole.data());
    }
}

} // namespace

std::vector<SeekCheck> CheckSeeksAgainstWholeRun(const std::vector<double>& ticks, int32_t fps, int32_t width,
                                                 int32_t height, const std::string& pngPrefix,
                                                 const std::vector<int64_t>& settleFrames) {
    ResetClockForPlayback();
    ShowHistory history = StartShowHistory();
    std::map<int64_t, std::vector<unsigned char>> whole;
    std::vector<SeekCheck> checks;
    for (double t : ticks) {
        // operator[] inserts one empty entry per distinct frame, so ticks that fall on the same
        // frame share one entry.
        whole[FirstFrameAtOrAfter(t, fps)];
    }
    const int64_t last = whole.rbegin()->first;
    for (int64_t n = 0; n <= last; ++n) {
        RenderTrackedFrame(&history, n, fps);
        auto kept = whole.find(n);
        if (kept != whole.end()) {
            kept->second = ReadRgba(width, height);
        }
    }
    // Late ticks first, then early and late in turn: every seek starts from
    // a state that playback or another seek left.
    std::vector<size_t> order;
    // With 4 ticks the order is 3, 0, 2, 1; with 3 ticks it is 2, 0, 1.
    for (size_t i = 0, j = ticks.size(); i < j;) {
        order.push_back(--j);
        if (i < j) {
            order.push_back(i++);
        }
    }
    for (int64_t settle : settleFrames) {
        for (size_t i : order) {
            const int64_t frame = FirstFrameAtOrAfter(ticks[i], fps);
            // The check is pushed before CheckSeek writes into it through &checks.back(). That
            // pointer is used only within the call, before the next push can reallocate the
            // vector.
            checks.push_back(SeekCheck{ticks[i], frame, settle, 0, 0});
            CheckSeek(&history, fps, width, height, pngPrefix, whole[frame], &checks.back());
        }
    }
    return checks;
}
