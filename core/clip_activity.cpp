/*
 * Decides, for a clip at a given tick, whether its tracks are evaluated and whether its effect
 * draws. It also gives the clip-local time and lets a pass skip a RunOnce clip it has already
 * drawn.
 */
#include "core/clip_activity.h"

namespace {

// startTick + durationTicks as a 32-bit sum; wraps instead of overflowing.
double EndTick(const ClipDesc& clip) {
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(clip.startTick) +
                                                    static_cast<uint32_t>(clip.durationTicks)));
}

} // namespace

bool IsAnimationActive(const ClipDesc& clip, double ticks) {
    const double start = static_cast<double>(clip.startTick);
    // A clip that starts at tick 0 also counts as started at negative time, but the end check
    // still applies. For example, start 0 and duration 10 at tick -3 is active.
    const bool started = ticks >= start || (ticks < 0.0 && clip.startTick == 0);
    return started && ticks < EndTick(clip);
}

bool IsDrawActive(const ClipDesc& clip, double ticks, bool precomputeOnly) {
    if (clip.clipData == nullptr || clip.clipData->effect == nullptr) {
        return false;
    }
    if (precomputeOnly) {
        return ticks < 0.0;
    }
    return static_cast<double>(clip.startTick) <= ticks && ticks < EndTick(clip);
}

double LocalTicks(const ClipDesc& clip, double ticks) {
    const double start = static_cast<double>(clip.startTick);
    return start > ticks ? 0.0 : ticks - start;
}

bool ApplyRunOnceRule(const ClipDesc*& memorySlot, const ClipDesc& clip, bool runOnce,
                      bool lastLevelIteration) {
    if (!runOnce) {
        memorySlot = nullptr;
        return true;
    }
    // When the slot already holds this clip, the clip is skipped. The slot is written only on the
    // last level iteration, so earlier mip levels of a render-target pass still draw the clip.
    if (memorySlot == &clip) {
        return false;
    }
    if (lastLevelIteration) {
        memorySlot = &clip;
    }
    return true;
}
