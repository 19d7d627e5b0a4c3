#pragma once
// The per-frame animation steps: clearing every cached track value, and
// evaluating the tracks of one pass's active clips.

#include "animation/camera.h"
#include "core/timeline.h"

// Sets `value` of every uniform track of every listed ClipData to 0.
void ResetTrackValues(const ClipDataList& list);

// Evaluates the uniform tracks of each animation-active clip of the pass at
// its clip-local time, writes the pose of each active transform track into
// camera.sample (the later clip wins), and rebuilds the camera matrix once
// when a pose was written. `ticks` is the frame's clock, -1 when precomputing.
void AnimatePassClips(const PassDesc& pass, double ticks, CameraState& camera);
