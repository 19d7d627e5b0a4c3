#pragma once
// Loads the starter show the way the run sequence does, without stopping on
// messages: every render target, storage buffer and effect, then the
// precomputation frame and the mipmap refresh, leaving the clock ready for
// the first playback frame. For tests, benchmarks and tools; needs a current
// GL context and SharedVertexArray.

#include <cstdint>

// Loads the show for a `width` x `height` window at "Ultra" quality. Tables
// written by an earlier load are first put back as linked.
void LoadStarterShow(int32_t width, int32_t height);

// Puts the tables written by an earlier LoadStarterShow back as linked and
// points Content at them, so that another loader (`capture`'s) can load the
// show afresh in the same process.
void RestoreStarterShow();
