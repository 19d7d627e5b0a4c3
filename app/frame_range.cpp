/*
 * Converts between video frames, soundtrack samples and ticks. This lets a tick range become a
 * frame range and a sample range, clamped to the soundtrack's length.
 */
#include "app/frame_range.h"

#include "audio/playback_clock.h"

#include <algorithm>
#include <cmath>

uint32_t SampleOfFrame(int64_t frame, int32_t fps) {
    // Adding fps before dividing by 2 * fps rounds frame * rate / fps to the nearest sample, with
    // halves rounding up.
    const int64_t twice = 2 * frame * static_cast<int64_t>(SoundtrackSampleRate) + fps;
    return static_cast<uint32_t>(twice / (2 * static_cast<int64_t>(fps)));
}

double TicksOfSample(uint32_t sampleFrames) {
    return static_cast<double>(sampleFrames) / SamplesPerTick;
}

int64_t FirstFrameAtOrAfter(double ticks, int32_t fps) {
    // Times past the soundtrack's end, and NaN, map to the show's frame count.
    if (!(ticks <= TicksOfSample(SoundtrackFrames))) {
        return ShowFrameCount(fps);
    }
    // An estimate, then the exact answer by the clock's own arithmetic.
    int64_t frame = static_cast<int64_t>(std::ceil(ticks * SamplesPerTick * fps / SoundtrackSampleRate));
    // Backs off two frames to absorb estimate error, then steps forward. The result is the first
    // frame whose rounded sample is not before ticks.
    frame = std::max<int64_t>(frame - 2, 0);
    while (TicksOfSample(SampleOfFrame(frame, fps)) < ticks) {
        ++frame;
    }
    return frame;
}

int64_t ShowFrameCount(int32_t fps) {
    int64_t frames = static_cast<int64_t>(SoundtrackFrames) * fps / SoundtrackSampleRate;
    // Counts frames until one starts at or after the last sample.
    while (SampleOfFrame(frames, fps) < SoundtrackFrames) {
        ++frames;
    }
    return frames;
}

FrameRange FramesBetween(double fromTicks, double toTicks, int32_t fps) {
    const int64_t showEnd = ShowFrameCount(fps);
    FrameRange range{};
    range.first = std::min(FirstFrameAtOrAfter(fromTicks, fps), showEnd);
    range.end = std::isinf(toTicks) ? showEnd : std::min(FirstFrameAtOrAfter(toTicks, fps), showEnd);
    range.end = std::max(range.end, range.first);
    range.firstSample = std::min(SampleOfFrame(range.first, fps), SoundtrackFrames);
    range.endSample = std::min(SampleOfFrame(range.end, fps), SoundtrackFrames);
    return range;
}
