#pragma once
// When a clip is evaluated and when it is drawn, its clip-local time, and the
// run-once memory. All tick comparisons are made in double precision.

#include "core/timeline.h"

// The clip's tracks are evaluated at `ticks`: within [start, start + duration),
// and at negative time also when the clip starts at 0. Ignores clipData.
bool IsAnimationActive(const ClipDesc& clip, double ticks);

// The clip's effect is drawn or dispatched at `ticks`. False without clipData
// or effect; `precomputeOnly` is the effect's PrecomputeOnly flag, under which
// the clip draws at negative time only, whatever its range.
bool IsDrawActive(const ClipDesc& clip, double ticks, bool precomputeOnly);

// Clip-local time: 0 before the clip's start, else ticks - startTick.
double LocalTicks(const ClipDesc& clip, double ticks);

// Decides whether a draw-active clip is drawn at this level iteration and
// updates the pass's run-once memory slot (the RunOnce clip the pass drew
// last; null at process start, never reset). `runOnce` is the effect's
// RunOnce flag; `lastLevelIteration` is true for screen and compute passes
// and for the last level iteration of a render-target pass.
bool ApplyRunOnceRule(const ClipDesc*& memorySlot, const ClipDesc& clip, bool runOnce,
                      bool lastLevelIteration);
