#pragma once
// Loads the demo the way the run sequence does, without the loading bar:
// every render target, storage buffer and effect, the precomputation frame
// and the mipmap refresh, leaving the clock ready for the first playback
// frame. Needs a current GL context and SharedVertexArray.

#include "effects/build_effect.h"

#include <cstdint>

// Loads the demo for a `width` x `height` window at "Ultra" quality, showing
// progress through `showFrames` when given. Tables written by an earlier
// load are first put back as linked.
void LoadDemoShow(int32_t width, int32_t height, LoadingFrames showFrames = nullptr);
