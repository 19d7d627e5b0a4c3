#pragma once
// Per-pass time of a frame: glFinish before and after each pass, timed on the
// CPU clock. Timer queries do not measure llvmpipe's deferred rasterisation,
// so the brackets are the one measure that holds on every driver; they also
// keep passes from overlapping, so a profiled run is slower than a plain one.

#include <cstdint>
#include <string>
#include <vector>

struct PassTimes {
    std::vector<double> sumMs; // per pass
    std::vector<double> maxMs;
    int64_t frames = 0;
    double frameSumMs = 0.0;
    double frameMaxMs = 0.0;
};

// Renders the frame at the clock's current position as RenderFrame does,
// timing each pass into `times`.
void RenderFrameProfiled(PassTimes* times);

// Where pass p draws: "screen", "compute", "animation" or "target ID" (the
// render target's content id).
std::string PassTargetName(int32_t p);

// The table: pass index, target, clips, mean and max ms; then ms per frame.
void PrintPassTimes(const PassTimes& times);
