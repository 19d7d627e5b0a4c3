#pragma once
// Loads a linked show the way the run sequence does, without the loading bar:
// every render target, storage buffer and effect, the precomputation frame
// and the mipmap refresh, leaving the clock ready for the first playback
// frame. Needs a current GL context and SharedVertexArray.

#include "core/content_tables.h"
#include "effects/build_effect.h"

#include <cstdint>

// Puts the tables an earlier load of this show wrote back as linked, clears
// its run-once memory and points Content at it, with the camera at its start.
void RestoreShow(const ContentTables& show);

// Restores the show, then loads it for a `width` x `height` window at "Ultra"
// quality, showing progress through `showFrames` when given.
void LoadShow(const ContentTables& show, int32_t width, int32_t height, LoadingFrames showFrames);
