#pragma once
// Video frames against the soundtrack clock: frame n of a capture at `fps`
// frames per second shows sample position round(n * 44100 / fps), and the
// clock derives its seconds and ticks from that position as it does from the
// audio device in `intro`.

#include <cstdint>

// round(frame * 44100 / fps), halves rounded up.
uint32_t SampleOfFrame(int64_t frame, int32_t fps);

// The tick the clock shows for a sample position, computed as the clock does.
double TicksOfSample(uint32_t sampleFrames);

// The first frame whose tick is at least `ticks` (ticks >= 0); past the
// show's end, ShowFrameCount.
int64_t FirstFrameAtOrAfter(double ticks, int32_t fps);

// The frames of the whole show: every frame whose sample position lies before
// the soundtrack's end.
int64_t ShowFrameCount(int32_t fps);

// Frames [first, end) of a capture and the sound that goes with them.
struct FrameRange {
    int64_t first;
    int64_t end;
    uint32_t firstSample; // sample position of frame `first`
    uint32_t endSample;   // of frame `end`, at most the soundtrack's length
};

// The frames from the first at or after `fromTicks` to the last before
// `toTicks`, cut to the show. Empty (first == end) when nothing is left.
FrameRange FramesBetween(double fromTicks, double toTicks, int32_t fps);
