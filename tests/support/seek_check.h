#pragma once
// Seeks against a whole run: plays the loaded show from frame 0 at `fps`,
// keeping the frames shown at `ticks`, then seeks to each of those ticks in
// a scrambled order (backwards and forwards, from a state playback has
// changed) and renders the frame there. A seek is exact when the two frames
// are equal bit for bit. Needs a loaded show and its render size.

#include "app/seek.h"

#include <cstdint>
#include <string>
#include <vector>

struct SeekCheck {
    double ticks;
    int64_t frame;
    int64_t settleFrames;
    int64_t framesRendered; // by the seek, before the frame itself
    int64_t pixelsDiffering;
};

// `settleFrames`: the seek's settle frames, for measuring how many a
// picture needs; the checks of each count follow those of the one before.
std::vector<SeekCheck> CheckSeeksAgainstWholeRun(const std::vector<double>& ticks, int32_t fps, int32_t width,
                                                 int32_t height, const std::string& pngPrefix,
                                                 const std::vector<int64_t>& settleFrames = {SettleFrames});
